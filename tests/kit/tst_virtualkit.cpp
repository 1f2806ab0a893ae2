// The virtual kit: its state after datagram sequences built by the kit
// unit's own encoders (and, for lab runs, by the real lab player), its
// simulation on an injected clock (car on the floor, motor wheel, LED and
// buzzer runs, blink rates), malformed and refused datagrams, the listener
// on a real UDP socket and the zentrik-kitsim program as a child process.

#include "KitWire.h"
#include "RecordingEndpoint.h"
#include "ULabs.h"
#include "UVirtualKit.h"
#include "UVirtualKitListener.h"
#include "UVirtualKitTexts.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QThread>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <atomic>
#include <functional>
#include <map>
#include <numbers>
#include <utility>

namespace {

constexpr int WAIT_MS = 15000;
constexpr qint64 TICK_MS = TVirtualKitListener::TICK_MS;

QByteArray Select(std::uint8_t context)
{
    return KitPacket(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, context);
}

QByteArray CarMode(TCarTaskMode mode)
{
    return KitPacket(KIT_CH_CAR, KIT_CMD_CAR_MODE, mode);
}

QByteArray CarOff()
{
    return KitPacket(KIT_CH_CAR, KIT_CMD_CAR_OFF, std::uint8_t(1));
}

QByteArray Drive(std::uint16_t command, std::uint16_t speed = 100, std::uint16_t curve = 100)
{
    return KitPacket(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(command, speed, curve).ToBytes());
}

QByteArray Servo(std::uint8_t command, std::int32_t gripper, std::int32_t arm)
{
    return KitPacket(KIT_CH_SERVO, command, TPackServo{gripper, arm}.ToBytes());
}

QByteArray LabMode(std::uint8_t mode)
{
    return KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, mode);
}

TLabEvent Event(std::uint8_t id, std::uint8_t device, std::uint16_t time, std::uint16_t frequency)
{
    TLabEvent e;
    e.id = id;
    e.device = device;
    e.time = time;
    e.frequency = frequency;
    return e;
}

QByteArray LabEvent(const TLabEvent &e)
{
    return KitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT, e.ToBytes());
}

bool Feed(TVirtualKit &kit, const QList<QByteArray> &datagrams)
{
    for (const QByteArray &d : datagrams) {
        if (!kit.ApplyBytes(d)) {
            qWarning() << "refused:" << TKitDatagram::decode(d).toText();
            return false;
        }
    }
    return true;
}

// Moves the kit's clock on by ms in ticks of the live listener's period.
void Run(TVirtualKit &kit, qint64 ms)
{
    for (; ms > 0; ms -= TICK_MS)
        kit.Advance(std::min(ms, TICK_MS));
}

// Heading change from a to b in degrees, in (-180, 180].
double Turned(double a, double b)
{
    double d = std::fmod(b - a, 360.0);
    if (d > 180)
        d -= 360;
    if (d <= -180)
        d += 360;
    return d;
}

int Sign(double value, double dead = 1e-9)
{
    return value > dead ? 1 : value < -dead ? -1 : 0;
}

// The car's whole footprint on the floor, clear of walls and boxes.
bool Clear(const TVirtualKit &kit)
{
    return kit.Arena().Hit(kit.Pose(), VKIT_CAR_LENGTH_CM, VKIT_CAR_WIDTH_CM) == TVirtualKitArena::HIT_NONE;
}

// The datagrams the real lab player sends for a lab file: PLAY (with loop
// when asked) and one step, as the window's control loop does.
class TPlayerWire {
public:
    explicit TPlayerWire(QList<TLabEvent> file)
        : FFile(std::move(file)),
          FLab(FEndpoint,
              [this](std::uint32_t *tEvt) {
                  std::uint32_t total = 0;
                  for (const TLabEvent &e : FFile) {
                      SendKitPacket(FEndpoint, KIT_CH_LAB, KIT_CMD_LAB_EVENT, e.ToBytes());
                      total += e.time;
                  }
                  *tEvt = total;
              },
              [](bool) {}, [](bool) {})
    {
    }

    QList<QByteArray> Play(bool loop)
    {
        if (loop != FLab.IsLoop())
            FLab.PlayLoop();
        FLab.PlayOnce();
        FLab.Update();
        return Take();
    }

    // The play button pressed during a run: the stop.
    QList<QByteArray> Stop()
    {
        FLab.PlayOnce();
        FLab.Update();
        return Take();
    }

    QList<QByteArray> PlayEvent(const TLabEvent &e)
    {
        FLab.PlayEvent(e);
        return Take();
    }

private:
    QList<QByteArray> Take() { return std::exchange(FEndpoint.datagrams, {}); }

    TRecordingEndpoint FEndpoint;
    QList<TLabEvent> FFile;
    TLabs FLab;
};

// Three steadily lit LEDs, sent out of id order: red 500 ms, green 300 ms,
// yellow 200 ms when played by id.
const QList<TLabEvent> THREE_LEDS = {Event(2, LAB_DEV_LED_GREEN, 300, 16),
                                     Event(1, LAB_DEV_LED_RED, 500, 16),
                                     Event(3, LAB_DEV_LED_YELLOW, 200, 16)};

QJsonObject WithoutCounters(QJsonObject state)
{
    state.remove(QStringLiteral("datagrams"));
    state.remove(QStringLiteral("bad"));
    return state;
}

// Reads the child's stderr until it reports its port (0 on failure).
quint16 StartKitSim(QProcess &process, const QStringList &extra)
{
    process.start(QStringLiteral(KITSIM_PATH), QStringList{"--listen", "127.0.0.1:0"} + extra);
    if (!process.waitForStarted(WAIT_MS))
        return 0;
    QByteArray err;
    const QRegularExpression re(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WAIT_MS) {
        process.waitForReadyRead(200);
        err += process.readAllStandardError();
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(err));
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
        if (process.state() == QProcess::NotRunning)
            break;
    }
    qWarning() << "no port from zentrik-kitsim:" << err;
    return 0;
}

// Reads the child's stdout until a whole line satisfies match; returns it
// (empty on time-out).
QByteArray WaitForLine(QProcess &process, const std::function<bool(const QByteArray &)> &match)
{
    QByteArray pending;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < WAIT_MS) {
        pending += process.readAllStandardOutput();
        qsizetype end;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (match(line))
                return line;
        }
        if (process.state() == QProcess::NotRunning)
            break;
        process.waitForReadyRead(200);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(TArenaPose)

class TestVirtualKit : public QObject {
    Q_OBJECT

private slots:
    void carDrive_data();
    void carDrive();
    void fullCircle_data();
    void fullCircle();
    void carStandsStill_data();
    void carStandsStill();
    void wallStopsTheCar_data();
    void wallStopsTheCar();
    void trailIsBoundedAndFollowsTheCar();
    void arenas_data();
    void arenas();
    void resetAndStart();
    void penAndClearTrail();
    void childrensTexts_data();
    void childrensTexts();
    void childrensLabTexts();
    void driveTitleForEveryCommand();
    void sensorReadings_data();
    void sensorReadings();
    void lineFollowerLapsTheOval_data();
    void lineFollowerLapsTheOval();
    void lineRejecterStaysInside();
    void lightFollower_data();
    void lightFollower();
    void lightRejecter_data();
    void lightRejecter();
    void smartCarAvoidsObstacles_data();
    void smartCarAvoidsObstacles();
    void sumoRingLeft();
    void movesAreToldOncePerStepOfTime();
    void servoPositions();
    void motorWheel_data();
    void motorWheel();

    void labOnce_data();
    void labOnce();
    void labLoopRepeats();
    void labRunEnds_data();
    void labRunEnds();
    void singleEventPlaysAlone();
    void buzzerNote();
    void blink_data();
    void blink();
    void blinkRatesMatchEditorLabels();

    void badDatagrams_data();
    void badDatagrams();
    void windowLogHoldsTheNewest_data();
    void windowLogHoldsTheNewest();

    void listenerOnLoopback();
    void arrivalTimeIsTakenOnReceipt();
    void kitSimProgram_data();
    void kitSimProgram();
    void kitSimArenaAndPoses();
    void kitSimRefusesBadOptions_data();
    void kitSimRefusesBadOptions();
};

// ---------------------------------------------------------------------------
// The car

void TestVirtualKit::carDrive_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("forward");   // sign of the travel along the starting heading
    QTest::addColumn<int>("turn");      // sign of the heading change (+ anticlockwise)
    QTest::addColumn<double>("distance"); // straight line length after 1 s, < 0: not checked

    const double full = VKIT_CAR_MAX_SPEED_CMPS;
    QTest::newRow("FRENTE") << int(CAR_DRIVE_FRENTE) << 100 << 1 << 0 << full;
    QTest::newRow("FRENTE at half speed") << int(CAR_DRIVE_FRENTE) << 50 << 1 << 0 << full / 2;
    QTest::newRow("TRAS") << int(CAR_DRIVE_TRAS) << 100 << -1 << 0 << full;
    QTest::newRow("FRENTE_ESQUERDA") << int(CAR_DRIVE_FRENTE_ESQUERDA) << 100 << 1 << 1 << -1.0;
    QTest::newRow("FRENTE_DIREITA") << int(CAR_DRIVE_FRENTE_DIREITA) << 100 << 1 << -1 << -1.0;
    // Reversing with the wheels steered left swings the nose right.
    QTest::newRow("TRAS_ESQUERDA") << int(CAR_DRIVE_TRAS_ESQUERDA) << 100 << -1 << -1 << -1.0;
    QTest::newRow("TRAS_DIREITA") << int(CAR_DRIVE_TRAS_DIREITA) << 100 << -1 << 1 << -1.0;
    QTest::newRow("PARADO") << int(CAR_DRIVE_PARADO) << 100 << 0 << 0 << 0.0;
    QTest::newRow("FRENTE at speed 0") << int(CAR_DRIVE_FRENTE) << 0 << 0 << 0 << 0.0;
}

