// The main window's form class, headless: navigation, switches and panels,
// the motor lab, the keys, the link state, and what reaches a loopback kit.

#include "FormFixture.h"
#include "ULinkWatcher.h"

#include <QFileInfo>
#include <QHostInfo>
#include <QSemaphore>
#include <QWindow>
#include <QSignalSpy>
#include <QUdpSocket>

class TstMainForm : public QObject
{
    Q_OBJECT

private slots:
    void startsOnMenuWithFoldersAndLink();
    void databaseArrivesAfterTheShow();
    void menuDispatch_data();
    void menuDispatch();
    void explorerHandsServoPositions();
    void backNavigation();
    void backRules_data();
    void backRules();
    void leftBeforeTheCarPageIsPrepared();
    void exitModuloSends_data();
    void exitModuloSends();
    void smartModeAndStartSwitchChain();
    void sensorModes_data();
    void sensorModes();
    void lineFollowerAfterLightFollower();
    void padTakesTheDrivingOnlyByHand_data();
    void padTakesTheDrivingOnlyByHand();
    void padShowsTouchButtonsOrTilt();
    void smartCarKeyDriveOnTheWire();
    void gripperServoDatagrams();
    void gripperLeftOnStaysOffOtherPages_data();
    void gripperLeftOnStaysOffOtherPages();
    void motorLabDirectionAndSpeed();
    void keyTable_data();
    void keyTable();
    void heldKeyForgottenOnDeactivation();
    void settingChangedDuringSendIsNotLost();
    void padButtonsOrder();
    void speedSetByCodeGoesWithTheNextStop();
    void touchHeldOnWhileDrivenByHand();
    void startRefusedWithoutLink();
    void linkFollowsConnectivity();
    void pendingDriveWaitsForLink();
    void deactivationLeavesCarButKeepsLab();
    void panelsFollowTheActivityNotTheFocus_data();
    void panelsFollowTheActivityNotTheFocus();
    void ledRunStopsItselfAndStopRequestCannotDeadlock();
    void oldLoopEndDoesNotStopNewLoop();
    void busyLocalPortIsReported();
    void kitHostNameWaitsForItsAddress_data();
    void kitHostNameWaitsForItsAddress();
    void kitHostNameFromTheSystemResolver();
    void waysOutLeaveTheActivity_data();
    void waysOutLeaveTheActivity();
    void escapeOnlyDismissesMessageBox_data();
    void escapeOnlyDismissesMessageBox();
    void garraGoesOffWithTheCar();
    void startLabelFollowsSwitchAfterLinkLoss();
    void switchOffWhileReadingMovementEndsWithStop();
    void heldKeyRepeatingAsReleasePressPairsKeepsDriving();
    void arrowsDriveOnlyWhereThePadIsThePage_data();
    void arrowsDriveOnlyWhereThePadIsThePage();
    void slowNetworkServiceNeverHoldsTheWindow();
};

void TstMainForm::startsOnMenuWithFoldersAndLink()
{
    TFMain form;
    QVERIFY(!form.LinkUp());
    // The window hears of the link only when it changes: an evaluation
    // that finds it as it was tells nothing.
    QSignalSpy changes(&form, &TFMain::linkUpChanged);
    form.IFaceEnable(false);
    QCOMPARE(changes.count(), 0);
    form.IFaceEnable(true);
    QCOMPARE(changes.count(), 1);
    QVERIFY(form.LinkUp());
    form.IFaceEnable(true);
    QCOMPARE(changes.count(), 1);
    form.IFaceEnable(false);
    QCOMPARE(changes.count(), 2);
    QVERIFY(!form.LinkUp());

    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(QFileInfo::exists(f.Dir.filePath("Data/ZentrikData.s3db")));
    QVERIFY(QFileInfo::exists(f.Dir.filePath("Logs")));
    QVERIFY(QFileInfo::exists(f.Dir.filePath("Firmwares")));
    QVERIFY(f.Form->Query());
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QVERIFY(f.Form->LinkUp());
    QVERIFY(!f.Form->AppVersion().isEmpty());
    QCOMPARE(f.Form->Navigation()->Activity(), TNavigation::None);
    QVERIFY(!f.Form->Navigation()->PadShown());
    QVERIFY(!f.Form->Navigation()->ArmPanelShown());
    QVERIFY(!f.Form->Navigation()->MotorPanelShown());
}

void TstMainForm::menuDispatch_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("modulo");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("pad");

    QTest::newRow("explorador") << 0 << 1 << int(TNavigation::Switches) << true;
    QTest::newRow("inteligente") << 1 << 2 << int(TNavigation::Switches) << true;
    QTest::newRow("sumo") << 2 << 2 << int(TNavigation::Switches) << true;
    QTest::newRow("linha") << 3 << 3 << int(TNavigation::Switches) << true;
    QTest::newRow("luz") << 4 << 3 << int(TNavigation::Switches) << true;
    QTest::newRow("lab motor") << 5 << 4 << int(TNavigation::Switches) << false;
    QTest::newRow("lab buzzer") << 6 << 5 << int(TNavigation::LabFiles) << false;
    QTest::newRow("lab led") << 7 << 6 << int(TNavigation::LabFiles) << false;
    QTest::newRow("lab prog") << 8 << 7 << int(TNavigation::LabFiles) << false;
}

void TstMainForm::menuDispatch()
{
    QFETCH(int, row);
    QFETCH(int, modulo);
    QFETCH(int, page);
    QFETCH(bool, pad);

    TFormFixture f;
    QVERIFY(f.SetUp(true));
    const auto labBefore = f.Form->Session().Lab();
    QVERIFY(f.OpenRow(row, page));
    QCOMPARE(int(f.Form->ModuloAtivo()), modulo);
    QCOMPARE(f.Form->Navigation()->Activity(), TNavigation::ActivityOfRow(row));
    QCOMPARE(f.Form->Navigation()->PadShown(), pad);
    QCOMPARE(f.Form->Navigation()->CarActivity(), pad);
    if (page == TNavigation::LabFiles) {
        QCOMPARE(int(f.Form->LabType), modulo);
        QVERIFY(f.Form->Session().Lab() != labBefore); // a fresh player per lab entry
    }
    if (row == 8)
        QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_MANUAL));
    QVERIFY(!f.Form->Driving()->CarOn());
    // Entering an activity sends nothing by itself.
    QVERIFY(f.NothingSentSinceClear());
}

void TstMainForm::explorerHandsServoPositions()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QCOMPARE(f.Form->Session().Car().Servo(), (TPackServo{0, 0}));
    QVERIFY(f.OpenRow(EXPLORADOR, TNavigation::Switches));
    QCOMPARE(f.Form->Session().Car().Servo(), (TPackServo{90, 90})); // gripper, arm
    QVERIFY(f.NothingSentSinceClear());
}

// The program opens the database after the window's first frame: the show
// builds the menu without it, and the database is made ready as it arrives.
void TstMainForm::databaseArrivesAfterTheShow()
{
    TFormFixture f;
    QVERIFY(f.SetUp(false, false));
    f.Form->SetDatabase(nullptr);
    f.Form->SetDatabasePending();
    f.Form->FormShow();
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QVERIFY(!f.Form->Query());

    f.Form->AttachDatabase(f.Database.get());
    QVERIFY(f.Form->Query());
    QVERIFY(f.OpenRow(LAB_LED, TNavigation::LabFiles));
    f.Form->BtAddLabFileClick();
    f.Form->LabFileEditor()->SetName(QStringLiteral("Pisca"));
    f.Form->BtLabFileSaveClick();
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->LVLabFiles->Count(), 1, 5000);
    QCOMPARE(f.Form->LVLabFiles->textAt(0), QStringLiteral("Pisca"));
    QVERIFY(f.Form->MessageText().isEmpty());
}

