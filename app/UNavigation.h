#pragma once

// TNavigation: where the main window is. The activity open now, the page
// shown, and what the back action does from there. It holds no widget
// state: the window description decides from it which page, header, status
// bar, side strip, panel and switch row shows.
//
// The activity is set when a menu row is chosen and goes back to None when
// the menu page shows again; the page changes only through ShowPage. Every
// setter tells a change only when there is one.

#include "ZTrikLib.h"

#include <QObject>

class TNavigation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TActivity activity READ Activity NOTIFY activityChanged)
    Q_PROPERTY(TPage page READ Page NOTIFY pageChanged)
    // The activity is driven with the drive pad (explorer to light follower).
    Q_PROPERTY(bool carActivity READ CarActivity NOTIFY activityChanged)
    // The new-file name editor of the lab files page is open.
    Q_PROPERTY(bool fileEditorOpen READ FileEditorOpen NOTIFY fileEditorOpenChanged)
    // The drive pad is in use: a car page (unless the arm panel replaces
    // it), or a drive being recorded on the programmed-car lab's page.
    Q_PROPERTY(bool padShown READ PadShown NOTIFY padShownChanged)
    // The explorer's arm and gripper panel is in use ("Garra" on).
    Q_PROPERTY(bool armPanelShown READ ArmPanelShown NOTIFY armPanelShownChanged)
    // The motor lab's speed panel is in use.
    Q_PROPERTY(bool motorPanelShown READ MotorPanelShown NOTIFY pageChanged)

public:
    // In menu row order, after None: row r opens activity r + 1.
    enum TActivity { None, Explorer, Smart, Sumo, Infrared, Ldr, LabMotor, LabBuzzer, LabLed, LabProgCar };
    Q_ENUM(TActivity)
    enum TPage { Menu, Switches, LabFiles, LabEvents };
    Q_ENUM(TPage)
    // What the back action (the back buttons, Escape) does where the window is.
    enum TBackStep { CloseFileEditor, LeaveActivity, CloseWindow };
    Q_ENUM(TBackStep)

    static constexpr int MENU_ROWS = 9;

    explicit TNavigation(QObject *parent = nullptr);

    // The activity a menu row opens; None for a row outside the menu.
    static TActivity ActivityOfRow(int row);
    // The menu row of an activity (enListBoxMenu ordinal); -1 for None.
    static int RowOfActivity(TActivity activity);
    // What the kit is told is open for an activity.
    static enZTrikContext Context(TActivity activity);
    // The page an activity opens on.
    static TPage EntryPage(TActivity activity);
    static bool IsCar(TActivity activity);

    TActivity Activity() const { return FActivity; }
    TPage Page() const { return FPage; }
    bool CarActivity() const { return IsCar(FActivity); }
    bool FileEditorOpen() const { return FFileEditorOpen; }
    bool PadShown() const;
    bool ArmPanelShown() const;
    bool MotorPanelShown() const { return FActivity == LabMotor && FPage == Switches; }
    TBackStep BackStep() const;

    // A menu row was chosen: its activity is open from now on (its page
    // shows once the activity is prepared).
    void Enter(TActivity activity);
    // Shows a page; the menu page closes the activity and the file editor.
    void ShowPage(TPage page);
    void SetFileEditorOpen(bool open);
    // "Garra" switched on or off (the arm panel takes the pad's place on
    // the explorer's page).
    void SetGripper(bool on);
    // A drive is being recorded in the programmed-car lab.
    void SetDriveRecording(bool recording);

signals:
    void activityChanged();
    void pageChanged();
    void fileEditorOpenChanged();
    void padShownChanged();
    void armPanelShownChanged();

private:
    // Runs a change and tells the panels that changed with it.
    template <typename F> void Change(F change);

    TActivity FActivity = None;
    TPage FPage = Menu;
    bool FFileEditorOpen = false;
    bool FGripper = false;
    bool FDriveRecording = false;
};
