// TNavigation on its own: which activity each menu row opens and what the
// kit is told, what the back action does on each page, which panel is in
// use, and that changes are told once and in a settled state.

#include "UNavigation.h"

#include <QSignalSpy>
#include <QTest>

// Each slot builds its own TNavigation, so no state from one row or test reaches the next; the
// enums go through int so the data tables and QCOMPARE need no registered enum types.
class TstNavigation : public QObject
{
    Q_OBJECT

private slots:
    void menuRows_data();
    void menuRows();
    void backStep_data();
    void backStep();
    void panelsInUse_data();
    void panelsInUse();
    void menuPageClosesActivityAndEditor();
    void toldOnlyOnRealChange();
};

// Rows 0 to 4 are the cars, opening on Switches. Row 5, the motor lab, also opens on Switches but
// is no car. Rows 6 to 8 open on LabFiles.
void TstNavigation::menuRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("activity");
    QTest::addColumn<int>("context");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("car");
    QTest::newRow("explorer") << 0 << int(TNavigation::Explorer) << int(ZTRIK_EXPLORADOR) << int(TNavigation::Switches) << true;
    QTest::newRow("smart car") << 1 << int(TNavigation::Smart) << int(ZTRIK_INTELIGENTE) << int(TNavigation::Switches) << true;
    QTest::newRow("sumo") << 2 << int(TNavigation::Sumo) << int(ZTRIK_INTELIGENTE) << int(TNavigation::Switches) << true;
    QTest::newRow("line follower") << 3 << int(TNavigation::Infrared) << int(ZTRIK_SENSECAR) << int(TNavigation::Switches) << true;
    QTest::newRow("light follower") << 4 << int(TNavigation::Ldr) << int(ZTRIK_SENSECAR) << int(TNavigation::Switches) << true;
    QTest::newRow("motor lab") << 5 << int(TNavigation::LabMotor) << int(ZTRIK_LABMOTOR) << int(TNavigation::Switches) << false;
    QTest::newRow("buzzer lab") << 6 << int(TNavigation::LabBuzzer) << int(ZTRIK_LABBUZZER) << int(TNavigation::LabFiles) << false;
    QTest::newRow("led lab") << 7 << int(TNavigation::LabLed) << int(ZTRIK_LABLED) << int(TNavigation::LabFiles) << false;
    QTest::newRow("programmed car") << 8 << int(TNavigation::LabProgCar) << int(ZTRIK_LABPROG) << int(TNavigation::LabFiles) << false;
    // Both a row past the last one and -1 fall back to None, the reserved context and the Menu
    // page, so a stray click opens nothing.
    QTest::newRow("above the menu") << 9 << int(TNavigation::None) << int(ZTRIK_RESERVED) << int(TNavigation::Menu) << false;
    QTest::newRow("no row") << -1 << int(TNavigation::None) << int(ZTRIK_RESERVED) << int(TNavigation::Menu) << false;
}

void TstNavigation::menuRows()
{
    QFETCH(int, row);
    QFETCH(int, activity);
    QFETCH(int, context);
    QFETCH(int, page);
    QFETCH(bool, car);
    // Every later lookup takes this activity, so a wrong mapping fails all the compares below, not
    // just this one.
    const TNavigation::TActivity a = TNavigation::ActivityOfRow(row);
    QCOMPARE(int(a), activity);
    QCOMPARE(int(TNavigation::Context(a)), context);
    QCOMPARE(int(TNavigation::EntryPage(a)), page);
    QCOMPARE(TNavigation::IsCar(a), car);
    // The round trip must give back the clicked row for a real activity, for example row 3,
    // Infrared, then 3 again. None gives -1, so rows 9 and -1 both expect -1.
    QCOMPARE(TNavigation::RowOfActivity(a), a == TNavigation::None ? -1 : row);
}