void TstMainForm::backNavigation()
{
    TFormFixture f;
    QVERIFY(f.SetUp(false));
    QSignalSpy close(f.Form.get(), &TFMain::CloseRequested);

    // The lab-file name editor open: back only closes it.
    QVERIFY(f.OpenRow(LAB_LED, TNavigation::LabFiles));
    f.Form->ShowLabFileEditor(true);
    f.Form->GoBack();
    QVERIFY(!f.Form->Navigation()->FileEditorOpen());
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::LabFiles));

    f.Form->GoBack();
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QCOMPARE(int(f.Form->ModuloAtivo()), int(ZTRIK_RESERVED));
    QCOMPARE(f.Form->Navigation()->Activity(), TNavigation::None);
    QCOMPARE(close.count(), 0);

    // Escape is the back key; on the menu it closes the window.
    f.Key(QEvent::KeyPress, Qt::Key_Escape);
    f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    QCOMPARE(close.count(), 1);
}

// The back action on each page, by the back buttons (GoBack) and by Escape:
// the page reached, the activity left or kept, and what goes to the kit.
void TstMainForm::backRules_data()
{
    QTest::addColumn<int>("row");      // menu row opened first; -1: stay on the menu
    QTest::addColumn<bool>("openFile"); // a new file opened on the events page
    QTest::addColumn<bool>("editor");   // the new-file name editor open
    QTest::addColumn<bool>("escape");   // Escape, else the back button
    QTest::addColumn<int>("page");      // the page after
    QTest::addColumn<bool>("closed");   // the window asked to close
    QTest::addColumn<QStringList>("sent");
    const QStringList leave{"OFF", "DRIVE 0 100 100"};
    QTest::newRow("menu, Escape") << -1 << false << false << true << int(TNavigation::Menu) << true << QStringList{};
    QTest::newRow("menu, back") << -1 << false << false << false << int(TNavigation::Menu) << true << QStringList{};
    QTest::newRow("explorer, Escape") << int(EXPLORADOR) << false << false << true << int(TNavigation::Menu) << false << leave;
    QTest::newRow("light follower, back") << int(LDR) << false << false << false << int(TNavigation::Menu) << false << leave;
    // The stop carries the speed and curve of what was driven last.
    QTest::newRow("motor lab, Escape") << int(LAB_MOTOR) << false << false << true << int(TNavigation::Menu) << false
                                       << QStringList{"OFF", "DRIVE 0 50 0"};
    QTest::newRow("buzzer files, back") << int(LAB_BUZZER) << false << false << false << int(TNavigation::Menu) << false << leave;
    QTest::newRow("led files, editor open, Escape") << int(LAB_LED) << false << true << true << int(TNavigation::LabFiles)
                                                    << false << QStringList{};
    QTest::newRow("led events, Escape") << int(LAB_LED) << true << false << true << int(TNavigation::Menu) << false << leave;
    QTest::newRow("programmed car events, back") << int(LAB_PROG) << true << false << false << int(TNavigation::Menu) << false
                                                 << QStringList{"OFF", "DRIVE 0 0 0"};
}

void TstMainForm::backRules()
{
    QFETCH(int, row);
    QFETCH(bool, openFile);
    QFETCH(bool, editor);
    QFETCH(bool, escape);
    QFETCH(int, page);
    QFETCH(bool, closed);
    QFETCH(QStringList, sent);

    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QSignalSpy close(f.Form.get(), &TFMain::CloseRequested);
    if (openFile)
        QVERIFY(f.OpenNewFile(row, QStringLiteral("volta")));
    else if (row >= 0)
        QVERIFY(f.OpenRow(row, TNavigation::EntryPage(TNavigation::ActivityOfRow(row))));
    const TNavigation::TActivity before = f.Form->Navigation()->Activity();
    if (editor)
        f.Form->BtAddLabFileClick();
    QCOMPARE(f.Form->Navigation()->FileEditorOpen(), editor);
    QVERIFY(f.Drain());

    if (escape) {
        f.Key(QEvent::KeyPress, Qt::Key_Escape);
        f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    } else {
        f.Form->GoBack();
    }
    QCOMPARE(int(f.Form->Navigation()->Page()), page);
    QVERIFY(!f.Form->Navigation()->FileEditorOpen());
    QCOMPARE(close.count(), closed ? 1 : 0);
    // The menu has no activity; any other page keeps the one it belongs to.
    QCOMPARE(f.Form->Navigation()->Activity(), page == TNavigation::Menu ? TNavigation::None : before);
    QCOMPARE(int(f.Form->ModuloAtivo()), int(TNavigation::Context(f.Form->Navigation()->Activity())));
    if (sent.isEmpty()) {
        QVERIFY(f.NothingSentSinceClear());
        return;
    }
    QVERIFY(f.WaitFor(sent.size()));
    QCOMPARE(f.Sent(), sent);
}

// A car page is prepared one turn of the event loop after its row is
// chosen; leaving in between (the window going to the background) withdraws
// the choice instead of opening the page behind the leave.
void TstMainForm::leftBeforeTheCarPageIsPrepared()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    f.Form->LVMenuItemClickEx(INTELIGENTE);
    QCOMPARE(f.Form->Navigation()->Activity(), TNavigation::Smart);
    f.Form->AppEventHandler(TFMain::aeWillBecomeInactive);
    QCOMPARE(f.Form->Navigation()->Activity(), TNavigation::None);
    QCOMPARE(int(f.Form->ModuloAtivo()), int(ZTRIK_RESERVED));

    // The preparation queued by the click has run by the time a later post does.
    QSignalSpy page(f.Form->Navigation(), &TNavigation::pageChanged);
    bool later = false;
    QMetaObject::invokeMethod(f.Form.get(), [&] { later = true; }, Qt::QueuedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(later, 5000);
    QCOMPARE(page.count(), 0);
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QCOMPARE(int(f.Form->ModuloAtivo()), int(ZTRIK_RESERVED));
    QVERIFY(!f.Form->Session().LoopRunning());
}

void TstMainForm::exitModuloSends_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("linkUp");
    QTest::newRow("smart car, link up") << int(INTELIGENTE) << int(TNavigation::Switches) << true;
    QTest::newRow("led lab, link up") << int(LAB_LED) << int(TNavigation::LabFiles) << true;
    QTest::newRow("smart car, link down") << int(INTELIGENTE) << int(TNavigation::Switches) << false;
}

void TstMainForm::exitModuloSends()
{
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(bool, linkUp);
    TFormFixture f;
    QVERIFY(f.SetUp(linkUp));
    QVERIFY(f.OpenRow(row, page));
    f.Form->GoBack();
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_OFF));
    if (!linkUp) {
        QVERIFY(f.NothingSentSinceClear());
        return;
    }
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Sent(), (QStringList{"OFF", "DRIVE 0 100 100"}));
    f.Monitor.clear();
    QVERIFY(f.NothingSentSinceClear());
}