void TestVirtualKit::carDrive()
{
    QFETCH(int, command);
    QFETCH(int, speed);
    QFETCH(int, forward);
    QFETCH(int, turn);
    QFETCH(double, distance);

    TVirtualKit kit;
    const double x0 = kit.CarX(), y0 = kit.CarY(), h0 = kit.Heading();
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL),
                       Drive(std::uint16_t(command), std::uint16_t(speed))}));
    QCOMPARE(kit.CarMoving(), forward != 0);
    Run(kit, 1000);

    const double dx = kit.CarX() - x0, dy = kit.CarY() - y0;
    const double h0rad = h0 * std::numbers::pi / 180;
    const double along = dx * std::cos(h0rad) + dy * std::sin(h0rad);
    QCOMPARE(Sign(along), forward);
    QCOMPARE(Sign(Turned(h0, kit.Heading())), turn);
    if (distance >= 0)
        QVERIFY2(std::abs(std::hypot(dx, dy) - distance) < 1e-6,
                 qPrintable(QStringLiteral("moved %1 cm").arg(std::hypot(dx, dy))));
    QVERIFY(Clear(kit));
}

void TestVirtualKit::fullCircle_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("curve");
    QTest::addColumn<double>("diameter");

    const double r100 = VKIT_TURN_RADIUS_AT_CURVE_100_CM;
    QTest::newRow("left, curve 100") << int(CAR_DRIVE_FRENTE_ESQUERDA) << 100 << 2 * r100;
    QTest::newRow("right, curve 200") << int(CAR_DRIVE_FRENTE_DIREITA) << 200 << r100;
    QTest::newRow("reverse left, curve 150") << int(CAR_DRIVE_TRAS_ESQUERDA) << 150 << 2 * r100 / 1.5;
}

// A turning command drives a circle whose size the curve sets: after one
// lap the car is back where it started, facing the same way.
void TestVirtualKit::fullCircle()
{
    QFETCH(int, command);
    QFETCH(int, curve);
    QFETCH(double, diameter);

    TVirtualKit kit;
    const double x0 = kit.CarX(), y0 = kit.CarY(), h0 = kit.Heading();
    QVERIFY(Feed(kit, {Select(ZTRIK_EXPLORADOR), CarMode(ZCAR_MODE_MANUAL),
                       Drive(std::uint16_t(command), 100, std::uint16_t(curve))}));
    const qint64 lapMs = std::llround(std::numbers::pi * diameter / VKIT_CAR_MAX_SPEED_CMPS * 1000);
    double minX = x0, maxX = x0;
    for (qint64 t = 0; t < lapMs; t += 1) {
        kit.Advance(1);
        minX = std::min(minX, kit.CarX());
        maxX = std::max(maxX, kit.CarX());
    }
    QVERIFY2(std::hypot(kit.CarX() - x0, kit.CarY() - y0) < 0.5,
             qPrintable(QStringLiteral("ended %1 cm from the start").arg(std::hypot(kit.CarX() - x0, kit.CarY() - y0))));
    QVERIFY(std::abs(Turned(h0, kit.Heading())) < 1.0);
    QVERIFY2(std::abs(maxX - minX - diameter) < 0.5,
             qPrintable(QStringLiteral("diameter %1 cm").arg(maxX - minX)));
}

void TestVirtualKit::carStandsStill_data()
{
    QTest::addColumn<QList<QByteArray>>("after");
    QTest::newRow("PARADO") << QList<QByteArray>{Drive(CAR_DRIVE_PARADO)};
    QTest::newRow("car off") << QList<QByteArray>{CarOff()};
    QTest::newRow("gripper control") << QList<QByteArray>{CarMode(ZCAR_MODE_GRIPPER)};
    QTest::newRow("gripper control after manual") << QList<QByteArray>{CarMode(ZCAR_MODE_GRIPPER), Drive(CAR_DRIVE_FRENTE)};
    QTest::newRow("motor lab selected") << QList<QByteArray>{Select(ZTRIK_LABMOTOR)};
    QTest::newRow("menu selected") << QList<QByteArray>{Select(ZTRIK_RESERVED)};
}

// A driving car stops at once when told to, or when it is no longer in
// manual driving in a car activity; the drive command alone moves nothing.
void TestVirtualKit::carStandsStill()
{
    QFETCH(QList<QByteArray>, after);

    TVirtualKit kit;
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE)}));
    Run(kit, 300);
    const double y0 = kit.CarY();
    QVERIFY(y0 > kit.StartY());

    QSignalSpy moving(&kit, &TVirtualKit::carMovingChanged);
    QVERIFY(Feed(kit, after));
    QVERIFY(!kit.CarMoving());
    QCOMPARE(moving.count(), 1);
    const double x1 = kit.CarX(), h1 = kit.Heading();
    Run(kit, 1000);
    QCOMPARE(kit.CarY(), y0);
    QCOMPARE(kit.CarX(), x1);
    QCOMPARE(kit.Heading(), h1);
}

void TestVirtualKit::wallStopsTheCar_data()
{
    QTest::addColumn<QString>("arena");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("curve");
    QTest::addColumn<int>("collision");
    QTest::addColumn<QPointF>("end"); // where the car stands, a negative coordinate: not checked

    const double half = VKIT_CAR_LENGTH_CM / 2;
    const double depth = TVirtualKitArena::Make(TVirtualKitArena::ARENA_LIVRE).Depth();
    QTest::newRow("livre, forward to the far wall")
        << "livre" << int(CAR_DRIVE_FRENTE) << 100 << VKIT_COLLISION_WALL << QPointF(-1, depth - half);
    QTest::newRow("livre, back to the near wall")
        << "livre" << int(CAR_DRIVE_TRAS) << 100 << VKIT_COLLISION_WALL << QPointF(-1, half);
    QTest::newRow("livre, wide circle into a side wall")
        << "livre" << int(CAR_DRIVE_FRENTE_DIREITA) << 50 << VKIT_COLLISION_WALL << QPointF(-1, -1);
    // The first box stands across the start's way, its near side at x 140.
    QTest::newRow("obstaculos, ahead into a box")
        << "obstaculos" << int(CAR_DRIVE_FRENTE) << 100 << VKIT_COLLISION_BOX << QPointF(140 - half, -1);
    QTest::newRow("obstaculos, back into the wall behind")
        << "obstaculos" << int(CAR_DRIVE_TRAS) << 100 << VKIT_COLLISION_WALL << QPointF(half, -1);
}

// A move into a wall or a box does not happen: the car stands against it,
// whole, and the kit says what it met; driving away clears it.
void TestVirtualKit::wallStopsTheCar()
{
    QFETCH(QString, arena);
    QFETCH(int, command);
    QFETCH(int, curve);
    QFETCH(int, collision);
    QFETCH(QPointF, end);

    TVirtualKit kit;
    QVERIFY(kit.SelectArena(arena));
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL),
                       Drive(std::uint16_t(command), 100, std::uint16_t(curve))}));
    QSignalSpy told(&kit, &TVirtualKit::collisionChanged);
    for (int tick = 0; tick < 30000 / TICK_MS; ++tick) {
        kit.Advance(TICK_MS);
        QVERIFY2(Clear(kit), qPrintable(QStringLiteral("into something at (%1, %2)").arg(kit.CarX()).arg(kit.CarY())));
    }
    QCOMPARE(kit.Collision(), collision);
    QCOMPARE(told.count(), 1);
    // Within one slice of the obstacle.
    const double slice = VKIT_CAR_MAX_SPEED_CMPS * 0.01;
    if (end.x() >= 0)
        QVERIFY2(std::abs(kit.CarX() - end.x()) < slice, qPrintable(QString::number(kit.CarX())));
    if (end.y() >= 0)
        QVERIFY2(std::abs(kit.CarY() - end.y()) < slice, qPrintable(QString::number(kit.CarY())));
    // Standing still against it: the stopwatch holds.
    const double seconds = kit.RunSeconds();
    Run(kit, 1000);
    QCOMPARE(kit.RunSeconds(), seconds);

    // The way it came is free.
    const std::map<int, std::uint16_t> back = {{CAR_DRIVE_FRENTE, CAR_DRIVE_TRAS},
                                               {CAR_DRIVE_TRAS, CAR_DRIVE_FRENTE},
                                               {CAR_DRIVE_FRENTE_DIREITA, CAR_DRIVE_TRAS_DIREITA},
                                               {CAR_DRIVE_FRENTE_ESQUERDA, CAR_DRIVE_TRAS_ESQUERDA}};
    QVERIFY(Feed(kit, {Drive(back.at(command), 100, std::uint16_t(curve))}));
    Run(kit, 300);
    QCOMPARE(kit.Collision(), VKIT_COLLISION_NONE);
    QVERIFY(kit.RunSeconds() > seconds);
}

