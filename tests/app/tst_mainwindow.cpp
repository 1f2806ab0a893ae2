// The real QML window on the offscreen platform: controls found by object
// name, operated with the mouse and the keyboard, and the form class and a
// loopback kit reacting.

#include "FormFixture.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

namespace {

QQuickItem *FindItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = FindItem(child, name))
            return found;
    return nullptr;
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutAndNames();
    void menuRowStartSwitchAndPadButton();
    void escapeGoesBackAndMessageBoxShows();
    void panelsLeaveSwitchRowsOnScreen_data();
    void panelsLeaveSwitchRowsOnScreen();
    void focusLossForgetsHeldKey();
    void touchSwitchOffShowsTiltIndicator();

private:
    QQuickItem *Item(const QString &name)
    {
        QQuickItem *item = FindItem(FWindow->contentItem(), name);
        if (!item)
            qWarning() << "no item" << name;
        return item;
    }
    bool ItemShown(const QString &name)
    {
        QQuickItem *item = FindItem(FWindow->contentItem(), name);
        return item && item->isVisible() && item->width() > 0 && item->height() > 0;
    }
    // Lets the layouts settle: a changed page is laid out before the next
    // frame is drawn.
    void Settle()
    {
        for (int frame = 0; frame < 2; ++frame) {
            QSignalSpy swapped(FWindow, &QQuickWindow::frameSwapped);
            FWindow->update();
            swapped.wait(1000);
        }
    }
    // Shown, and wholly inside the window (not pushed off by a panel).
    bool OnScreen(const QString &name)
    {
        QQuickItem *item = FindItem(FWindow->contentItem(), name);
        if (!item || !item->isVisible() || item->width() <= 0 || item->height() <= 0)
            return false;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        return QRectF(0, 0, FWindow->width(), FWindow->height()).contains(rect);
    }
    void Click(QQuickItem *item)
    {
        Settle();
        QTest::mouseClick(FWindow, Qt::LeftButton, Qt::NoModifier, Center(item));
    }
    QPoint Center(QQuickItem *item)
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    QString AccessibleName(QQuickItem *item)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    std::unique_ptr<TFormFixture> F;
    std::unique_ptr<QQmlApplicationEngine> FEngine;
    QQuickWindow *FWindow = nullptr;
};

void TstMainWindow::init()
{
    F = std::make_unique<TFormFixture>();
    QVERIFY(F->SetUp(true, false));
    FEngine = std::make_unique<QQmlApplicationEngine>();
    FEngine->rootContext()->setContextProperty(QStringLiteral("form"), F->Form.get());
    FEngine->load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    QVERIFY(!FEngine->rootObjects().isEmpty());
    FWindow = qobject_cast<QQuickWindow *>(FEngine->rootObjects().constFirst());
    QVERIFY(FWindow);
    F->Form->AttachWindow(FWindow);
    QVERIFY(QTest::qWaitForWindowExposed(FWindow));
    // Activation hides the panels (application events): let it settle first.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::applicationState(), Qt::ApplicationActive, 5000);
}

void TstMainWindow::cleanup()
{
    FEngine.reset();
    FWindow = nullptr;
    F.reset();
}

void TstMainWindow::layoutAndNames()
{
    QCOMPARE(FWindow->title(), QStringLiteral("Zentrik"));
    QCOMPARE(FWindow->width(), 358);
    QCOMPARE(FWindow->height(), 600);
    QCOMPARE(Item("PanelHorizontal")->height(), 73.0);
    QCOMPARE(Item("ToolBarCmd")->height(), 55.0);
    QCOMPARE(Item("LabelStatus")->property("text").toString(), QStringLiteral("Conectado"));
    QVERIFY(Item("LbVersionInfo")->property("text").toString().startsWith(QStringLiteral("Versão: ")));
    QVERIFY(!ItemShown("BtBack"));
    QVERIFY(!ItemShown("LayoutAcel"));
    QVERIFY(!ItemShown("PanelVertical"));

    QQuickItem *row = Item("LVMenuItem4");
    QVERIFY(row);
    QCOMPARE(row->height(), 85.0);
    QCOMPARE(AccessibleName(row), QStringLiteral("SEGUIDOR DE LUZ"));
    QCOMPARE(Item("LVMenu")->property("count").toInt(), 9);
}