void TstMainForm::smartModeAndStartSwitchChain()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));

    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.Form->Driving()->CarRunning());
    QVERIFY(f.Form->DrivePad()->Enabled());
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_MANUAL));
    QVERIFY(f.Form->Session().LoopRunning());

    f.Form->Driving()->SetSpeed(40);
    f.Form->Driving()->SetSmartMode(true);
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_SMART));
    QCOMPARE(f.Form->Driving()->Speed(), 100);
    QVERIFY(!f.Form->DrivePad()->Enabled());
    QVERIFY(f.Form->Navigation()->PadShown());
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("MODE 9")), 5000);

    // Start off: the smart switch goes off first (its handler sets mode 2),
    // then the start switch sets the car off.
    const int beforeOff = f.Monitor.count();
    f.Form->Driving()->SetCarOn(false);
    QVERIFY(!f.Form->Driving()->SmartMode());
    QVERIFY(!f.Form->Driving()->CarRunning());
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_OFF));
    QVERIFY(!f.Form->DrivePad()->Enabled());
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    // The last changes reached the kit before the loop ended: the car off
    // and a stop (never a movement).
    const QStringList tail = f.Sent().mid(beforeOff);
    QVERIFY2(tail.contains(QStringLiteral("OFF")), qPrintable(tail.join(", ")));
    QVERIFY2(tail.contains(QStringLiteral("DRIVE 0 100 100")), qPrintable(tail.join(", ")));
    for (const QString &line : tail)
        QVERIFY2(!line.startsWith(QStringLiteral("DRIVE")) || line.startsWith(QStringLiteral("DRIVE 0")),
                 qPrintable(line));
}

void TstMainForm::sensorModes_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("rejeita");
    QTest::addColumn<bool>("duplo");
    QTest::addColumn<int>("mode");
    QTest::newRow("linha segue") << int(INFRARED) << false << false << 3;
    QTest::newRow("linha rejeita") << int(INFRARED) << true << false << 4;
    QTest::newRow("luz simples segue") << int(LDR) << false << false << 5;
    QTest::newRow("luz simples rejeita") << int(LDR) << true << false << 6;
    QTest::newRow("luz duplo segue") << int(LDR) << false << true << 7;
    QTest::newRow("luz duplo rejeita") << int(LDR) << true << true << 8;
}

void TstMainForm::sensorModes()
{
    QFETCH(int, row);
    QFETCH(bool, rejeita);
    QFETCH(bool, duplo);
    QFETCH(int, mode);

    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(row, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);

    // With the sensor off a setting only changes the label and gives mode 2.
    f.Form->Driving()->SetSensorReject(rejeita);
    if (row == LDR)
        f.Form->Driving()->SetSensorDouble(duplo);
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_MANUAL));
    QCOMPARE(f.Form->Driving()->SensorKind(), row == LDR ? TCarDriving::SensorLight : TCarDriving::SensorLine);

    f.Form->Driving()->SetSensorOn(true);
    QCOMPARE(int(f.Form->Session().Car().FMode), mode);
    QVERIFY(!f.Form->DrivePad()->Enabled());

    f.Form->Driving()->SetSensorOn(false);
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_MANUAL));
    QVERIFY(f.Form->DrivePad()->Enabled());
}

void TstMainForm::lineFollowerAfterLightFollower()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(LDR, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    f.Form->Driving()->SetSensorReject(true);
    f.Form->Driving()->SetSensorDouble(true);
    f.Form->Driving()->SetSensorOn(true);
    QCOMPARE(int(f.Form->Session().Car().FMode), 8);
    f.Form->GoBack();

    QVERIFY(f.OpenRow(INFRARED, TNavigation::Switches));
    QVERIFY(!f.Form->Driving()->SensorOn());
    QVERIFY(!f.Form->Driving()->SensorReject());
    QCOMPARE(f.Form->Driving()->SensorKind(), TCarDriving::SensorLine);
    QCOMPARE(f.Form->Navigation()->Activity(), TNavigation::Infrared);
    f.Form->Driving()->SetCarOn(true);
    f.Form->Driving()->SetSensorOn(true);
    QCOMPARE(int(f.Form->Session().Car().FMode), 3);
}

// Whether the drive pad takes the driving, for each way a car page (or a
// recording) can stand; a pad button held lights and reaches the kit only
// on a pad that takes it.
void TstMainForm::padTakesTheDrivingOnlyByHand_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("carOn");
    QTest::addColumn<bool>("selfDriven"); // smart mode, or the sensor on
    QTest::addColumn<bool>("enabled");
    QTest::newRow("explorer, car off") << int(EXPLORADOR) << false << false << false;
    QTest::newRow("explorer, car on") << int(EXPLORADOR) << true << false << true;
    QTest::newRow("smart car, by hand") << int(INTELIGENTE) << true << false << true;
    QTest::newRow("smart car, smart mode") << int(INTELIGENTE) << true << true << false;
    QTest::newRow("sumo, car on") << int(SUMO) << true << false << true;
    QTest::newRow("line follower, car off") << int(INFRARED) << false << false << false;
    QTest::newRow("line follower, sensor off") << int(INFRARED) << true << false << true;
    QTest::newRow("line follower, sensor on") << int(INFRARED) << true << true << false;
    QTest::newRow("light follower, sensor on") << int(LDR) << true << true << false;
    QTest::newRow("programmed car, recording") << int(LAB_PROG) << false << false << true;
}

void TstMainForm::padTakesTheDrivingOnlyByHand()
{
    QFETCH(int, row);
    QFETCH(bool, carOn);
    QFETCH(bool, selfDriven);
    QFETCH(bool, enabled);
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    TCarDriving *driving = f.Form->Driving();
    if (row == LAB_PROG) {
        QVERIFY(f.OpenNewFile(LAB_PROG, QStringLiteral("Ensinado")));
        QVERIFY(!f.Form->DrivePad()->Enabled());
        f.Form->BtEvtRecordClick();
        QVERIFY(f.Form->DriveRecording()->Recording());
    } else {
        QVERIFY(f.OpenRow(row, TNavigation::Switches));
        if (carOn) {
            driving->SetCarOn(true);
            // The car stands first, so no start command is left to go out.
            QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("DRIVE 0 100 100")), 5000);
        }
        if (selfDriven)
            row == INTELIGENTE ? driving->SetSmartMode(true) : driving->SetSensorOn(true);
    }
    QVERIFY(f.Form->Navigation()->PadShown());
    QCOMPARE(f.Form->DrivePad()->Enabled(), enabled);
    QVERIFY(f.Drain());

    driving->SetPadHeld(TCarDriving::DriveForward, true);
    QCOMPARE(driving->DriveCommand(), enabled ? TCarDriving::DriveForward : TCarDriving::DriveStop);
    if (enabled) {
        QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("DRIVE 2 100 100")), 5000);
    } else if (carOn) {
        // A curve change goes out after any drive the hold caused.
        driving->SetCurve(150);
        QTRY_VERIFY_WITH_TIMEOUT(f.Sent().filter(QStringLiteral(" 100 150")).size() > 0, 5000);
        QVERIFY2(f.Sent().filter(QStringLiteral("DRIVE 2 ")).isEmpty(), qPrintable(f.Sent().join(", ")));
    } else {
        QVERIFY(f.NothingSentSinceClear());
    }
    driving->SetPadHeld(TCarDriving::DriveForward, false);
}

