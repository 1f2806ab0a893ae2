// The real QML window on the offscreen platform: controls found by object
// name, operated with the mouse, the keyboard and the accessibility
// interfaces (the ones AT-SPI drives), and the form class and a loopback kit
// reacting.

#include "FormFixture.h"
#include "ULabFileActions.h"
#include "QuickItems.h"
#include "UFDQuery.h"
#include "UFormWindows.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QAccessible>
#include <QDir>
#include <QGuiApplication>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QKeyEvent>
#include <QWheelEvent>

#include <QFile>
#include <QScopeGuard>

class TstMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void layoutAndNames();
    void pagesMadeOnFirstShowAndKept();
    void menuRowStartSwitchAndPadButton();
    void escapeGoesBackAndMessageBoxShows();
    void switchRowsFollowTheActivity_data();
    void switchRowsFollowTheActivity();
    void panelsLeaveSwitchRowsOnScreen_data();
    void panelsLeaveSwitchRowsOnScreen();
    void focusLossForgetsHeldKey();
    void touchSwitchOffShowsTiltIndicator();
    void switchActionActsAsClick_data();
    void switchActionActsAsClick();
    void switchesNamedForWhatTheyDo_data();
    void switchesNamedForWhatTheyDo();
    void switchLabelsTellTheState_data();
    void switchLabelsTellTheState();
    void accessibleValueMovesSlider_data();
    void accessibleValueMovesSlider();
    void accessibleSpeedGoesOutLikeADrag();
    void pressActionActsAsClick_data();
    void pressActionActsAsClick();
    void messageOkTakesOneMessageAway();
    void disabledControlsRefuseActions();
    void padButtonNeverTakesFocus();
    void arrowKeyLightsPadButton_data();
    void arrowKeyLightsPadButton();
    void slidersShowTheirValue();
    void linkStaysInViewWithoutStatusBar();
    void menuScrollsByWheelAndKeys();
    void labFileAndEventsThroughTheWindow();
    void escapeClosesAnOpenSelectorFirst();
    void buzzerNoteThroughTheSelector();
    void labRunButtonsShowTheRun();
    void labRunButtonsByTheKeys_data();
    void labRunButtonsByTheKeys();
    void programmedCarRunLocksThePage();
    void recordingADriveThroughTheWindow();
    void labFileActionsThroughTheWindow();
    void newEventSelectedAndInView();
    void spinBoxTakesTypedDigits();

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
            swapped.wait(5000);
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
    QString AccessibleDescription(QQuickItem *item)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        return iface ? iface->text(QAccessible::Description) : QString();
    }
    // A QML object that is not an item (a dialog), by its name, wherever
    // the page that holds it was made.
    QObject *FindObject(const QString &name, QQuickItem *under = nullptr)
    {
        QQuickItem *root = under ? under : FWindow->contentItem();
        for (QObject *child : root->children()) {
            if (child->objectName() == name)
                return child;
        }
        for (QQuickItem *item : root->childItems()) {
            if (QObject *found = FindObject(name, item))
                return found;
        }
        return nullptr;
    }
    QAccessibleInterface *Accessible(const QString &name)
    {
        QQuickItem *item = Item(name);
        return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    }
    // Runs an accessible action the item offers, as a screen reader would.
    bool DoAction(const QString &name, const QString &action)
    {
        QAccessibleInterface *iface = Accessible(name);
        QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
        if (!actions || !actions->actionNames().contains(action)) {
            qWarning() << name << "offers no action" << action;
            return false;
        }
        actions->doAction(action);
        return true;
    }
    bool SetAccessibleValue(const QString &name, double value)
    {
        QAccessibleInterface *iface = Accessible(name);
        QAccessibleValueInterface *values = iface ? iface->valueInterface() : nullptr;
        if (!values)
            return false;
        values->setCurrentValue(value);
        return true;
    }
    // Opens a menu row through the form class and waits for its page.
    void OpenPage(int row, int page = TNavigation::Switches)
    {
        QVERIFY(F->OpenRow(row, page));
        if (page == TNavigation::Switches && row <= LDR)
            QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LayoutAcel") && ItemShown("PanelVertical"), 5000);
        Settle();
    }
    // Switches the car on from the form class, waits until its loop runs and
    // sends, then forgets what was sent.
    void StartCar()
    {
        F->Form->Driving()->SetCarOn(true);
        QTRY_VERIFY_WITH_TIMEOUT(F->Form->Session().LoopRunning() && !F->Sent().isEmpty(), 10000);
        QVERIFY(F->Drain());
    }

    // Names a new file on the open lab's files page and opens it, by the
    // mouse and the keys.
    bool CreateAndOpenFile(const QString &name)
    {
        Click(Item("BtAddLabFile"));
        if (!QTest::qWaitFor([&] { return ItemShown("LayoutLabFile"); }, 5000))
            return false;
        for (QChar c : name)
            QTest::keyClick(FWindow, c.toLatin1());
        Click(Item("BtLabFileSave"));
        if (!QTest::qWaitFor([&] { return !ItemShown("LayoutLabFile") && ItemShown("LVLabFilesItem0"); }, 5000))
            return false;
        Click(Item("LVLabFilesItem0"));
        return QTest::qWaitFor([&] { return int(F->Form->Navigation()->Page()) == TNavigation::LabEvents; }, 5000);
    }
    void Shoot(const char *name)
    {
        const QString shots = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
        if (shots.isEmpty())
            return;
        Settle();
        FWindow->grabWindow().save(QDir(shots).filePath(QString::fromLatin1(name)));
    }

    std::unique_ptr<TFormFixture> F;
    std::unique_ptr<QQmlApplicationEngine> FEngine;
    QQuickWindow *FWindow = nullptr;
};

void TstMainWindow::init()
{
    // The accessibility interfaces as a screen reader finds them (controls
    // take their roles once accessibility is active).
    QAccessible::setActive(true);
    F = std::make_unique<TFormFixture>();
    QVERIFY(F->SetUp(true, false));
    FEngine = std::make_unique<QQmlApplicationEngine>();
    FWindow = LoadMainWindow(*FEngine, *F->Form);
    QVERIFY(FWindow);
    F->Form->AttachWindow(FWindow);
    QVERIFY(QTest::qWaitForWindowExposed(FWindow));
    // Activation hides the panels (application events): let it settle first.
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::applicationState(), Qt::ApplicationActive, 5000);
    QVERIFY(F->WaitForLink());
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
    QQuickItem *menu = Item("LVMenu");
    QCOMPARE(menu->property("count").toInt(), 9);
    // Every row in order, each brought into view (the list makes the rows it shows).
    const QStringList texts{"EXPLORADOR", "INTELIGENTE", "SUMO", "SEGUIDOR DE LINHA",
                            "SEGUIDOR DE LUZ", "LAB MOTOR", "LAB BUZZER", "LAB LED", "LAB PROG CAR"};
    for (int i = 0; i < texts.size(); ++i) {
        QMetaObject::invokeMethod(menu, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 4 /* ListView.Contain */));
        Settle();
        QQuickItem *item = Item(QStringLiteral("LVMenuItem%1").arg(i));
        QVERIFY2(item, qPrintable(texts.at(i)));
        QCOMPARE(AccessibleName(item), texts.at(i));
    }
}

// The pages and panels off screen at start are made the first time they
// show, and kept from then on (as the user left them).
void TstMainWindow::pagesMadeOnFirstShowAndKept()
{
    const QStringList later{"TabMenuSwitch", "TabLabFiles", "TabLabEvents", "LayoutAcel",
                            "LytCarExp", "LytLabMotorVel", "PanelVertical", "BtBack",
                            "HeaderLinkIndicator", "MessageDialog", "ConfirmDialog"};
    for (const QString &name : later)
        QVERIFY2(!FindItem(FWindow->contentItem(), name), qPrintable(name));

    OpenPage(EXPLORADOR);
    QVERIFY(ItemShown("TabMenuSwitch"));
    QPointer<QQuickItem> page = Item("TabMenuSwitch");
    QPointer<QQuickItem> pad = Item("LayoutAcel");
    QVERIFY(!FindItem(FWindow->contentItem(), "TabLabFiles"));
    F->Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVMenu") && !ItemShown("TabMenuSwitch"), 5000);
    QVERIFY(page && pad);

    OpenPage(SUMO);
    QCOMPARE(Item("TabMenuSwitch"), page.data());
    QCOMPARE(Item("LayoutAcel"), pad.data());
}