void TstMainWindow::menuRowStartSwitchAndPadButton()
{
    QQuickItem *row = Item("LVMenuItem1"); // INTELIGENTE
    QVERIFY(row);
    Click(row);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->TabMain->ActiveTab(), int(TAB_MENU_SWITCH), 5000);
    QCOMPARE(int(F->Form->moduloAtivo), int(ZTRIK_INTELIGENTE));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LayoutAcel") && ItemShown("PanelVertical"), 5000);
    QVERIFY(!ItemShown("PanelHorizontal"));
    QVERIFY(ItemShown("BtFrente"));
    QCOMPARE(AccessibleName(Item("BtFreEsq")), QStringLiteral("Frente esquerda"));
    QCOMPARE(AccessibleName(Item("TrackBarSpeed")), QStringLiteral("Velocidade"));
    QCOMPARE(AccessibleName(Item("SwInteliMode")), QStringLiteral("Modo manual"));

    QQuickItem *start = Item("SwCarStart");
    QVERIFY(start);
    QCOMPARE(AccessibleName(start), QStringLiteral("Desativado"));
    Click(start);
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->SwCarStart->IsChecked(), 5000);
    QVERIFY(start->property("checked").toBool());
    QCOMPARE(Item("LbCarStart")->property("text").toString(), QStringLiteral("Ativado"));
    QVERIFY(F->WaitFor(3));
    QCOMPARE(F->Sent().mid(0, 3), (QStringList{"SELECT 2", "MODE 2", "DRIVE 0 100 100"}));

    // Hold "F" on the pad: the forward command reaches the kit.
    QQuickItem *forward = Item("BtFrente");
    Settle();
    QTest::mousePress(FWindow, Qt::LeftButton, Qt::NoModifier, Center(forward));
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->BtFrente->IsDown(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(F->Sent().contains(QStringLiteral("DRIVE 2 100 100")), 5000);
    QTest::mouseRelease(FWindow, Qt::LeftButton, Qt::NoModifier, Center(forward));
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->BtFrente->IsDown(), 5000);
    const int forwardAt = F->Sent().indexOf(QStringLiteral("DRIVE 2 100 100"));
    QVERIFY(F->WaitFor(forwardAt + 2));
    QCOMPARE(F->Sent().at(forwardAt + 1), QStringLiteral("DRIVE 0 100 100"));

    // The back button of the side strip: car off and a stop.
    Click(Item("BtBack2"));
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->TabMain->ActiveTab(), int(TAB_MENU), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->LoopRunning(), 5000);
    QVERIFY(F->Sent().contains(QStringLiteral("OFF")));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("PanelHorizontal") && !ItemShown("LayoutAcel"), 5000);
}

void TstMainWindow::escapeGoesBackAndMessageBoxShows()
{
    F->SetLink(false);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LabelStatus->Text(), QStringLiteral("Desconectado"), 5000);
    Click(Item("LVMenuItem5")); // LAB MOTOR
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LytLabMotorVel") && ItemShown("SwLabMotSentido"), 5000);
    QCOMPARE(Item("LabelVelMotor")->property("text").toString(), QStringLiteral("50"));

    // Start without the link: the message box, then the switch goes back.
    Click(Item("SwCarStart"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("MessageText"), 5000);
    QCOMPARE(Item("MessageText")->property("text").toString(),
             QStringLiteral("Conecte-se em seu Zentrik primeiro!"));
    QTRY_VERIFY_WITH_TIMEOUT(!Item("SwCarStart")->property("checked").toBool(), 5000);
    F->Form->MessageAccepted();
    QTRY_VERIFY_WITH_TIMEOUT(!ItemShown("MessageText"), 5000);

    QTest::keyClick(FWindow, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->TabMain->ActiveTab(), int(TAB_MENU), 5000);
    QVERIFY(!ItemShown("LytLabMotorVel"));
    QVERIFY(F->NothingSentSinceClear());
}

void TstMainWindow::panelsLeaveSwitchRowsOnScreen_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QStringList>("switches");
    QTest::newRow("explorer, Garra on") << int(EXPLORADOR) << QStringLiteral("LytCarExp")
                                        << QStringList{"SwCarStart", "SwTouch", "SwCarGarra"};
    QTest::newRow("motor lab") << int(LAB_MOTOR) << QStringLiteral("LytLabMotorVel")
                               << QStringList{"SwCarStart", "SwLabMotSentido"};
}

