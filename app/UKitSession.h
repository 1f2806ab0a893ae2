#pragma once

// TKitSession: everything that goes to the kit and when. It owns the kit
// endpoint, the car controller, the lab player, the drive payload and the
// one sending thread (TKitControlLoop: every send paces it 100 ms), and
// keeps what is still to be sent (car mode, drive packet, servo pair, lab
// mode, lab records) as its own state. The form calls its API on the UI
// thread, which only changes that state and wakes the sending thread; what
// the sending thread has to tell the form comes back by signals, queued to
// the UI thread.
//
// Leave is the one way out of an activity (the back action, "Sair", Escape,
// a page change, focus loss, the window's close, a quit signal): it calls
// off a programmed run, and stops whatever runs on the kit after the last
// pass: the lab stop when the kit may be playing a lab run, car off, a stop.
//
// What the passes know of the window (the activity open, the start switch,
// the movement held, the sliders) is the session's own copy, TDriveInputs,
// which the UI thread hands over whenever it changes (SetDriveInputs); the
// passes never read the window. The lab file's records come through TInputs,
// given once before the session is used.
//
// In the programmed-car lab the car is also driven by hand while a drive is
// recorded there (DriveInLab): the passes then drive it as in the car pages,
// with the drive pad's speed and curve, and DriveSent tells the window each
// drive command as it went out, with the time it went out.

#include "UDriveInputs.h"
#include "UKitControlLoop.h"

#include "KitEndpoint.h"
#include "UCar.h"
#include "ULabs.h"
#include "ZTrikLib.h"

#include <QMetaType>
#include <QObject>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QHostAddress;

// One unit of a programmed-car move's time: a hundred-thousandth of a day.
inline constexpr std::chrono::microseconds PROG_CAR_UNIT{864000};
// The sending thread's idle waits.
inline constexpr std::chrono::milliseconds LOOP_IDLE_WAIT{1000};    // safety net of an idle wait
inline constexpr std::chrono::milliseconds LOOP_LAB_TIMER_WAIT{10}; // while a lab run is timed
inline constexpr std::chrono::microseconds LOOP_DUE_WAIT{200};      // a timed run's end is due

// The activities the car controller works for, and those the lab player
// works for.
bool IsCarActivity(enZTrikContext context);
bool IsLabActivity(enZTrikContext context);

Q_DECLARE_METATYPE(std::chrono::steady_clock::time_point)

class TKitSession : public QObject
{
    Q_OBJECT

public:
    // Called with each record in turn; false: stop reading.
    using TEachLabEvent = std::function<bool(const TLabEvent &event)>;
    using TEachMove = std::function<bool(const TPackCar &move, std::uint8_t moveTime)>;
    // What the sending thread reads of the open lab file (on its own
    // thread, with a database connection of its own).
    struct TInputs {
        // The open file's records of a lab, in order.
        std::function<void(enZTrikContext lab, const TEachLabEvent &each)> labEvents;
        std::function<void(const TEachMove &each)> progCarMoves;
    };

    explicit TKitSession(QObject *parent = nullptr);
    // Calls off a programmed run, ends the run after its pass, sends what is
    // still queued and joins the sending thread.
    ~TKitSession() override;
    void SetInputs(TInputs inputs) { FInputs = std::move(inputs); }
    // The window as it is now (UI thread): the session keeps a copy and
    // wakes the sending thread when it differs from the last one.
    void SetDriveInputs(const TDriveInputs &inputs);
    // The session's copy, as the passes read it.
    TDriveInputs DriveInputs() const;

    // ---- The endpoint and the link.
    bool OpenEndpoint(const TKitSettings &settings, const QHostAddress &address, QString *error);
    bool EndpointOpen() const;
    // The link to the kit is up: passes may send.
    void SetLinkUp(bool up);
    bool LinkUp() const { return FLinkUp; }

    // ---- Activities.
    // A lab page opens: a fresh lab player.
    void NewLabPlayer();
    // The lab's events page: the kit learns the activity now, link or not
    // (the programmed-car lab puts the car in manual mode too).
    void AnnounceLab(enZTrikContext lab);
    // The way out of the activity `active` (see above).
    void Leave(enZTrikContext active);
    // Waits, at most limit, until the sends asked for so far have gone out.
    bool WaitSendsDone(std::chrono::milliseconds limit);

    // ---- The car.
    // The start switch: on drives in manual mode, moving with firstMove
    // (off: car off, then a stop); the run of passes starts or stops with it.
    void SwitchCar(bool on, std::uint8_t firstMove);
    void SetCarMode(TCarTaskMode mode);
    void SetServoPair(std::uint32_t arm, std::uint32_t gripper);
    // Speed or curve changed: the drive datagram goes out again.
    void DriveValuesChanged();
    // The motor lab's direction and speed.
    void SetMotorDirection(bool reverse);
    void SetMotorSpeed(std::uint16_t speed);
    // Something a pass reads has changed (a key, the pad).
    void Wake();
    // The run of passes, without the start switch's sends.
    void StartRun();
    void StopRun();
    bool RunOn() const { return FRunOn; }