// The pad shows its touch buttons while the car is driven by touch and
// keys, the tilt indicator otherwise; a recording is driven by touch and
// keys whatever the car pages chose.
void TstMainForm::padShowsTouchButtonsOrTilt()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    const TDrivePad *pad = f.Form->DrivePad();
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    QVERIFY(pad->TouchButtons());
    QSignalSpy shown(pad, &TDrivePad::touchButtonsChanged);
    f.Form->Driving()->SetKeyboardDrive(false);
    QVERIFY(!pad->TouchButtons());
    QCOMPARE(shown.count(), 1);

    f.Form->GoBack();
    QVERIFY(f.OpenNewFile(LAB_PROG, QStringLiteral("Ensinado")));
    QVERIFY(!f.Form->Driving()->KeyboardDrive());
    f.Form->BtEvtRecordClick();
    QVERIFY(f.Form->DriveRecording()->Recording());
    QVERIFY(pad->TouchButtons());
    // Its keys drive meanwhile.
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("DRIVE 2 100 100")), 5000);
    f.Key(QEvent::KeyRelease, Qt::Key_Up);
}

void TstMainForm::smartCarKeyDriveOnTheWire()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent(), (QStringList{"SELECT 2", "MODE 2", "DRIVE 2 100 100"}));

    // A held key's auto-repeat changes nothing: the movement is not resent.
    f.Key(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, true);
    f.Key(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, true);
    const auto passes = f.Form->Session().PassCount();
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->Session().PassCount() >= passes + 2, 5000);
    QCOMPARE(f.Monitor.count(), 3);

    // Released: a stop, repeated on every pass, 100 ms apart at least.
    f.Key(QEvent::KeyRelease, Qt::Key_Up);
    QVERIFY(f.WaitFor(6));
    const QList<TKitDatagram> stops = f.Monitor.received().mid(3, 3);
    for (const TKitDatagram &d : stops)
        QCOMPARE(Describe(d), QStringLiteral("DRIVE 0 100 100"));
    for (int i = 1; i < stops.size(); ++i)
        QVERIFY(stops.at(i).arrivalNs - stops.at(i - 1).arrivalNs >= 90'000'000);

    // Leaving the activity: the car off and a stop, then the loop ends.
    f.Monitor.clear();
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    // The monitor reads its socket from the event loop: wait for the sends
    // of the leave to arrive rather than take what was read so far.
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("OFF"))
                                 && f.Sent().lastIndexOf(QStringLiteral("DRIVE 0 100 100"))
                                        > f.Sent().indexOf(QStringLiteral("OFF")),
                             5000);
    const QStringList sent = f.Sent();
    const int off = sent.indexOf(QStringLiteral("OFF"));
    QVERIFY2(off >= 0, qPrintable(sent.join(", ")));
    QVERIFY2(sent.indexOf(QStringLiteral("DRIVE 0 100 100"), off) > off, qPrintable(sent.join(", ")));
    f.Monitor.clear();
    QVERIFY(f.NothingSentSinceClear());
}

void TstMainForm::gripperServoDatagrams()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(EXPLORADOR, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent().mid(0, 3), (QStringList{"SELECT 1", "MODE 2", "DRIVE 0 100 100"}));

    f.Form->Driving()->SetGripper(true);
    QVERIFY(f.Form->Navigation()->ArmPanelShown());
    QVERIFY(!f.Form->Navigation()->PadShown());
    QVERIFY(f.Form->Driving()->TouchLocked());
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("SERVO_2 90 90")), 5000);
    QStringList sent = f.Sent();
    const int mode0 = sent.indexOf(QStringLiteral("MODE 0"));
    QVERIFY(mode0 >= 0);
    // Both count as changed after the mode report; each datagram carries both
    // wanted angles, so the arm is never sent toward its end stop.
    QCOMPARE(sent.mid(mode0, 3), (QStringList{"MODE 0", "SERVO_1 90 90", "SERVO_2 90 90"}));

    // Only the gripper moved: one datagram, command 0, with both values.
    f.Form->Driving()->SetGripperAngle(120);
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("SERVO_1 120 90")), 5000);
    f.Form->Driving()->SetArmAngle(30);
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("SERVO_2 120 30")), 5000);
    sent = f.Sent();
    QCOMPARE(sent.mid(mode0 + 3), (QStringList{"SERVO_1 120 90", "SERVO_2 120 30"}));

    // "Garra" off: manual driving again, the pad comes back.
    f.Form->Driving()->SetGripper(false);
    QVERIFY(f.Form->Navigation()->PadShown());
    QVERIFY(!f.Form->Navigation()->ArmPanelShown());
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_MANUAL));
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::gripperLeftOnStaysOffOtherPages_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::newRow("lab motor") << int(LAB_MOTOR) << int(TNavigation::Switches);
    QTest::newRow("lab led") << int(LAB_LED) << int(TNavigation::LabFiles);
}

void TstMainForm::gripperLeftOnStaysOffOtherPages()
{
    QFETCH(int, row);
    QFETCH(int, page);
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(EXPLORADOR, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    f.Form->Driving()->SetGripper(true);
    f.Form->GoBack(); // "Garra" stays on until another page is entered
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    QVERIFY(f.Form->Driving()->Gripper());

    // Entering the page turns "Garra" off; the drive pad does not come
    // back over a page that has none.
    QVERIFY(f.OpenRow(row, page));
    QVERIFY(!f.Form->Driving()->Gripper());
    QVERIFY(!f.Form->Navigation()->ArmPanelShown());
    QVERIFY(!f.Form->Navigation()->PadShown());
    QVERIFY(!f.Form->Driving()->TouchLocked());

    // In the explorer itself it does.
    f.Form->GoBack();
    QVERIFY(f.OpenRow(EXPLORADOR, TNavigation::Switches));
    f.Form->Driving()->SetGripper(true);
    QVERIFY(!f.Form->Navigation()->PadShown());
    f.Form->Driving()->SetGripper(false);
    QVERIFY(f.Form->Navigation()->PadShown());
}

void TstMainForm::motorLabDirectionAndSpeed()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(LAB_MOTOR, TNavigation::Switches));
    QVERIFY(f.Form->Navigation()->MotorPanelShown());
    QCOMPARE(f.Form->Driving()->MotorSpeed(), 50);
    QVERIFY(!f.Form->Driving()->CarRunning());
    QVERIFY(!f.Form->Navigation()->CarActivity());

    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.Form->Driving()->CarRunning());
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent(), (QStringList{"SELECT 4", "MODE 2", "DRIVE 2 50 0"}));

    f.Form->Driving()->SetMotorAnticlockwise(true);
    QVERIFY(f.WaitFor(4));

    f.Form->Driving()->SetMotorSpeed(73); // the slider moves in steps of 5
    QCOMPARE(f.Form->Driving()->MotorSpeed(), 75);
    QVERIFY(f.WaitFor(5));

    f.Form->Driving()->SetMotorAnticlockwise(false);
    QVERIFY(f.WaitFor(6));

    f.Form->Driving()->SetCarOn(false);
    QVERIFY(!f.Form->Driving()->CarRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    // Exactly one drive datagram per change, nothing in between.
    QCOMPARE(f.Sent(), (QStringList{"SELECT 4", "MODE 2", "DRIVE 2 50 0", "DRIVE 1 50 0",
                                    "DRIVE 1 75 0", "DRIVE 2 75 0", "OFF", "DRIVE 0 75 0"}));

    // Reopened with the direction switch left on: the flag follows the
    // switch, so the first command is the direction the page shows.
    f.Form->Driving()->SetMotorAnticlockwise(true);
    f.Form->GoBack();
    QVERIFY(f.Drain());
    QVERIFY(f.OpenRow(LAB_MOTOR, TNavigation::Switches));
    QCOMPARE(f.Form->Driving()->MotorSpeed(), 75);
    QVERIFY(f.Form->Driving()->MotorAnticlockwise());
    QVERIFY(TKitSessionProbe::MotorReverse(f.Form->Session()));
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Sent().mid(0, 2), (QStringList{"MODE 2", "DRIVE 1 75 0"}));
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::keyTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("drive");
    const int none = Qt::NoModifier;
    QTest::newRow("up") << int(Qt::Key_Up) << none << int(CAR_DRIVE_FRENTE);
    QTest::newRow("down") << int(Qt::Key_Down) << none << int(CAR_DRIVE_TRAS);
    QTest::newRow("left") << int(Qt::Key_Left) << none << int(CAR_DRIVE_FRENTE_ESQUERDA);
    QTest::newRow("right") << int(Qt::Key_Right) << none << int(CAR_DRIVE_FRENTE_DIREITA);
    QTest::newRow("other") << int(Qt::Key_A) << none << int(CAR_DRIVE_PARADO);
    QTest::newRow("shift up") << int(Qt::Key_Up) << int(Qt::ShiftModifier) << int(CAR_DRIVE_PARADO);
    QTest::newRow("shift down") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << int(CAR_DRIVE_TRAS);
    QTest::newRow("ctrl left") << int(Qt::Key_Left) << int(Qt::ControlModifier) << int(CAR_DRIVE_TRAS_ESQUERDA);
    QTest::newRow("alt right") << int(Qt::Key_Right) << int(Qt::AltModifier) << int(CAR_DRIVE_TRAS_DIREITA);
}

