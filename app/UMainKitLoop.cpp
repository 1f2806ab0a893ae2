// TFMain, the kit control loop: starting and stopping it, its pass (the
// activity select, then the car's or the lab's work) and the three sends.
// The passes and every send run on the loop's sending thread; the UI thread
// only changes state, sets the pending-update flags and wakes the loop.

#include "UMainPrivate.h"

#include <QThread>

void TFMain::CreateControlLoop()
{
    TKitControlLoop::THooks hooks;
    hooks.pass = [this](std::uint32_t generation, bool flushing) {
        return ThESPCtlPass(generation, flushing);
    };
    hooks.pendingToSend = [this] { return SendCmd && AnyPendingUpdate(); };
    hooks.ended = [this](std::uint32_t generation) {
        RunOnUiQueued([this, generation] { ThESPCtlTerminate(generation); });
    };
    FLoop = std::make_unique<TKitControlLoop>(std::move(hooks));
}

void TFMain::Wake()
{
    if (FLoop)
        FLoop->Wake();
}

bool TFMain::AnyPendingUpdate() const
{
    return FUpdateCarMode || FUpdateCarSettings || FUpdateLabMode;
}

void TFMain::ThESPCtlAction(bool start)
{
    if (start) {
        ThESPCtlRun = true;
        const std::uint32_t generation = FLoop->Start();
        qCDebug(lcApp) << "control loop started, generation" << generation;
        return;
    }
    if (!FLoop->Running() || !ThESPCtlRun)
        return;
    StopControlLoop({});
}

void TFMain::StopControlLoop(std::function<void()> finalSends)
{
    // The passes that flush the last changes work for the activity that is
    // active now, although the page may change at once.
    FStopActivity = moduloAtivo.load();
    ThESPCtlRun = false;
    FLoop->Stop(std::move(finalSends));
}

void TFMain::ThESPCtlTerminate(std::uint32_t generation)
{
    // An old run's end must not stop a newer one.
    if (generation == FLoop->Generation())
        ThESPCtlRun = false;
    emit LoopEnded(generation);
}

TKitControlLoop::TPassResult TFMain::ThESPCtlPass(std::uint32_t generation, bool flushing)
{
    const std::uint64_t sentBefore = UDPSrv->Sent.load();
    const enZTrikContext active = flushing ? FStopActivity.load() : moduloAtivo.load();
    if (FContext != active && SendCmd) {
        SendKitByte(*UDPSrv, KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, active);
        FContext = active;
    }
    UpdateModulo(generation, active);

    TKitControlLoop::TPassResult result;
    result.sent = UDPSrv->Sent.load() != sentBefore;
    // A timed lab run needs its timer looked at often.
    const auto lab = Lab();
    const bool timedRun = IsLabActivity(active) && lab && lab->Mode() != ZLAB_MODE_STOP;
    result.idleWait = LOOP_IDLE_WAIT;
    if (timedRun) {
        // Woken when the run's end is due, not up to a timer step later
        // (at least 1 ms, so a due end never spins the thread).
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            std::min<TLabClock::duration>(lab->TimeToRunEnd(TLabClock::now()), LOOP_LAB_TIMER_WAIT));
        result.idleWait = std::max(left, std::chrono::milliseconds(1));
    }
    return result;
}

void TFMain::UpdateModulo(std::uint32_t generation, enZTrikContext active)
{
    if (IsCarActivity(active)) {
        const bool sync = FUpdateCarMode;
        FCar->Update(sync);
        StopIfSwitchedOff(active);
        if (sync)
            SendCarMode(FCar->FMode);
        if (FUpdateCarSettings)
            SendCarSettingsFor(active);
    } else if (IsLabActivity(active)) {
        const auto lab = Lab();
        if (FUpdateLabMode) {
            SendLabMode(lab->Mode());
            // The run ends after this pass, sent or not (the link may be
            // down): a flag left set would end the next run at its start.
            // A kit that did not hear the stop is told by the player's
            // update below or by the leave.
            FUpdateLabMode = false;
            FLoop->EndAfterPass(generation);
        }
        lab->Update();
    }
}

void TFMain::StopIfSwitchedOff(enZTrikContext active)
{
    // The programmed-car lab drives without the start switch.
    if (active == ZTRIK_LABPROG || SwCarStart->IsChecked())
        return;
    if (FpktCar.command() == CAR_DRIVE_PARADO)
        return;
    FpktCar.setCommand(CAR_DRIVE_PARADO);
    last_command = CAR_DRIVE_PARADO;
    FUpdateCarSettings = true;
}

void TFMain::SendCarMode(TCarTaskMode mode)
{
    if (!SendCmd)
        return;
    SendCarModeNow(mode);
}

void TFMain::SendCarModeNow(TCarTaskMode mode)
{
    // Cleared before the send: a change made meanwhile is sent next pass.
    FUpdateCarMode = false;
    if (mode == ZCAR_MODE_OFF) {
        // Once per leave: the pass under way may already have reported the
        // car's exit.
        if (FCarOffSentInLeave.exchange(true))
            return;
        SendKitByte(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1);
    } else {
        FCarOffSentInLeave = false;
        SendKitByte(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_MODE, mode);
    }
}

void TFMain::FillCarSettings(enZTrikContext active)
{
    switch (active) {
    case ZTRIK_LABMOTOR:
        FpktCar.setSpeed(static_cast<std::uint16_t>(TrackBarVel->IntValue()));
        break;
    case ZTRIK_LABPROG:
        break; // the playback has set speed and curve
    default:
        FpktCar.setSpeed(static_cast<std::uint16_t>(TrackBarSpeed->IntValue()));
        FpktCar.setCurve(static_cast<std::uint16_t>(TrackBarCurve->IntValue()));
        break;
    }
}

void TFMain::SendCarSettings()
{
    SendCarSettingsFor(moduloAtivo);
}

void TFMain::SendCarSettingsFor(enZTrikContext active)
{
    const bool link = EspState == ESP_IS_CONNECTED && SendCmd;
    // Cleared before the values are read: a change made from here on is
    // flagged again and goes out on the next pass.
    if (link)
        FUpdateCarSettings = false;
    FillCarSettings(active);
    if (link)
        SendKitPacket(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, FpktCar.ToBytes());
}

void TFMain::SendLeaveDatagrams(enZTrikContext left, const std::shared_ptr<TLabs> &lab)
{
    // A lab run the kit was told of stops first (a loop would go on for good).
    if (lab && lab->TakeKitStop())
        SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP);
    SendCarModeNow(ZCAR_MODE_OFF);
    FpktCar.setCommand(CAR_DRIVE_PARADO);
    FUpdateCarSettings = false;
    FillCarSettings(left);
    SendKitPacket(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, FpktCar.ToBytes());
}

void TFMain::SendLabMode(TLabTaskMode mode)
{
    if (!SendCmd)
        return;
    if (mode == ZLAB_MODE_STOP)
        SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP);
    else
        SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_MODE, mode);
    if (const auto lab = Lab())
        lab->SetMode(mode);
    FUpdateLabMode = false;
}

bool TFMain::WaitSendsDone(int limitMs)
{
    return FLoop->WaitIdle(std::chrono::milliseconds(limitMs));
}
