// TFMain, lab playback: entering the events page, the run buttons, the lab
// player's callbacks (the LED and buzzer labs play on the kit), single
// events, and the programmed-car lab, whose moves the PC times itself.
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
    RctLabOut->SetColor(COLOR_LAB_IDLE);
    RctLabOut->SetEnabled(true);
    RctLabPlayLoop->SetColor(COLOR_LAB_IDLE);
    RctLabPlayLoop->SetText(ZTexts::LoopOff);
    RctLabPlayLoop->SetEnabled(active != ZTRIK_LABPROG);
    RctLabPlayOnce->SetColor(COLOR_LAB_IDLE);
    RctLabPlayOnce->SetText(ZTexts::Play);
    RctLabPlayOnce->SetEnabled(true);
    // "Gravar": a drive recorded as moves, in the programmed-car lab.
    BtEvtRecord->SetVisible(active == ZTRIK_LABPROG);
    BtEvtRecord->SetEnabled(true);

    ShowLabFileEditor(false);
    for (TControl *panel : {LytEvtBuzSettings, LytEvtLedSettings, LytEvtProGCarSettings})
        panel->Hide();

    // The kit learns the activity now, whatever the link says; the sends go
    // out from the sending thread.
    FSession->AnnounceLab(active);
}

void TFMain::RctLabPlayOnceClick()
{
    if (!RctLabPlayOnce->Enabled())
        return;
    if (!FSession->LinkUp()) {
        ShowMessage(tr(ZTexts::ConecteSe));
        return;
    }
    if (FModuloAtivo == ZTRIK_LABPROG) {
        EnableProgCarControls(false);
        FSession->PlayProgCarFile(); // the controls come back with ProgCarRunEnded
        return;
    }
    FSession->PlayOnce();
}

void TFMain::RctLabPlayLoopClick()
{
    if (!RctLabPlayLoop->Enabled())
        return;
    FSession->PlayLoop();
}

void TFMain::RctLabOutClick()
{
    if (!RctLabOut->Enabled())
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
        RunOnUiQueued([this, times = std::move(times)]() mutable { StartRunProgress(std::move(times)); });
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
}

void TFMain::LabStateChanged()
{
    ShowLabButtons();
}

void TFMain::ShowLabButtons()
{
    // The player's state now, not the one of the call that asked: a queued
    // update that arrives after a newer click must not undo it, nor reach
    // the programmed-car lab's buttons.
    if (!IsLabActivity(FModuloAtivo))
        return;
    const auto lab = FSession->Lab();
    const bool playing = lab && lab->IsPlaying();
    const bool loop = lab && lab->IsLoop();
    RctLabPlayOnce->SetColor(playing ? COLOR_LAB_ACTIVE : COLOR_LAB_IDLE);
    RctLabPlayOnce->SetText(playing ? ZTexts::Stop : ZTexts::Play);
    RctLabPlayLoop->SetEnabled(!playing);
    if (!playing)
        StopRunProgress();
    RctLabPlayLoop->SetColor(loop ? COLOR_LAB_ACTIVE : COLOR_LAB_IDLE);
    RctLabPlayLoop->SetText(loop ? ZTexts::LoopOn : ZTexts::LoopOff);
    // The LED's settings wait while the kit plays them.
    for (TControl *c : {static_cast<TControl *>(CBLedColor), static_cast<TControl *>(SBLedFreq),
                        static_cast<TControl *>(SBLedTime)})
        c->SetEnabled(!playing);
}

void TFMain::EnableProgCarControls(bool enable)
{
    for (TControl *c : {static_cast<TControl *>(ComboBoxPgCarMovimento), static_cast<TControl *>(SpinBoxPgCarTempo),
                        static_cast<TControl *>(TrackBarLabProgCarCurve),
                        static_cast<TControl *>(TrackBarLabProgCarVel), static_cast<TControl *>(RctLabPlayOnce),
                        static_cast<TControl *>(RctLabOut), static_cast<TControl *>(BtEvtAdd),
                        static_cast<TControl *>(BtEvtRecord)})
        c->SetEnabled(enable);
    LVEvents->SetEnabled(enable);
    RctLabPlayOnce->SetColor(enable ? COLOR_LAB_IDLE : COLOR_LAB_ACTIVE);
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
            RunOnUiQueued([this, row] { LVEvents->SetPlaying(row); });
            if (!each(move, moveTime))
                break;
        }
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
    RunOnUiQueued([this] { LVEvents->SetPlaying(-1); });
}
