// TKitSession: the kit's sending side. The UI thread changes the pending
// state and wakes the sending thread; the passes and every send run there.

#include "UKitSession.h"

#include <QHostAddress>
#include <QThread>

#include <algorithm>

bool IsCarActivity(enZTrikContext context)
{
    switch (context) {
    case ZTRIK_EXPLORADOR:
    case ZTRIK_INTELIGENTE:
    case ZTRIK_SENSECAR:
    case ZTRIK_LABMOTOR:
    case ZTRIK_LABPROG:
        return true;
    default:
        return false;
    }
}

bool IsLabActivity(enZTrikContext context)
{
    return context == ZTRIK_LABBUZZER || context == ZTRIK_LABLED;
}

// The kit endpoint: the UDP socket, counting the datagrams that went out so
// a pass knows whether it sent anything.
class TKitSession::TEndpoint final : public TKitEndpoint
{
public:
    bool SendDatagram(const std::uint8_t *data, std::size_t size) override
    {
        const bool ok = Udp.SendDatagram(data, size);
        if (ok)
            Sent.fetch_add(1);
        return ok;
    }

    TUdpKitEndpoint Udp;
    std::atomic<std::uint64_t> Sent{0};
};

TKitSession::TKitSession(QObject *parent)
    : QObject(parent), FEndpoint(std::make_unique<TEndpoint>())
{
    FCar = std::make_unique<TCar>(
        *FEndpoint, ZCAR_TYPE_2_WHEEL, [this](TCarTaskMode mode) { SendCarMode(mode); },
        [this](bool) { ManualDriveStep(DriveInputs().activity); });
    NewLabPlayer();
    TKitControlLoop::THooks hooks;
    hooks.pass = [this](std::uint32_t generation, bool flushing) { return Pass(generation, flushing); };
    hooks.pendingToSend = [this] { return FLinkUp && AnyPendingUpdate(); };
    hooks.ended = [this](std::uint32_t generation) {
        QMetaObject::invokeMethod(this, [this, generation] { RunEndedHere(generation); },
                                  Qt::QueuedConnection);
    };
    FLoop = std::make_unique<TKitControlLoop>(std::move(hooks));
}

TKitSession::~TKitSession()
{
    FRunOn = false;
    CancelProgCar();
    FLoop->Shutdown();
    FLoop.reset();
}

bool TKitSession::OnOwnThread() const
{
    return QThread::currentThread() == thread();
}

// ---------------------------------------------------------------------------
// The endpoint and the link

bool TKitSession::OpenEndpoint(const TKitSettings &settings, const QHostAddress &address, QString *error)
{
    return FEndpoint->Udp.open(settings, address, error);
}

bool TKitSession::EndpointOpen() const
{
    return FEndpoint->Udp.isOpen();
}

void TKitSession::SetDriveInputs(const TDriveInputs &inputs)
{
    {
        std::lock_guard lock(FDriveInputsLock);
        if (FDriveInputs == inputs)
            return;
        FDriveInputs = inputs;
    }
    Wake();
}

TDriveInputs TKitSession::DriveInputs() const
{
    std::lock_guard lock(FDriveInputsLock);
    return FDriveInputs;
}

void TKitSession::SetLinkUp(bool up)
{
    FLinkUp = up;
    Wake();
}

std::shared_ptr<TLabs> TKitSession::Lab() const
{
    std::lock_guard lock(FLabLock);
    return FLab;
}

// ---------------------------------------------------------------------------
// Activities

void TKitSession::NewLabPlayer()
{
    auto lab = std::make_shared<TLabs>(
        *FEndpoint, [this](std::uint32_t *total) { SendLabEvents(total); },
        [this](bool playing) { LabPlayState(playing); },
        [this](bool) {
            // The form shows the player's state when it draws the buttons.
            emit LabStateChanged();
        });
    std::lock_guard lock(FLabLock);
    FLab = std::move(lab);
}

void TKitSession::AnnounceLab(enZTrikContext lab)
{
    FContext = lab;
    FLoop->Post([this, lab] {
        SendKitByte(*FEndpoint, KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, lab);
        if (lab == ZTRIK_LABPROG)
            SendKitByte(*FEndpoint, KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_MANUAL);
    });
}

void TKitSession::Leave(enZTrikContext active)
{
    // A programmed run sends nothing more: the leave's stop is the last word.
    CancelProgCar();
    FLabDrive = false;
    const std::shared_ptr<TLabs> lab = IsLabActivity(active) ? Lab() : nullptr;
    FCarOffSentInLeave = false;
    if (IsCarActivity(active)) {
        FCar->Exit();
        Wake();
    } else if (lab) {
        lab->Exit(); // a list being sent ends at its next record
    }
    // The lab stop, car off and a stop go out from the sending thread after
    // the run's last pass (in that order), so the UI never waits for the
    // kit's pacing.
    if (FLinkUp) {
        // The passes that flush the last changes work for the activity left.
        FStopActivity = active;
        FRunOn = false;
        FLoop->Stop([this, active, lab] { SendLeaveDatagrams(active, lab); });
    } else {
        StopRun();
    }
}

