#pragma once

// What the firmware window offers its workers (the catalogue check, the
// flashing runs): the log, the message box, the "Gravar firmware" button and
// the progress of a long transfer. Every call may come from any thread and
// returns at once; the window does the work on its UI thread, in the order
// of the calls (TFirmwareJob hands them over as queued signals). A worker
// never touches a control in any other way, and never waits for the window.

#include <QString>

class IFirmwareView
{
public:
    virtual ~IFirmwareView() = default;

    // Adds msg as a new line at the end of the log.
    virtual void UpdateMemo(const QString &msg) = 0;
    // Empties the log.
    virtual void ClearMemo() = 0;
    // Shows msg in a modal message box (it stays until the user closes it).
    virtual void ShowMessageFmw(const QString &msg) = 0;
    // Enables or disables the button "Gravar firmware".
    virtual void SetRecordEnabled(bool enabled) = 0;
    // Progress of the transfer under way, 0 to 100, with a short text saying
    // what is transferred ("fw.bin"); percent -1 when the size is unknown
    // (the bar then runs without a value). ClearProgress takes it away.
    virtual void ShowProgress(int percent, const QString &text) = 0;
    virtual void ClearProgress() = 0;
};