void TstMainWindow::menuRowStartSwitchAndPadButton()
{
    QQuickItem *row = Item("LVMenuItem1"); // INTELIGENTE
    QVERIFY(row);
    Click(row);
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Switches), 5000);
    QCOMPARE(int(F->Form->ModuloAtivo()), int(ZTRIK_INTELIGENTE));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LayoutAcel") && ItemShown("PanelVertical"), 5000);
    QVERIFY(!ItemShown("PanelHorizontal"));
    QVERIFY(ItemShown("BtFrente"));
    QCOMPARE(AccessibleName(Item("BtFreEsq")), QStringLiteral("Frente esquerda"));
    QCOMPARE(AccessibleName(Item("TrackBarSpeed")), QStringLiteral("Velocidade"));
    QCOMPARE(AccessibleName(Item("SwInteliMode")), QStringLiteral("Modo inteligente"));

    QQuickItem *start = Item("SwCarStart");
    QVERIFY(start);
    QCOMPARE(AccessibleName(start), QStringLiteral("Ligar o carro"));
    Click(start);
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->Driving()->CarOn(), 5000);
    QVERIFY(start->property("checked").toBool());
    QCOMPARE(Item("LbCarStart")->property("text").toString(), QStringLiteral("Ativado"));
    QVERIFY(F->WaitFor(3));
    QCOMPARE(F->Sent().mid(0, 3), (QStringList{"SELECT 2", "MODE 2", "DRIVE 0 100 100"}));

    // Hold "F" on the pad: the forward command reaches the kit.
    QQuickItem *forward = Item("BtFrente");
    Settle();
    QTest::mousePress(FWindow, Qt::LeftButton, Qt::NoModifier, Center(forward));
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->Driving()->PadHeld(TCarDriving::DriveForward), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(F->Sent().contains(QStringLiteral("DRIVE 2 100 100")), 5000);
    QTest::mouseRelease(FWindow, Qt::LeftButton, Qt::NoModifier, Center(forward));
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Driving()->PadHeld(TCarDriving::DriveForward), 5000);
    const int forwardAt = F->Sent().indexOf(QStringLiteral("DRIVE 2 100 100"));
    QVERIFY(F->WaitFor(forwardAt + 2));
    QCOMPARE(F->Sent().at(forwardAt + 1), QStringLiteral("DRIVE 0 100 100"));

    // The back button of the side strip: car off and a stop.
    Click(Item("BtBack2"));
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Session().LoopRunning(), 5000);
    QVERIFY(F->Sent().contains(QStringLiteral("OFF")));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("PanelHorizontal") && !ItemShown("LayoutAcel"), 5000);
}

void TstMainWindow::escapeGoesBackAndMessageBoxShows()
{
    F->SetLink(false);
    QTRY_COMPARE_WITH_TIMEOUT(Item("LabelStatus")->property("text").toString(), QStringLiteral("Desconectado"), 5000);
    Click(Item("LVMenuItem5")); // LAB MOTOR
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LytLabMotorVel") && ItemShown("SwLabMotSentido"), 5000);
    QCOMPARE(Item("LabelVelMotor")->property("text").toString(), QStringLiteral("50"));

    // Start without the link: the message box, then the switch goes back.
    Click(Item("SwCarStart"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("MessageText"), 5000);
    QCOMPARE(Item("MessageText")->property("text").toString(),
             QStringLiteral("Conecte-se em seu Zentrik primeiro!"));
    QTRY_VERIFY_WITH_TIMEOUT(!Item("SwCarStart")->property("checked").toBool(), 5000);
    Click(Item("MessageOk"));
    QTRY_VERIFY_WITH_TIMEOUT(!ItemShown("MessageText"), 5000);
    QVERIFY(F->Form->MessageText().isEmpty());

    QTest::keyClick(FWindow, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
    QVERIFY(!ItemShown("LytLabMotorVel"));
    QVERIFY(F->NothingSentSinceClear());
}

// Each activity shows its own switch rows; the car's options wait for the
// start switch, the touch row for the sensor to go off.
void TstMainWindow::switchRowsFollowTheActivity_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("explorer") << int(EXPLORADOR) << QStringList{"LytCarStart", "LytTouch", "LytCarGarra"};
    QTest::newRow("smart car") << int(INTELIGENTE) << QStringList{"LytCarStart", "LytTouch", "LytInteliMode"};
    QTest::newRow("sumo") << int(SUMO) << QStringList{"LytCarStart", "LytTouch"};
    QTest::newRow("line follower") << int(INFRARED) << QStringList{"LytCarStart", "LytTouch", "LytSenseEnable", "LytSenseMode"};
    QTest::newRow("light follower") << int(LDR)
                                    << QStringList{"LytCarStart", "LytTouch", "LytSenseEnable", "LytSenseMode", "LytSenseType"};
    QTest::newRow("motor lab") << int(LAB_MOTOR) << QStringList{"LytCarStart", "LytLabMotSentido"};
}

void TstMainWindow::switchRowsFollowTheActivity()
{
    QFETCH(int, row);
    QFETCH(QStringList, shown);
    const QStringList rows{"LytCarStart", "LytTouch", "LytCarGarra", "LytInteliMode", "LytSenseEnable",
                           "LytSenseMode", "LytSenseType", "LytLabMotSentido"};
    const QStringList waitForStart{"LytCarGarra", "LytInteliMode", "LytSenseEnable", "LytSenseMode", "LytSenseType"};
    // From another activity first, so rows left over from it would show.
    OpenPage(row == LDR ? int(EXPLORADOR) : int(LDR));
    F->Form->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
    OpenPage(row);
    for (const QString &name : rows) {
        QTRY_VERIFY2_WITH_TIMEOUT(ItemShown(name) == shown.contains(name), qPrintable(name), 5000);
        if (shown.contains(name))
            QVERIFY2(Item(name)->isEnabled() != waitForStart.contains(name), qPrintable(name));
    }
    if (row == LAB_MOTOR)
        return;

    F->Form->Driving()->SetCarOn(true);
    for (const QString &name : shown)
        QTRY_VERIFY2_WITH_TIMEOUT(Item(name)->isEnabled(), qPrintable(name), 5000);
    if (shown.contains(QStringLiteral("LytSenseEnable"))) {
        F->Form->Driving()->SetSensorOn(true);
        QTRY_VERIFY_WITH_TIMEOUT(!Item("LytTouch")->isEnabled(), 5000);
        F->Form->Driving()->SetSensorOn(false);
        QTRY_VERIFY_WITH_TIMEOUT(Item("LytTouch")->isEnabled(), 5000);
    }
    F->Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Session().LoopRunning(), 5000);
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
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Switches), 5000);
    if (row == EXPLORADOR) {
        F->Form->Driving()->SetCarOn(true);
        F->Form->Driving()->SetGripper(true);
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
        QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Driving()->Gripper(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LayoutAcel") && !ItemShown("LytCarExp"), 5000);
    }
    F->Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Session().LoopRunning(), 5000);
}

void TstMainWindow::focusLossForgetsHeldKey()
{
    Click(Item("LVMenuItem2")); // SUMO
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Switches), 5000);
    QTest::keyPress(FWindow, Qt::Key_Up);
    QCOMPARE(int(F->Form->KeyCarMove), int(CAR_DRIVE_FRENTE));
    // Another window takes the focus; the release of Up goes there.
    QFocusEvent focusOut(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(FWindow, &focusOut);
    QCOMPARE(int(F->Form->KeyCarMove), int(CAR_DRIVE_PARADO));
}

void TstMainWindow::touchSwitchOffShowsTiltIndicator()
{
    Click(Item("LVMenuItem2")); // SUMO
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Switches), 5000);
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
    const QImage frame = FWindow->grabWindow();
    const QPoint centre = Center(Item("CircleCentro"));
    QCOMPARE(frame.pixelColor(centre).rgb(), QColor::fromRgba(0xFFF10808).rgb());
    // The upper pie opens from its cell's centre towards the circle below.
    QQuickItem *upper = Item("PieEsquerda");
    const QPoint inWedge = upper->mapToScene(QPointF(upper->width() / 2, upper->height() * 0.8)).toPoint();
    const QPoint outside = upper->mapToScene(QPointF(upper->width() / 2, upper->height() * 0.2)).toPoint();
    QCOMPARE(frame.pixelColor(inWedge).rgb(), QColor::fromRgba(0xFFF10808).rgb());
    QVERIFY(frame.pixelColor(outside).rgb() != QColor::fromRgba(0xFFF10808).rgb());

    // The car off, the pad is greyed out; switched on, it takes the
    // driving, by its touch buttons again.
    QVERIFY(!Item("LayoutAcel")->isEnabled());
    F->Form->Driving()->SetCarOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(Item("LayoutAcel")->isEnabled() && ItemShown("BtFrente") && !ItemShown("GPLAcel"), 5000);
}

