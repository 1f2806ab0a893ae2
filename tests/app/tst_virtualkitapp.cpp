// The application driving the virtual kit, end to end on the offscreen
// platform: the main window and the kit's window in one process, the kit
// listening on loopback as --virtual-kit sets it up. The arrows move the
// virtual car; a LED file played from the lab lights the virtual LED for its
// time. With ZENTRIK_SCREENSHOT_DIR set, both windows are saved side by side.

#include "Connectivity.h"
#include "UFormDatabase.h"
#include "UFormWindows.h"
#include "UMain.h"
#include "UStartup.h"
#include "UVirtualKitHost.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TstVirtualKitApp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void arrowsDriveTheVirtualCar();
    void ledFileLightsTheVirtualLed();

private:
    void Shoot(const char *name)
    {
        const QString folder = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            GrabAppWindows(FWindow).save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
    bool OpenRow(int row, int page)
    {
        FForm->LVMenuItemClickEx(row);
        return QTest::qWaitFor([&] { return FForm->TabMain->ActiveTab() == page; }, 5000);
    }

    QTemporaryDir FDir;
    std::unique_ptr<TVirtualKitHost> FKit;
    std::unique_ptr<TDMdatabase> FDatabase;
    std::unique_ptr<TFMain> FForm;
    std::unique_ptr<QQmlApplicationEngine> FEngine;
    QQuickWindow *FWindow = nullptr;
};

void TstVirtualKitApp::init()
{
    QVERIFY(FDir.isValid());
    // As --virtual-kit does it.
    FKit = std::make_unique<TVirtualKitHost>();
    QString error;
    QVERIFY2(FKit->Start(&error), qPrintable(error));
    TKitSettings kit;
    kit.host = QStringLiteral("127.0.0.1");
    kit.port = FKit->Port();
    kit.localPort = 0;
    FForm = std::make_unique<TFMain>();
    FForm->SetKitSettings(kit);
    FForm->SetConnectivityService(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_VIRTUAL")));
    FForm->FormCreate();
    FDatabase = TDMdatabase::Create(FDir.path());
    QVERIFY(FDatabase);
    FForm->SetDatabase(FDatabase.get());

    FEngine = std::make_unique<QQmlApplicationEngine>();
    FWindow = LoadMainWindow(*FEngine, *FForm);
    QVERIFY(FWindow);
    FForm->AttachWindow(FWindow);
    QVERIFY(FKit->ShowWindow(*FEngine, FWindow));
    QVERIFY(QTest::qWaitForWindowExposed(FWindow));
    QVERIFY(QTest::qWaitForWindowExposed(FKit->Window()));
    // The main window has the keys (the kit's window came up beside it).
    FWindow->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->isActive(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->LabelStatus->Text(), QStringLiteral("Conectado"), 5000);
}

void TstVirtualKitApp::cleanup()
{
    FEngine.reset();
    FWindow = nullptr;
    FForm.reset();
    FDatabase.reset();
    FKit.reset();
}

void TstVirtualKitApp::arrowsDriveTheVirtualCar()
{
    TVirtualKit &kit = FKit->Kit();
    QVERIFY(OpenRow(INTELIGENTE, TAB_MENU_SWITCH));
    FForm->SwCarStart->SetChecked(true);
    QTRY_VERIFY_WITH_TIMEOUT(kit.Activity() == ZTRIK_INTELIGENTE && kit.CarOn(), 10000);
    const double startY = kit.CarY();
    const double startHeading = kit.Heading();

    // Up held: the car goes forward (it starts facing up the floor)...
    QTest::keyPress(FWindow, Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(kit.CarY() > startY + 20, 10000);
    QTest::keyRelease(FWindow, Qt::Key_Up);
    // ...and stops when it is let go.
    QTRY_VERIFY_WITH_TIMEOUT(!kit.CarMoving(), 10000);
    QCOMPARE(kit.Heading(), startHeading);
    Shoot("virtual-kit.png");
}

void TstVirtualKitApp::ledFileLightsTheVirtualLed()
{
    TVirtualKit &kit = FKit->Kit();
    QVERIFY(OpenRow(LAB_LED, TAB_LAB_FILES));
    FForm->BtAddLabFileClick();
    FForm->EdLabFileName->SetText(QStringLiteral("Pisca"));
    FForm->BtLabFileSaveClick();
    QTRY_COMPARE_WITH_TIMEOUT(FForm->LVLabFiles->Count(), 1, 5000);
    FForm->LVLabFilesItemClickEx(0);
    QTRY_COMPARE_WITH_TIMEOUT(FForm->TabMain->ActiveTab(), int(TAB_LAB_EVENTS), 5000);
    FForm->BtEvtAddClick();
    QTRY_COMPARE_WITH_TIMEOUT(FForm->LVEvents->Count(), 1, 5000);
    FForm->LVEventsItemClickEx(0);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->UnlockChanges, 5000);
    FForm->CBLedColor->userSelect(1); // the green LED...
    FForm->SBLedTime->SetValue(1500);
    FForm->SBLedFreq->SetValue(16);  // ...lit all the time
    QTRY_VERIFY_WITH_TIMEOUT(FForm->LVEvents->Item(0).detail.contains(QStringLiteral("ON")), 5000);

    QSignalSpy leds(&kit, &TVirtualKit::ledsChanged);
    FForm->RctLabPlayOnceClick();
    QTRY_VERIFY_WITH_TIMEOUT(kit.LedGreen(), 10000);
    QCOMPARE(kit.Activity(), int(ZTRIK_LABLED));
    QVERIFY(!kit.LedRed());
    Shoot("virtual-kit-led.png");
    // Once through: the LED goes out when the event's time is over.
    QTRY_VERIFY_WITH_TIMEOUT(!kit.LabRunning() && !kit.LedGreen(), 10000);
}

QTEST_MAIN(TstVirtualKitApp)
#include "tst_virtualkitapp.moc"
