// TFMain, lab playback: entering the events page, the run buttons, the lab
// player's callbacks (the LED and buzzer labs play on the kit), single
// events, and the programmed-car lab, whose moves the PC times itself. The
// run as the page shows it is TLabPlayback's (ULabPlayback.h); the handlers
// here ask it what the buttons may do.
//
// The sends and the programmed moves' timing are the kit session's
// (UKitSession.h); this file reads the lab file for it.
//
// Background readers never share the window's queries or scratch records:
// the event list sent to the kit, a single event and a programmed run each
// read with a query and records of their own, so an edit or a single
// "Play" during a run cannot change what the run sends. Programmed moves run
// on the kit's sending thread, one after another, so nothing else reaches
// the car between a move's drive command and its stop, and leaving the page
// calls a run off before the leave's car-off and stop go out.

#include "UMainPrivate.h"

#include "UFDQuery.h"
#include "UFormDatabase.h"
#include "UMainLabQuery.h"
#include "UTableHelpers.h"
#include "UTableNames.h"


void TFMain::LoadLabEvents()
{
    const enZTrikContext active = FModuloAtivo;
    // Nothing runs; the programmed car has no loop.
    FLabPlayback->Enter(active != ZTRIK_LABPROG);

    ShowLabFileEditor(false);
    // The open lab's settings, shown once an event is chosen; "Gravar" in
    // the programmed-car lab.
    FLabEventEditor->Open(active);

    // The kit learns the activity now, whatever the link says; the sends go
    // out from the sending thread.
    FSession->AnnounceLab(active);
}

void TFMain::CreateLabPlayback()
{
    FLabPlayback = new TLabPlayback(this);
    // The events list shows the row played, and takes no gesture while the
    // run locks the file.
    connect(FLabPlayback, &TLabPlayback::playingRowChanged, this,
            [this] { LVEvents->SetPlaying(FLabPlayback->PlayingRow()); });
    connect(FLabPlayback, &TLabPlayback::editLockedChanged, this,
            [this] { LVEvents->SetEnabled(!FLabPlayback->EditLocked()); });
}

void TFMain::RctLabPlayOnceClick()
{
    if (!FLabPlayback->PlayAvailable())
        return;
    if (!FSession->LinkUp()) {
        ShowMessage(tr(ZTexts::ConecteSe));
        return;
    }
    if (FModuloAtivo == ZTRIK_LABPROG) {
        FLabPlayback->ProgCarRunStarted();
        FSession->PlayProgCarFile(); // ends with ProgCarRunEnded
        return;
    }
    // Starts or stops the kit's run; the player tells its new state
    // (LabStateChanged) before this returns.
    FSession->PlayOnce();
}

void TFMain::RctLabPlayLoopClick()
{
    if (!FLabPlayback->LoopAvailable())
        return;
    FSession->PlayLoop();
}

void TFMain::RctLabOutClick()
{
    if (!FLabPlayback->ExitAvailable())
        return;
    ExitModulo();
}

void TFMain::LVEventsButtonClick(int row)
{
    if (!LVEvents->Enabled())
        return;
    if (!FSession->LinkUp()) {
        ShowMessage(tr(ZTexts::ConecteSe));
        return;
    }
    const int id = LVEvents->Item(row).tag;
    if (id <= 0 || !FDQry)
        return;
    TLabEvent event;
    TPackCar move;
    std::uint8_t moveTime = 0;
    try {
        TQueryCloser closer{FDQry.get()};
        if (FindIdByNumber(*FDQry, ZTables::TabEventos, ZColumns::ID, id) == 0)
            return;
        ReadEventRow(*FDQry, LabType, event, move, moveTime);
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
        return;
    }
    if (LabType == ZTRIK_LABPROG)
        FSession->PlayProgCarMove(move, moveTime);
    else
        FSession->PlayEvent(event);
}

void TFMain::ReadLabEvents(const TKitSession::TEachLabEvent &each)
{
    // Read on the kit's sending thread, with a query of its own.
    if (!FDatabase)
        return;
    try {
        const std::unique_ptr<TFDQuery> query = FDatabase->getFDQuery();
        if (!query)
            return;
        TQueryCloser closer{query.get()};
        FindIdByNumber(*query, ZTables::TabEventos, ZColumns::IDArquivo, FLabFileID);
        TLabEvent event;
        TPackCar unused;
        std::uint8_t unusedTime = 0;
        const enZTrikContext lab = LabType;
        std::vector<std::uint32_t> times;
        for (query->First(); !query->Eof(); query->Next()) {
            ReadEventRow(*query, lab, event, unused, unusedTime);
            if (!each(event))
                break;
            times.push_back(event.time);
        }
        // The list follows the kit through the events it was sent.
        RunOnUiQueued([this, times = std::move(times)]() mutable { FLabPlayback->StartProgress(std::move(times)); });
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
}

void TFMain::LabStateChanged()
{
    // The player's state now, not the one of the call that asked: a queued
    // update that arrives after a newer click must not undo it, nor reach
    // the programmed-car lab's run.
    if (!IsLabActivity(FModuloAtivo))
        return;
    const auto lab = FSession->Lab();
    FLabPlayback->FollowPlayer(lab && lab->IsPlaying(), lab && lab->IsLoop());
}

void TFMain::ReadProgCarMoves(const TKitSession::TEachMove &each)
{
    // Read on the kit's sending thread, with a query of its own.
    try {
        if (!FDatabase)
            return;
        const std::unique_ptr<TFDQuery> query = FDatabase->getFDQuery();
        if (!query)
            return;
        TQueryCloser closer{query.get()};
        FindIdByNumber(*query, ZTables::TabEventos, ZColumns::IDArquivo, FLabFileID);
        TLabEvent unused;
        TPackCar move;
        std::uint8_t moveTime = 0;
        int row = 0;
        for (query->First(); !query->Eof(); query->Next(), ++row) {
            ReadEventRow(*query, ZTRIK_LABPROG, unused, move, moveTime);
            // The list shows the move being driven (rows in the same order).
            RunOnUiQueued([this, row] { FLabPlayback->SetPlayingRow(row); });
            if (!each(move, moveTime))
                break;
        }
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
    RunOnUiQueued([this] { FLabPlayback->SetPlayingRow(-1); });
}
