// TNavigation: the activity and page of the main window and the back rules.

#include "UNavigation.h"

#include <utility>

TNavigation::TNavigation(QObject *parent) : QObject(parent) {}

TNavigation::TActivity TNavigation::ActivityOfRow(int row)
{
    // Row r opens activity r + 1: row 0 is Explorer, row 8 is LabProgCar, and row 9 or -1 gives
    // None.
    if (row < 0 || row >= MENU_ROWS)
        return None;
    return static_cast<TActivity>(row + 1);
}

int TNavigation::RowOfActivity(TActivity activity)
{
    // This is the inverse of ActivityOfRow: LabProgCar (9) gives row 8.
    return activity == None ? -1 : int(activity) - 1;
}

enZTrikContext TNavigation::Context(TActivity activity)
{
    switch (activity) {
    case Explorer: return ZTRIK_EXPLORADOR;
    // Smart and Sumo share one context, as do Infrared and Ldr.
    case Smart:
    case Sumo: return ZTRIK_INTELIGENTE;
    case Infrared:
    case Ldr: return ZTRIK_SENSECAR;
    case LabMotor: return ZTRIK_LABMOTOR;
    case LabBuzzer: return ZTRIK_LABBUZZER;
    case LabLed: return ZTRIK_LABLED;
    case LabProgCar: return ZTRIK_LABPROG;
    case None: break;
    }
    return ZTRIK_RESERVED;
}

TNavigation::TPage TNavigation::EntryPage(TActivity activity)
{
    switch (activity) {
    case None: return Menu;
    case LabBuzzer:
    case LabLed:
    case LabProgCar: return LabFiles;
    // The cars and the motor lab open on the switches page.
    default: return Switches;
    }
}

bool TNavigation::IsCar(TActivity activity)
{
    // This relies on Explorer through Ldr being contiguous in the enum.
    return activity >= Explorer && activity <= Ldr;
}

bool TNavigation::PadShown() const
{
    // On the switches page, the pad shows for cars unless the arm panel replaces it. Elsewhere, it
    // shows only while a drive is recorded on the programmed-car lab's events page.
    if (FPage == Switches)
        return CarActivity() && !ArmPanelShown();
    return FPage == LabEvents && FActivity == LabProgCar && FDriveRecording;
}

bool TNavigation::ArmPanelShown() const
{
    return FActivity == Explorer && FPage == Switches && FGripper;
}

TNavigation::TBackStep TNavigation::BackStep() const
{
    // An open file editor closes before anything is left.
    if (FFileEditorOpen)
        return CloseFileEditor;
    return FPage == Menu ? CloseWindow : LeaveActivity;
}

template <typename F> void TNavigation::Change(F change)
{
    // Both derived states are snapshotted before the change, so a signal goes out only when one
    // really flips.
    const bool pad = PadShown();
    const bool arm = ArmPanelShown();
    change();
    if (pad != PadShown())
        emit padShownChanged();
    if (arm != ArmPanelShown())
        emit armPanelShownChanged();
}

void TNavigation::Enter(TActivity activity)
{
    if (activity == FActivity)
        return;
    Change([&] { FActivity = activity; });
    emit activityChanged();
}

void TNavigation::ShowPage(TPage page)
{
    if (page == FPage)
        return;
    // The menu closes the activity and the file editor with it; all three
    // are settled before any of them is told.
    const bool leaving = page == Menu;
    // These are captured before Change because the lambda clears the activity and the editor.
    const bool activity = leaving && FActivity != None;
    const bool editor = leaving && FFileEditorOpen;
    Change([&] {
        FPage = page;
        if (leaving) {
            FActivity = None;
            FFileEditorOpen = false;
        }
    });
    if (activity)
        emit activityChanged();
    if (editor)
        emit fileEditorOpenChanged();
    emit pageChanged();
}

void TNavigation::SetFileEditorOpen(bool open)
{
    // std::exchange returns the old value, so equal values emit nothing.
    if (std::exchange(FFileEditorOpen, open) != open)
        emit fileEditorOpenChanged();
}

void TNavigation::SetGripper(bool on)
{
    Change([&] { FGripper = on; });
}

void TNavigation::SetDriveRecording(bool recording)
{
    Change([&] { FDriveRecording = recording; });
}