void TstNavigation::backStep_data()
{
    QTest::addColumn<int>("activity");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("editor");
    QTest::addColumn<int>("step");
    // The menu is the only page whose back step closes the window. Every page inside an activity
    // leaves the activity unless the name editor is open.
    QTest::newRow("menu") << int(TNavigation::None) << int(TNavigation::Menu) << false << int(TNavigation::CloseWindow);
    QTest::newRow("car page") << int(TNavigation::Sumo) << int(TNavigation::Switches) << false << int(TNavigation::LeaveActivity);
    QTest::newRow("motor lab") << int(TNavigation::LabMotor) << int(TNavigation::Switches) << false << int(TNavigation::LeaveActivity);
    QTest::newRow("lab files") << int(TNavigation::LabLed) << int(TNavigation::LabFiles) << false << int(TNavigation::LeaveActivity);
    // Same activity and page as the row above, with only the editor open: the open editor wins
    // over leaving the activity.
    QTest::newRow("lab files, name editor open") << int(TNavigation::LabLed) << int(TNavigation::LabFiles) << true
                                                 << int(TNavigation::CloseFileEditor);
    QTest::newRow("lab events") << int(TNavigation::LabProgCar) << int(TNavigation::LabEvents) << false << int(TNavigation::LeaveActivity);
}

void TstNavigation::backStep()
{
    QFETCH(int, activity);
    QFETCH(int, page);
    QFETCH(bool, editor);
    QFETCH(int, step);
    TNavigation nav;
    // Enter must come before ShowPage, and the editor is set last. Showing the Menu page clears
    // the activity and closes the editor, as menuPageClosesActivityAndEditor checks, so a
    // different order could lose the state the row asks for.
    nav.Enter(TNavigation::TActivity(activity));
    nav.ShowPage(TNavigation::TPage(page));
    nav.SetFileEditorOpen(editor);
    QCOMPARE(int(nav.BackStep()), step);
}

void TstNavigation::panelsInUse_data()
{
    QTest::addColumn<int>("activity");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("gripper");
    QTest::addColumn<bool>("recording");
    QTest::addColumn<bool>("pad");
    QTest::addColumn<bool>("arm");
    QTest::addColumn<bool>("motor");
    // A car chosen on the menu: its page (and the pad) wait for its preparation.
    QTest::newRow("car chosen, menu still shown") << int(TNavigation::Smart) << int(TNavigation::Menu) << false << false
                                                  << false << false << false;
    // On a car's Switches page the pad is in use while the gripper is off.
    QTest::newRow("smart car") << int(TNavigation::Smart) << int(TNavigation::Switches) << false << false << true << false << false;
    QTest::newRow("explorer") << int(TNavigation::Explorer) << int(TNavigation::Switches) << false << false << true << false << false;
    // With the gripper on in Explorer, the arm panel replaces the pad.
    QTest::newRow("explorer, Garra on") << int(TNavigation::Explorer) << int(TNavigation::Switches) << true << false
                                        << false << true << false;
    // "Garra" has no row there: its state cannot take the pad away.
    QTest::newRow("light follower, gripper state left on") << int(TNavigation::Ldr) << int(TNavigation::Switches) << true
                                                           << false << true << false << false;
    // The motor lab uses its own motor panel, never the pad.
    QTest::newRow("motor lab") << int(TNavigation::LabMotor) << int(TNavigation::Switches) << false << false << false << false << true;
    // The programmed car's events page shows the pad only while recording, as the next row shows.
    // Recording on its files page, or on another lab's events page, shows nothing.
    QTest::newRow("programmed car, events") << int(TNavigation::LabProgCar) << int(TNavigation::LabEvents) << false << false
                                            << false << false << false;
    QTest::newRow("programmed car, recording") << int(TNavigation::LabProgCar) << int(TNavigation::LabEvents) << false << true
                                               << true << false << false;
    QTest::newRow("programmed car files, recording state") << int(TNavigation::LabProgCar) << int(TNavigation::LabFiles)
                                                           << false << true << false << false << false;
    QTest::newRow("led lab events, recording state") << int(TNavigation::LabLed) << int(TNavigation::LabEvents) << false
                                                     << true << false << false << false;
}