// While the car moves, a datagram's catch-up is told with the next step of
// time (one frame for both), and the texts (the datagram list, the measures
// and readings) every VKIT_READOUT_PERIOD_MS; a kit at rest tells them at
// once.
void TestVirtualKit::movesAreToldOncePerStepOfTime()
{
    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("linha"))); // readings that change as it drives
    QSignalSpy datagrams(&kit, &TVirtualKit::datagramsChanged);
    QSignalSpy pose(&kit, &TVirtualKit::poseChanged);
    QSignalSpy readouts(&kit, &TVirtualKit::readoutsChanged);
    QVERIFY(Feed(kit, {Select(ZTRIK_LABPROG), CarMode(ZCAR_MODE_MANUAL)}));
    QCOMPARE(datagrams.count(), 2); // at rest: at once

    QVERIFY(Feed(kit, {Drive(CAR_DRIVE_FRENTE)})); // now it moves
    QCOMPARE(datagrams.count(), 2);
    const double y0 = kit.CarY();
    kit.CatchUp(100);
    QVERIFY(kit.CarY() > y0); // moved, but not told yet
    QCOMPARE(pose.count(), 0);
    QVERIFY(Feed(kit, {Drive(CAR_DRIVE_FRENTE, 50)}));
    QCOMPARE(datagrams.count(), 2);
    QCOMPARE(kit.DatagramCount(), 4);

    kit.Advance(33);
    QCOMPARE(pose.count(), 1);
    kit.Advance(VKIT_READOUT_PERIOD_MS);
    QCOMPARE(pose.count(), 2);
    QCOMPARE(datagrams.count(), 3); // both datagrams in one change

    // A second of driving in frames: the pose at each, the texts a few times.
    readouts.clear();
    for (int ms = 0; ms < 1000; ms += int(TICK_MS))
        kit.Advance(TICK_MS);
    QCOMPARE(pose.count(), 2 + (1000 + int(TICK_MS) - 1) / int(TICK_MS));
    QVERIFY2(readouts.count() >= 1000 / VKIT_READOUT_PERIOD_MS - 1 && readouts.count() <= 1000 / VKIT_READOUT_PERIOD_MS + 1,
             qPrintable(QString::number(readouts.count())));

    kit.CatchUp(33);
    readouts.clear();
    QVERIFY(Feed(kit, {Drive(CAR_DRIVE_PARADO)})); // at rest again: told at once
    QCOMPARE(pose.count(), 2 + (1000 + int(TICK_MS) - 1) / int(TICK_MS) + 1);
    QCOMPARE(datagrams.count(), 4);
    QCOMPARE(readouts.count(), 1);
    QVERIFY2(kit.MeasureText().startsWith(QStringLiteral("x %1 cm · y %2 cm").arg(std::lround(kit.CarX())).arg(std::lround(kit.CarY()))),
             qPrintable(kit.MeasureText()));
}

void TestVirtualKit::trailIsBoundedAndFollowsTheCar()
{
    TVirtualKit kit;
    QCOMPARE(kit.TrailPoints().size(), 1);
    QVERIFY(Feed(kit, {Select(ZTRIK_LABPROG), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE_ESQUERDA)}));
    QSignalSpy trail(&kit, &TVirtualKit::trailChanged);
    Run(kit, 1000);
    QVERIFY(trail.count() > 0);
    QVERIFY(kit.TrailPoints().size() > 10); // 0.5 m of path

    // The whole run is kept: 60 m of circling, a point every 2 cm.
    Run(kit, 120000);
    QVERIFY(kit.TrailPoints().size() > 2400);
    QCOMPARE(kit.TrailGeneration(), 1);
    // Up to its bound (2 km), where the older half goes.
    Run(kit, qint64(1.3 * VKIT_TRAIL_MAX_POINTS * VKIT_TRAIL_SPACING_CM / VKIT_CAR_MAX_SPEED_CMPS * 1000));
    const QList<QPointF> &points = kit.TrailPoints();
    QVERIFY(points.size() <= VKIT_TRAIL_MAX_POINTS && points.size() > VKIT_TRAIL_MAX_POINTS / 2);
    QCOMPARE(kit.TrailGeneration(), 2);
    QCOMPARE(kit.TrailDropped(), qint64(VKIT_TRAIL_MAX_POINTS / 2)); // for a window that keeps them painted
    QVERIFY(std::hypot(points.last().x() - kit.CarX(), points.last().y() - kit.CarY()) < VKIT_TRAIL_SPACING_CM);
    for (qsizetype i = 1; i < points.size(); ++i) {
        const double gap = std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
        QVERIFY(gap >= VKIT_TRAIL_SPACING_CM && gap < 2 * VKIT_TRAIL_SPACING_CM);
    }

    kit.ResetPose();
    QCOMPARE(kit.TrailPoints().size(), 1);
    QCOMPARE(kit.TrailDropped(), 0);
    QCOMPARE(kit.CarX(), kit.StartX());
}

// ---------------------------------------------------------------------------
// Arenas, sensors and the kit driving itself

void TestVirtualKit::arenas_data()
{
    QTest::addColumn<QString>("arena");
    for (const QString &name : TVirtualKitArena::Names())
        QTest::newRow(qPrintable(name)) << name;
}

// Every arena starts the car clear of walls and boxes, where the arena says;
// the line follower's start lies on the line, the sumo's inside the ring.
void TestVirtualKit::arenas()
{
    QFETCH(QString, arena);

    TVirtualKit kit;
    QSignalSpy changed(&kit, &TVirtualKit::arenaChanged);
    QVERIFY(kit.SelectArena(arena));
    QCOMPARE(kit.ArenaName(), arena);
    QCOMPARE(changed.count(), arena == QStringLiteral("livre") ? 0 : 1);
    QVERIFY(Clear(kit));
    const TVirtualKitArena &a = kit.Arena();
    QCOMPARE(kit.Pose(), a.Start());
    if (a.Kind() == TVirtualKitArena::ARENA_LINHA) {
        QVERIFY(a.DistanceToLine(QPointF(kit.CarX(), kit.CarY())) < 0.1);
        QCOMPARE(a.Line().first(), a.Line().last());
    }
    if (a.HasRing())
        QVERIFY(a.InRing(QPointF(kit.CarX(), kit.CarY())) && !kit.OutOfRing());
    QCOMPARE(kit.StateJson().value("arena").toString(), arena);
    QVERIFY(!kit.SelectArena(QStringLiteral("lua")));
    QCOMPARE(kit.ArenaName(), arena);
}

void TestVirtualKit::resetAndStart()
{
    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("obstaculos")));
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE)}));
    Run(kit, 5000); // into the box
    QCOMPARE(kit.Collision(), VKIT_COLLISION_BOX);
    QVERIFY(kit.Odometer() > 80 && kit.RunSeconds() > 1.5);

    kit.ResetPose();
    QCOMPARE(kit.Pose(), kit.Arena().Start());
    QCOMPARE(kit.Collision(), VKIT_COLLISION_NONE);
    QCOMPARE(kit.TrailPoints().size(), 1);
    QCOMPARE(kit.Odometer(), 0.0);
    QCOMPARE(kit.RunSeconds(), 0.0);

    // A start dragged somewhere free is where the car goes, and stays for
    // the next reset; one inside a box is refused.
    QSignalSpy start(&kit, &TVirtualKit::startChanged);
    QVERIFY(kit.SetStart(100, 60, 45));
    QCOMPARE(start.count(), 1);
    QCOMPARE(kit.Pose(), (TArenaPose{100, 60, 45}));
    Run(kit, 500);
    kit.ResetPose();
    QCOMPARE(kit.Pose(), (TArenaPose{100, 60, 45}));
    QVERIFY(!kit.SetStart(155, 100, 0));
    QVERIFY(!kit.SetStart(3, 100, 0));
    QCOMPARE(kit.StartX(), 100.0);

    // Where the car stands becomes the start.
    Run(kit, 300);
    const TArenaPose here = kit.Pose();
    QVERIFY(!(here == TArenaPose{100, 60, 45}));
    QVERIFY(kit.SetStartHere());
    Run(kit, 300);
    kit.ResetPose();
    QCOMPARE(kit.Pose(), here);
}