void TstMainWindow::switchActionActsAsClick_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("toggle") << QAccessibleActionInterface::toggleAction();
    QTest::newRow("press") << QAccessibleActionInterface::pressAction();
}

void TstMainWindow::switchActionActsAsClick()
{
    QFETCH(QString, action);
    OpenPage(INTELIGENTE);
    QVERIFY(DoAction("SwCarStart", action));
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->Driving()->CarOn(), 5000);
    QVERIFY(Item("SwCarStart")->property("checked").toBool());
    QCOMPARE(Accessible("SwCarStart")->text(QAccessible::Description), QStringLiteral("Ativado"));
    QVERIFY(F->WaitFor(3));
    QCOMPARE(F->Sent().mid(0, 3), (QStringList{"SELECT 2", "MODE 2", "DRIVE 0 100 100"}));

    // Off again the same way; the switch keeps following the model after.
    QVERIFY(DoAction("SwCarStart", action));
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Driving()->CarOn(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(F->Sent().contains(QStringLiteral("OFF")), 5000);
    F->Form->Driving()->SetCarOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(Item("SwCarStart")->property("checked").toBool(), 5000);
}

void TstMainWindow::switchesNamedForWhatTheyDo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("purpose");
    QTest::newRow("start") << "SwCarStart" << "LbCarStart" << "Ligar o carro";
    QTest::newRow("touch") << "SwTouch" << "LbTouch" << "Controle por teclado";
    QTest::newRow("gripper") << "SwCarGarra" << "LbCarGarra" << "Garra";
    QTest::newRow("smart mode") << "SwInteliMode" << "LbInteliMode" << "Modo inteligente";
    QTest::newRow("sensor") << "SwSenseEnable" << "LbSenseEnable" << "Sensor";
    QTest::newRow("sensor mode") << "SwSenseMode" << "LbSenseMode" << "Modo do sensor";
    QTest::newRow("sensor type") << "SwSenseType" << "LbSenseType" << "Tipo de sensor";
    QTest::newRow("motor direction") << "SwLabMotSentido" << "LbLabMotSentido" << "Sentido do motor";
}

void TstMainWindow::switchesNamedForWhatTheyDo()
{
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, purpose);
    // The switches live on the car pages' switch page: opened as a person
    // opens it (rows the activity does not use are there, hidden).
    OpenPage(INFRARED);
    // The name stays while the label beside the switch tells its state.
    QAccessibleInterface *iface = Accessible(name);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::CheckBox);
    QCOMPARE(iface->text(QAccessible::Name), purpose);
    const QString state = Item(label)->property("text").toString();
    QVERIFY(!state.isEmpty());
    QCOMPARE(iface->text(QAccessible::Description), state);
}

void TstMainWindow::switchLabelsTellTheState_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArray>("property"); // of the driving state
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("offText");
    QTest::addColumn<QString>("onText");
    QTest::newRow("start") << int(INTELIGENTE) << QByteArray("carOn") << "LbCarStart" << "Desativado" << "Ativado";
    QTest::newRow("touch") << int(INTELIGENTE) << QByteArray("keyboardDrive") << "LbTouch" << "Movimento"
                           << "Teclado";
    QTest::newRow("gripper") << int(EXPLORADOR) << QByteArray("gripper") << "LbCarGarra" << "Garra" << "Garra";
    QTest::newRow("smart mode") << int(INTELIGENTE) << QByteArray("smartMode") << "LbInteliMode"
                                << "Modo manual" << "Modo inteligente";
    QTest::newRow("sensor") << int(INFRARED) << QByteArray("sensorOn") << "LbSenseEnable" << "Sensor OFF"
                            << "Sensor ON";
    QTest::newRow("line sensor mode") << int(INFRARED) << QByteArray("sensorReject") << "LbSenseMode"
                                      << "Segue linha" << "Rejeita linha";
    QTest::newRow("light sensor mode") << int(LDR) << QByteArray("sensorReject") << "LbSenseMode" << "Segue luz"
                                       << "Rejeita luz";
    QTest::newRow("sensor type") << int(LDR) << QByteArray("sensorDouble") << "LbSenseType" << "Simples"
                                 << "Duplo";
    QTest::newRow("motor direction") << int(LAB_MOTOR) << QByteArray("motorAnticlockwise") << "LbLabMotSentido"
                                     << "Sentido horário" << "Sentido anti-horário";
}

void TstMainWindow::switchLabelsTellTheState()
{
    QFETCH(int, row);
    QFETCH(QByteArray, property);
    QFETCH(QString, label);
    QFETCH(QString, offText);
    QFETCH(QString, onText);
    OpenPage(row);
    TCarDriving *driving = F->Form->Driving();
    // The label beside the switch says the state, whoever changed it.
    for (const bool on : {false, true, false}) {
        QVERIFY(driving->setProperty(property.constData(), on));
        QTRY_COMPARE_WITH_TIMEOUT(Item(label)->property("text").toString(), on ? onText : offText, 5000);
    }
    F->Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Session().LoopRunning(), 5000);
}

void TstMainWindow::accessibleValueMovesSlider_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::addColumn<QByteArray>("property"); // of the driving state
    QTest::newRow("speed") << int(INTELIGENTE) << "TrackBarSpeed" << 40.0 << 40.0 << QByteArray("speed");
    QTest::newRow("curve") << int(SUMO) << "TrackBarCurve" << 160.0 << 160.0 << QByteArray("curve");
    QTest::newRow("motor speed, on its step")
        << int(LAB_MOTOR) << "TrackBarVel" << 42.0 << 40.0 << QByteArray("motorSpeed");
    QTest::newRow("arm") << int(EXPLORADOR) << "TrackBarSD" << 30.0 << 30.0 << QByteArray("armAngle");
}

void TstMainWindow::accessibleValueMovesSlider()
{
    QFETCH(int, row);
    QFETCH(QString, slider);
    QFETCH(double, value);
    QFETCH(double, expected);
    QFETCH(QByteArray, property);
    OpenPage(row);
    StartCar();
    if (row == EXPLORADOR)
        F->Form->Driving()->SetGripper(true);
    TCarDriving *driving = F->Form->Driving();
    const QMetaProperty held = driving->metaObject()->property(driving->metaObject()->indexOfProperty(property));
    QVERIFY(held.isValid());
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown(slider) && Item(slider)->isEnabled(), 5000);
    QSignalSpy changed(driving, held.notifySignal());
    QVERIFY(SetAccessibleValue(slider, value));
    // One change of the driving state (on its grid); the slider shows it.
    QCOMPARE(held.read(driving).toDouble(), expected);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(Item(slider)->property("value").toDouble(), expected);
    QCOMPARE(Accessible(slider)->valueInterface()->currentValue().toDouble(), expected);
}

