#pragma once

// TDriveRecording: a drive being recorded in the programmed-car lab (teach
// and repeat), as the page shows it. It is fed each drive command as it went
// out to the kit, with the time it went out (TKitSession::DriveSent), and
// turns the drive into programmed-car moves (TDriveRecorder); the page binds
// to whether it records, for how long, and how many moves it holds so far.

#include "UDriveRecorder.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <vector>

// The longest move a programmed-car event holds, in units; a longer hold
// becomes several moves in a row.
inline constexpr int PROG_CAR_MAX_UNITS = 120;
// How often the shown time of a recording is renewed.
inline constexpr std::chrono::milliseconds RECORDING_TICK{250};

class TDriveRecording : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool recording READ Recording NOTIFY recordingChanged)
    // Whole seconds since the recording began.
    Q_PROPERTY(int elapsed READ Elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(int moveCount READ MoveCount NOTIFY moveCountChanged)

public:
    using TClock = TDriveRecorder::TClock;

    explicit TDriveRecording(QObject *parent = nullptr);

    bool Recording() const { return FRecorder.Recording(); }
    int Elapsed() const { return FElapsed; }
    int MoveCount() const { return FMoveCount; }

    void Start();
    // Ends the recording at now: its moves, in order.
    std::vector<TRecordedMove> Stop(TClock::time_point now);
    // A drive command went out at `at`.
    void DriveSent(quint8 command, quint16 speed, quint16 curve, TClock::time_point at);

signals:
    void recordingChanged();
    void elapsedChanged();
    void moveCountChanged();

private:
    void Tick();
    void SetElapsed(int seconds);
    void SetMoveCount(int count);

    TDriveRecorder FRecorder;
    QTimer FTicker;
    TClock::time_point FStarted;
    int FElapsed = 0;
    int FMoveCount = 0;
};