// The pen lifted: the car drives without drawing and the trail has a gap
// where it was lifted; put down, a new piece starts under the car. Clearing
// the trail leaves the car and the measures where they are.
void TestVirtualKit::penAndClearTrail()
{
    TVirtualKit kit;
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE, 50)}));
    Run(kit, 1000);
    const qsizetype drawn = kit.TrailPoints().size();
    QVERIFY(drawn > 5);
    const QPointF lifted(kit.CarX(), kit.CarY());

    QSignalSpy pen(&kit, &TVirtualKit::penChanged);
    kit.SetPenDown(false);
    QCOMPARE(pen.count(), 1);
    Run(kit, 1000);
    // The line reaches the car where the pen went up, then the gap; nothing
    // drawn since.
    const QList<QPointF> &trail = kit.TrailPoints();
    QCOMPARE(trail.size(), drawn + 2);
    QCOMPARE(trail[drawn], lifted);
    QVERIFY(TVirtualKit::IsTrailGap(trail.last()));

    kit.SetPenDown(true);
    const QPointF down(kit.CarX(), kit.CarY());
    QVERIFY(down.y() > lifted.y() + 20);
    Run(kit, 1000);
    QCOMPARE(kit.TrailPoints()[drawn + 2], down);
    QVERIFY(!TVirtualKit::IsTrailGap(kit.TrailPoints().last()));
    // Two pieces, split by the one gap.
    QCOMPARE(std::count_if(kit.TrailPoints().begin(), kit.TrailPoints().end(), TVirtualKit::IsTrailGap), 1);

    // Cleared: only the car's place is left; it drives on from there.
    const double odometer = kit.Odometer();
    kit.ClearTrail();
    QCOMPARE(kit.TrailPoints(), QList<QPointF>{QPointF(kit.CarX(), kit.CarY())});
    QCOMPARE(kit.Odometer(), odometer);
    Run(kit, 500);
    QVERIFY(kit.TrailPoints().size() > 3);

    // Cleared with the pen up: no line appears when it goes down again.
    kit.SetPenDown(false);
    kit.ClearTrail();
    Run(kit, 500);
    kit.SetPenDown(true);
    QCOMPARE(kit.TrailPoints().size(), 3);
    QVERIFY(TVirtualKit::IsTrailGap(kit.TrailPoints()[1]));
}

// What the window tells children: the activity and the mode as the main
// window names them, the drive as a direction, the lab's devices by colour.
void TestVirtualKit::childrensTexts_data()
{
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<QString>("activity");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("drive");

    QTest::newRow("nothing yet") << QList<QByteArray>{} << "Menu" << "Carro desligado" << "Parado";
    QTest::newRow("explorer, gripper") << QList<QByteArray>{Select(ZTRIK_EXPLORADOR), CarMode(ZCAR_MODE_GRIPPER)}
                                       << "Explorador" << "Garra" << "Parado";
    QTest::newRow("smart car driven by hand")
        << QList<QByteArray>{Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE_ESQUERDA)}
        << "Inteligente e sumô" << "Modo manual" << "Para a frente, virando à esquerda";
    QTest::newRow("smart mode") << QList<QByteArray>{Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_SMART)}
                                << "Inteligente e sumô" << "Modo inteligente" << "Parado";
    QTest::newRow("line follower") << QList<QByteArray>{Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_IRD_SEGUE)}
                                   << "Seguidor de linha" << "Segue linha" << "Parado";
    QTest::newRow("line rejecter") << QList<QByteArray>{Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_IRD_REJEITA)}
                                   << "Seguidor de linha" << "Rejeita linha" << "Parado";
    QTest::newRow("light, double, reject")
        << QList<QByteArray>{Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_LDR_DOUBLE_REJEITA), Drive(CAR_DRIVE_TRAS)}
        << "Seguidor de luz" << "Rejeita luz · Duplo" << "Para trás";
    QTest::newRow("followers, sensor off") << QList<QByteArray>{Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_MANUAL)}
                                           << "Seguidor de linha ou de luz" << "Modo manual" << "Parado";
    QTest::newRow("programmed car") << QList<QByteArray>{Select(ZTRIK_LABPROG)} << "Lab prog car" << "Carro desligado"
                                    << "Parado";
}

void TestVirtualKit::childrensTexts()
{
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(QString, activity);
    QFETCH(QString, mode);
    QFETCH(QString, drive);

    TVirtualKit kit;
    QSignalSpy titles(&kit, &TVirtualKit::titlesChanged);
    QVERIFY(Feed(kit, datagrams));
    QCOMPARE(kit.ActivityTitle(), activity);
    QCOMPARE(kit.CarModeTitle(), mode);
    QCOMPARE(kit.DriveTitle(), drive);
    QCOMPARE(titles.isEmpty(), datagrams.isEmpty());
    QVERIFY(!kit.ActivityTitle().contains(QLatin1Char('_')));
}

// Every drive command has its own words for children; a number outside the
// commands has none.
void TestVirtualKit::driveTitleForEveryCommand()
{
    QSet<QString> seen;
    for (int command = CAR_DRIVE_PARADO; command <= CAR_DRIVE_FRENTE_DIREITA; ++command) {
        const QString title = KitDriveTitle(std::uint16_t(command));
        QVERIFY2(!title.isEmpty(), qPrintable(CarDriveText(command)));
        QVERIFY2(!seen.contains(title), qPrintable(title));
        seen.insert(title);
    }
    QVERIFY(KitDriveTitle(CAR_DRIVE_FRENTE_DIREITA + 1).isEmpty());
    QVERIFY(KitDriveTitle(0xFFFF).isEmpty());
}

void TestVirtualKit::childrensLabTexts()
{
    TVirtualKit kit;
    QVERIFY(Feed(kit, {Select(ZTRIK_LABLED), LabEvent(Event(1, LAB_DEV_LED_GREEN, 500, 16)),
                       LabEvent(Event(2, LAB_DEV_BUZZER, 500, 600)), LabMode(ZLAB_MODE_PLAY_LOOP)}));
    QCOMPARE(kit.ActivityTitle(), QStringLiteral("Lab LED"));
    QCOMPARE(kit.LabModeTitle(), QStringLiteral("Tocando em loop"));
    const QVariantList events = kit.LabEvents();
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].toMap().value("deviceTitle").toString(), QStringLiteral("LED verde"));
    QCOMPARE(events[1].toMap().value("deviceTitle").toString(), QStringLiteral("Buzzer"));
    // The teacher's list keeps the kit's own names.
    QVERIFY(kit.RecentDatagramsText().contains(QStringLiteral("LED_GREEN")));
}

void TestVirtualKit::sensorReadings_data()
{
    QTest::addColumn<QString>("arena");
    QTest::addColumn<TArenaPose>("pose");
    QTest::addColumn<bool>("lineLeft");
    QTest::addColumn<bool>("lineRight");
    QTest::addColumn<int>("brighter");   // light: +1 left sensor brighter, -1 right, 0 no light seen
    QTest::addColumn<double>("distance"); // cm, -1 nothing in range, -2 not checked

    const TArenaPose onLine = TVirtualKitArena::Make(TVirtualKitArena::ARENA_LINHA).Start();
    const double h = onLine.heading * std::numbers::pi / 180;
    const auto shifted = [&](double left) {
        return TArenaPose{onLine.x - left * std::sin(h), onLine.y + left * std::cos(h), onLine.heading};
    };
    // Box near side at x 140; the nose 10 cm ahead of the centre.
    QTest::newRow("linha, centred on the line") << "linha" << onLine << false << false << 0 << -2.0;
    QTest::newRow("linha, car 1.5 cm right of the line") << "linha" << shifted(-1.5) << true << false << 0 << -2.0;
    QTest::newRow("linha, car 1.5 cm left of the line") << "linha" << shifted(1.5) << false << true << 0 << -2.0;
    QTest::newRow("linha, far from the line") << "linha" << shifted(20) << false << false << 0 << -2.0;
    QTest::newRow("luz, light ahead to the left") << "luz" << TArenaPose{60, 50, 0} << false << false << 1 << -2.0;
    QTest::newRow("luz, light ahead to the right") << "luz" << TArenaPose{60, 50, 60} << false << false << -1 << -2.0;
    QTest::newRow("luz, light behind") << "luz" << TArenaPose{60, 50, 210} << false << false << 0 << -2.0;
    QTest::newRow("obstaculos, box ahead") << "obstaculos" << TArenaPose{40, 100, 0} << false << false << 0 << 90.0;
    QTest::newRow("obstaculos, wall ahead") << "obstaculos" << TArenaPose{40, 100, 180} << false << false << 0 << 30.0;
}

void TestVirtualKit::sensorReadings()
{
    QFETCH(QString, arena);
    QFETCH(TArenaPose, pose);
    QFETCH(bool, lineLeft);
    QFETCH(bool, lineRight);
    QFETCH(int, brighter);
    QFETCH(double, distance);

    const TVirtualKitArena a = TVirtualKitArena::Make(*TVirtualKitArena::KindOf(arena));
    const TKitSensorReadings r = ReadKitSensors(a, pose);
    QCOMPARE(r.lineLeft, lineLeft);
    QCOMPARE(r.lineRight, lineRight);
    QCOMPARE(r.irLeft < VKIT_IR_BLACK_BELOW, lineLeft);
    const bool seen = std::max(r.lightLeft, r.lightRight) >= VKIT_LIGHT_SEEN;
    QCOMPARE(seen, brighter != 0);
    if (brighter != 0)
        QCOMPARE(Sign(r.lightLeft - r.lightRight), brighter);
    if (distance > -2)
        QVERIFY2(std::abs(r.distance - distance) < 0.01, qPrintable(QString::number(r.distance)));
}

void TestVirtualKit::lineFollowerLapsTheOval_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("curve");
    QTest::newRow("speed 60, curve 100") << 60 << 100;
    QTest::newRow("full speed, curve 100") << 100 << 100;
    QTest::newRow("speed 40, gentle curve 60") << 40 << 60;
    QTest::newRow("speed 80, sharp curve 200") << 80 << 200;
}