    // ---- Labs.
    void PlayOnce();
    void PlayLoop();
    // A single event: its record and the run mode, paced like every send.
    void PlayEvent(const TLabEvent &event);

    // ---- The programmed car (its moves are timed here, on the sending thread).
    // The open file's moves, one after another; ProgCarRunEnded follows.
    void PlayProgCarFile();
    void PlayProgCarMove(const TPackCar &move, std::uint8_t moveTime);
    // Calls off a programmed run or move in progress: it sends nothing more.
    void CancelProgCar();
    // Calls it off and sends the car a stop, whatever the link will say.
    void StopProgCar();
    bool ProgCarRunning() const { return FProgCarRunning; }

    // ---- Driving by hand in the programmed-car lab (a drive being recorded).
    // On: the run of passes drives the car from the pad and the keys. Off:
    // the run ends and the car gets a stop after its last pass, whatever the
    // link will say by then. A leave ends it too (its own stop).
    void DriveInLab(bool on);
    bool DrivingInLab() const { return FLabDrive; }

    // ---- Read-only views.
    TCar &Car() const { return *FCar; }
    std::shared_ptr<TLabs> Lab() const;
    bool LoopRunning() const { return FLoop->Running(); } // the latest run is queued or running
    std::uint64_t PassCount() const { return FLoop->PassCount(); }
    TKitControlLoop &ControlLoop() const { return *FLoop; }

signals:
    // The run of passes of this generation has ended.
    void RunEnded(quint32 generation);
    // The lab player's run or loop state changed.
    void LabStateChanged();
    // A programmed run (a file) has ended.
    void ProgCarRunEnded();
    // A drive datagram went out (sending thread) at `at`, taken as it was
    // sent, while the car is driven by hand in the lab (DriveInLab).
    void DriveSent(quint8 command, quint16 speed, quint16 curve, std::chrono::steady_clock::time_point at);

private:
    friend class TKitSessionProbe; // tests

    class TEndpoint;
    TKitControlLoop::TPassResult Pass(std::uint32_t generation, bool flushing);
    void UpdateActivity(std::uint32_t generation, enZTrikContext active);
    // The car controller's drive step: the movement wanted now, then the
    // drive command that follows from it.
    void ManualDriveStep(enZTrikContext active);
    std::uint8_t MoveWanted(enZTrikContext active);
    void DriveWith(enZTrikContext active, std::uint8_t move);
    void RunEndedHere(std::uint32_t generation);
    bool AnyPendingUpdate() const;
    void StopIfSwitchedOff(enZTrikContext active);
    void SendCarMode(TCarTaskMode mode);
    void SendCarModeNow(TCarTaskMode mode);
    void FillCarSettings(enZTrikContext active);
    void SendCarSettingsFor(enZTrikContext active);
    // Sends the drive payload as it stands and tells the window it went out.
    void SendDrive();
    void SendLabMode(TLabTaskMode mode);
    void SendLabEvents(std::uint32_t *total);
    void LabPlayState(bool playing);
    void SendLeaveDatagrams(enZTrikContext left, const std::shared_ptr<TLabs> &lab);
    bool PlayMove(const TPackCar &move, std::uint8_t moveTime, std::uint64_t serial);
    void PlayFile(std::uint64_t serial);
    bool OnOwnThread() const;

    TInputs FInputs;
    mutable std::mutex FDriveInputsLock; // the UI thread writes, the passes read
    TDriveInputs FDriveInputs;
    std::unique_ptr<TEndpoint> FEndpoint;
    std::unique_ptr<TCar> FCar;
    mutable std::mutex FLabLock; // FLab is replaced on the UI thread while a pass may hold it
    std::shared_ptr<TLabs> FLab;
    TPackCar FpktCar;
    std::atomic<bool> FLinkUp{false};
    std::atomic<bool> FRunOn{false};
    std::atomic<enZTrikContext> FContext{ZTRIK_RESERVED};      // the activity the kit was told of
    std::atomic<enZTrikContext> FStopActivity{ZTRIK_RESERVED}; // active when the run was stopped
    std::atomic<bool> FUpdateCarMode{false};
    std::atomic<bool> FUpdateCarSettings{false};
    std::atomic<bool> FUpdateLabMode{false};
    std::atomic<bool> FLabMotUpdate{false};
    std::atomic<bool> FLabMotReverse{false};
    std::atomic<bool> FLabDrive{false}; // the programmed-car lab's car is driven by hand
    std::atomic<std::uint8_t> FCommand{255};
    std::atomic<std::uint8_t> FLastCommand{255};
    // Car off has gone out since the current leave began (reset by a leave
    // and by any other car mode sent).
    std::atomic<bool> FCarOffSentInLeave{false};
    // Programmed-car runs: a serial number that calling off bumps, and the
    // wait of a move, woken when it is called off.
    std::atomic<bool> FProgCarRunning{false};
    std::atomic<std::uint64_t> FProgCarSerial{0};
    std::mutex FProgCarLock;
    std::condition_variable FProgCarWake;
    // Last: destroyed first, while everything its passes use still exists.
    std::unique_ptr<TKitControlLoop> FLoop;
};