void TstMainWindow::panelsLeaveSwitchRowsOnScreen()
{
    QFETCH(int, row);
    QFETCH(QString, panel);
    QFETCH(QStringList, switches);
    Click(Item(QStringLiteral("LVMenuItem%1").arg(row)));
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->TabMain->ActiveTab(), int(TAB_MENU_SWITCH), 5000);
    if (row == EXPLORADOR) {
        F->Form->SwCarStart->SetChecked(true);
        F->Form->SwCarGarra->SetChecked(true);
    }
    Settle();
    QTRY_VERIFY_WITH_TIMEOUT(OnScreen(panel), 5000);
    // The page under the panel keeps its switches in view: the way to turn
    // the panel (and the car) off again.
    QQuickItem *panelItem = Item(panel);
    const qreal panelBottom = panelItem->mapRectToScene(QRectF(0, 0, panelItem->width(), panelItem->height())).bottom();
    for (const QString &name : switches) {
        QVERIFY2(OnScreen(name), qPrintable(name));
        QVERIFY2(Item(name)->mapToScene(QPointF(0, 0)).y() >= panelBottom, qPrintable(name));
    }
    if (row == EXPLORADOR) {
        Click(Item("SwCarGarra"));
        QTRY_VERIFY_WITH_TIMEOUT(!F->Form->SwCarGarra->IsChecked(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LayoutAcel") && !ItemShown("LytCarExp"), 5000);
    }
    F->Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->LoopRunning(), 5000);
}

void TstMainWindow::focusLossForgetsHeldKey()
{
    Click(Item("LVMenuItem2")); // SUMO
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->TabMain->ActiveTab(), int(TAB_MENU_SWITCH), 5000);
    QTest::keyPress(FWindow, Qt::Key_Up);
    QCOMPARE(int(F->Form->KeyCarMove), int(KEY_MOVE_FRENTE));
    // Another window takes the focus; the release of Up goes there.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(FWindow, &focusOut);
    QCOMPARE(int(F->Form->KeyCarMove), int(KEY_MOVE_NONE));
}

void TstMainWindow::touchSwitchOffShowsTiltIndicator()
{
    Click(Item("LVMenuItem2")); // SUMO
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->TabMain->ActiveTab(), int(TAB_MENU_SWITCH), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("BtFrente"), 5000);
    const QStringList shapes{"PieEsquerda", "PieTras", "CircleCentro", "PieFrente", "PieDireita"};
    for (const QString &name : shapes)
        QVERIFY2(!ItemShown(name), qPrintable(name));

    Click(Item("SwTouch"));
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->CarCtrlTouch, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("GPLAcel") && !ItemShown("BtFrente"), 5000);
    QCOMPARE(Item("LbTouch")->property("text").toString(), QStringLiteral("Movimento"));
    Settle();
    // Each shape has a cell of its own around the centre, drawn in red.
    QSet<QPair<int, int>> cells;
    for (const QString &name : shapes) {
        QVERIFY2(ItemShown(name), qPrintable(name));
        const QPoint c = Center(Item(name));
        cells.insert({c.x() / 10, c.y() / 10});
    }
    QCOMPARE(cells.size(), shapes.size());
    QCOMPARE(F->Form->PieFrente->Color(), QColor::fromRgba(0xFFF10808));
    const QImage frame = FWindow->grabWindow();
    const QPoint centre = Center(Item("CircleCentro"));
    QCOMPARE(frame.pixelColor(centre).rgb(), QColor::fromRgba(0xFFF10808).rgb());
    // The upper pie opens from its cell's centre towards the circle below.
    QQuickItem *upper = Item("PieEsquerda");
    const QPoint inWedge = upper->mapToScene(QPointF(upper->width() / 2, upper->height() * 0.8)).toPoint();
    const QPoint outside = upper->mapToScene(QPointF(upper->width() / 2, upper->height() * 0.2)).toPoint();
    QCOMPARE(frame.pixelColor(inWedge).rgb(), QColor::fromRgba(0xFFF10808).rgb());
    QVERIFY(frame.pixelColor(outside).rgb() != QColor::fromRgba(0xFFF10808).rgb());
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