// The line follower on the oval: twice round, through the tight bend, the
// car's centre never more than a few centimetres off the line.
void TestVirtualKit::lineFollowerLapsTheOval()
{
    QFETCH(int, speed);
    QFETCH(int, curve);

    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("linha")));
    QVERIFY(Feed(kit, {Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_MANUAL),
                       Drive(CAR_DRIVE_PARADO, std::uint16_t(speed), std::uint16_t(curve)),
                       CarMode(ZCAR_MODE_IRD_SEGUE)}));
    QVERIFY(kit.CarMoving());
    QCOMPARE(kit.SensorSet(), VKIT_SENSORS_LINE);
    const TVirtualKitArena &a = kit.Arena();
    const QPointF middle(157, 100); // inside the oval
    double swept = 0;
    double last = std::atan2(kit.CarY() - middle.y(), kit.CarX() - middle.x());
    double worst = 0;
    double rightMost = 0;
    for (int tick = 0; tick < 180000 / TICK_MS && swept < 4 * std::numbers::pi; ++tick) {
        kit.Advance(TICK_MS);
        const QPointF at(kit.CarX(), kit.CarY());
        worst = std::max(worst, a.DistanceToLine(at));
        rightMost = std::max(rightMost, at.x());
        const double angle = std::atan2(at.y() - middle.y(), at.x() - middle.x());
        swept += std::remainder(angle - last, 2 * std::numbers::pi);
        last = angle;
    }
    QVERIFY2(swept >= 4 * std::numbers::pi, qPrintable(QStringLiteral("%1 laps").arg(swept / 2 / std::numbers::pi)));
    QVERIFY2(worst < 4, qPrintable(QStringLiteral("%1 cm off the line").arg(worst)));
    QVERIFY(rightMost > 250); // round the tight bend
    QCOMPARE(kit.Collision(), VKIT_COLLISION_NONE);
}

// Rejecting the line, the car started inside the oval turns back each time
// its nose meets the line and so never crosses it, yet keeps driving.
void TestVirtualKit::lineRejecterStaysInside()
{
    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("linha")));
    QVERIFY(kit.SetStart(150, 100, 250));
    QVERIFY(Feed(kit, {Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_PARADO, 70, 100),
                       CarMode(ZCAR_MODE_IRD_REJEITA)}));
    const TVirtualKitArena &a = kit.Arena();
    int meetings = 0;
    bool onLine = false;
    for (int tick = 0; tick < 60000 / TICK_MS; ++tick) {
        kit.Advance(TICK_MS);
        QVERIFY2(a.InsideLine(QPointF(kit.CarX(), kit.CarY())),
                 qPrintable(QStringLiteral("at (%1, %2)").arg(kit.CarX()).arg(kit.CarY())));
        const bool now = kit.LineLeft() || kit.LineRight();
        meetings += now && !onLine;
        onLine = now;
    }
    QVERIFY2(meetings >= 5, qPrintable(QString::number(meetings)));
    QVERIFY(kit.Odometer() > 1000);
}

void TestVirtualKit::lightFollower_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<TArenaPose>("start");
    QTest::newRow("single sensor, light ahead left") << int(ZCAR_MODE_LDR_SINGLE_SEGUE) << TArenaPose{60, 50, 0};
    QTest::newRow("single sensor, light behind") << int(ZCAR_MODE_LDR_SINGLE_SEGUE) << TArenaPose{60, 50, 200};
    QTest::newRow("two sensors, light ahead left") << int(ZCAR_MODE_LDR_DOUBLE_SEGUE) << TArenaPose{60, 50, 0};
    QTest::newRow("two sensors, light behind") << int(ZCAR_MODE_LDR_DOUBLE_SEGUE) << TArenaPose{60, 50, 200};
}

// The light follower turns towards the light, drives to it and stops close
// by; moved elsewhere, the light draws the car after it.
void TestVirtualKit::lightFollower()
{
    QFETCH(int, mode);
    QFETCH(TArenaPose, start);

    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("luz")));
    QVERIFY(kit.SetStart(start.x, start.y, start.heading));
    QVERIFY(Feed(kit, {Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_PARADO, 60, 100),
                       CarMode(TCarTaskMode(mode))}));
    const auto toLight = [&] { return std::hypot(kit.LightX() - kit.CarX(), kit.LightY() - kit.CarY()); };
    const auto bearing = [&] {
        const double towards = std::atan2(kit.LightY() - kit.CarY(), kit.LightX() - kit.CarX()) * 180 / std::numbers::pi;
        return std::abs(Turned(kit.Heading(), towards));
    };
    const double before = bearing();
    Run(kit, 3000);
    QVERIFY2(bearing() < std::min(before, 35.0), qPrintable(QStringLiteral("%1 degrees off").arg(bearing())));

    for (const QPointF light : {QPointF(230, 150), QPointF(60, 160)}) {
        kit.MoveLight(light.x(), light.y());
        Run(kit, 30000);
        QVERIFY2(toLight() < 50, qPrintable(QStringLiteral("%1 cm from the light").arg(toLight())));
        const TArenaPose reached = kit.Pose();
        Run(kit, 1000);
        QCOMPARE(kit.Pose(), reached); // stands by it
        QVERIFY(kit.LightSeen());
        QCOMPARE(kit.Collision(), VKIT_COLLISION_NONE);
    }
}

void TestVirtualKit::lightRejecter_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("single sensor") << int(ZCAR_MODE_LDR_SINGLE_REJEITA);
    QTest::newRow("two sensors") << int(ZCAR_MODE_LDR_DOUBLE_REJEITA);
}

// Rejecting the light, the car facing it turns away and drives off.
void TestVirtualKit::lightRejecter()
{
    QFETCH(int, mode);

    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("luz")));
    QVERIFY(kit.SetStart(150, 100, 30)); // the light 94 cm ahead, a little to the left
    QVERIFY(Feed(kit, {Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_PARADO, 60, 100),
                       CarMode(TCarTaskMode(mode))}));
    const auto toLight = [&] { return std::hypot(kit.LightX() - kit.CarX(), kit.LightY() - kit.CarY()); };
    const double before = toLight();
    double nearest = before;
    for (int tick = 0; tick < 6000 / TICK_MS; ++tick) {
        kit.Advance(TICK_MS);
        nearest = std::min(nearest, toLight());
    }
    QVERIFY2(toLight() > before + 50, qPrintable(QStringLiteral("%1 cm from the light").arg(toLight())));
    QVERIFY(nearest > before - 10); // it turned away, not towards
    QVERIFY(!kit.LightSeen());
}

void TestVirtualKit::smartCarAvoidsObstacles_data()
{
    QTest::addColumn<TArenaPose>("start");
    QTest::addColumn<int>("speed");
    QTest::newRow("arena's start, full speed") << TArenaPose{40, 100, 0} << 100;
    QTest::newRow("arena's start, speed 50") << TArenaPose{40, 100, 0} << 50;
    QTest::newRow("between the walls, facing down") << TArenaPose{150, 160, 270} << 80;
    QTest::newRow("right end, facing a corner") << TArenaPose{270, 90, 30} << 70;
}

// The smart car drives a minute among the walls and boxes without meeting
// one, and gets about.
void TestVirtualKit::smartCarAvoidsObstacles()
{
    QFETCH(TArenaPose, start);
    QFETCH(int, speed);

    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("obstaculos")));
    QVERIFY(kit.SetStart(start.x, start.y, start.heading));
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_PARADO, std::uint16_t(speed), 100),
                       CarMode(ZCAR_MODE_SMART)}));
    QCOMPARE(kit.SensorSet(), VKIT_SENSORS_DISTANCE);
    for (int tick = 0; tick < 60000 / TICK_MS; ++tick) {
        kit.Advance(TICK_MS);
        QVERIFY2(kit.Collision() == VKIT_COLLISION_NONE,
                 qPrintable(QStringLiteral("met %1 at (%2, %3) heading %4 after %5 ms")
                                .arg(kit.Collision()).arg(kit.CarX()).arg(kit.CarY()).arg(kit.Heading()).arg(tick * TICK_MS)));
    }
    QVERIFY2(kit.Odometer() > 5 * speed, qPrintable(QStringLiteral("%1 cm").arg(kit.Odometer())));
}

// In the sumo ring, driving over the edge is told (and a change of state);
// the car back inside, it is not.
void TestVirtualKit::sumoRingLeft()
{
    TVirtualKit kit;
    QVERIFY(kit.SelectArena(QStringLiteral("sumo")));
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE, 100, 100)}));
    QSignalSpy state(&kit, &TVirtualKit::stateChanged);
    const double toEdge = kit.RingY() + kit.RingRadius() - kit.CarY(); // cm ahead
    // The nose's floor sensors 2.5 cm short of the edge: over the border.
    Run(kit, qint64((toEdge - VKIT_IR_FORWARD_CM - 2.5) / VKIT_CAR_MAX_SPEED_CMPS * 1000));
    QVERIFY(!kit.OutOfRing());
    QVERIFY(kit.IrLeft() > 900 && kit.IrRight() > 900);
    QCOMPARE(kit.SensorSet(), VKIT_SENSORS_LINE);
    QCOMPARE(state.count(), 0);
    Run(kit, 300);
    QVERIFY(kit.OutOfRing());
    QCOMPARE(state.count(), 1);
    QCOMPARE(kit.StateJson().value("car").toObject().value("outOfRing").toBool(), true);

    QVERIFY(Feed(kit, {Drive(CAR_DRIVE_TRAS, 100, 100)}));
    Run(kit, 500);
    QVERIFY(!kit.OutOfRing());
}