void TstMainWindow::accessibleSpeedGoesOutLikeADrag()
{
    OpenPage(INTELIGENTE);
    StartCar();
    QVERIFY(SetAccessibleValue("TrackBarSpeed", 40));
    QCOMPARE(F->Form->Driving()->Speed(), 40);
    QTRY_VERIFY_WITH_TIMEOUT(F->Sent().contains(QStringLiteral("DRIVE 0 40 100")), 5000);

    // Smart mode sets the speed itself: shown, never sent back as a move,
    // and the disabled slider refuses a value from outside.
    QSignalSpy clicked(F->Form->Driving(), &TCarDriving::speedClicked);
    QVERIFY(DoAction("SwInteliMode", QAccessibleActionInterface::toggleAction()));
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->Driving()->SmartMode(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(Item("TrackBarSpeed")->property("value").toDouble(), 100.0, 5000);
    QVERIFY(!Item("TrackBarSpeed")->isEnabled());
    QVERIFY(SetAccessibleValue("TrackBarSpeed", 30));
    QCOMPARE(F->Form->Driving()->Speed(), 100);
    QCOMPARE(Item("TrackBarSpeed")->property("value").toDouble(), 100.0);
    QCOMPARE(clicked.count(), 0);
}

void TstMainWindow::pressActionActsAsClick_data()
{
    QTest::addColumn<int>("row");   // the menu row opened first; -1: none
    QTest::addColumn<int>("page");  // the page shown then; -1: the row's own
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("expectedPage");
    QTest::addColumn<int>("firmwareRequests");
    QTest::newRow("back in the header") << int(LAB_LED) << -1 << "BtBack" << int(TNavigation::Menu) << 0;
    QTest::newRow("back in the side strip") << int(SUMO) << -1 << "BtBack2" << int(TNavigation::Menu) << 0;
    QTest::newRow("menu row") << -1 << -1 << "LVMenuItem3" << int(TNavigation::Switches) << 0;
    QTest::newRow("firmware") << -1 << -1 << "BtReload" << int(TNavigation::Menu) << 1;
    QTest::newRow("lab exit") << int(LAB_LED) << int(TNavigation::LabEvents) << "RctLabOut" << int(TNavigation::Menu) << 0;
}

void TstMainWindow::pressActionActsAsClick()
{
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(QString, control);
    QFETCH(int, expectedPage);
    QFETCH(int, firmwareRequests);
    if (row >= 0)
        OpenPage(row, row >= LAB_BUZZER ? int(TNavigation::LabFiles) : int(TNavigation::Switches));
    if (page >= 0)
        F->Form->Navigation()->ShowPage(TNavigation::TPage(page));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown(control), 5000);
    QSignalSpy closing(F->Form.get(), &TFMain::CloseRequested);
    QSignalSpy firmware(F->Form.get(), &TFMain::FirmwareWindowRequested);
    QVERIFY(DoAction(control, QAccessibleActionInterface::pressAction()));
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), expectedPage, 5000);
    QCOMPARE(firmware.count(), firmwareRequests);
    // Once: a second back from the menu would close the window.
    QCOMPARE(closing.count(), 0);
}

void TstMainWindow::messageOkTakesOneMessageAway()
{
    // The text of the message box on screen; empty while none shows.
    auto shown = [this] {
        QQuickItem *text = FindItem(FWindow->contentItem(), QStringLiteral("MessageText"));
        return text && ItemShown(QStringLiteral("MessageText")) ? text->property("text").toString() : QString();
    };
    F->Form->ShowMessage(QStringLiteral("Primeira"));
    F->Form->ShowMessage(QStringLiteral("Segunda"));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("Primeira"), 5000);
    QVERIFY(DoAction("MessageOk", QAccessibleActionInterface::pressAction()));
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QStringLiteral("Segunda"), 5000);
    // The box has the keys: Return is OK.
    QTRY_VERIFY_WITH_TIMEOUT(Item("MessageOk")->hasActiveFocus(), 5000);
    QTest::keyClick(FWindow, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(shown(), QString(), 5000);
    QVERIFY(F->Form->MessageText().isEmpty());
}

void TstMainWindow::disabledControlsRefuseActions()
{
    // The car off: the pad, its sliders and the smart mode row are disabled,
    // and the accessibility interfaces cannot work them either.
    OpenPage(INTELIGENTE);
    const QStringList controls{"BtFrente", "TrackBarCurve", "TrackBarSpeed", "SwInteliMode"};
    for (const QString &name : controls)
        QVERIFY2(!Item(name)->isEnabled(), qPrintable(name));
    QVERIFY(DoAction("SwInteliMode", QAccessibleActionInterface::toggleAction()));
    QVERIFY(!F->Form->Driving()->SmartMode());
    QVERIFY(!Item("SwInteliMode")->property("checked").toBool());
    QVERIFY(SetAccessibleValue("TrackBarCurve", 150));
    QCOMPARE(F->Form->Driving()->Curve(), 100);
    QCOMPARE(Item("TrackBarCurve")->property("value").toDouble(), 100.0);
    // Nor does a held arrow light it.
    QTest::keyPress(FWindow, Qt::Key_Up);
    QVERIFY(!Item("BtFrente")->property("lit").toBool());
    QTest::keyRelease(FWindow, Qt::Key_Up);
    F->Form->Driving()->SetCarOn(true);
    for (const QString &name : controls)
        QTRY_VERIFY2_WITH_TIMEOUT(Item(name)->isEnabled(), qPrintable(name), 5000);
    F->Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Session().LoopRunning(), 5000);

    // A lab button the run disables ("Sair" during a programmed run).
    OpenPage(LAB_LED, TNavigation::LabFiles);
    F->Form->Navigation()->ShowPage(TNavigation::TPage(TNavigation::LabEvents));
    F->Form->LabPlayback()->ProgCarRunStarted();
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("RctLabOut") && !Item("RctLabOut")->isEnabled(), 5000);
    QVERIFY(DoAction("RctLabOut", QAccessibleActionInterface::pressAction()));
    Click(Item("RctLabOut"));
    QCOMPARE(int(F->Form->Navigation()->Page()), int(TNavigation::LabEvents));
    F->Form->LabPlayback()->ProgCarRunEnded();
}

void TstMainWindow::padButtonNeverTakesFocus()
{
    OpenPage(SUMO);
    StartCar();
    QQuickItem *forward = Item("BtFrente");
    QTRY_VERIFY_WITH_TIMEOUT(forward->isEnabled(), 5000);
    QSignalSpy down(F->Form->Driving(), &TCarDriving::padHeldChanged);
    Click(forward);
    QTRY_COMPARE_WITH_TIMEOUT(down.count(), 2, 5000); // held, then let go
    QVERIFY(!forward->hasActiveFocus());
    // Space goes to whatever has the focus, never to the pad.
    QTest::keyPress(FWindow, Qt::Key_Space);
    QVERIFY(!F->Form->Driving()->PadHeld(TCarDriving::DriveForward));
    QTest::keyRelease(FWindow, Qt::Key_Space);
    QCOMPARE(down.count(), 2);
}

void TstMainWindow::arrowKeyLightsPadButton_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("button");
    QTest::newRow("up") << int(Qt::Key_Up) << false << "BtFrente";
    QTest::newRow("left") << int(Qt::Key_Left) << false << "BtFreEsq";
    QTest::newRow("right") << int(Qt::Key_Right) << false << "BtFreDir";
    QTest::newRow("down") << int(Qt::Key_Down) << false << "BtTras";
    QTest::newRow("shift left") << int(Qt::Key_Left) << true << "BtTrasEsq";
    QTest::newRow("shift right") << int(Qt::Key_Right) << true << "BtTrasDir";
}

void TstMainWindow::arrowKeyLightsPadButton()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QString, button);
    OpenPage(SUMO);
    StartCar();
    QTRY_VERIFY_WITH_TIMEOUT(Item(button)->isEnabled(), 5000);
    const QStringList pad{"BtFreEsq", "BtFrente", "BtFreDir", "BtTrasEsq", "BtTras", "BtTrasDir"};
    auto fill = [this](const QString &name) {
        auto *background = Item(name)->property("background").value<QQuickItem *>();
        return background ? background->property("color").value<QColor>() : QColor();
    };
    QMap<QString, QColor> unlit;
    for (const QString &name : pad)
        unlit[name] = fill(name);
    QVERIFY(unlit.first().isValid());

    const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
    QTest::keyPress(FWindow, Qt::Key(key), modifiers);
    QTRY_VERIFY_WITH_TIMEOUT(fill(button) != unlit[button], 5000);
    for (const QString &name : pad)
        if (name != button)
            QVERIFY2(fill(name) == unlit[name], qPrintable(name));
    QTest::keyRelease(FWindow, Qt::Key(key), modifiers);
    QTRY_COMPARE_WITH_TIMEOUT(fill(button), unlit[button], 5000);
}

void TstMainWindow::slidersShowTheirValue()
{
    OpenPage(SUMO);
    QCOMPARE(Item("LabelCurvaValue")->property("text").toString(), QStringLiteral("100"));
    QCOMPARE(Item("LabelSpeedValue")->property("text").toString(), QStringLiteral("100"));
    F->Form->Driving()->SetSpeed(35);
    QCOMPARE(Item("LabelSpeedValue")->property("text").toString(), QStringLiteral("35"));
    // The straight-ahead curve is marked where the handle stands at 100.
    QVERIFY(ItemShown("TrackBarCurveMark"));
    QVERIFY(!ItemShown("TrackBarSpeedMark"));
    QQuickItem *handle = Item("TrackBarCurve")->property("handle").value<QQuickItem *>();
    QVERIFY(handle);
    QVERIFY(qAbs(Center(Item("TrackBarCurveMark")).x() - Center(handle).x()) <= 1);
    F->Form->Driving()->SetCurve(180);
    QCOMPARE(Item("LabelCurvaValue")->property("text").toString(), QStringLiteral("180"));
    Settle();
    QVERIFY(qAbs(Center(Item("TrackBarCurveMark")).x() - Center(handle).x()) > 20);
}