void TstMainForm::keyTable()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, drive);

    TFormFixture f;
    QVERIFY(f.SetUp(true));
    f.Key(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    // The key holds its drive command; the car drives it only when on.
    QCOMPARE(int(f.Form->KeyCarMove), drive);
    QCOMPARE(int(f.Form->GetTouchMove()), int(CAR_DRIVE_PARADO)); // start switch off
    f.Form->Driving()->SetCarOn(true); // on the menu: the loop sends nothing
    QCOMPARE(int(f.Form->GetTouchMove()), drive);
    // The kit session's copy follows at once: the passes read only that.
    QCOMPARE(int(f.Form->Session().DriveInputs().move), drive);

    // A repeated release of a held key is ignored; the real one clears it.
    f.Key(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), true);
    QCOMPARE(int(f.Form->KeyCarMove), drive);
    f.Key(QEvent::KeyRelease, Qt::Key_B); // any key's release clears it
    QCOMPARE(int(f.Form->KeyCarMove), 0);
    QCOMPARE(int(f.Form->GetTouchMove()), int(CAR_DRIVE_PARADO));
    QCOMPARE(int(f.Form->Session().DriveInputs().move), int(CAR_DRIVE_PARADO));
}

void TstMainForm::heldKeyForgottenOnDeactivation()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent().at(2), QStringLiteral("DRIVE 2 100 100"));

    // The window loses the application's focus with Up still held: its
    // release goes to another window.
    f.Form->ApplicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(int(f.Form->KeyCarMove), int(CAR_DRIVE_PARADO));
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    f.Form->ApplicationStateChanged(Qt::ApplicationActive);

    // Back in the car, switched on without a key: the car stands.
    QVERIFY(f.Drain());
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Sent().mid(0, 2), (QStringList{"MODE 2", "DRIVE 0 100 100"}));
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::settingChangedDuringSendIsNotLost()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent(), (QStringList{"SELECT 2", "MODE 2", "DRIVE 2 100 100"}));

    // The drive datagram has just arrived: the control thread is in the
    // pause after it. A curve change now must still reach the kit, although
    // the movement itself is unchanged and not resent.
    f.Form->Driving()->SetCurve(150);
    QVERIFY(f.WaitFor(4));
    QCOMPARE(f.Sent().at(3), QStringLiteral("DRIVE 2 100 150"));
    f.Key(QEvent::KeyRelease, Qt::Key_Up);
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::padButtonsOrder()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    f.Form->Driving()->SetCarOn(true);
    // Each pad button by the command the kit gets for it.
    const struct {
        TCarDriving::TDriveCommand button;
        int drive;
    } table[] = {{TCarDriving::DriveForward, 2}, {TCarDriving::DriveForwardLeft, 5},
                 {TCarDriving::DriveForwardRight, 6}, {TCarDriving::DriveBack, 1},
                 {TCarDriving::DriveBackLeft, 3}, {TCarDriving::DriveBackRight, 4}};
    for (const auto &row : table) {
        f.Form->Driving()->SetPadHeld(row.button, true);
        QCOMPARE(int(f.Form->GetTouchMove()), row.drive);
        QCOMPARE(int(f.Form->Session().DriveInputs().move), row.drive);
        f.Form->Driving()->SetPadHeld(row.button, false);
        QCOMPARE(int(f.Form->Session().DriveInputs().move), int(CAR_DRIVE_PARADO));
    }
    f.Form->Driving()->SetPadHeld(TCarDriving::DriveForward, true);
    f.Form->Driving()->SetPadHeld(TCarDriving::DriveBack, true);
    QCOMPARE(int(f.Form->GetTouchMove()), int(CAR_DRIVE_FRENTE)); // "F" is tested first
    // The start switch going off stops the movement held, buttons down or not.
    f.Form->Driving()->SetCarOn(false);
    QCOMPARE(int(f.Form->Session().DriveInputs().move), int(CAR_DRIVE_PARADO));
    QVERIFY(!f.Form->Session().DriveInputs().carSwitchOn);
}

void TstMainForm::speedSetByCodeGoesWithTheNextStop()
{
    // The smart mode puts the speed slider at 100 by code, with no click:
    // the car's next drive datagram carries the slider's value all the same.
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent().at(2), QStringLiteral("DRIVE 0 100 100"));
    f.Form->Driving()->SetSpeed(40);
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("DRIVE 0 40 100")), 5000);
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    QVERIFY(f.Drain());
}

void TstMainForm::touchHeldOnWhileDrivenByHand()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    f.Form->Driving()->SetKeyboardDrive(false); // tilt
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->CarCtrlTouch, 5000);
    QVERIFY(!f.Form->Driving()->TouchLocked());

    // Switched on, the car is driven by the pad and the keys.
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.Form->Driving()->KeyboardDrive());
    QVERIFY(f.Form->Driving()->TouchLocked());
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->CarCtrlTouch, 5000);
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    QCOMPARE(int(f.Form->Session().DriveInputs().move), int(CAR_DRIVE_FRENTE));
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("DRIVE 2 100 100")), 5000);
    f.Key(QEvent::KeyRelease, Qt::Key_Up);
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);

    // The motor lab has no pad: its switch is left alone.
    QVERIFY(f.OpenRow(LAB_MOTOR, TNavigation::Switches));
    f.Form->Driving()->SetTouchLocked(false);
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(!f.Form->Driving()->TouchLocked());
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::startRefusedWithoutLink()
{
    TFormFixture f;
    QVERIFY(f.SetUp(false));
    QVERIFY(!f.Form->LinkUp());
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));
    QSignalSpy messages(f.Form.get(), &TFMain::MessageBox);

    f.Form->Driving()->SetCarOn(true);
    QVERIFY(messages.wait(5000));
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Conecte-se em seu Zentrik primeiro!"));
    QCOMPARE(f.Form->MessageText(), QStringLiteral("Conecte-se em seu Zentrik primeiro!"));
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Driving()->CarOn(), 5000);
    QCOMPARE(messages.count(), 1); // the switch-back runs only the first step
    QVERIFY(!f.Form->Driving()->CarRunning());
    QVERIFY(!f.Form->Session().LoopRunning());
    QVERIFY(f.NothingSentSinceClear());

    f.Form->MessageAccepted();
    QVERIFY(f.Form->MessageText().isEmpty());
}