void TestVirtualKit::servoPositions()
{
    TVirtualKit kit;
    QVERIFY(Feed(kit, {Select(ZTRIK_EXPLORADOR), CarMode(ZCAR_MODE_GRIPPER)}));
    QSignalSpy servo(&kit, &TVirtualKit::servoChanged);
    QSignalSpy state(&kit, &TVirtualKit::stateChanged);

    QVERIFY(kit.ApplyBytes(Servo(KIT_CMD_SERVO_1, 120, 40)));
    QCOMPARE(kit.GripperAngle(), 120);
    QCOMPARE(kit.ArmAngle(), 40);
    // The arm's datagram carries both values too; the same values change nothing.
    QVERIFY(kit.ApplyBytes(Servo(KIT_CMD_SERVO_2, 120, 40)));
    QCOMPARE(servo.count(), 1);
    QCOMPARE(state.count(), 1);

    QVERIFY(kit.ApplyBytes(Servo(KIT_CMD_SERVO_2, 85, 15)));
    QCOMPARE(kit.GripperAngle(), 85);
    QCOMPARE(kit.ArmAngle(), 15);
    const QJsonObject json = kit.StateJson().value("servo").toObject();
    QCOMPARE(json.value("gripper").toInt(), 85);
    QCOMPARE(json.value("arm").toInt(), 15);
    QVERIFY(!kit.CarMoving());
}

void TestVirtualKit::motorWheel_data()
{
    QTest::addColumn<QList<QByteArray>>("datagrams");
    QTest::addColumn<bool>("running");
    QTest::addColumn<double>("turned"); // degrees in 200 ms, + clockwise

    const double full = VKIT_WHEEL_MAX_DEG_PER_S * 0.2;
    const QByteArray motorLab = Select(ZTRIK_LABMOTOR);
    const QByteArray on = CarMode(ZCAR_MODE_MANUAL);
    QTest::newRow("clockwise, speed 100")
        << QList<QByteArray>{motorLab, on, Drive(2, 100)} << true << full;
    QTest::newRow("clockwise, speed 50")
        << QList<QByteArray>{motorLab, on, Drive(2, 50)} << true << full / 2;
    QTest::newRow("anticlockwise, speed 100")
        << QList<QByteArray>{motorLab, on, Drive(1, 100)} << true << -full;
    QTest::newRow("switched off")
        << QList<QByteArray>{motorLab, on, Drive(2, 100), CarOff()} << false << 0.0;
    QTest::newRow("not the motor lab")
        << QList<QByteArray>{Select(ZTRIK_INTELIGENTE), on, Drive(2, 100)} << false << 0.0;
}

void TestVirtualKit::motorWheel()
{
    QFETCH(QList<QByteArray>, datagrams);
    QFETCH(bool, running);
    QFETCH(double, turned);

    TVirtualKit kit;
    const double x0 = kit.CarX(), y0 = kit.CarY();
    QVERIFY(Feed(kit, datagrams));
    QCOMPARE(kit.MotorRunning(), running);
    const double a0 = kit.WheelAngle();
    Run(kit, 200);
    QVERIFY2(std::abs(Turned(a0, kit.WheelAngle()) - turned) < 1e-6,
             qPrintable(QStringLiteral("turned %1°").arg(Turned(a0, kit.WheelAngle()))));
    if (running) { // the motor lab's commands never drive the car
        QCOMPARE(kit.CarX(), x0);
        QCOMPARE(kit.CarY(), y0);
        QCOMPARE(kit.StateJson().value("motor").toObject().value("clockwise").toBool(), turned > 0);
    }
}

// ---------------------------------------------------------------------------
// LED and buzzer runs

void TestVirtualKit::labOnce_data()
{
    QTest::addColumn<qint64>("at");
    QTest::addColumn<int>("stepId");
    QTest::addColumn<QString>("lit"); // "R", "Y", "G" or ""

    QTest::newRow("start") << qint64(0) << 1 << "R";
    QTest::newRow("end of the first event") << qint64(499) << 1 << "R";
    QTest::newRow("second event") << qint64(500) << 2 << "G";
    QTest::newRow("third event") << qint64(800) << 3 << "Y";
    QTest::newRow("last millisecond") << qint64(999) << 3 << "Y";
    QTest::newRow("sum of the times") << qint64(1000) << -1 << "";
    QTest::newRow("long after") << qint64(5000) << -1 << "";
}

// A run started by the real lab player plays the events by id, each for
// its time, and ends after the sum of the times.
void TestVirtualKit::labOnce()
{
    QFETCH(qint64, at);
    QFETCH(int, stepId);
    QFETCH(QString, lit);

    TVirtualKit kit;
    TPlayerWire player(THREE_LEDS);
    QVERIFY(Feed(kit, QList<QByteArray>{Select(ZTRIK_LABLED)} + player.Play(false)));
    QCOMPARE(kit.LabEvents().size(), 3);
    QCOMPARE(kit.LabTotalMs(), 1000);
    QCOMPARE(kit.LabModeName(), QStringLiteral("ZLAB_MODE_PLAY_ONCE"));

    Run(kit, at);
    QCOMPARE(kit.LabStepId(), stepId);
    QCOMPARE(kit.LabRunning(), stepId != -1);
    QCOMPARE(kit.LedRed(), lit == "R");
    QCOMPARE(kit.LedYellow(), lit == "Y");
    QCOMPARE(kit.LedGreen(), lit == "G");
    if (stepId == -1)
        QCOMPARE(kit.LabMode(), int(ZLAB_MODE_STOP));
    QCOMPARE(kit.StateJson().value("lab").toObject().value("stepId").toInt(), stepId);
}

void TestVirtualKit::labLoopRepeats()
{
    TVirtualKit kit;
    TPlayerWire player(THREE_LEDS);
    QVERIFY(Feed(kit, QList<QByteArray>{Select(ZTRIK_LABLED)} + player.Play(true)));
    QCOMPARE(kit.LabMode(), int(ZLAB_MODE_PLAY_LOOP));
    QSignalSpy state(&kit, &TVirtualKit::stateChanged);

    Run(kit, 1250); // second pass, first event
    QCOMPARE(kit.LabStepId(), 1);
    QVERIFY(kit.LedRed());
    QCOMPARE(state.count(), 3); // green, yellow, red again

    Run(kit, 9350); // 10.6 s: eleventh pass, second event
    QVERIFY(kit.LabRunning());
    QCOMPARE(kit.LabStepId(), 2);
    QVERIFY(kit.LedGreen());
    QCOMPARE(state.count(), 3 + 10 * 3 - 2);
}

void TestVirtualKit::labRunEnds_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("stop from the play button") << "stop";
    QTest::newRow("standby mode") << "standby";
    QTest::newRow("another activity") << "select";
    QTest::newRow("a new event list") << "event";
}

void TestVirtualKit::labRunEnds()
{
    QFETCH(QString, how);

    TVirtualKit kit;
    TPlayerWire player({Event(1, LAB_DEV_LED_RED, 500, 16), Event(2, LAB_DEV_BUZZER, 500, 1060)});
    QVERIFY(Feed(kit, QList<QByteArray>{Select(ZTRIK_LABBUZZER)} + player.Play(true)));
    Run(kit, 600);
    QCOMPARE(kit.BuzzerFrequency(), 1060);

    QSignalSpy state(&kit, &TVirtualKit::stateChanged);
    QList<QByteArray> end;
    if (how == "stop")
        end = player.Stop();
    else if (how == "standby")
        end = {LabMode(ZLAB_MODE_STANDBY)};
    else if (how == "select")
        end = {Select(ZTRIK_LABLED)};
    else
        end = {LabEvent(Event(1, LAB_DEV_LED_GREEN, 100, 16))};
    QVERIFY(Feed(kit, end));
    QVERIFY(state.count() >= 1);
    QVERIFY(!kit.LabRunning());
    QVERIFY(!kit.IsAnimating());
    QCOMPARE(kit.LabStep(), -1);
    QCOMPARE(kit.BuzzerFrequency(), 0);

    Run(kit, 2000);
    QVERIFY(!kit.LabRunning());
    QVERIFY(!kit.LedRed() && !kit.LedGreen() && !kit.LedYellow());
    QCOMPARE(kit.BuzzerFrequency(), 0);
}

// A single event played from the editor replaces the list the last run
// left: it plays alone, for its own time.
void TestVirtualKit::singleEventPlaysAlone()
{
    TVirtualKit kit;
    TPlayerWire player(THREE_LEDS);
    QVERIFY(Feed(kit, QList<QByteArray>{Select(ZTRIK_LABLED)} + player.Play(false)));
    Run(kit, 1000);
    QVERIFY(!kit.LabRunning());

    QVERIFY(Feed(kit, player.PlayEvent(Event(7, LAB_DEV_LED_YELLOW, 250, 16))));
    QCOMPARE(kit.LabEvents().size(), 1);
    QCOMPARE(kit.LabEvents().at(0).toMap().value("id").toInt(), 7);
    QCOMPARE(kit.LabTotalMs(), 250);
    QVERIFY(kit.LedYellow());
    Run(kit, 249);
    QVERIFY(kit.LedYellow());
    Run(kit, 1);
    QVERIFY(!kit.LabRunning());
    QVERIFY(!kit.LedYellow());
}