void TstNavigation::panelsInUse()
{
    QFETCH(int, activity);
    QFETCH(int, page);
    QFETCH(bool, gripper);
    QFETCH(bool, recording);
    QFETCH(bool, pad);
    QFETCH(bool, arm);
    QFETCH(bool, motor);
    TNavigation nav;
    // The spies are made before Enter, so they count every change from the freshly built state.
    QSignalSpy padSpy(&nav, &TNavigation::padShownChanged);
    QSignalSpy armSpy(&nav, &TNavigation::armPanelShownChanged);
    nav.Enter(TNavigation::TActivity(activity));
    nav.ShowPage(TNavigation::TPage(page));
    nav.SetGripper(gripper);
    nav.SetDriveRecording(recording);
    QCOMPARE(nav.PadShown(), pad);
    QCOMPARE(nav.ArmPanelShown(), arm);
    QCOMPARE(nav.MotorPanelShown(), motor);
    // The window follows the signals: an odd count leaves the state shown.
    QCOMPARE(padSpy.count() % 2 == 1, pad);
    QCOMPARE(armSpy.count() % 2 == 1, arm);

    // Back on the menu nothing is in use, and the window was told.
    nav.ShowPage(TNavigation::Menu);
    // Showing the Menu page clears the activity, so every panel must go whatever gripper or
    // recording state was left on.
    QVERIFY(!nav.PadShown() && !nav.ArmPanelShown() && !nav.MotorPanelShown());
    // An even count means each time the pad was shown it was hidden again, so a window that
    // follows only the signals ends hidden too.
    QCOMPARE(padSpy.count() % 2, 0);
    QCOMPARE(armSpy.count() % 2, 0);
}

void TstNavigation::menuPageClosesActivityAndEditor()
{
    TNavigation nav;
    nav.Enter(TNavigation::LabBuzzer);
    nav.ShowPage(TNavigation::LabFiles);
    nav.SetFileEditorOpen(true);

    // Whoever hears of the page sees the whole change already made.
    int activityThen = -1;
    // Starting from the opposite of the expected values makes the checks below fail if the handler
    // never runs.
    bool editorThen = true;
    // The handler reads the state while pageChanged is being delivered. If the page were told
    // before the activity or the editor changed, it would still see LabBuzzer or an open editor.
    connect(&nav, &TNavigation::pageChanged, this, [&] {
        activityThen = nav.Activity();
        editorThen = nav.FileEditorOpen();
    });
    QSignalSpy activity(&nav, &TNavigation::activityChanged);
    QSignalSpy editor(&nav, &TNavigation::fileEditorOpenChanged);
    nav.ShowPage(TNavigation::Menu);
    QCOMPARE(nav.Page(), TNavigation::Menu);
    QCOMPARE(activityThen, int(TNavigation::None));
    QVERIFY(!editorThen);
    // Leaving the activity and closing the editor are each told exactly once, not again while the
    // page changes.
    QCOMPARE(activity.count(), 1);
    QCOMPARE(editor.count(), 1);
    // With the activity cleared on the Menu page, back now closes the window instead of leaving an
    // activity.
    QCOMPARE(nav.BackStep(), TNavigation::CloseWindow);
}

void TstNavigation::toldOnlyOnRealChange()
{
    TNavigation nav;
    QSignalSpy activity(&nav, &TNavigation::activityChanged);
    QSignalSpy page(&nav, &TNavigation::pageChanged);
    QSignalSpy editor(&nav, &TNavigation::fileEditorOpenChanged);
    QSignalSpy pad(&nav, &TNavigation::padShownChanged);

    // A new TNavigation already shows the Menu with no activity, the editor closed and the gripper
    // off, so setting these again must emit nothing.
    nav.ShowPage(TNavigation::Menu);
    nav.Enter(TNavigation::None);
    nav.SetFileEditorOpen(false);
    nav.SetGripper(false);
    QCOMPARE(activity.count() + page.count() + editor.count() + pad.count(), 0);

    // The repeated Enter and ShowPage with the same value must not be told a second time.
    nav.Enter(TNavigation::Explorer);
    nav.Enter(TNavigation::Explorer);
    nav.ShowPage(TNavigation::Switches);
    nav.ShowPage(TNavigation::Switches);
    QCOMPARE(activity.count(), 1);
    QCOMPARE(page.count(), 1);
    // The pad is shown once, when Explorer reaches its Switches page, not once per call.
    QCOMPARE(pad.count(), 1);
    // A recording state on a car page moves no panel.
    nav.SetDriveRecording(true);
    QCOMPARE(pad.count(), 1);
}

// No window is needed: TNavigation is tested through its calls and signals alone.
QTEST_GUILESS_MAIN(TstNavigation)
#include "tst_navigation.moc"
