// The drive recorder: drive commands with the times they went out become
// programmed-car moves of the right command, speed, curve and units.

#include "UDriveRecorder.h"

#include <QtTest>

using namespace std::chrono;

namespace {

// 864000 µs is 864 ms, so the rows' times are given as multiples or fractions of 864 ms.
constexpr microseconds UNIT{864000}; // a programmed-car move's unit
constexpr int MAX_UNITS = 120;

// One drive command: when it went out, in ms after the start, and its command, speed and curve.
struct TSent {
    int atMs;
    int command;
    int speed;
    int curve;
};

} // namespace

// Lets these vectors serve as QTest data columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(std::vector<TSent>)
Q_DECLARE_METATYPE(std::vector<TRecordedMove>)

class TstDriveRecorder : public QObject
{
    Q_OBJECT

private slots:
    void commandsBecomeMoves_data();
    void commandsBecomeMoves();
    void nothingOutsideARecording();
};

// A duration becomes units by rounding duration / 864 ms to the nearest whole number: 2600 ms
// gives 3.01, so 3, and 1200 ms gives 1.39, so 1. Resending the same command (at 100 ms) starts no
// new move, and command 0 makes none.
void TstDriveRecorder::commandsBecomeMoves_data()
{
    QTest::addColumn<std::vector<TSent>>("sent");
    QTest::addColumn<int>("stopMs");
    QTest::addColumn<std::vector<TRecordedMove>>("moves");

    // FRENTE held 2.6 s (3.01 units), a stop, TRAS held 1.2 s (1.39).
    QTest::newRow("two holds, a stop between")
        << std::vector<TSent>{{0, 2, 100, 100}, {100, 2, 100, 100}, {2600, 0, 100, 100}, {3000, 1, 60, 100},
                              {4200, 0, 60, 100}}
        << 5000 << std::vector<TRecordedMove>{{2, 100, 100, 3}, {1, 60, 100, 1}};
    // 1296 ms is exactly 1.5 units and gives 2; 1295 ms is just under that and gives 1.
    QTest::newRow("rounded to the nearest unit")
        << std::vector<TSent>{{0, 5, 80, 150}, {1296, 0, 80, 150}, {2000, 6, 80, 150}, {2000 + 1295, 0, 80, 150}}
        << 4000 << std::vector<TRecordedMove>{{5, 80, 150, 2}, {6, 80, 150, 1}};
    // 50 ms would round to 0 units, yet a tap still records one.
    QTest::newRow("a tap is one unit") << std::vector<TSent>{{0, 2, 100, 100}, {50, 0, 100, 100}} << 100
                                       << std::vector<TRecordedMove>{{2, 100, 100, 1}};
    // No stop command is sent, so the move ends at Stop: 4320 ms is 5 units.
    QTest::newRow("held until Parar") << std::vector<TSent>{{0, 3, 40, 90}} << 4320
                                      << std::vector<TRecordedMove>{{3, 40, 90, 5}};
    // 1728 ms is 2 units on each side of the speed change.
    QTest::newRow("speed changed while held: a new move")
        << std::vector<TSent>{{0, 2, 100, 100}, {1728, 2, 50, 100}, {3456, 0, 50, 100}} << 4000
        << std::vector<TRecordedMove>{{2, 100, 100, 2}, {2, 50, 100, 2}};
    // Switching from 2 to 4 ends one move and starts the next: 864 ms is 1 unit, and 2592 − 864 =
    // 1728 ms is 2.
    QTest::newRow("straight from one command to another")
        << std::vector<TSent>{{0, 2, 100, 100}, {864, 4, 100, 100}, {2592, 0, 100, 100}} << 3000
        << std::vector<TRecordedMove>{{2, 100, 100, 1}, {4, 100, 100, 2}};
    // 250 units held: the longest move the editor takes is 120.
    QTest::newRow("longer than a move: split")
        << std::vector<TSent>{{0, 2, 100, 100}, {250 * 864, 0, 100, 100}} << 250 * 864 + 10
        << std::vector<TRecordedMove>{{2, 100, 100, 120}, {2, 100, 100, 120}, {2, 100, 100, 10}};
    // Only command 0 is sent: standing produces no move.
    QTest::newRow("only standing") << std::vector<TSent>{{0, 0, 100, 100}, {500, 0, 100, 100}} << 1000
                                   << std::vector<TRecordedMove>{};
}

void TstDriveRecorder::commandsBecomeMoves()
{
    QFETCH(std::vector<TSent>, sent);
    QFETCH(int, stopMs);
    QFETCH(std::vector<TRecordedMove>, moves);

    TDriveRecorder recorder(UNIT, MAX_UNITS);
    // A zero time point is the start; the commands and Stop take explicit times counted from it.
    const TDriveRecorder::TClock::time_point start{};
    recorder.Start();
    QVERIFY(recorder.Recording());
    for (const TSent &s : sent)
        recorder.Command(std::uint8_t(s.command), std::uint8_t(s.speed), std::uint8_t(s.curve),
                         start + milliseconds(s.atMs));
    const std::vector<TRecordedMove> got = recorder.Stop(start + milliseconds(stopMs));
    QVERIFY(!recorder.Recording());
    // Sizes are compared first so that the loop below indexes both vectors within range.
    QCOMPARE(got.size(), moves.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].command, moves[i].command);
        QCOMPARE(got[i].speed, moves[i].speed);
        QCOMPARE(got[i].curve, moves[i].curve);
        QCOMPARE(got[i].units, moves[i].units);
    }
}

// Commands before Start or after Stop are not moves; a new recording
// starts empty.
void TstDriveRecorder::nothingOutsideARecording()
{
    // The command before Start is dropped, and command 1, held from 1 s to 2 s, makes the one
    // move. The command at 3 s falls after Stop, and the second recording, stopped at once,
    // returns nothing.
    TDriveRecorder recorder(UNIT, MAX_UNITS);
    const TDriveRecorder::TClock::time_point t{};
    recorder.Command(2, 100, 100, t);
    recorder.Start();
    recorder.Command(1, 100, 100, t + seconds(1));
    QCOMPARE(recorder.Stop(t + seconds(2)).size(), std::size_t(1));
    recorder.Command(2, 100, 100, t + seconds(3));
    recorder.Start();
    QVERIFY(recorder.Stop(t + seconds(4)).empty());
}

QTEST_GUILESS_MAIN(TstDriveRecorder)
#include "tst_driverecorder.moc"