void TestVirtualKit::buzzerNote()
{
    TVirtualKit kit;
    const std::uint16_t do2 = std::uint16_t(TLabs::CalcBuzFreq(12));
    TPlayerWire player({Event(1, LAB_DEV_BUZZER, 400, do2), Event(2, LAB_DEV_LED_GREEN, 400, 16)});
    QSignalSpy buzzer(&kit, &TVirtualKit::buzzerChanged);
    QVERIFY(Feed(kit, QList<QByteArray>{Select(ZTRIK_LABBUZZER)} + player.Play(false)));
    QCOMPARE(kit.BuzzerFrequency(), 1060);
    QCOMPARE(kit.BuzzerNote(), QStringLiteral("(2)DÓ"));
    QVERIFY(!kit.LedGreen());
    Run(kit, 400);
    QCOMPARE(kit.BuzzerFrequency(), 0);
    QCOMPARE(kit.BuzzerNote(), QString());
    QVERIFY(kit.LedGreen());
    QCOMPARE(buzzer.count(), 2);
}

void TestVirtualKit::blink_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("litMs");   // of a 2000 ms event
    QTest::addColumn<int>("offsets"); // lit-to-dark changes within the event

    QTest::newRow("0: off") << 0 << 0 << 0;
    QTest::newRow("1: 0.5 Hz") << 1 << 1000 << 1;
    QTest::newRow("2: 1 Hz") << 2 << 1000 << 2;
    QTest::newRow("9: 4.5 Hz") << 9 << 1000 << 9;
    QTest::newRow("10: 5 Hz") << 10 << 1000 << 10;
    QTest::newRow("15: 10 Hz") << 15 << 1000 << 20;
    QTest::newRow("16: on") << 16 << 2000 << 0;
    QTest::newRow("300: on") << 300 << 2000 << 0;
}

void TestVirtualKit::blink()
{
    QFETCH(int, code);
    QFETCH(int, litMs);
    QFETCH(int, offsets);

    TVirtualKit kit;
    QVERIFY(Feed(kit, {Select(ZTRIK_LABLED), LabEvent(Event(1, LAB_DEV_LED_RED, 2000, std::uint16_t(code))),
                       LabMode(ZLAB_MODE_PLAY_ONCE)}));
    int lit = 0, changes = 0;
    bool before = false;
    for (int t = 0; t < 2000; ++t) {
        const bool now = kit.LedRed();
        lit += now ? 1 : 0;
        changes += (before && !now) ? 1 : 0;
        before = now;
        kit.Advance(1);
    }
    QVERIFY2(std::abs(lit - litMs) <= 5, qPrintable(QStringLiteral("lit %1 ms").arg(lit)));
    QCOMPARE(changes, offsets);
    QVERIFY(!kit.LedRed()); // the run is over
}

// The kit blinks at the rate the lab editor shows for each code.
void TestVirtualKit::blinkRatesMatchEditorLabels()
{
    for (std::uint16_t code = 0; code <= 16; ++code) {
        const QString label = TLabs::UpdateLbLedFreq(code, QLocale::c());
        const double hz = TVirtualKit::LedBlinkHz(code);
        if (label == "OFF" || label == "ON") {
            QCOMPARE(hz, 0.0);
            QCOMPARE(TVirtualKit::LedLitAt(code, 0), label == "ON");
            QCOMPARE(TVirtualKit::LedLitAt(code, 12345), label == "ON");
        } else {
            QVERIFY2(label.endsWith("Hz"), qPrintable(label));
            QCOMPARE(hz, label.chopped(2).toDouble());
            // Dark for the second half of the first period.
            QVERIFY(TVirtualKit::LedLitAt(code, 0));
            QVERIFY(!TVirtualKit::LedLitAt(code, qint64(std::ceil(500 / hz))));
        }
    }
}

// ---------------------------------------------------------------------------
// Datagrams the kit does not act on

void TestVirtualKit::badDatagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");

    const QByteArray drive = Drive(CAR_DRIVE_TRAS, 40, 120);
    QByteArray badCrc = drive;
    badCrc[11] = char(badCrc[11] ^ 0x01);
    QByteArray changedPayload = drive;
    changedPayload[2] = char(CAR_DRIVE_PARADO); // CRC left as it was
    QTest::newRow("11 bytes") << drive.left(11);
    QTest::newRow("13 bytes") << drive + QByteArray(1, '\0');
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("wrong checksum") << badCrc;
    QTest::newRow("payload changed after the checksum") << changedPayload;
    QTest::newRow("unknown channel") << KitPacket(4, 0, std::uint8_t(1));
    QTest::newRow("unknown command") << KitPacket(KIT_CH_CAR, 3, std::uint8_t(1));
    QTest::newRow("bytes after the payload") << KitPacket(KIT_CH_CAR, KIT_CMD_CAR_DRIVE,
                                                          TPackCar(CAR_DRIVE_TRAS, 40, 120).ToBytes() + "\x01");
    QTest::newRow("activity 8") << Select(8);
    QTest::newRow("car mode 10") << CarMode(10);
    QTest::newRow("drive command 7") << Drive(7);
    QTest::newRow("lab mode 5") << LabMode(5);
    QTest::newRow("lab device 9") << LabEvent(Event(4, 9, 100, 16));
    QTest::newRow("arm at 1000 degrees") << Servo(KIT_CMD_SERVO_2, 100, 1000);
    QTest::newRow("gripper at -5 degrees") << Servo(KIT_CMD_SERVO_1, -5, 60);
    QTest::newRow("64 KiB of garbage") << QByteArray(65536, '\xAB');
}

void TestVirtualKit::badDatagrams()
{
    QFETCH(QByteArray, datagram);

    // A kit with something in every part of its state.
    TVirtualKit kit;
    QVERIFY(Feed(kit, {Select(ZTRIK_LABLED), LabEvent(Event(1, LAB_DEV_LED_RED, 500, 16)),
                       LabMode(ZLAB_MODE_PLAY_LOOP), Servo(KIT_CMD_SERVO_1, 100, 30),
                       CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE, 60, 90)}));
    const QJsonObject before = WithoutCounters(kit.StateJson());
    QSignalSpy state(&kit, &TVirtualKit::stateChanged);
    QSignalSpy handled(&kit, &TVirtualKit::datagramHandled);

    QVERIFY(!kit.ApplyBytes(datagram));
    QCOMPARE(kit.BadCount(), 1);
    QCOMPARE(kit.DatagramCount(), 7);
    QCOMPARE(state.count(), 0);
    QCOMPARE(handled.count(), 1);
    QCOMPARE(handled.at(0).at(1).toBool(), false);
    QCOMPARE(WithoutCounters(kit.StateJson()), before);
    if (datagram.size() <= VKIT_SHOWN_BYTES) {
        QCOMPARE(kit.LastDatagram(), TKitDatagram::decode(datagram).toText());
    } else {
        // Its size and its first bytes, not all of it.
        QVERIFY(kit.LastDatagram().contains(QString::number(datagram.size())));
        QVERIFY2(kit.LastDatagram().size() < 200, qPrintable(kit.LastDatagram()));
        QVERIFY(kit.RecentDatagramsText().size() < 1000);
    }
}

void TestVirtualKit::windowLogHoldsTheNewest_data()
{
    QTest::addColumn<int>("received");
    QTest::newRow("fewer than shown") << 3;
    QTest::newRow("more than kept") << VKIT_RECENT_DATAGRAMS + 5;
}

// The window's log: the newest datagrams, oldest first, one a line.
void TestVirtualKit::windowLogHoldsTheNewest()
{
    QFETCH(int, received);

    TVirtualKit kit;
    QVERIFY(Feed(kit, {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL)}));
    for (int i = 2; i < received; ++i)
        QVERIFY(Feed(kit, {Drive(CAR_DRIVE_FRENTE, std::uint16_t(i), 100)}));

    const QStringList recent = kit.RecentDatagrams();
    QCOMPARE(recent.size(), std::min(received, VKIT_RECENT_DATAGRAMS));
    const QStringList lines = kit.RecentDatagramsText().split(QLatin1Char('\n'));
    QCOMPARE(lines, recent.mid(std::max(0, int(recent.size()) - VKIT_SHOWN_DATAGRAMS)));
    QVERIFY(lines.last().contains(QStringLiteral("speed=%1 ").arg(received - 1)));
}

// ---------------------------------------------------------------------------
// The live parts

