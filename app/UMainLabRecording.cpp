// TFMain, recording a drive in the programmed-car lab (teach and repeat):
// "Gravar" lets the student drive the car with the drive pad or the arrow
// keys, as in the car pages; "Parar" turns the drive into moves appended to
// the open file. The moves are timed from the drive commands as they went
// out to the kit (TKitSession::DriveSent), not from the keys.
//
// Every way out of the page while recording (the back action, "Sair",
// Escape, the window's close, a quit signal) leaves as always: the car gets
// the leave's stop, and the moves recorded so far are kept. Losing the focus
// or the link stops the car and ends the recording the same way, the page
// staying.

#include "UMainPrivate.h"

void TFMain::BtEvtRecordClick()
{
    if (FLabEventEditor->Lab() != TLabEventEditor::ProgCar || FLabPlayback->State() == TLabPlayback::ProgCarRun)
        return;
    if (FRecording->Recording()) {
        EndDriveRecording(true);
        return;
    }
    if (FModuloAtivo != ZTRIK_LABPROG || FNavigation->Page() != TNavigation::LabEvents || FSession->ProgCarRunning())
        return;
    if (!FSession->LinkUp()) {
        ShowMessage(tr(ZTexts::ConecteSe));
        return;
    }
    StartDriveRecording();
}

void TFMain::StartDriveRecording()
{
    FRecording->Start();
    LockLabForRecording(true);
    // The pad of the car pages, touch buttons and keys, above the page.
    SetCarCtrlTouch(true);
    ShowKeyOnPad();
    FSession->DriveInLab(true);
    PushDriveInputs(); // the movement held now drives
}

void TFMain::EndDriveRecording(bool stopCar)
{
    if (!FRecording->Recording())
        return;
    if (stopCar)
        FSession->DriveInLab(false);
    PushDriveInputs(); // nothing drives any more
    const std::vector<TRecordedMove> moves = FRecording->Stop(std::chrono::steady_clock::now());
    ShowKeyOnPad();
    LockLabForRecording(false);
    AppendProgCarMoves(moves);
}

void TFMain::LockLabForRecording(bool recording)
{
    // The file is locked as during a programmed run, but "Sair" stays: it
    // is a way out. The page gives the pad the settings' room meanwhile.
    FLabPlayback->SetRecording(recording);
}
