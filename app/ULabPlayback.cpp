/*
 * Every public entry point wraps its mutation in Change, which compares the derived button
 * availability before and after and emits only what moved. For LED and buzzer runs, a single-shot
 * timer steps the playing row through the event times, re-armed by StepProgress until the run
 * ends.
 */
#include "ULabPlayback.h"

#include <algorithm>

TLabPlayback::TLabPlayback(QObject *parent) : QObject(parent)
{
    FRunTimer.setSingleShot(true);
    FRunTimer.setTimerType(Qt::PreciseTimer);
    connect(&FRunTimer, &QTimer::timeout, this, &TLabPlayback::StepProgress);
}

bool TLabPlayback::PlayAvailable() const
{
    return FState != ProgCarRun && !FRecording;
}

bool TLabPlayback::LoopAvailable() const
{
    return FLoopAllowed && FState == Idle;
}

TLabPlayback::TAvailability TLabPlayback::Availability() const
{
    return {PlayAvailable(), LoopAvailable(), ExitAvailable(), EditLocked()};
}

template <typename F> void TLabPlayback::Change(F change)
{
    // Snapshots taken around the change let the nested setters emit their own signals while the
    // aggregate signals fire at most once per call.
    const TAvailability before = Availability();
    change();
    const TAvailability after = Availability();
    if (after != before)
        emit availabilityChanged();
    if (after.locked != before.locked)
        emit editLockedChanged();
}

void TLabPlayback::SetState(TRunState state)
{
    if (state == FState)
        return;
    FState = state;
    emit stateChanged();
}

void TLabPlayback::SetLoop(bool loop)
{
    if (loop == FLoop)
        return;
    FLoop = loop;
    emit loopChanged();
}

void TLabPlayback::Enter(bool loopAllowed)
{
    StopProgress();
    Change([&] {
        SetState(Idle);
        SetLoop(false);
        if (loopAllowed != FLoopAllowed) {
            FLoopAllowed = loopAllowed;
            emit loopAllowedChanged();
        }
    });
}

void TLabPlayback::Leave()
{
    StopProgress();
    Change([&] {
        SetState(Idle);
        SetLoop(false);
    });
}

void TLabPlayback::SetRecording(bool recording)
{
    if (recording == FRecording)
        return;
    Change([&] { FRecording = recording; });
    emit recordingChanged();
}

void TLabPlayback::FollowPlayer(bool playing, bool loop)
{
    // A programmed run is the PC's own: the kit's player has no say in it.
    if (FState == ProgCarRun)
        return;
    Change([&] {
        SetLoop(loop);
        if (!playing)
            SetState(Idle);
        else if (FState == Idle)
            SetState(loop ? PlayingLoop : PlayingOnce); // the kind of run is fixed at its start
    });
    // A stopped player also ends the row stepping; a still-playing one keeps its timer going.
    if (!playing)
        StopProgress();
}

void TLabPlayback::ProgCarRunStarted()
{
    // Only an idle page may begin a programmed run; a kit run or a programmed run already under
    // way leaves the state as it is.
    if (FState != Idle)
        return;
    Change([&] { SetState(ProgCarRun); });
}

void TLabPlayback::ProgCarRunEnded()
{
    if (FState != ProgCarRun)
        return;
    StopProgress();
    Change([&] { SetState(Idle); });
}

void TLabPlayback::StartProgress(std::vector<std::uint32_t> times)
{
    FRunTimes = std::move(times);
    // Starting from -1 makes the first step land on row 0.
    FRunStep = -1;
    // A run with no time to it has no event to follow (and a loop of them
    // must not spin the timer).
    if (std::all_of(FRunTimes.begin(), FRunTimes.end(), [](std::uint32_t t) { return t == 0; }))
        FRunTimes.clear();
    // The first step runs at once: row 0 is shown and the timer is armed for its length.
    StepProgress();
}

void TLabPlayback::StepProgress()
{
    // The times may come after the run they belong to has stopped.
    const bool last = FRunStep + 1 >= int(FRunTimes.size());
    // With three times on a single pass, rows 0, 1 and 2 play; when row 2's timer fires, last is
    // true and the row clears. In a loop it wraps instead, since (2+1)%3 = 0.
    if (!KitPlaying() || FRunTimes.empty() || (last && FState != PlayingLoop)) {
        StopProgress();
        return;
    }
    FRunStep = (FRunStep + 1) % int(FRunTimes.size());
    SetPlayingRow(FRunStep);
    // The delay is this event's own length, so the row moves on when the kit should be finishing
    // it.
    FRunTimer.start(int(FRunTimes.at(std::size_t(FRunStep))));
}

void TLabPlayback::StopProgress()
{
    FRunTimer.stop();
    FRunTimes.clear();
    FRunStep = -1;
    SetPlayingRow(-1);
}

void TLabPlayback::SetPlayingRow(int row)
{
    if (row == FPlayingRow)
        return;
    FPlayingRow = row;
    emit playingRowChanged();
}