void TestVirtualKit::listenerOnLoopback()
{
    TVirtualKit kit;
    TVirtualKitListener listener(kit);
    QString error;
    QVERIFY2(listener.listen(QHostAddress(QHostAddress::LocalHost), 0, &error), qPrintable(error));
    QVERIFY(listener.port() != 0);
    QVERIFY(!listener.isTicking());

    QUdpSocket peer;
    QSignalSpy state(&kit, &TVirtualKit::stateChanged);
    for (const QByteArray &d : {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_FRENTE)})
        QCOMPARE(peer.writeDatagram(d, QHostAddress::LocalHost, listener.port()), qint64(d.size()));
    QTRY_COMPARE_WITH_TIMEOUT(state.count(), 3, WAIT_MS);
    QCOMPARE(kit.DriveCommand(), int(CAR_DRIVE_FRENTE));
    QVERIFY(listener.isTicking());
    QVERIFY(kit.LastDatagram().contains(QStringLiteral("127.0.0.1:%1").arg(peer.localPort())));

    // The clock moves the car on its own.
    const double y0 = kit.CarY();
    QTRY_VERIFY_WITH_TIMEOUT(kit.CarY() > y0 + 5, WAIT_MS);

    peer.writeDatagram(Drive(CAR_DRIVE_PARADO), QHostAddress::LocalHost, listener.port());
    peer.writeDatagram(QByteArray("hello"), QHostAddress::LocalHost, listener.port());
    QTRY_COMPARE_WITH_TIMEOUT(kit.BadCount(), 1, WAIT_MS);
    QCOMPARE(kit.DriveCommand(), int(CAR_DRIVE_PARADO));
    QVERIFY(!listener.isTicking()); // a kit at rest needs no clock
}

// The time a datagram is listed with is the one taken as it arrived, on the
// receiving thread, not when the kit's thread (a busy window's) read it:
// here the clock runs while this thread has not yet looked at its events.
void TestVirtualKit::arrivalTimeIsTakenOnReceipt()
{
    TVirtualKit kit;
    TVirtualKitListener listener(kit);
    QSemaphore stamped;
    std::atomic<QThread *> stampedOn = nullptr;
    std::atomic<int> stamps = 0;
    const QDateTime base(QDate(2026, 3, 4), QTime(10, 11, 12, 345));
    listener.setClock([&] {
        stampedOn = QThread::currentThread();
        const QDateTime at = base.addMSecs(100 * stamps++);
        stamped.release();
        return at;
    });
    QString error;
    QVERIFY2(listener.listen(QHostAddress(QHostAddress::LocalHost), 0, &error), qPrintable(error));

    QUdpSocket peer;
    for (const QByteArray &d : {Select(ZTRIK_INTELIGENTE), CarMode(ZCAR_MODE_MANUAL)})
        QCOMPARE(peer.writeDatagram(d, QHostAddress::LocalHost, listener.port()), qint64(d.size()));
    // Both stamped while this (the kit's) thread has read nothing.
    QVERIFY(stamped.tryAcquire(2, WAIT_MS));
    QVERIFY(stampedOn.load() != QThread::currentThread());
    QCOMPARE(kit.DatagramCount(), 0);

    QTRY_COMPARE_WITH_TIMEOUT(kit.DatagramCount(), 2, WAIT_MS);
    const QStringList recent = kit.RecentDatagrams();
    QVERIFY2(recent[0].startsWith(QStringLiteral("10:11:12.345 ")), qPrintable(recent[0]));
    QVERIFY2(recent[1].startsWith(QStringLiteral("10:11:12.445 ")), qPrintable(recent[1]));
    QCOMPARE(kit.CarMode(), int(ZCAR_MODE_MANUAL));
}

void TestVirtualKit::kitSimProgram_data()
{
    QTest::addColumn<bool>("json");
    QTest::addColumn<int>("quitSignal");
    QTest::newRow("JSON lines, SIGTERM") << true << int(SIGTERM);
    QTest::newRow("text lines, SIGINT") << false << int(SIGINT);
    QTest::newRow("text lines, SIGHUP") << false << int(SIGHUP);
}

void TestVirtualKit::kitSimProgram()
{
    QFETCH(bool, json);
    QFETCH(int, quitSignal);

    QProcess process;
    // As from a terminal, whatever this test was started under (nohup).
    process.setChildProcessModifier([quitSignal] { ::signal(quitSignal, SIG_DFL); });
    const quint16 port = StartKitSim(process, json ? QStringList{"--json"} : QStringList{});
    QVERIFY(port != 0);

    QUdpSocket peer;
    for (const QByteArray &d : {Select(ZTRIK_LABLED), LabEvent(Event(1, LAB_DEV_LED_GREEN, 60000, 16)),
                                LabMode(ZLAB_MODE_PLAY_ONCE)})
        peer.writeDatagram(d, QHostAddress::LocalHost, port);

    if (json) {
        QJsonObject state;
        const QByteArray line = WaitForLine(process, [&](const QByteArray &l) {
            state = QJsonDocument::fromJson(l).object();
            return state.value("kind").toString() == "state"
                && state.value("lab").toObject().value("running").toBool();
        });
        QVERIFY2(!line.isEmpty(), "no state line with a running lab");
        QCOMPARE(state.value("activityName").toString(), QStringLiteral("ZTRIK_LABLED"));
        const QJsonObject lab = state.value("lab").toObject();
        QCOMPARE(lab.value("modeName").toString(), QStringLiteral("ZLAB_MODE_PLAY_ONCE"));
        QCOMPARE(lab.value("leds").toObject().value("green").toBool(), true);
        QCOMPARE(lab.value("events").toArray().size(), 1);
    } else {
        const QByteArray line = WaitForLine(process, [](const QByteArray &l) {
            return l.contains("KIT_CH_LAB LAB_MODE mode=2(ZLAB_MODE_PLAY_ONCE)");
        });
        QVERIFY2(!line.isEmpty(), "no text line for the lab mode");
        QVERIFY(!line.startsWith("refused"));
        peer.writeDatagram(QByteArray("hello"), QHostAddress::LocalHost, port);
        QVERIFY2(!WaitForLine(process, [](const QByteArray &l) { return l.startsWith("refused: "); }).isEmpty(),
                 "a refused datagram not marked");
    }

    ::kill(pid_t(process.processId()), quitSignal);
    QVERIFY(process.waitForFinished(WAIT_MS));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
}

// The simulator in the line arena: the line follower's run comes as pose
// lines with the floor sensors' readings, then one more once it is stopped.
void TestVirtualKit::kitSimArenaAndPoses()
{
    QProcess process;
    const quint16 port = StartKitSim(process, {"--json", "--arena", "linha", "--pose-every", "50"});
    QVERIFY(port != 0);
    const TArenaPose start = TVirtualKitArena::Make(TVirtualKitArena::ARENA_LINHA).Start();

    QUdpSocket peer;
    for (const QByteArray &d : {Select(ZTRIK_SENSECAR), CarMode(ZCAR_MODE_MANUAL), Drive(CAR_DRIVE_PARADO, 60, 100),
                                CarMode(ZCAR_MODE_IRD_SEGUE)})
        peer.writeDatagram(d, QHostAddress::LocalHost, port);

    QJsonObject pose;
    const QByteArray line = WaitForLine(process, [&](const QByteArray &l) {
        pose = QJsonDocument::fromJson(l).object();
        return pose.value("kind").toString() == "pose" && pose.value("x").toDouble() > start.x + 10;
    });
    QVERIFY2(!line.isEmpty(), "no pose line with the car on its way");
    QVERIFY(pose.value("moving").toBool());
    QCOMPARE(pose.value("collision").toString(), QString());
    const QJsonObject sensors = pose.value("sensors").toObject();
    QVERIFY(sensors.contains("irLeft") && sensors.contains("lineRight"));
    // Numbers as the model resolves them: tenths, no binary noise.
    for (const char *key : {"x", "y", "heading", "odometer"}) {
        const QRegularExpression tenths(QStringLiteral("\"%1\":-?\\d+(\\.\\d)?[,}]").arg(QLatin1String(key)));
        QVERIFY2(tenths.match(QString::fromUtf8(line)).hasMatch(), line.constData());
    }

    peer.writeDatagram(CarOff(), QHostAddress::LocalHost, port);
    const QByteArray last = WaitForLine(process, [&](const QByteArray &l) {
        pose = QJsonDocument::fromJson(l).object();
        return pose.value("kind").toString() == "pose" && !pose.value("moving").toBool();
    });
    QVERIFY2(!last.isEmpty(), "no pose line once stopped");
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(WAIT_MS));
    QCOMPARE(process.exitCode(), 0);
}

void TestVirtualKit::kitSimRefusesBadOptions_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("unknown arena") << QStringList{"--arena", "lua"};
    QTest::newRow("start without heading") << QStringList{"--start", "100,100"};
    QTest::newRow("start inside a box") << QStringList{"--arena", "obstaculos", "--start", "155,100,0"};
    QTest::newRow("start off the floor") << QStringList{"--start", "500,100,0"};
    QTest::newRow("pose period not a number") << QStringList{"--json", "--pose-every", "often"};
}

void TestVirtualKit::kitSimRefusesBadOptions()
{
    QFETCH(QStringList, options);
    QProcess process;
    process.start(QStringLiteral(KITSIM_PATH), QStringList{"--listen", "127.0.0.1:0"} + options);
    QVERIFY(process.waitForFinished(WAIT_MS));
    QCOMPARE(process.exitCode(), 2);
    QVERIFY(process.readAllStandardError().startsWith("zentrik-kitsim: "));
}

QTEST_GUILESS_MAIN(TestVirtualKit)
#include "tst_virtualkit.moc"