bool TKitSession::WaitSendsDone(std::chrono::milliseconds limit)
{
    return FLoop->WaitIdle(limit);
}

// ---------------------------------------------------------------------------
// The car

void TKitSession::SwitchCar(bool on, std::uint8_t firstMove)
{
    FCar->FMode = on ? ZCAR_MODE_MANUAL : ZCAR_MODE_OFF;
    // The drive datagram that follows the car-off is a stop, never a movement.
    FpktCar.setCommand(on ? firstMove : std::uint8_t(CAR_DRIVE_PARADO));
    FUpdateCarMode = true;
    FUpdateCarSettings = true;
    Wake();
    if (on)
        StartRun();
    else
        StopRun();
}

void TKitSession::SetCarMode(TCarTaskMode mode)
{
    FCar->FMode = mode;
    Wake();
}

void TKitSession::SetServoPair(std::uint32_t arm, std::uint32_t gripper)
{
    FCar->UpdateServo(arm, gripper);
    Wake();
}

void TKitSession::DriveValuesChanged()
{
    FUpdateCarSettings = true;
    Wake();
}

void TKitSession::SetMotorDirection(bool reverse)
{
    FLabMotReverse = reverse;
    FLabMotUpdate = true;
    Wake();
}

void TKitSession::SetMotorSpeed(std::uint16_t speed)
{
    FpktCar.setSpeed(speed);
    FLabMotUpdate = true;
    Wake();
}

void TKitSession::Wake()
{
    if (FLoop)
        FLoop->Wake();
}

void TKitSession::StartRun()
{
    FRunOn = true;
    FLoop->Start();
}

void TKitSession::StopRun()
{
    if (!FLoop->Running() || !FRunOn)
        return;
    FStopActivity = DriveInputs().activity;
    FRunOn = false;
    FLoop->Stop();
}

void TKitSession::RunEndedHere(std::uint32_t generation)
{
    // An old run's end must not stop a newer one.
    if (generation == FLoop->Generation())
        FRunOn = false;
    emit RunEnded(generation);
}

// ---------------------------------------------------------------------------
// Labs

void TKitSession::PlayOnce()
{
    if (const auto lab = Lab())
        lab->PlayOnce();
}

void TKitSession::PlayLoop()
{
    if (const auto lab = Lab())
        lab->PlayLoop();
}

void TKitSession::PlayEvent(const TLabEvent &event)
{
    if (const auto lab = Lab())
        FLoop->Post([lab, event] { lab->PlayEvent(event); });
}

void TKitSession::LabPlayState(bool playing)
{
    // The end of a single run is decided on the sending thread: the stop is
    // flagged at once; the form's buttons follow on the UI thread.
    const auto lab = Lab();
    if (!playing) {
        if (lab)
            lab->SetMode(ZLAB_MODE_STOP);
        FUpdateLabMode = true;
        Wake();
    }
    if (lab)
        lab->SetLabMode(playing);
    const bool here = OnOwnThread();
    emit LabStateChanged();
    if (here && playing)
        StartRun();
}

void TKitSession::SendLabEvents(std::uint32_t *total)
{
    *total = 0;
    if (!FInputs.labEvents)
        return;
    // A stop, a leave or the link going down ends the list at once: every
    // record costs the kit's pacing, and a long file must not hold back the
    // stop that follows.
    const auto lab = Lab();
    const enZTrikContext active = DriveInputs().activity;
    FInputs.labEvents(active, [&](const TLabEvent &event) {
        if (!(FLinkUp && lab && lab->Mode() != ZLAB_MODE_STOP && DriveInputs().activity == active
              && !FLoop->StopRequested()))
            return false;
        SendKitPacket(*FEndpoint, KIT_CH_LAB, KIT_CMD_LAB_EVENT, event.ToBytes());
        *total += event.time;
        return true;
    });
}

// ---------------------------------------------------------------------------
// The programmed car

void TKitSession::PlayProgCarFile()
{
    FProgCarRunning = true;
    const std::uint64_t serial = FProgCarSerial.load();
    FLoop->Post([this, serial] {
        PlayFile(serial);
        FProgCarRunning = false;
        emit ProgCarRunEnded();
    });
}

void TKitSession::PlayProgCarMove(const TPackCar &move, std::uint8_t moveTime)
{
    const std::uint64_t serial = FProgCarSerial.load();
    FLoop->Post([this, move, moveTime, serial] { PlayMove(move, moveTime, serial); });
}

