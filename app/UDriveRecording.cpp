/*
 * Wraps a TDriveRecorder with a timer-driven elapsed count and a move count, both mirrored into
 * properties that signal only on change. The calls go in order: Start, then DriveSent for each
 * command sent, then Stop.
 */
#include "UDriveRecording.h"

#include "UKitSession.h"

#include <algorithm>

TDriveRecording::TDriveRecording(QObject *parent)
    : QObject(parent), FRecorder(PROG_CAR_UNIT, PROG_CAR_MAX_UNITS)
{
    FTicker.setInterval(RECORDING_TICK);
    connect(&FTicker, &QTimer::timeout, this, &TDriveRecording::Tick);
}

void TDriveRecording::Start()
{
    // A second Start while recording is ignored, so the running clock and counts are not reset.
    if (FRecorder.Recording())
        return;
    FRecorder.Start();
    FStarted = TClock::now();
    SetElapsed(0);
    SetMoveCount(0);
    FTicker.start();
    emit recordingChanged();
}

std::vector<TRecordedMove> TDriveRecording::Stop(TClock::time_point now)
{
    if (!FRecorder.Recording())
        return {};
    FTicker.stop();
    // Clamped so that an end time before the start never reaches the recorder.
    std::vector<TRecordedMove> moves = FRecorder.Stop(std::max(now, FStarted));
    emit recordingChanged();
    return moves;
}

void TDriveRecording::DriveSent(quint8 command, quint16 speed, quint16 curve, TClock::time_point at)
{
    if (!FRecorder.Recording() || at < FStarted)
        return; // sent before this recording began
    // Speed and curve are capped to fit the recorder's byte fields: 300 becomes 255.
    FRecorder.Command(command, std::uint8_t(std::min<quint16>(speed, 255)),
                      std::uint8_t(std::min<quint16>(curve, 255)), at);
    SetMoveCount(FRecorder.MoveCount());
}

void TDriveRecording::Tick()
{
    // Truncated to whole seconds. With the 250 ms tick, four ticks fall in each second, but
    // SetElapsed signals only once.
    SetElapsed(int(std::chrono::duration_cast<std::chrono::seconds>(TClock::now() - FStarted).count()));
}

void TDriveRecording::SetElapsed(int seconds)
{
    if (seconds == FElapsed)
        return;
    FElapsed = seconds;
    emit elapsedChanged();
}

void TDriveRecording::SetMoveCount(int count)
{
    if (count == FMoveCount)
        return;
    FMoveCount = count;
    emit moveCountChanged();
}
