// The firmware window as the user meets it: opened from the main window's
// firmware button, a catalogue check against a stand-in service under the
// loading overlay, and a flashing run under the wait display, on the
// offscreen platform. With ZENTRIK_SCREENSHOT_DIR set, the window is saved
// there as pictures (idle, checking, flashing, asking before a write is
// stopped).

#include "FlasherTestUtil.h"
#include "FormFixture.h"
#include "QuickItems.h"
#include "StandInHttpServer.h"

#include "UFirmwareWindowHost.h"
#include "UFormDatabase.h"
#include "UFormWindows.h"
#include "UFormFirmware.h"
#include "ULoading.h"

#include <QAccessible>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString CLIENT_KEY = QStringLiteral("0b8f2c1e-1111-4a5b-9c3d-000000000001");
const QString SERVICE_KEY = QStringLiteral("7d3e9a20-2222-4f6e-8a1b-000000000002");

} // namespace

class TstFirmwareWindow : public QObject
{
    Q_OBJECT

private slots:
    void openedFromTheFirmwareButton();
    void placedOnTheMainWindowsScreen_data();
    void placedOnTheMainWindowsScreen();

private:
    void Shoot(QQuickWindow *window, const char *name)
    {
        const QString folder = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        for (int frame = 0; frame < 3; ++frame) {
            QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
            window->update();
            swapped.wait(1000);
        }
        window->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
};

void TstFirmwareWindow::openedFromTheFirmwareButton()
{
    QAccessible::setActive(true);
    TFlasherFixture work;
    QVERIFY(work.InstallTool());
    TStandInHttpServer server;
    QVERIFY(server.Start());
    const QJsonObject entry{{"brd_model", 3}, {"fmw_version", 12},
                            {"fmw_file", server.Url(QStringLiteral("/fw/fw_v12.bin"))}, {"fmw_date", "2026-11-30"}};
    TStandInRoute catalogue{200, QJsonDocument(QJsonObject{{"appkey", SERVICE_KEY},
                                                           {"firmwares", QJsonArray{entry}}}).toJson()};
    catalogue.DelayMs = 1500; // long enough to see the overlay
    server.SetRoute("/zentrik/getFirmwares/", catalogue);
    server.SetRoute("/fw/fw_v12.bin", {200, QByteArray(4096, '\x21'), "application/octet-stream"});

    // The main window, on a home network with internet.
    TFormFixture f;
    QVERIFY(f.SetUp(false, false));
    f.Wifi->SetConnectedToInternet(true);
    auto database = TDMdatabase::Create(work.Path());
    QVERIFY(database);
    QQmlApplicationEngine engine;
    QQuickWindow *mainWindow = LoadMainWindow(engine, *f.Form);
    QVERIFY(mainWindow);
    f.Form->AttachWindow(mainWindow);
    // At the screen's left edge: the firmware window, wider, still opens
    // wholly on the screen.
    mainWindow->setPosition(mainWindow->screen()->availableGeometry().topLeft());
    QVERIFY(QTest::qWaitForWindowExposed(mainWindow));

    TFirmwareWindowHost host(engine, *f.Form);
    host.SetDatabase(database.get());
    host.SetMainWindow(mainWindow);
    host.SetSettings({server.Url(QStringLiteral("/zentrik/getFirmwares/")), CLIENT_KEY, SERVICE_KEY},
                     work.Path() + QStringLiteral("/Zentrik.ini"));

    // The firmware button, through its accessible press action.
    QQuickItem *reload = FindItem(mainWindow->contentItem(), QStringLiteral("BtReload"));
    QVERIFY(reload);
    QAccessibleInterface *reloadIface = QAccessible::queryAccessibleInterface(reload);
    QVERIFY(reloadIface && reloadIface->actionInterface());
    reloadIface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(host.Window() && host.Window()->isVisible(), 10000);
    QQuickWindow *window = host.Window();
    TFrmFirmware *form = host.Form();
    QCOMPARE(window->title(), QStringLiteral("Atualizador de firmware"));
    QCOMPARE(window->size(), QSize(404, 544));
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY2(mainWindow->screen()->availableGeometry().contains(window->geometry()),
             qPrintable(QStringLiteral("%1,%2").arg(window->x()).arg(window->y())));

    // The check runs under the overlay, which takes the clicks.
    QQuickItem *overlay = FindItem(window->contentItem(), QStringLiteral("LoadingMessage"));
    QVERIFY(overlay);
    QTRY_VERIFY_WITH_TIMEOUT(overlay->isVisible() && overlay->property("text").toString()
                                 == QStringLiteral("Verificando atualizações. Aguarde ..."), 10000);
    QQuickItem *veil = FindItem(window->contentItem(), QStringLiteral("LoadingVeil"));
    QTRY_VERIFY_WITH_TIMEOUT(qFuzzyCompare(veil->opacity(), 0.7), 5000); // faded in
    Shoot(window, "firmware-checking.png");
    QSignalSpy checkClicked(form->BtCheckUpdate, &TButtonCtl::clicked);
    QQuickItem *check = FindItem(window->contentItem(), QStringLiteral("BtCheckUpdate"));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      check->mapToScene(QPointF(check->width() / 2, check->height() / 2)).toPoint());
    QCOMPARE(checkClicked.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!form->Busy(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!FindItem(window->contentItem(), QStringLiteral("Loading"))->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(FindItem(window->contentItem(), QStringLiteral("Memo"))
                                 ->property("text").toString().endsWith(QStringLiteral("Data: 2026-11-30")), 5000);

    // Idle: a click reaches the buttons again.
    form->CbUART->SetItems({ZFirmwareTexts::PortPlaceholder(), QStringLiteral("/dev/ttyUSB0")});
    form->CbUART->SetIndex(1);
    Shoot(window, "firmware-idle.png");

    // A write under the wait display, with the tool's progress.
    work.Env.Set("FAKE_ESPTOOL_OUTPUT", QStringLiteral("Writing at 0x00001000... (42 %)\n"));
    work.Env.Set("FAKE_ESPTOOL_HANG", QStringLiteral("1"));
    QQuickItem *record = FindItem(window->contentItem(), QStringLiteral("BtRecord"));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      record->mapToScene(QPointF(record->width() / 2, record->height() / 2)).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(FindItem(window->contentItem(), QStringLiteral("LytWait"))->isVisible(), 10000);
    QQuickItem *progress = FindItem(window->contentItem(), QStringLiteral("PbTransfer"));
    QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible() && progress->property("value").toDouble() > 0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(FindItem(window->contentItem(), QStringLiteral("LbProgress"))
                                 ->property("text").toString().endsWith(QStringLiteral(" %  Gravando fw_v12.bin")), 5000);
    // The buttons under the wait display say they are disabled, to screen
    // readers too (in words, where Qt does not pass the state on); the
    // cancel button is the one way out.
    for (const char *name : {"BtCheckUpdate", "BtRecord", "BtFlashErase", "CbUART", "BtUART"}) {
        QQuickItem *item = FindItem(window->contentItem(), QString::fromLatin1(name));
        QVERIFY2(!item->isEnabled(), name);
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
        QVERIFY2(iface && (iface->state().disabled
                           || iface->text(QAccessible::Description) == QStringLiteral("Indisponível")), name);
    }
    QQuickItem *cancel = FindItem(window->contentItem(), QStringLiteral("BtCancel"));
    QVERIFY(cancel && cancel->isVisible() && cancel->isEnabled());
    QCOMPARE(QAccessible::queryAccessibleInterface(cancel)->text(QAccessible::Name), QStringLiteral("Cancelar"));
    Shoot(window, "firmware-flashing.png");

    // Closing during the write asks first (Escape: go on writing).
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(FindItem(window->contentItem(), QStringLiteral("ConfirmYes")), 5000);
    QVERIFY(window->isVisible());
    QCOMPARE(FindItem(window->contentItem(), QStringLiteral("ConfirmText"))->property("text").toString(),
             ZFirmwareTexts::ConfirmCloseWrite());
    Shoot(window, "firmware-confirm.png");
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(form->ConfirmText().isEmpty(), 5000);
    QVERIFY(window->isVisible() && form->Busy());

    // Asked again, stopping closes the window and ends the tool.
    window->close();
    QTRY_VERIFY_WITH_TIMEOUT(!form->ConfirmText().isEmpty(), 5000);
    QQuickItem *yes = FindItem(window->contentItem(), QStringLiteral("ConfirmYes"));
    QTRY_VERIFY_WITH_TIMEOUT(yes && yes->isVisible(), 5000);
    QAccessible::queryAccessibleInterface(yes)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!form->Busy(), 20000);
}

void TstFirmwareWindow::placedOnTheMainWindowsScreen_data()
{
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QPoint>("at");
    // The firmware window is 404 by 544, the main window 358 by 600.
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("centred on the main window") << QRect(400, 100, 358, 600) << screen << QPoint(376, 127);
    QTest::newRow("main window at the left edge") << QRect(0, 100, 358, 600) << screen << QPoint(0, 127);
    QTest::newRow("main window at the right edge") << QRect(1000, 100, 358, 600) << screen << QPoint(876, 127);
    QTest::newRow("main window low") << QRect(400, 500, 358, 600) << screen << QPoint(376, 256);
    QTest::newRow("second screen, left edge") << QRect(1280, 0, 358, 600) << QRect(1280, 0, 1920, 1080)
                                              << QPoint(1280, 27);
}

void TstFirmwareWindow::placedOnTheMainWindowsScreen()
{
    QFETCH(QRect, main);
    QFETCH(QRect, screen);
    QFETCH(QPoint, at);
    QCOMPARE(TFirmwareWindowHost::PlaceOnScreen(main, QSize(404, 544), screen), at);
}

QTEST_MAIN(TstFirmwareWindow)
#include "tst_firmwarewindow.moc"