void TKitSession::PlayFile(std::uint64_t serial)
{
    if (!FInputs.progCarMoves)
        return;
    FInputs.progCarMoves(
        [&](const TPackCar &move, std::uint8_t moveTime) { return PlayMove(move, moveTime, serial); });
}

bool TKitSession::PlayMove(const TPackCar &move, std::uint8_t moveTime, std::uint64_t serial)
{
    // The drive command, the wait of moveTime x PROG_CAR_UNIT counted from
    // the end of its send, the stop. False when the run was called off.
    const auto calledOff = [&] { return FProgCarSerial.load() != serial; };
    if (calledOff())
        return false;
    FpktCar.setCommand(move.command());
    FpktCar.setSpeed(move.speed());
    FpktCar.setCurve(move.curve());
    const auto beforeSend = std::chrono::steady_clock::now();
    const std::uint64_t sentBefore = FEndpoint->Sent.load();
    SendCarSettingsFor(ZTRIK_LABPROG);
    // Counted from the end of the drive command's send pause, as the pause
    // was meant to end: a pause that overslept must not lengthen the move.
    const bool sent = FEndpoint->Sent.load() != sentBefore;
    const auto start = sent ? beforeSend + KIT_SEND_PAUSE : std::chrono::steady_clock::now();
    const auto end = start + PROG_CAR_UNIT * moveTime;
    {
        std::unique_lock lock(FProgCarLock);
        FProgCarWake.wait_until(lock, end, calledOff);
    }
    if (calledOff())
        return false; // the leave's stop follows at once
    FpktCar.setCommand(CAR_DRIVE_PARADO);
    SendCarSettingsFor(ZTRIK_LABPROG);
    return true;
}

void TKitSession::CancelProgCar()
{
    {
        std::lock_guard lock(FProgCarLock);
        FProgCarSerial.fetch_add(1);
    }
    FProgCarWake.notify_all();
}

void TKitSession::StopProgCar()
{
    CancelProgCar();
    FLoop->Post([this] {
        FpktCar.setCommand(CAR_DRIVE_PARADO);
        FillCarSettings(ZTRIK_LABPROG);
        SendKitPacket(*FEndpoint, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, FpktCar.ToBytes());
    });
}

// ---------------------------------------------------------------------------
// Driving by hand in the programmed-car lab

void TKitSession::DriveInLab(bool on)
{
    if (on) {
        FLabDrive = true;
        FLastCommand = 255; // the first movement goes out whatever it is
        FUpdateCarSettings = true;
        StartRun();
        return;
    }
    if (!FLabDrive.exchange(false))
        return;
    // The stop follows the run's last pass, so no movement read before
    // this can go out after it; the link is judged now (losing it is one
    // reason to stop, and the stop is still worth a try).
    const bool link = FLinkUp;
    FStopActivity = ZTRIK_LABPROG;
    FRunOn = false;
    FLoop->Stop([this, link] {
        FpktCar.setCommand(CAR_DRIVE_PARADO);
        FUpdateCarSettings = false;
        if (link)
            SendDrive();
    });
}

// ---------------------------------------------------------------------------
// The pass (sending thread)

bool TKitSession::AnyPendingUpdate() const
{
    return FUpdateCarMode || FUpdateCarSettings || FUpdateLabMode;
}

TKitControlLoop::TPassResult TKitSession::Pass(std::uint32_t generation, bool flushing)
{
    const std::uint64_t sentBefore = FEndpoint->Sent.load();
    const enZTrikContext active = flushing ? FStopActivity.load() : DriveInputs().activity;
    if (FContext != active && FLinkUp) {
        SendKitByte(*FEndpoint, KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, active);
        FContext = active;
    }
    UpdateActivity(generation, active);

    TKitControlLoop::TPassResult result;
    result.sent = FEndpoint->Sent.load() != sentBefore;
    // A timed lab run needs its timer looked at often.
    const auto lab = Lab();
    const bool timedRun = IsLabActivity(active) && lab && lab->Mode() != ZLAB_MODE_STOP;
    result.idleWait = LOOP_IDLE_WAIT;
    if (timedRun) {
        // Woken when the run's end is due, to the clock's precision, not
        // up to a timer step later (at least LOOP_DUE_WAIT, so a due end
        // never spins the thread).
        const TLabClock::time_point now = TLabClock::now();
        const auto left = std::clamp<TLabClock::duration>(lab->TimeToRunEnd(now), LOOP_DUE_WAIT,
                                                          LOOP_LAB_TIMER_WAIT);
        result.idleWait = LOOP_LAB_TIMER_WAIT;
        result.wakeAt = now + left;
    }
    return result;
}

void TKitSession::UpdateActivity(std::uint32_t generation, enZTrikContext active)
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