void TstMainForm::linkFollowsConnectivity()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    f.SetLink(false);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->LinkUp(), 5000);
    QVERIFY(!f.Form->Session().LinkUp());
    f.SetLink(true);
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->LinkUp(), 5000);

    // A menu click reads the network again, even without a change event.
    f.Wifi->SetSSID(QStringLiteral("ztrik_minusculo"));
    f.Form->LVMenuItemClickEx(LAB_LED);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->LinkUp(), 5000);
    // So does the application becoming active.
    f.Wifi->SetSSID(QString::fromLatin1(KIT_SSID));
    f.Form->AppEventHandler(TFMain::aeBecameActive);
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->LinkUp(), 5000);
}

void TstMainForm::pendingDriveWaitsForLink()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(4)); // select, mode, stops...

    f.SetLink(false);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LinkUp(), 5000);
    QVERIFY(f.Form->Session().LoopRunning());
    f.Form->Driving()->SetSpeed(30);
    f.Form->Driving()->SetSpeedPressed(true);
    f.Form->Driving()->SetSpeedPressed(false); // a click
    QVERIFY(TKitSessionProbe::DriveUpdatePending(f.Form->Session()));
    // Two more passes: a datagram already on its way has landed by then.
    const auto passes = f.Form->Session().PassCount();
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->Session().PassCount() >= passes + 2, 5000);
    f.Monitor.clear();
    QVERIFY(f.NothingSentSinceClear());
    QVERIFY(TKitSessionProbe::DriveUpdatePending(f.Form->Session()));

    f.SetLink(true);
    QVERIFY(f.WaitFor(1));
    QCOMPARE(f.Sent().constFirst(), QStringLiteral("DRIVE 0 30 100"));
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::deactivationLeavesCarButKeepsLab()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(LAB_LED, TNavigation::LabFiles));
    f.Form->AppEventHandler(TFMain::aeWillBecomeInactive);
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::LabFiles));
    QCOMPARE(int(f.Form->ModuloAtivo()), int(ZTRIK_LABLED));
    QVERIFY(!f.Form->Session().LinkUp());
    QVERIFY(!f.Form->LinkUp());

    f.Form->GoBack();
    f.Form->ApplicationStateChanged(Qt::ApplicationActive);
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->Session().LinkUp(), 5000);
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));
    f.Form->ApplicationStateChanged(Qt::ApplicationInactive);
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QCOMPARE(int(f.Form->ModuloAtivo()), int(ZTRIK_RESERVED));
    QVERIFY(!f.Form->Session().LinkUp());
    QVERIFY(!f.Form->Navigation()->PadShown());
}

void TstMainForm::panelsFollowTheActivityNotTheFocus_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("garra");
    QTest::addColumn<QString>("panel");
    // The panel by its navigation property.
    QTest::newRow("smart car: drive pad") << int(INTELIGENTE) << false << "padShown";
    QTest::newRow("explorer: arm and gripper") << int(EXPLORADOR) << true << "armPanelShown";
    QTest::newRow("motor lab: speed") << int(LAB_MOTOR) << false << "motorPanelShown";
}

void TstMainForm::panelsFollowTheActivityNotTheFocus()
{
    QFETCH(int, row);
    QFETCH(bool, garra);
    QFETCH(QString, panel);
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(row, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    if (garra)
        f.Form->Driving()->SetGripper(true);
    const QByteArray shown = panel.toLatin1();
    QVERIFY(f.Form->Navigation()->property(shown).toBool());
    // Coming back to the application (a click on the page while another
    // program had the focus) keeps the panel where the student uses it.
    f.Form->ApplicationStateChanged(Qt::ApplicationActive);
    QVERIFY(f.Form->Navigation()->property(shown).toBool());
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Switches));
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::ledRunStopsItselfAndStopRequestCannotDeadlock()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(LAB_LED, TNavigation::LabFiles));
    QSignalSpy ended(&f.Form->Session(), &TKitSession::RunEnded);

    // A run of a file without events ends at the first pass after it starts
    // and sends the lab stop twice; the loop then ends by itself.
    f.Form->RctLabPlayOnceClick();
    QVERIFY(f.Form->LabPlayback()->KitPlaying());
    QVERIFY(!f.Form->LabPlayback()->LoopAvailable());
    QVERIFY(f.Form->Session().LoopRunning());
    QVERIFY(ended.wait(5000));
    QCOMPARE(f.Sent(), (QStringList{"SELECT 6", "LAB_MODE 2", "LAB_STOP", "LAB_STOP"}));
    QCOMPARE(f.Form->LabPlayback()->State(), TLabPlayback::Idle);
    QVERIFY(f.Form->LabPlayback()->LoopAvailable());
    QVERIFY(!TKitSessionProbe::LabModeUpdatePending(f.Form->Session()));
    f.Monitor.clear();

    // Leaving while the loop hands work to the UI thread must not hang.
    f.Form->RctLabPlayOnceClick();
    f.Form->RctLabOutClick();
    QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("OFF")), 5000);
}

void TstMainForm::oldLoopEndDoesNotStopNewLoop()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QSignalSpy ended(&f.Form->Session(), &TKitSession::RunEnded);
    f.Form->Driving()->SetCarOn(true);
    f.Form->Driving()->SetCarOn(false);
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(ended.wait(5000));
    QCOMPARE(ended.count(), 1);
    QVERIFY(f.Form->Session().RunOn());
    QVERIFY(f.Form->Session().LoopRunning());
    f.Form->Driving()->SetCarOn(false);
    QVERIFY(ended.wait(5000));
    QVERIFY(!f.Form->Session().RunOn());
    QVERIFY(!f.Form->Session().LoopRunning());
}

void TstMainForm::busyLocalPortIsReported()
{
    QUdpSocket occupant;
    QVERIFY(occupant.bind(QHostAddress::AnyIPv4, 0, QUdpSocket::DontShareAddress));
    TKitMonitor monitor;
    QVERIFY(monitor.listen());
    TKitSettings settings = monitor.endpointSettings();
    settings.localPort = occupant.localPort();

    TFMain form;
    QSignalSpy messages(&form, &TFMain::MessageBox);
    form.SetKitSettings(settings);
    form.SetConnectivityService(std::make_unique<TFixedConnectivity>(QString::fromLatin1(KIT_SSID)));
    form.FormCreate();
    QVERIFY(messages.wait(5000));
    QVERIFY(messages.at(0).at(0).toString().contains(QString::number(settings.localPort)));
    QVERIFY(!form.Session().EndpointOpen());
    QCOMPARE(int(form.Navigation()->Page()), int(TNavigation::Menu)); // the window is still made
}

