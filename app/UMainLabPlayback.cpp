// TFMain, lab playback: entering the events page, the run buttons, the lab
// player's callbacks (the LED and buzzer labs play on the kit), single
// events, and the programmed-car lab, whose moves the PC times itself.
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
    SetMenuView(false, false);
    PanelHorizontal->Show();
    ToolBarCmd->Hide();
    PanelVertical->Hide();

    const enZTrikContext active = moduloAtivo;
    RctLabOut->SetColor(COLOR_LAB_IDLE);
    RctLabOut->SetEnabled(true);
    RctLabPlayLoop->SetColor(COLOR_LAB_IDLE);
    RctLabPlayLoop->SetText(ZTexts::LoopOff);
    RctLabPlayLoop->SetEnabled(active != ZTRIK_LABPROG);
    RctLabPlayOnce->SetColor(COLOR_LAB_IDLE);
    RctLabPlayOnce->SetText(ZTexts::Play);
    RctLabPlayOnce->SetEnabled(true);

    ShowLabFileEditor(false);
    for (TControl *panel : {LytEvtBuzSettings, LytEvtLedSettings, LytEvtProGCarSettings})
        panel->Hide();

    // The kit learns the activity now, whatever the link says; the sends go
    // out from the sending thread.
    FContext = active;
    FLoop->Post([this, active] {
        SendKitByte(*UDPSrv, KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, active);
        if (active == ZTRIK_LABPROG)
            SendKitByte(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_MANUAL);
    });
}

void TFMain::RctLabPlayOnceClick()
{
    if (!RctLabPlayOnce->Enabled())
        return;
    if (!SendCmd) {
        ShowMessage(ZTexts::ConecteSe);
        return;
    }
    if (moduloAtivo == ZTRIK_LABPROG) {
        FlagPlayAll = true;
        EnableProgCarControls(false);
        const std::uint64_t serial = FProgCarSerial.load();
        FLoop->Post([this, serial] {
            PlayProgCarFile(serial);
            RunOnUiQueued([this] { EnableProgCarControls(true); });
        });
        return;
    }
    if (const auto lab = Lab())
        lab->PlayOnce();
}

void TFMain::RctLabPlayLoopClick()
{
    if (!RctLabPlayLoop->Enabled())
        return;
    if (const auto lab = Lab())
        lab->PlayLoop();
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
    if (!SendCmd) {
        ShowMessage(ZTexts::ConecteSe);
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
    if (LabType == ZTRIK_LABPROG) {
        const std::uint64_t serial = FProgCarSerial.load();
        FLoop->Post([this, move, moveTime, serial] { PlayProgCarMove(move, moveTime, serial); });
        return;
    }
    // The record and the run mode go out from the sending thread, paced
    // like every other datagram (between two passes of a run under way).
    if (const auto lab = Lab())
        FLoop->Post([lab, event] { lab->PlayEvent(event); });
}

void TFMain::SendLabEvents(std::uint32_t *tEvt)
{
    *tEvt = 0;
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
        // A stop, a leave or the link going down ends the list at once:
        // every record costs the kit's pacing, and a long file must not
        // hold back the stop that follows.
        const auto lab = Lab();
        const enZTrikContext active = LabType;
        const auto goesOn = [&] {
            return SendCmd && lab && lab->Mode() != ZLAB_MODE_STOP && moduloAtivo == active
                   && !FLoop->StopRequested();
        };
        std::vector<std::uint32_t> times;
        for (query->First(); !query->Eof() && goesOn(); query->Next()) {
            ReadEventRow(*query, LabType, event, unused, unusedTime);
            SendKitPacket(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_EVENT, event.ToBytes());
            *tEvt += event.time;
            times.push_back(event.time);
        }
        // The list follows the kit through the events it was sent.
        RunOnUiQueued([this, times = std::move(times)]() mutable { StartRunProgress(std::move(times)); });
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
}

void TFMain::ShowLabPlayState(bool state)
{
    // The end of a single run is decided here, on the sending thread: the
    // stop is flagged at once; the buttons follow on the UI thread.
    const auto lab = Lab();
    if (!state) {
        if (lab)
            lab->SetMode(ZLAB_MODE_STOP);
        FUpdateLabMode = true;
        Wake();
    }
    if (lab)
        lab->SetLabMode(state);
    if (!OnUiThread()) {
        RunOnUiQueued([this] { ShowLabButtons(); });
        return;
    }
    ShowLabButtons();
    if (state)
        ThESPCtlAction(true);
}

void TFMain::ShowLabLoopState(bool state)
{
    Q_UNUSED(state) // the buttons show the player's state when they are drawn
    if (OnUiThread())
        ShowLabButtons();
    else
        RunOnUiQueued([this] { ShowLabButtons(); });
}

void TFMain::ShowLabButtons()
{
    // The player's state now, not the one of the call that asked: a queued
    // update that arrives after a newer click must not undo it, nor reach
    // the programmed-car lab's buttons.
    if (!IsLabActivity(moduloAtivo))
        return;
    const auto lab = Lab();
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
                        static_cast<TControl *>(RctLabOut), static_cast<TControl *>(BtEvtAdd)})
        c->SetEnabled(enable);
    LVEvents->SetEnabled(enable);
    RctLabPlayOnce->SetColor(enable ? COLOR_LAB_IDLE : COLOR_LAB_ACTIVE);
}

