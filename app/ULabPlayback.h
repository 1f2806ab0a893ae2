#pragma once

// TLabPlayback: the run side of a lab file's events page, as the page shows
// it. A run is one of: none (Idle), a single pass through the file or a loop
// (the LED and buzzer labs, played by the kit itself), or a programmed-car
// run (the PC drives every move in turn; it cannot be stopped early). The
// loop switch, whether a drive is being recorded, and the row of the event
// being played now complete it; what the buttons may do follows from these,
// and the page binds to it. PLAY works for a file without events too: its
// run ends at once.
//
// The form feeds it what the kit session says (the lab player's run state,
// a programmed run's end) and what it decides itself (a page entered or
// left, a recording). A run that ends while the kit link is down ends here
// as any other: the player says so when its time is up.
//
// The playing row of a LED or buzzer run is timed here: the kit plays the
// list by itself, so the row steps at each event's end (a single-shot timer
// on the UI thread), around again in a loop, until the run stops.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <vector>

class TLabPlayback : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TRunState state READ State NOTIFY stateChanged)
    // The loop switch: a run started now goes around until STOP.
    Q_PROPERTY(bool loop READ Loop NOTIFY loopChanged)
    // The open lab has a loop (not the programmed car).
    Q_PROPERTY(bool loopAllowed READ LoopAllowed NOTIFY loopAllowedChanged)
    // A drive is being recorded as moves (programmed-car lab).
    Q_PROPERTY(bool recording READ Recording NOTIFY recordingChanged)
    // The row of the event played now; -1: none.
    Q_PROPERTY(int playingRow READ PlayingRow NOTIFY playingRowChanged)
    // The kit plays a LED or buzzer run.
    Q_PROPERTY(bool kitPlaying READ KitPlaying NOTIFY stateChanged)
    // What may be done now.
    Q_PROPERTY(bool playAvailable READ PlayAvailable NOTIFY availabilityChanged)
    Q_PROPERTY(bool loopAvailable READ LoopAvailable NOTIFY availabilityChanged)
    Q_PROPERTY(bool exitAvailable READ ExitAvailable NOTIFY availabilityChanged)
    // The file's events and their settings cannot change now (a programmed
    // run or a recording).
    Q_PROPERTY(bool editLocked READ EditLocked NOTIFY availabilityChanged)

public:
    enum TRunState { Idle, PlayingOnce, PlayingLoop, ProgCarRun };
    Q_ENUM(TRunState)

    explicit TLabPlayback(QObject *parent = nullptr);

    TRunState State() const { return FState; }
    bool Loop() const { return FLoop; }
    bool LoopAllowed() const { return FLoopAllowed; }
    bool Recording() const { return FRecording; }
    int PlayingRow() const { return FPlayingRow; }
    bool KitPlaying() const { return FState == PlayingOnce || FState == PlayingLoop; }

    // PLAY/STOP: starts a run or stops the kit's run; never during a
    // programmed run or a recording.
    bool PlayAvailable() const;
    // The loop switch, between runs of a lab that has it.
    bool LoopAvailable() const;
    // "Sair": always but during a programmed run.
    bool ExitAvailable() const { return FState != ProgCarRun; }
    bool EditLocked() const { return FState == ProgCarRun || FRecording; }

    // ---- What the form tells it.
    // The events page is entered: nothing runs, the loop is off.
    void Enter(bool loopAllowed);
    // The page is left: whatever ran is called off by the leave.
    void Leave();
    void SetRecording(bool recording);
    // The lab player's run and loop state (the LED and buzzer labs).
    void FollowPlayer(bool playing, bool loop);
    // A programmed run starts, and its end.
    void ProgCarRunStarted();
    void ProgCarRunEnded();
    // The times (ms) of the events the kit was sent for the run under way,
    // in order: the playing row follows them.
    void StartProgress(std::vector<std::uint32_t> times);
    // The move of a programmed run being driven (-1: none).
    void SetPlayingRow(int row);

signals:
    void stateChanged();
    void loopChanged();
    void loopAllowedChanged();
    void recordingChanged();
    void playingRowChanged();
    void availabilityChanged();
    // The run-lock (editLocked) changed.
    void editLockedChanged();

private:
    struct TAvailability {
        bool play, loop, exit, locked;
        bool operator==(const TAvailability &) const = default;
    };
    TAvailability Availability() const;
    // Applies change, then tells what it changed of the derived state.
    template <typename F> void Change(F change);
    void SetState(TRunState state);
    void SetLoop(bool loop);
    void StepProgress();
    void StopProgress();

    TRunState FState = Idle;
    bool FLoop = false;
    bool FLoopAllowed = true;
    bool FRecording = false;
    int FPlayingRow = -1;
    std::vector<std::uint32_t> FRunTimes; // ms, the run's events in order
    int FRunStep = -1;                    // the event of FRunTimes played now
    QTimer FRunTimer;                     // the end of the event being played
};