// A resolver that answers only when the test says so (or never).
struct THeldLookup {
    QString Host;
    std::function<void(const QHostInfo &)> Answer;

    TKitHostLookup Lookup()
    {
        return [this](const QString &host, QObject *, std::function<void(const QHostInfo &)> answer) {
            Host = host;
            Answer = std::move(answer);
        };
    }
};

void TstMainForm::kitHostNameWaitsForItsAddress_data()
{
    QTest::addColumn<QStringList>("addresses"); // the resolver's answer
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message");       // "": the address is used
    QTest::newRow("found") << QStringList{"::1", "127.0.0.1"} << int(QHostInfo::NoError) << QString();
    QTest::newRow("unknown name") << QStringList{} << int(QHostInfo::HostNotFound)
                                  << QStringLiteral("endereço do kit não encontrado: kit-da-sala (nome desconhecido)");
    QTest::newRow("IPv6 only") << QStringList{"::1"} << int(QHostInfo::NoError)
                               << QStringLiteral("endereço do kit não encontrado: kit-da-sala (o nome não tem endereço IPv4)");
}

// The kit given by name: the window comes up and works while the resolver
// has not answered, and the link (so driving) waits for the address. A
// name that does not resolve is named in the message.
void TstMainForm::kitHostNameWaitsForItsAddress()
{
    QFETCH(QStringList, addresses);
    QFETCH(int, error);
    QFETCH(QString, message);
    THeldLookup resolver;
    TFormFixture f;
    f.KitHost = QStringLiteral("kit-da-sala");
    f.KitLookup = resolver.Lookup();
    QVERIFY(f.SetUp(true, false));
    QCOMPARE(resolver.Host, QStringLiteral("kit-da-sala"));
    auto *watcher = f.Form->findChild<TLinkWatcher *>();
    QVERIFY(watcher);
    QSignalSpy checked(watcher, &TLinkWatcher::linkChecked);
    f.Form->FormShow();

    // On the kit's network, but the kit's address is not known yet.
    QSignalSpy linkChanges(f.Form.get(), &TFMain::linkUpChanged);
    QVERIFY(checked.wait(5000));
    QVERIFY(checked.constLast().at(0).toBool());
    QVERIFY(!f.Form->LinkUp());
    QCOMPARE(linkChanges.count(), 0);
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->MessageText(), TFMain::tr(ZTexts::ConecteSe), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Driving()->CarOn(), 5000);
    f.Form->MessageAccepted();
    QVERIFY(!f.Form->Session().LoopRunning());

    QHostInfo info;
    info.setHostName(resolver.Host);
    info.setError(QHostInfo::HostInfoError(error));
    QList<QHostAddress> found;
    for (const QString &address : std::as_const(addresses))
        found << QHostAddress(address);
    info.setAddresses(found);
    resolver.Answer(info);

    if (!message.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(f.Form->MessageText().contains(message), 5000);
        QVERIFY(!f.Form->Session().EndpointOpen());
        f.Form->RequestLinkCheck();
        QVERIFY(checked.wait(5000));
        QVERIFY(!f.Form->LinkUp());
        QVERIFY(f.NothingSentSinceClear());
        return;
    }
    // The address known, the link comes up and the car drives.
    QVERIFY(f.WaitForLink());
    QVERIFY(f.Form->Session().EndpointOpen());
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent().mid(0, 3), (QStringList{"SELECT 2", "MODE 2", "DRIVE 0 100 100"}));
}

// The real resolver: a host name known to the system (its hosts file).
void TstMainForm::kitHostNameFromTheSystemResolver()
{
    TFormFixture f;
    f.KitHost = QStringLiteral("localhost");
    QVERIFY(f.SetUp(true, false));
    QVERIFY(!f.Form->Session().EndpointOpen()); // looked up off this thread, not yet answered
    f.Form->FormShow();
    QVERIFY(f.WaitForLink());
    QVERIFY(f.Form->Session().EndpointOpen());
    QVERIFY(f.OpenRow(INTELIGENTE, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(2));
    QCOMPARE(f.Sent().mid(0, 2), (QStringList{"SELECT 2", "MODE 2"}));
}

void TstMainForm::waysOutLeaveTheActivity_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("carOn");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QStringList>("leave");
    const QStringList carLeave{"OFF", "DRIVE 0 100 100"};
    QTest::newRow("smart car, window closed") << int(INTELIGENTE) << int(TNavigation::Switches) << true << "close" << carLeave;
    QTest::newRow("smart car, application quits") << int(INTELIGENTE) << int(TNavigation::Switches) << true << "quit" << carLeave;
    QTest::newRow("motor lab, window closed") << int(LAB_MOTOR) << int(TNavigation::Switches) << true << "close"
                                             << QStringList{"OFF", "DRIVE 0 50 0"};
    QTest::newRow("led lab, application quits") << int(LAB_LED) << int(TNavigation::LabFiles) << false << "quit" << carLeave;
}

void TstMainForm::waysOutLeaveTheActivity()
{
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(bool, carOn);
    QFETCH(QString, way);
    QFETCH(QStringList, leave);

    TFormFixture f;
    QVERIFY(f.SetUp(true, false));
    QWindow window;
    f.Form->AttachWindow(&window);
    window.show(); // FormShow
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->LinkUp(), 5000);
    QVERIFY(f.OpenRow(row, page));
    if (carOn) {
        f.Form->Driving()->SetCarOn(true);
        QVERIFY(f.WaitFor(3));
    }
    QVERIFY(f.Drain());

    if (way == QLatin1String("close"))
        window.close();
    else // what QCoreApplication::quit and the quit signals end in
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection));
    // The way out has waited for the leave's datagrams: they are on their way.
    QVERIFY(!f.Form->Session().LoopRunning());
    QVERIFY(f.WaitFor(leave.size()));
    QCOMPARE(f.Sent().mid(f.Sent().size() - leave.size()), leave);
    QVERIFY2(!f.Sent().mid(0, f.Sent().size() - leave.size()).contains(QStringLiteral("OFF")),
             qPrintable(f.Sent().join(", ")));
    f.Monitor.clear();
    QVERIFY(f.NothingSentSinceClear());
}

void TstMainForm::escapeOnlyDismissesMessageBox_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::newRow("menu") << -1 << int(TNavigation::Menu);
    QTest::newRow("car page") << int(SUMO) << int(TNavigation::Switches);
}

void TstMainForm::escapeOnlyDismissesMessageBox()
{
    QFETCH(int, row);
    QFETCH(int, page);
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QSignalSpy close(f.Form.get(), &TFMain::CloseRequested);
    if (row >= 0)
        QVERIFY(f.OpenRow(row, page));
    f.Form->ShowMessage(QStringLiteral("Aviso"));
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->MessageText(), QStringLiteral("Aviso"), 5000);

    f.Key(QEvent::KeyPress, Qt::Key_Escape);
    f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    QVERIFY(f.Form->MessageText().isEmpty());
    QCOMPARE(int(f.Form->Navigation()->Page()), page);
    QCOMPARE(close.count(), 0);

    // With the box gone, Escape goes back again.
    f.Key(QEvent::KeyPress, Qt::Key_Escape);
    f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    if (row >= 0)
        QCOMPARE(int(f.Form->Navigation()->Page()), int(TNavigation::Menu));
    else
        QCOMPARE(close.count(), 1);
}