void TFMain::PlayProgCarFile(std::uint64_t serial)
{
    try {
        if (FDatabase) {
            const std::unique_ptr<TFDQuery> query = FDatabase->getFDQuery();
            if (query) {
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
                    if (!PlayProgCarMove(move, moveTime, serial))
                        break;
                }
            }
        }
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    }
    RunOnUiQueued([this] { LVEvents->SetPlaying(-1); });
    FlagPlayAll = false;
}

bool TFMain::PlayProgCarMove(const TPackCar &move, std::uint8_t moveTime, std::uint64_t serial)
{
    const auto calledOff = [&] { return FProgCarSerial.load() != serial; };
    if (calledOff())
        return false;
    FpktCar.setCommand(move.command());
    FpktCar.setSpeed(move.speed());
    FpktCar.setCurve(move.curve());
    ProgCarTime = moveTime;
    const auto beforeSend = std::chrono::steady_clock::now();
    const std::uint64_t sentBefore = UDPSrv->Sent.load();
    SendCarSettingsFor(ZTRIK_LABPROG);
    // Counted from the end of the drive command's send pause, as the pause
    // was meant to end: a pause that overslept must not lengthen the move.
    // The thread sleeps until then (or until the run is called off).
    const bool sent = UDPSrv->Sent.load() != sentBefore;
    const auto start = sent ? beforeSend + KIT_SEND_PAUSE : std::chrono::steady_clock::now();
    const auto end = start + PROG_CAR_UNIT * moveTime;
    {
        std::unique_lock lock(FProgCarLock);
        FProgCarWake.wait_until(lock, end, calledOff);
    }
    cpu_time_used = std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                    / std::chrono::duration<double>(PROG_CAR_UNIT);
    cpu_time_used = 0;
    if (calledOff())
        return false; // the leave's stop follows at once
    FpktCar.setCommand(CAR_DRIVE_PARADO);
    SendCarSettingsFor(ZTRIK_LABPROG);
    return true;
}

void TFMain::CancelProgCar()
{
    {
        std::lock_guard lock(FProgCarLock);
        FProgCarSerial.fetch_add(1);
    }
    FProgCarWake.notify_all();
}

void TFMain::StopProgCar()
{
    CancelProgCar();
    FLoop->Post([this] {
        FpktCar.setCommand(CAR_DRIVE_PARADO);
        FillCarSettings(ZTRIK_LABPROG);
        SendKitPacket(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, FpktCar.ToBytes());
    });
}