void TstMainWindow::linkStaysInViewWithoutStatusBar()
{
    QVERIFY(ItemShown("ToolBarCmd"));
    QVERIFY(!ItemShown("HeaderLinkIndicator"));
    // Car pages: the side strip shows the link.
    OpenPage(SUMO);
    QVERIFY(!ItemShown("ToolBarCmd"));
    QVERIFY(OnScreen("LinkIndicator"));
    QCOMPARE(AccessibleName(Item("LinkIndicator")), QStringLiteral("Conectado"));
    F->SetLink(false);
    QTRY_COMPARE_WITH_TIMEOUT(AccessibleName(Item("LinkIndicator")), QStringLiteral("Desconectado"), 5000);
    // The motor lab keeps the header: the link shows there.
    F->Form->GoBack();
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
    OpenPage(LAB_MOTOR);
    QVERIFY(!ItemShown("ToolBarCmd"));
    QTRY_VERIFY_WITH_TIMEOUT(OnScreen("HeaderLinkIndicator"), 5000);
    QCOMPARE(AccessibleName(Item("HeaderLinkIndicator")), QStringLiteral("Desconectado"));
}

void TstMainWindow::menuScrollsByWheelAndKeys()
{
    QQuickItem *list = Item("LVMenu");
    QVERIFY(list);
    QTRY_VERIFY_WITH_TIMEOUT(list->hasActiveFocus(), 5000);
    // A whole row inside the list's view.
    auto inView = [list](int row) {
        QQuickItem *item = FindItem(list, QStringLiteral("LVMenuItem%1").arg(row));
        if (!item || !item->isVisible())
            return false;
        const QRectF rect = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        return QRectF(0, 0, list->width(), list->height()).contains(rect);
    };
    // Laid out when its frames have come, however slowly a busy machine
    // draws them.
    QTRY_VERIFY_WITH_TIMEOUT(inView(0) && !inView(8), 5000);
    // The scroll bar shows that there is more below.
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVMenuScrollBar"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Item("LVMenuScrollBar")->property("size").toDouble() < 1.0, 5000);

    // One notch at a time, as a hand turns the wheel.
    const QPoint at = Center(list);
    for (int notch = 0; notch < 30 && !inView(8); ++notch) {
        const qreal before = list->property("contentY").toReal();
        QWheelEvent wheel(at, FWindow->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        wheel.setTimestamp(quint64(notch + 1) * 150);
        QCoreApplication::sendEvent(FWindow, &wheel);
        QTRY_VERIFY_WITH_TIMEOUT(list->property("contentY").toReal() > before || inView(8), 2000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(inView(8), 5000);

    // The keys: the current row follows, shown by the highlight, kept in view.
    QMetaObject::invokeMethod(list, "positionViewAtBeginning");
    QTRY_VERIFY_WITH_TIMEOUT(!inView(8), 5000);
    for (int row = 0; row <= 8; ++row)
        QTest::keyClick(FWindow, Qt::Key_Down);
    QCOMPARE(list->property("currentIndex").toInt(), 8);
    QTRY_VERIFY_WITH_TIMEOUT(inView(8), 5000);
    QQuickItem *last = FindItem(list, QStringLiteral("LVMenuItem8"));
    auto *highlight = list->property("highlightItem").value<QQuickItem *>();
    QVERIFY(highlight && highlight->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(highlight->y(), last->y(), 5000);
    // Drawn where it shows: its accent bar at the row's left edge.
    const QPoint edge = last->mapToScene(QPointF(2, last->height() / 2)).toPoint();
    QTRY_COMPARE_WITH_TIMEOUT(FWindow->grabWindow().pixelColor(edge).rgb(), QColor(0x1e, 0x90, 0xff).rgb(), 5000);
    QTest::keyClick(FWindow, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::LabFiles), 5000);
    QCOMPARE(int(F->Form->ModuloAtivo()), int(ZTRIK_LABPROG));

    // Back on the menu the list has the keys again, also when a control of
    // the page left had taken them; Space opens a row too.
    QTest::keyClick(FWindow, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(list->hasActiveFocus(), 5000);
    OpenPage(SUMO);
    Click(Item("SwTouch"));
    QTRY_VERIFY_WITH_TIMEOUT(Item("SwTouch")->hasActiveFocus(), 5000);
    QTest::keyClick(FWindow, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(list->hasActiveFocus(), 5000);
    QTest::keyClick(FWindow, Qt::Key_Up);
    QCOMPARE(list->property("currentIndex").toInt(), 7);
    QTest::keyClick(FWindow, Qt::Key_Space);
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::LabFiles), 5000);
    QCOMPARE(int(F->Form->ModuloAtivo()), int(ZTRIK_LABLED));
}

// A student's round through the LED lab in the real window: a new file named
// by the keys, two events added, one edited through the accessibility
// interface, played alone, then the file deleted after its confirmation.
// With ZENTRIK_SCREENSHOT_DIR set, the pages are saved there as pictures.
void TstMainWindow::labFileAndEventsThroughTheWindow()
{
    const QString shots = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
    auto shoot = [&](const char *name) {
        if (shots.isEmpty())
            return;
        Settle();
        FWindow->grabWindow().save(QDir(shots).filePath(QString::fromLatin1(name)));
    };

    OpenPage(LAB_LED, TNavigation::LabFiles);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVLabFilesEmpty"), 5000);
    Click(Item("BtAddLabFile"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LayoutLabFile") && Item("EdLabFileName")->hasActiveFocus(), 5000);
    for (char digit : {'0', '0', '7'})
        QTest::keyClick(FWindow, digit);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LabFileEditor()->Name(), QStringLiteral("007"), 5000);
    Click(Item("BtLabFileSave"));
    QTRY_VERIFY_WITH_TIMEOUT(!ItemShown("LayoutLabFile") && ItemShown("LVLabFilesItem0"), 5000);
    QCOMPARE(Item("LVLabFilesItem0")->property("text").toString(), QStringLiteral("007"));
    shoot("lab-files.png");

    // Open it, add two events and pick the first.
    Click(Item("LVLabFilesItem0"));
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::LabEvents), 5000);
    Click(Item("BtEvtAdd"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVEventsItem0"), 5000);
    Click(Item("BtEvtAdd"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVEventsItem1"), 5000);
    QVERIFY(DoAction("LVEventsItem0", QAccessibleActionInterface::pressAction()));
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LVEvents->Selected(), 0, 5000);

    // The blink rate set through the accessible value, as a screen reader
    // would, reaches the event's detail line.
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("SBLedFreq") && Item("SBLedFreq")->isEnabled(), 5000);
    QVERIFY(SetAccessibleValue("SBLedFreq", 4));
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LabEventEditor()->LedFreq(), 4, 5000);
    const QString detail = TLabs::UpdateLbLedFreq(4);
    QTRY_COMPARE_WITH_TIMEOUT(Item("LbLedFreqVal")->property("text").toString(), detail, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Item("LVEventsDetail0")->property("text").toString().contains(detail), 5000);
    shoot("lab-events.png");

    // Its time too, then "Play" on the row sends that one event as stored.
    QVERIFY(SetAccessibleValue("SBLedTime", 1500));
    QTRY_COMPARE_WITH_TIMEOUT(Item("LbLedTimeVal")->property("text").toString(), QStringLiteral("1500ms"), 5000);
    QCOMPARE(F->Form->LabEventEditor()->LedTime(), 1500);
    QVERIFY(F->Drain());
    Click(Item("LVEventsPlay0"));
    // The record (event 1, the green LED, 1500 ms, blink code 4), then a
    // single run.
    QTRY_COMPARE_WITH_TIMEOUT(F->Sent(), (QStringList{"EVENT 1 5 1500 4", "LAB_MODE 2"}), 10000);

    // Back to the list; the bin asks first, and "Cancelar" keeps the file.
    Click(Item("RctLabOut"));
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
    OpenPage(LAB_LED, TNavigation::LabFiles);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVLabFilesDelete0"), 5000);
    Click(Item("LVLabFilesDelete0"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("ConfirmNo"), 5000);
    shoot("lab-delete.png");
    QVERIFY(DoAction("ConfirmNo", QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY_WITH_TIMEOUT(!ItemShown("ConfirmNo"), 5000);
    QCOMPARE(F->Form->LVLabFiles->Count(), 1);
    Click(Item("LVLabFilesDelete0"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("ConfirmYes"), 5000);
    Click(Item("ConfirmYes"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVLabFilesEmpty"), 5000);
    QCOMPARE(F->Form->LVLabFiles->Count(), 0);
}

// The buzzer's note picked through the selector's accessible interface (as a
// screen reader chooses an item) is stored and shown with its frequency.
void TstMainWindow::buzzerNoteThroughTheSelector()
{
    OpenPage(LAB_BUZZER, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Hino")));
    Click(Item("BtEvtAdd"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVEventsItem0"), 5000);
    QVERIFY(DoAction("LVEventsItem0", QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("CBBuzFreq") && F->Form->UnlockChanges, 5000);
    QQuickItem *box = Item("CBBuzFreq");
    box->setProperty("currentIndex", 5);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LabEventEditor()->BuzNote(), 5, 5000);
    const QString hz = TLabs::UpdateLbBuzFreq(5);
    QTRY_COMPARE_WITH_TIMEOUT(Item("LbBuzFreqVal")->property("text").toString(), hz, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Item("LVEventsDetail0")->property("text").toString().contains(hz), 5000);
    Shoot("lab-buzzer.png");
}

// Escape with a selector's list open closes the list, as it closes a
// message box: the page, the open file and the kit stay as they were.
void TstMainWindow::escapeClosesAnOpenSelectorFirst()
{
    OpenPage(LAB_LED, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Cores")));
    Click(Item("BtEvtAdd"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVEventsItem0"), 5000);
    QVERIFY(DoAction("LVEventsItem0", QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("CBLedColor") && F->Form->UnlockChanges, 5000);
    QVERIFY(F->Drain());
    Click(Item("CBLedColor"));
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->LabEventEditor()->ListOpen(), 5000);
    QTest::keyClick(FWindow, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->LabEventEditor()->ListOpen(), 5000);
    QCOMPARE(int(F->Form->Navigation()->Page()), int(TNavigation::LabEvents));
    QVERIFY(F->NothingSentSinceClear());
    // With the list closed, Escape goes back as ever.
    QTest::keyClick(FWindow, Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
}

// The run buttons tell the run by their captions and fills, by mouse and by
// the accessibility interface alike; the LED's settings wait while it plays.
void TstMainWindow::labRunButtonsShowTheRun()
{
    const QColor idle(QStringLiteral("#79f542"));
    const QColor active(QStringLiteral("#f10808"));
    auto caption = [&](const char *button) {
        return Item(QStringLiteral("Lb") + QString::fromLatin1(button).mid(3))->property("text").toString();
    };
    auto fill = [&](const char *button) { return Item(button)->property("color").value<QColor>(); };
    OpenPage(LAB_LED, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Pisca")));
    Click(Item("BtEvtAdd"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVEventsItem0"), 5000);
    QVERIFY(DoAction("LVEventsItem0", QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("CBLedColor") && F->Form->UnlockChanges, 5000);
    // The LED's settings only; only the programmed car records a drive.
    QVERIFY(ItemShown("LytEvtLedSettings") && !ItemShown("LytEvtBuzSettings") && !ItemShown("LytEvtProGCarSettings"));
    QVERIFY(!ItemShown("BtEvtRecord"));
    QCOMPARE(caption("RctLabPlayOnce"), QStringLiteral("PLAY"));
    QCOMPARE(caption("RctLabPlayLoop"), QStringLiteral("LOOP OFF"));
    QCOMPARE(caption("RctLabOut"), QStringLiteral("Sair"));
    for (const char *button : {"RctLabPlayOnce", "RctLabPlayLoop", "RctLabOut"})
        QCOMPARE(fill(button), idle);

    Click(Item("RctLabPlayLoop"));
    QTRY_COMPARE_WITH_TIMEOUT(caption("RctLabPlayLoop"), QStringLiteral("LOOP ON"), 5000);
    QCOMPARE(AccessibleName(Item("RctLabPlayLoop")), QStringLiteral("LOOP ON"));
    QCOMPARE(fill("RctLabPlayLoop"), active);

    QVERIFY(DoAction("RctLabPlayOnce", QAccessibleActionInterface::pressAction()));
    QTRY_COMPARE_WITH_TIMEOUT(caption("RctLabPlayOnce"), QStringLiteral("STOP"), 5000);
    QCOMPARE(fill("RctLabPlayOnce"), active);
    QVERIFY(!Item("RctLabPlayLoop")->isEnabled());
    QVERIFY(AccessibleDescription(Item("RctLabPlayLoop")).startsWith(QStringLiteral("Indisponível")));
    for (const char *name : {"CBLedColor", "SBLedTime", "SBLedFreq"}) {
        QVERIFY2(!Item(name)->isEnabled(), name);
        QVERIFY2(AccessibleDescription(Item(name)).startsWith(QStringLiteral("Indisponível")), name);
    }
    Shoot("lab-led-loop.png");

    Click(Item("RctLabPlayOnce")); // STOP
    QTRY_COMPARE_WITH_TIMEOUT(caption("RctLabPlayOnce"), QStringLiteral("PLAY"), 5000);
    QCOMPARE(fill("RctLabPlayOnce"), idle);
    QVERIFY(Item("RctLabPlayLoop")->isEnabled() && Item("CBLedColor")->isEnabled());
    QCOMPARE(caption("RctLabPlayLoop"), QStringLiteral("LOOP ON")); // the switch stays on
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Session().LoopRunning(), 10000);
}

void TstMainWindow::labRunButtonsByTheKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space") << int(Qt::Key_Space);
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

// The run buttons are in the Tab chain in their row's order (a disabled one
// passed by), a ring shows which one the keys act on, and the key does what
// a click does, on the wire too.
void TstMainWindow::labRunButtonsByTheKeys()
{
    QFETCH(int, key);
    auto activate = [&] { QTest::keyClick(FWindow, Qt::Key(key)); };
    auto tab = [&] { QTest::keyClick(FWindow, Qt::Key_Tab); };
    auto backTab = [&] { QTest::keyClick(FWindow, Qt::Key_Backtab, Qt::ShiftModifier); };
    auto ring = [](QQuickItem *button) {
        return button->property("border").value<QObject *>()->property("width").toReal();
    };
    OpenPage(LAB_LED, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Teclas")));
    Click(Item("BtEvtAdd"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVEventsItem0"), 5000);
    QQuickItem *play = Item("RctLabPlayOnce");
    QQuickItem *loop = Item("RctLabPlayLoop");
    QQuickItem *out = Item("RctLabOut");
    for (int i = 0; i < 40 && !play->hasActiveFocus(); ++i)
        tab();
    QVERIFY(play->hasActiveFocus());
    QVERIFY(ring(play) > 0 && ring(loop) == 0 && ring(out) == 0);
    tab();
    QVERIFY(loop->hasActiveFocus());
    QVERIFY(ring(loop) > 0 && ring(play) == 0);
    tab();
    QVERIFY(out->hasActiveFocus());
    backTab();
    QVERIFY(loop->hasActiveFocus());
    Shoot("lab-run-buttons-focus.png");

    QVERIFY(F->Drain());
    activate();
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->LabPlayback()->Loop(), 5000);
    QCOMPARE(loop->property("text").toString(), QStringLiteral("LOOP ON"));
    // The key held down: its repeats do not switch it back and forth.
    for (int i = 0; i < 3; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QGuiApplication::sendEvent(FWindow, &repeat);
    }
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QGuiApplication::sendEvent(FWindow, &release);
    QVERIFY(F->Form->LabPlayback()->Loop());
    backTab();
    QVERIFY(play->hasActiveFocus());
    activate(); // PLAY
    QTRY_COMPARE_WITH_TIMEOUT(F->Sent(), (QStringList{"EVENT 1 5 500 16", "LAB_MODE 3"}), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(!loop->isEnabled(), 5000);
    tab();
    QVERIFY(out->hasActiveFocus());
    backTab();
    QVERIFY(play->hasActiveFocus());

    QVERIFY(F->Drain());
    QSignalSpy ended(&F->Form->Session(), &TKitSession::RunEnded);
    activate(); // STOP
    QVERIFY(ended.wait(10000));
    QTRY_COMPARE_WITH_TIMEOUT(F->Sent(), (QStringList{"LAB_STOP", "LAB_STOP"}), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(loop->isEnabled(), 5000);
    tab();
    tab();
    QVERIFY(out->hasActiveFocus());
    activate(); // "Sair"
    QTRY_COMPARE_WITH_TIMEOUT(int(F->Form->Navigation()->Page()), int(TNavigation::Menu), 5000);
}

// A programmed-car run drives the moves in order and keeps the page's
// controls disabled until it ends.
void TstMainWindow::programmedCarRunLocksThePage()
{
    OpenPage(LAB_PROG, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Volta")));
    for (int row = 0; row < 2; ++row) {
        Click(Item("BtEvtAdd"));
        QTRY_VERIFY_WITH_TIMEOUT(ItemShown(QStringLiteral("LVEventsItem%1").arg(row)), 5000);
    }
    // The second move backwards: the selector as a screen reader uses it.
    QVERIFY(DoAction("LVEventsItem1", QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("ComboBoxPgCarMovimento") && F->Form->UnlockChanges, 5000);
    // Beside the time: how long the car moves (one unit), as the locale writes it.
    QCOMPARE(Item("LabelPgCarTempo")->property("text").toString(), QLocale().toString(0.96, 'f', 2) + "s");
    Item("ComboBoxPgCarMovimento")->setProperty("currentIndex", 1);
    QTRY_VERIFY_WITH_TIMEOUT(Item("LVEventsDetail1")->property("text").toString().startsWith(QStringLiteral("TRAS")),
                             5000);

    QVERIFY(F->Drain());
    Click(Item("RctLabPlayOnce"));
    QTRY_VERIFY_WITH_TIMEOUT(F->Sent().filter(QStringLiteral("DRIVE")).size() >= 1, 10000);
    // While it drives, nothing on the page can change the file or start
    // another run, by mouse or by the accessibility interface.
    for (const char *name : {"BtEvtAdd", "RctLabPlayOnce", "ComboBoxPgCarMovimento", "LVEvents"})
        QTRY_VERIFY2_WITH_TIMEOUT(!Item(name)->isEnabled(), name, 5000);
    Shoot("lab-progcar-run.png");
    // Every control that could change the file is disabled itself (Qt 6.4
    // does not yet carry that into an item's accessible state, so a screen
    // reader hears it in the description), and refuses the accessibility
    // interface's actions and values.
    const char *const locked[] = {"SpinBoxPgCarTempo", "TrackBarLabProgCarCurve", "LVEventsPlay0",
                                  "LVEventsDelete0",   "BtEvtAdd",                "RctLabPlayOnce",
                                  "ComboBoxPgCarMovimento"};
    for (const char *name : locked) {
        QVERIFY2(!Item(name)->isEnabled(), name);
        QVERIFY2(AccessibleDescription(Item(name)).startsWith(QStringLiteral("Indisponível")), name);
    }
    QVERIFY(SetAccessibleValue("SpinBoxPgCarTempo", 9));
    QVERIFY(DoAction("ComboBoxPgCarMovimento", QAccessibleActionInterface::pressAction()));
    QVERIFY(!F->Form->LabEventEditor()->ListOpen());
    QCOMPARE(F->Form->LabEventEditor()->MoveTime(), 1);
    QVERIFY(DoAction("BtEvtAdd", QAccessibleActionInterface::pressAction()));
    QCOMPARE(F->Form->LVEvents->Count(), 2);

    // Both moves, then the page comes back.
    QTRY_VERIFY_WITH_TIMEOUT(Item("RctLabPlayOnce")->isEnabled(), 15000);
    const QStringList drives = F->Sent().filter(QStringLiteral("DRIVE"));
    QCOMPARE(drives.size(), 4); // forward, stop, backwards, stop
    QVERIFY(Item("BtEvtAdd")->isEnabled());
    QVERIFY(Item("LVEvents")->isEnabled());
    for (const char *name : locked)
        QVERIFY2(!AccessibleDescription(Item(name)).startsWith(QStringLiteral("Indisponível")), name);
}

// "Gravar" by the accessible Press, a drive by the arrow keys and the pad's
// mouse, "Parar" by the mouse: the moves are listed at once. Then "Gravar"
// and "Parar" by the keyboard: nothing driven, nothing added.
void TstMainWindow::recordingADriveThroughTheWindow()
{
    OpenPage(LAB_PROG, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Ensina")));
    QTRY_VERIFY_WITH_TIMEOUT(OnScreen("BtEvtRecord"), 5000);
    QCOMPARE(AccessibleName(Item("BtEvtRecord")), QStringLiteral("Gravar"));
    QVERIFY(!ItemShown("LytRecording"));
    QVERIFY(F->Drain());

    QVERIFY(DoAction("BtEvtRecord", QAccessibleActionInterface::pressAction()));
    QVERIFY(F->Form->DriveRecording()->Recording());
    QTRY_VERIFY_WITH_TIMEOUT(OnScreen("LytRecording") && OnScreen("BtFrente") && OnScreen("TrackBarSpeed"), 5000);
    QCOMPARE(AccessibleName(Item("BtEvtRecord")), QStringLiteral("Parar"));
    QVERIFY(OnScreen("RctLabOut") && OnScreen("BtEvtRecord"));
    for (const char *name : {"BtEvtAdd", "RctLabPlayOnce", "LVEvents"})
        QVERIFY2(!Item(name)->isEnabled(), name);

    // Forward by the Up arrow, the pad lit with it.
    QTest::keyPress(FWindow, Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(F->Sent().contains(QStringLiteral("DRIVE 2 100 100")), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(Item("BtFrente")->property("lit").toBool(), 5000);
    QTest::keyRelease(FWindow, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(F->Sent().last(), QStringLiteral("DRIVE 0 100 100"), 10000);
    // Backwards by the pad's "T", held with the mouse.
    QQuickItem *back = Item("BtTras");
    QTest::mousePress(FWindow, Qt::LeftButton, Qt::NoModifier, Center(back));
    QTRY_VERIFY_WITH_TIMEOUT(F->Sent().contains(QStringLiteral("DRIVE 1 100 100")), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->DriveRecording()->MoveCount(), 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(Item("LbRecordingMoves")->property("text").toString() == QStringLiteral("2 movimentos"),
                             5000);
    Shoot("lab-progcar-recording.png");
    QTest::mouseRelease(FWindow, Qt::LeftButton, Qt::NoModifier, Center(back));
    QTRY_COMPARE_WITH_TIMEOUT(F->Sent().last(), QStringLiteral("DRIVE 0 100 100"), 10000);

    Click(Item("BtEvtRecord")); // "Parar"
    QVERIFY(!F->Form->DriveRecording()->Recording());
    QTRY_VERIFY_WITH_TIMEOUT(OnScreen("LVEventsItem1") && !ItemShown("LytRecording") && !ItemShown("LayoutAcel"),
                             5000);
    QVERIFY(Item("LVEventsDetail0")->property("text").toString().startsWith(QStringLiteral("FRENTE")));
    QVERIFY(Item("LVEventsDetail1")->property("text").toString().startsWith(QStringLiteral("TRAS")));
    QVERIFY(Item("BtEvtAdd")->isEnabled() && Item("LVEvents")->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->Session().LoopRunning(), 5000);

    // By the keyboard: Space on the focused button, twice.
    Item("BtEvtRecord")->forceActiveFocus();
    QTest::keyClick(FWindow, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->DriveRecording()->Recording() && ItemShown("LytRecording"), 5000);
    QTest::keyClick(FWindow, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->DriveRecording()->Recording(), 5000);
    QCOMPARE(F->Form->LVEvents->Count(), 2);
}

// An entry's menu by the mouse (Duplicar), the keys (Renomear) and the
// accessible Press (Exportar..., whose dialog hands its path over); the
// header's Importar... opens its dialog.
void TstMainWindow::labFileActionsThroughTheWindow()
{
    OpenPage(LAB_LED, TNavigation::LabFiles);
    QVERIFY(F->CreateFile(QStringLiteral("Aula")) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVLabFilesActions0"), 5000);
    QCOMPARE(AccessibleName(Item("LVLabFilesActions0")), QStringLiteral("Ações do arquivo"));
    QCOMPARE(AccessibleName(Item("BtLabFileImport")), QStringLiteral("Importar arquivos de laboratório"));

    Click(Item("LVLabFilesActions0"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LabFileMenuDuplicate"), 5000);
    Shoot("lab-file-menu.png");
    // Escape closes the open menu, as it closes a selector's list: the page stays.
    QVERIFY(F->Drain());
    QTest::keyClick(FWindow, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!ItemShown("LabFileMenuDuplicate"), 5000);
    QCOMPARE(F->Form->LabFileActions()->MenuRow(), -1);
    QCOMPARE(int(F->Form->Navigation()->Page()), int(TNavigation::LabFiles));
    QVERIFY(F->NothingSentSinceClear());
    Click(Item("LVLabFilesActions0"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LabFileMenuDuplicate"), 5000);
    Click(Item("LabFileMenuDuplicate"));
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LVLabFiles->Count(), 2, 5000);
    QCOMPARE(F->Form->LVLabFiles->Item(1).text, QStringLiteral("Aula (2)"));
    QTRY_VERIFY_WITH_TIMEOUT(!ItemShown("LabFileMenuDuplicate"), 5000);

    // Keys: Space on the entry's button opens the menu, the arrows reach
    // "Renomear", Return picks it; the name editor takes the new name.
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVLabFilesActions1"), 5000);
    Item("LVLabFilesActions1")->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(FWindow, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LabFileMenuRename"), 5000);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(FWindow, Qt::Key_Down);
    QTest::keyClick(FWindow, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LayoutLabFile") && Item("EdLabFileName")->hasActiveFocus(), 5000);
    QCOMPARE(F->Form->LabFileEditor()->Name(), QStringLiteral("Aula (2)"));
    QTest::keyClick(FWindow, Qt::Key_A, Qt::ControlModifier);
    for (char c : {'P', 'r', 'o', 'v', 'a'})
        QTest::keyClick(FWindow, c);
    Shoot("lab-file-rename.png");
    Click(Item("BtLabFileSave"));
    QTRY_VERIFY_WITH_TIMEOUT(!ItemShown("LayoutLabFile"), 5000);
    QCOMPARE(F->Form->LVLabFiles->Item(1).text, QStringLiteral("Prova"));
    QCOMPARE(F->Form->LVLabFiles->Count(), 2);

    // Accessible Press: "Exportar..." opens the dialog on the entry's name
    // (in the home folder here: there are no Documents); what it accepts
    // is written.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", F->Dir.path().toLocal8Bit());
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", home); });
    Click(Item("LVLabFilesActions1"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LabFileMenuExport"), 5000);
    QVERIFY(DoAction("LabFileMenuExport", QAccessibleActionInterface::pressAction()));
    QObject *exportDialog = FindObject("LabFileExportDialog");
    QVERIFY(exportDialog);
    QTRY_VERIFY_WITH_TIMEOUT(exportDialog->property("visible").toBool(), 5000);
    const QString target = F->Dir.filePath(QStringLiteral("Prova.zlab"));
    QCOMPARE(exportDialog->property("selectedFile").toUrl().toLocalFile(), target);
    QMetaObject::invokeMethod(exportDialog, "accept");
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(target), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(F->Form->MessageText().contains(QStringLiteral("\"Prova\" foi exportado")), 5000);
    F->Form->MessageAccepted();

    QObject *importDialog = FindObject("LabFileImportDialog");
    QVERIFY(importDialog);
    Click(Item("BtLabFileImport"));
    QTRY_VERIFY_WITH_TIMEOUT(importDialog->property("visible").toBool(), 5000);
    QMetaObject::invokeMethod(importDialog, "reject");
    QTRY_VERIFY_WITH_TIMEOUT(!importDialog->property("visible").toBool(), 5000);
}

// "Adicionar" at the end of a long file: the new event is selected and
// brought into view, and the movement picked from the selector's list
// through the accessibility interface is stored in it. Deleting an event
// leaves the list where it was, with the next event selected.
void TstMainWindow::newEventSelectedAndInView()
{
    OpenPage(LAB_PROG, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Longo")));
    const int file = F->Form->FLabFileID;
    auto query = F->Database->getFDQuery();
    for (int order = 1; order <= 30; ++order)
        query->ExecSQL(QStringLiteral("INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail, PgCarTime, PgCarMov, "
                                      "PgCarVel, PgCarCurve) VALUES (?, ?, 'PARADO (1s)', 1, 0, 100, 100)"),
                       {file, order});
    F->Form->LoadEventList();
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("LVEventsItem0"), 5000);

    Click(Item("BtEvtAdd"));
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LVEvents->Selected(), 30, 5000);
    QQuickItem *list = Item("LVEvents");
    const auto inList = [&](const QString &name) {
        QQuickItem *item = FindItem(FWindow->contentItem(), name);
        if (!item || !item->isVisible())
            return false;
        const QRectF rect = item->mapRectToItem(list, QRectF(0, 0, item->width(), item->height()));
        return QRectF(0, 0, list->width(), list->height()).contains(rect);
    };
    QTRY_VERIFY_WITH_TIMEOUT(inList("LVEventsItem30"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("ComboBoxPgCarMovimento"), 5000);

    // The selector's Press opens its list; an item's Press chooses it.
    QVERIFY(DoAction("ComboBoxPgCarMovimento", QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("ComboBoxPgCarMovimentoItem2"), 5000);
    QVERIFY(DoAction("ComboBoxPgCarMovimentoItem2", QAccessibleActionInterface::pressAction()));
    QTRY_VERIFY_WITH_TIMEOUT(!F->Form->LabEventEditor()->ListOpen(), 5000);
    QCOMPARE(F->Form->LabEventEditor()->Move(), int(CAR_DRIVE_FRENTE));
    const int added = F->Form->LVEvents->Item(30).tag;
    QCOMPARE(FindIdByNumber(*query, ZTables::TabEventos, ZColumns::ID, added), added);
    QCOMPARE(query->AsInteger(ZColumns::PgCarMov), int(CAR_DRIVE_FRENTE));
    query->Close();
    QTRY_VERIFY_WITH_TIMEOUT(Item("LVEventsDetail30")->property("text").toString().startsWith("FRENTE ("), 5000);

    // A bin near the end: the list stays scrolled down, the next event
    // (the new one, now 30th) selected and in view.
    const qreal scrolled = list->property("contentY").toReal();
    QVERIFY(scrolled > 0);
    QTRY_VERIFY_WITH_TIMEOUT(inList("LVEventsDelete29"), 5000);
    Click(Item("LVEventsDelete29"));
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LVEvents->Count(), 30, 5000);
    QCOMPARE(F->Form->LVEvents->Selected(), 29);
    QCOMPARE(F->Form->LVEvents->Item(29).tag, added);
    QTRY_VERIFY_WITH_TIMEOUT(inList("LVEventsItem29"), 5000);
    QVERIFY(list->property("contentY").toReal() > 0);
    Shoot("lab-progcar-long.png");
}

// Digits typed into a spin box are its value, shown without a thousands
// separator; the accessibility interface reads the box's real range.
void TstMainWindow::spinBoxTakesTypedDigits()
{
    OpenPage(LAB_LED, TNavigation::LabFiles);
    QVERIFY(CreateAndOpenFile(QStringLiteral("Digitos")));
    Click(Item("BtEvtAdd"));
    QTRY_VERIFY_WITH_TIMEOUT(ItemShown("SBLedTime") && F->Form->UnlockChanges, 5000);
    QAccessibleInterface *iface = Accessible("SBLedTime");
    QVERIFY(iface && iface->valueInterface());
    QCOMPARE(iface->valueInterface()->minimumValue().toInt(), 500);
    QCOMPARE(iface->valueInterface()->maximumValue().toInt(), 10000);

    QQuickItem *box = Item("SBLedTime");
    Click(box);
    QTRY_VERIFY_WITH_TIMEOUT(box->hasActiveFocus(), 5000);
    QTest::keyClick(FWindow, Qt::Key_A, Qt::ControlModifier);
    for (char digit : {'1', '0', '0', '0'})
        QTest::keyClick(FWindow, digit);
    QTest::keyClick(FWindow, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LabEventEditor()->LedTime(), 1000, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(F->Form->LVEvents->detailAt(0).left(16), QStringLiteral("Led verde (1000m"), 5000);
    QQuickItem *text = box->property("contentItem").value<QQuickItem *>();
    QVERIFY(text);
    QTRY_COMPARE_WITH_TIMEOUT(text->property("text").toString(), QStringLiteral("1000"), 5000);
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