void TstMainForm::garraGoesOffWithTheCar()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(EXPLORADOR, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    f.Form->Driving()->SetGripper(true);
    QVERIFY(f.Form->Navigation()->ArmPanelShown());

    f.Form->Driving()->SetCarOn(false);
    QVERIFY(!f.Form->Driving()->Gripper());
    QVERIFY(!f.Form->Navigation()->ArmPanelShown());

    // On again: manual driving, and the screen shows the pad to drive with.
    f.Form->Driving()->SetCarOn(true);
    QCOMPARE(int(f.Form->Session().Car().FMode), int(ZCAR_MODE_MANUAL));
    QVERIFY(f.Form->Navigation()->PadShown());
    QVERIFY(!f.Form->Driving()->TouchLocked() || f.Form->Driving()->KeyboardDrive());
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::startLabelFollowsSwitchAfterLinkLoss()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(LAB_MOTOR, TNavigation::Switches));
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.Form->Driving()->CarRunning());

    f.SetLink(false);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->LinkUp(), 5000);
    f.Form->GoBack();
    QVERIFY(f.OpenRow(LAB_MOTOR, TNavigation::Switches));
    QVERIFY(!f.Form->Driving()->CarOn());
    QVERIFY(!f.Form->Driving()->CarRunning());
}

void TstMainForm::switchOffWhileReadingMovementEndsWithStop()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    // The user switches the car off just after the sending thread has read
    // "forward" and before it stores and sends it.
    std::atomic<bool> fired{false};
    TFMain *form = f.Form.get();
    TKitSessionProbe::AfterMoveRead(form->Session(), [&fired, form](std::uint8_t move) {
        if (move != CAR_DRIVE_FRENTE || fired.exchange(true))
            return;
        QMetaObject::invokeMethod(
            form, [form] { form->Driving()->SetCarOn(false); }, Qt::BlockingQueuedConnection);
    });
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(3)); // select, mode, stop
    QVERIFY(f.Drain());

    f.Key(QEvent::KeyPress, Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(fired.load() && !f.Form->Session().LoopRunning(), 5000);
    const int before = f.SendMarker(); // everything sent has arrived
    QVERIFY(before >= 0);
    const QStringList wire = f.Sent().mid(0, before);
    // The car was never sent forward, and its last drive datagram is a stop.
    QVERIFY2(!wire.contains(QStringLiteral("DRIVE 2 100 100")), qPrintable(wire.join(", ")));
    QVERIFY2(wire.contains(QStringLiteral("OFF")), qPrintable(wire.join(", ")));
    QStringList drives = wire.filter(QStringLiteral("DRIVE"));
    QVERIFY2(!drives.isEmpty() && drives.constLast() == QStringLiteral("DRIVE 0 100 100"),
             qPrintable(wire.join(", ")));
    f.Key(QEvent::KeyRelease, Qt::Key_Up);
}

void TstMainForm::heldKeyRepeatingAsReleasePressPairsKeepsDriving()
{
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenRow(SUMO, TNavigation::Switches));
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    f.Form->Driving()->SetCarOn(true);
    QVERIFY(f.WaitFor(3));
    QCOMPARE(f.Sent(), (QStringList{"SELECT 2", "MODE 2", "DRIVE 2 100 100"}));
    f.Monitor.clear();

    // X11's repeat of a held key: a release and a press a moment apart, not
    // flagged as repeats. A pass of the loop runs between the two.
    for (int i = 0; i < 5; ++i) {
        f.Key(QEvent::KeyRelease, Qt::Key_Up);
        const std::uint64_t passes = f.Form->Session().PassCount();
        f.Form->Session().ControlLoop().Wake();
        QVERIFY(f.Form->Session().ControlLoop().WaitPasses(passes + 1, std::chrono::seconds(5)));
        f.Key(QEvent::KeyPress, Qt::Key_Up);
    }
    QVERIFY(f.NothingSentSinceClear()); // no stop: the car drove on

    // The real release stops the car, a moment later.
    f.Key(QEvent::KeyRelease, Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(f.Sent().contains(QStringLiteral("DRIVE 0 100 100")), 5000);
    f.Form->GoBack();
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
}

void TstMainForm::arrowsDriveOnlyWhereThePadIsThePage_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("consumed");
    QTest::newRow("menu") << -1 << int(TNavigation::Menu) << false;
    QTest::newRow("smart car: the pad") << int(INTELIGENTE) << int(TNavigation::Switches) << true;
    QTest::newRow("motor lab: its slider") << int(LAB_MOTOR) << int(TNavigation::Switches) << false;
}

void TstMainForm::arrowsDriveOnlyWhereThePadIsThePage()
{
    QFETCH(int, row);
    QFETCH(int, page);
    QFETCH(bool, consumed);
    TFormFixture f;
    QVERIFY(f.SetUp(true));
    if (row >= 0)
        QVERIFY(f.OpenRow(row, page));
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->Navigation()->PadShown(), consumed, 5000);
    for (int key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCOMPARE(f.Form->KeyFilter().HandleKeyEvent(&press), consumed);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCOMPARE(f.Form->KeyFilter().HandleKeyEvent(&release), consumed);
    }
}

namespace {
// A network service whose name reads hang while armed, as a stalled system
// network service does (each read bounded here so a fault cannot hang the
// test run).
class TStallingConnectivity : public TFixedConnectivity
{
public:
    using TFixedConnectivity::TFixedConnectivity;
    QString GetSSID() override
    {
        if (Armed) {
            Stalled = true;
            Release.tryAcquire(1, 20000);
            Stalled = false;
        }
        return TFixedConnectivity::GetSSID();
    }
    std::atomic<bool> Armed{false};
    std::atomic<bool> Stalled{false};
    QSemaphore Release;
};
} // namespace

// A network change, a menu click and the application becoming active each
// ask for the network name; while that read hangs, the window goes on.
void TstMainForm::slowNetworkServiceNeverHoldsTheWindow()
{
    TKitMonitor monitor;
    QVERIFY(monitor.listen());
    QTemporaryDir dir;
    TFMain form;
    form.SetKitSettings(monitor.endpointSettings());
    auto service = std::make_unique<TStallingConnectivity>(QString::fromLatin1(KIT_SSID));
    TStallingConnectivity *wifi = service.get();
    form.SetConnectivityService(std::move(service));
    form.FormCreate();
    auto database = TDMdatabase::Create(dir.path());
    QVERIFY(database);
    form.SetDatabase(database.get());
    form.FormShow();
    QTRY_VERIFY_WITH_TIMEOUT(form.LinkUp(), 5000);

    wifi->Armed = true;
    wifi->SetSSID(QStringLiteral("Escola"));
    wifi->RaiseChange();
    QTRY_VERIFY_WITH_TIMEOUT(wifi->Stalled, 5000);
    // The window's own work goes on meanwhile: clicks, activation, timers.
    form.LVMenuItemClickEx(LAB_LED);
    form.AppEventHandler(TFMain::aeBecameActive);
    bool turned = false;
    QTimer::singleShot(0, &form, [&] { turned = true; });
    QTRY_VERIFY_WITH_TIMEOUT(turned, 5000);
    QVERIFY(wifi->Stalled); // the read still hangs
    QCOMPARE(int(form.Navigation()->Page()), int(TNavigation::LabFiles));

    // When the read comes back, the link follows the network.
    wifi->Armed = false;
    wifi->Release.release(3);
    QTRY_VERIFY_WITH_TIMEOUT(!form.LinkUp(), 10000);
}

QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