void TKitSession::ManualDriveStep(enZTrikContext active)
{
    DriveWith(active, MoveWanted(active));
}

std::uint8_t TKitSession::MoveWanted(enZTrikContext active)
{
    if (active != ZTRIK_LABMOTOR)
        return DriveInputs().move;
    // The motor turns one way until its direction changes; a change is sent
    // once, even when it repeats the last command.
    if (FLabMotUpdate.exchange(false)) {
        FLastCommand = 255;
        return FLabMotReverse ? CAR_DRIVE_TRAS : CAR_DRIVE_FRENTE;
    }
    return FCommand;
}

void TKitSession::DriveWith(enZTrikContext active, std::uint8_t move)
{
    FCommand = move;
    if (move == FLastCommand && move != CAR_DRIVE_PARADO)
        return; // an unchanged movement is not sent again
    FpktCar.setCommand(move);
    // A programmed run sends its own moves; driven by hand, the lab's car
    // is sent its movement as in the car pages.
    if (active != ZTRIK_LABPROG || FLabDrive)
        FUpdateCarSettings = true;
    FLastCommand = move;
}

void TKitSession::StopIfSwitchedOff(enZTrikContext active)
{
    // A car switched off only ever gets the stop (the switch may go off
    // between reading the movement and sending it). The programmed-car lab
    // drives without the start switch: by hand only while DriveInLab is on.
    const bool driven = active == ZTRIK_LABPROG ? FLabDrive.load() : DriveInputs().carSwitchOn;
    if (driven)
        return;
    if (FpktCar.command() == CAR_DRIVE_PARADO)
        return;
    FpktCar.setCommand(CAR_DRIVE_PARADO);
    FLastCommand = CAR_DRIVE_PARADO;
    FUpdateCarSettings = true;
}

void TKitSession::SendCarMode(TCarTaskMode mode)
{
    if (FLinkUp)
        SendCarModeNow(mode);
}

void TKitSession::SendCarModeNow(TCarTaskMode mode)
{
    // Cleared before the send: a change made meanwhile is sent next pass.
    FUpdateCarMode = false;
    if (mode == ZCAR_MODE_OFF) {
        // Once per leave: the pass under way may already have reported the
        // car's exit.
        if (FCarOffSentInLeave.exchange(true))
            return;
        SendKitByte(*FEndpoint, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1);
    } else {
        FCarOffSentInLeave = false;
        SendKitByte(*FEndpoint, KIT_CH_CAR, KIT_CMD_CAR_MODE, mode);
    }
}

void TKitSession::FillCarSettings(enZTrikContext active)
{
    const TDriveInputs values = DriveInputs();
    switch (active) {
    case ZTRIK_LABMOTOR:
        FpktCar.setSpeed(values.motorSpeed);
        break;
    case ZTRIK_LABPROG:
        if (!FLabDrive)
            break; // the move has set speed and curve
        [[fallthrough]]; // driven by hand: the pad's
    default:
        FpktCar.setSpeed(values.speed);
        FpktCar.setCurve(values.curve);
        break;
    }
}

void TKitSession::SendCarSettingsFor(enZTrikContext active)
{
    const bool link = FLinkUp;
    // Cleared before the values are read: a change made from here on is
    // flagged again and goes out on the next pass.
    if (link)
        FUpdateCarSettings = false;
    FillCarSettings(active);
    if (link)
        SendDrive();
}

void TKitSession::SendDrive()
{
    const TPackCar drive = FpktCar;
    const auto at = std::chrono::steady_clock::now();
    // Only a drive recorded in the lab listens: the car pages' drives post nothing.
    if (SendKitPacket(*FEndpoint, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, drive.ToBytes()) && FLabDrive)
        emit DriveSent(quint8(drive.command()), drive.speed(), drive.curve(), at);
}

void TKitSession::SendLabMode(TLabTaskMode mode)
{
    if (!FLinkUp)
        return;
    if (mode == ZLAB_MODE_STOP)
        SendKitByte(*FEndpoint, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP);
    else
        SendKitByte(*FEndpoint, KIT_CH_LAB, KIT_CMD_LAB_MODE, mode);
    if (const auto lab = Lab())
        lab->SetMode(mode);
    FUpdateLabMode = false;
}

void TKitSession::SendLeaveDatagrams(enZTrikContext left, const std::shared_ptr<TLabs> &lab)
{
    // A lab run the kit was told of stops first (a loop would go on for good).
    if (lab && lab->TakeKitStop())
        SendKitByte(*FEndpoint, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP);
    SendCarModeNow(ZCAR_MODE_OFF);
    FpktCar.setCommand(CAR_DRIVE_PARADO);
    FUpdateCarSettings = false;
    FillCarSettings(left);
    SendKitPacket(*FEndpoint, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, FpktCar.ToBytes());
}
