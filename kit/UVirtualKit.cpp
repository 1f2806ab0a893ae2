/*
 * Simulates the kit in software: each decoded datagram changes its state (activity, servo angles,
 * drive, car mode, lab event list and lab mode), and steps of time drive the car through the
 * arena, spin the motor's wheel and play the lab run. Apply counts and records a datagram, hands
 * it by channel to an Apply* handler that answers Refused, Unchanged or Changed, and then emits
 * the signals for what differs. Advance passes elapsed time to CatchUp, which moves the car, wheel
 * and lab, and then to FlushPending. Many changes only set a bit in FPending, so a window gets one
 * signal of each kind per flush. The view methods build texts, lists and JSON from the same state.
 */
#include "UVirtualKit.h"

#include "ULabs.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QLocale>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
#include <utility>
#include <numbers>

namespace {

// LED blink codes: 0 off, 1..9 half-hertz steps, 10..15 whole hertz from 5,
// 16 and above steadily on (the lab editor labels them the same way).
constexpr std::uint16_t LED_CODE_OFF = 0;
constexpr std::uint16_t LED_CODE_LAST_HALF_STEP = 9;
constexpr std::uint16_t LED_CODE_LAST_WHOLE_STEP = 15;
// Subtracted from a whole-step code to get its hertz: code 10 -> 5 Hz, code 15 -> 10 Hz.
constexpr std::uint16_t LED_CODE_WHOLE_OFFSET = 5;

// The car's pose is integrated in slices no longer than this, so it meets
// the floor's edge where it really does and the trail stays smooth.
constexpr qint64 CAR_MAX_SLICE_MS = 10;

// Two bytes from offset i, low byte first: 0x34, 0x12 -> 0x1234. Each byte is cast to uint8 first,
// so a char above 0x7F does not sign-extend into the high bits. Precondition: b has at least i + 2
// bytes.
std::uint16_t LE16(const QByteArray &b, int i)
{
    return std::uint16_t(std::uint8_t(b[i]) | (std::uint8_t(b[i + 1]) << 8));
}

// Two bytes from offset i, high byte first: 0x12, 0x34 -> 0x1234. The lab event's time and
// frequency use this order; the car and servo fields use little-endian.
std::uint16_t BE16(const QByteArray &b, int i)
{
    return std::uint16_t((std::uint8_t(b[i]) << 8) | std::uint8_t(b[i + 1]));
}

// Built unsigned, so shifting the top byte by 24 cannot overflow a signed int, then converted to
// int32: bytes FF FF FF FF give -1.
std::int32_t LE32(const QByteArray &b, int i)
{
    const std::uint32_t v = std::uint32_t(std::uint8_t(b[i])) | (std::uint32_t(std::uint8_t(b[i + 1])) << 8)
        | (std::uint32_t(std::uint8_t(b[i + 2])) << 16) | (std::uint32_t(std::uint8_t(b[i + 3])) << 24);
    return std::int32_t(v);
}

// The activities in which the car drives; CarMoving is false in any other.
bool IsCarActivity(std::uint8_t context)
{
    return context == ZTRIK_EXPLORADOR || context == ZTRIK_INTELIGENTE || context == ZTRIK_SENSECAR
        || context == ZTRIK_LABPROG;
}

// ApplyLabEvent refuses an event naming any other device.
bool IsLabDevice(std::uint8_t device)
{
    return device == LAB_DEV_BUZZER || device == LAB_DEV_LED_RED || device == LAB_DEV_LED_YELLOW
        || device == LAB_DEV_LED_GREEN;
}

// fmod keeps the sign of its first argument, so a negative remainder is lifted by 360: -30 -> 330,
// 725 -> 5, 360 -> 0.
double Wrap360(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360.0 : wrapped;
}

// Rounded to a number of decimals (dividing by a power of ten, so the
// result prints as short as it reads: 2.4, not 2.4000000000000004).
double RoundTo(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Degrees to radians; Moved works in radians while FHeading is kept in degrees.
constexpr double DEG = std::numbers::pi / 180.0;

// Each rectangle becomes its own QVariant, for Walls and Boxes.
QVariantList RectList(const QList<QRectF> &rects)
{
    QVariantList list;
    for (const QRectF &r : rects)
        list.append(r);
    return list;
}

// What the car met, for JSON: "wall", "box" or "" (nothing).
QString CollisionName(int collision)
{
    return collision == VKIT_COLLISION_WALL ? QStringLiteral("wall")
        : collision == VKIT_COLLISION_BOX   ? QStringLiteral("box")
                                            : QString();
}

// One lab event as a map; LabEvents and StateJson both use it, so the window list and the JSON
// have the same keys.
QVariantMap EventMap(const TLabEvent &e)
{
    return {{QStringLiteral("id"), e.id},
            {QStringLiteral("device"), e.device},
            {QStringLiteral("deviceName"), LabDeviceName(e.device)},
            {QStringLiteral("deviceTitle"), KitLabDeviceTitle(e.device)},
            {QStringLiteral("state"), e.state},
            {QStringLiteral("time"), e.time},
            {QStringLiteral("frequency"), e.frequency}};
}

} // namespace

// Puts the car at the start pose, begins the trail, reads the sensors and emits the first signals.
TVirtualKit::TVirtualKit(QObject *parent) : QObject(parent)
{
    ResetPose();
}

TVirtualKit::~TVirtualKit() = default;

// ---------------------------------------------------------------------------
// Datagrams

bool TVirtualKit::ApplyBytes(const QByteArray &bytes)
{
    // A datagram that fails to decode still goes through Apply: it is counted, listed, and refused
    // because isOk is false.
    return Apply(TKitDatagram::decode(bytes));
}

bool TVirtualKit::Apply(const TKitDatagram &datagram)
{
    // Counting and remembering come before the validity check, so refused datagrams show in the
    // recent list and in the totals too.
    ++FDatagramCount;
    RememberDatagram(datagram);

    // The moving state and motor view are taken before the command, so their signals fire only
    // when the command really changed them.
    const bool wasMoving = CarMoving();
    const TMotorView motorBefore = MotorView();
    // An invalid datagram never reaches the handlers and leaves the state as it was.
    const TOutcome outcome = datagram.isOk() ? ApplyCommand(datagram) : TOutcome::Refused;
    if (outcome == TOutcome::Refused)
        ++FBadCount;
    if (CarMoving() != wasMoving)
        emit carMovingChanged();
    if (MotorView() != motorBefore)
        emit motorChanged();

    // While something moves, the list follows with the next step of time
    // (a window then draws the datagram and the move in one frame); once
    // all stands still, at once.
    FPending |= PENDING_DATAGRAMS;
    if (!IsAnimating())
        FlushPending();
    // datagramHandled reports whether the datagram was accepted; stateChanged follows only when
    // the handler changed something.
    emit datagramHandled(datagram, outcome != TOutcome::Refused);
    if (outcome == TOutcome::Changed)
        emit stateChanged();
    return outcome != TOutcome::Refused;
}

TVirtualKit::TOutcome TVirtualKit::ApplyCommand(const TKitDatagram &d)
{
    const QByteArray &p = d.payload;
    // The module channel picks the activity; the car and lab channels split by command; a datagram
    // on any other channel is refused.
    switch (d.channel) {
    case KIT_CH_MODULE:
        return ApplyModule(std::uint8_t(p[0]));
    case KIT_CH_SERVO:
        return ApplyServo(p);
    case KIT_CH_CAR:
        if (d.command == KIT_CMD_CAR_DRIVE)
            return ApplyCarDrive(p);
        if (d.command == KIT_CMD_CAR_MODE)
            return ApplyCarMode(std::uint8_t(p[0]));
        return ApplyCarMode(ZCAR_MODE_OFF); // car off, whatever the byte says
    case KIT_CH_LAB:
        if (d.command == KIT_CMD_LAB_EVENT)
            return ApplyLabEvent(p);
        if (d.command == KIT_CMD_LAB_MODE)
            return ApplyLabMode(std::uint8_t(p[0]));
        return ApplyLabMode(ZLAB_MODE_STOP); // lab stop, whatever the byte says
    default:
        return TOutcome::Refused;
    }
}

TVirtualKit::TOutcome TVirtualKit::ApplyModule(std::uint8_t context)
{
    // Activities are numbered up to ZTRIK_LABPROG; anything larger is refused and leaves the
    // activity as it was.
    if (context > ZTRIK_LABPROG)
        return TOutcome::Refused;
    // Whatever the lab was playing belongs to the activity being left.
    FLabListOpen = false;
    // With the list closed, the next lab event begins a fresh list instead of adding to the old
    // one.
    bool changed = false;
    // Stopping a running lab is a change even when the activity stays the same.
    if (LabRunning()) {
        EndRun(ZLAB_MODE_STOP);
        changed = true;
    }
    if (context != FActivity) {
        FActivity = context;
        emit activityChanged();
        emit titlesChanged();
        changed = true;
    }
    return changed ? TOutcome::Changed : TOutcome::Unchanged;
}

TVirtualKit::TOutcome TVirtualKit::ApplyServo(const QByteArray &payload)
{
    // Two little-endian int32 angles, gripper then arm. Both must lie in 0..VKIT_SERVO_MAX_DEG;
    // one bad angle refuses the whole datagram and keeps both old ones.
    const TPackServo servo{LE32(payload, 0), LE32(payload, 4)};
    const auto angle = [](std::int32_t value) { return value >= 0 && value <= VKIT_SERVO_MAX_DEG; };
    if (!angle(servo.val1) || !angle(servo.val2))
        return TOutcome::Refused;
    if (servo == FServo)
        return TOutcome::Unchanged;
    FServo = servo;
    emit servoChanged();
    return TOutcome::Changed;
}

TVirtualKit::TOutcome TVirtualKit::ApplyCarDrive(const QByteArray &payload)
{
    // Three little-endian uint16 at offsets 0, 2 and 4. Only the command is range-checked here;
    // Wheels caps speed at 100 and lifts curve to at least 1.
    const std::uint16_t command = LE16(payload, 0);
    const std::uint16_t speed = LE16(payload, 2);
    const std::uint16_t curve = LE16(payload, 4);
    if (command > CAR_DRIVE_FRENTE_DIREITA)
        return TOutcome::Refused;
    if (command == FDriveCommand && speed == FDriveSpeed && curve == FDriveCurve)
        return TOutcome::Unchanged;
    FDriveCommand = command;
    FDriveSpeed = speed;
    FDriveCurve = curve;
    emit driveChanged();
    return TOutcome::Changed;
}

TVirtualKit::TOutcome TVirtualKit::ApplyCarMode(std::uint8_t mode)
{
    if (mode > ZCAR_MODE_LAST)
        return TOutcome::Refused;
    if (mode == FCarMode)
        return TOutcome::Unchanged;
    // A new mode resets the pilot so a self-driving mode starts from its own initial state; the
    // sensor set depends on the mode, hence sensorsChanged, and the readout texts are marked stale
    // for the next flush.
    FCarMode = mode;
    FPilot.Reset();
    emit carModeChanged();
    emit titlesChanged();
    emit sensorsChanged(); // another set of sensors
    FReadoutStale = true;
    return TOutcome::Changed;
}

TVirtualKit::TOutcome TVirtualKit::ApplyLabEvent(const QByteArray &payload)
{
    // Layout: id, device and state bytes at 0..2, then time and frequency as big-endian uint16 at
    // offsets 3 and 5.
    TLabEvent e;
    e.id = std::uint8_t(payload[0]);
    e.device = std::uint8_t(payload[1]);
    e.state = std::uint8_t(payload[2]);
    e.time = BE16(payload, 3);
    e.frequency = BE16(payload, 5);
    if (!IsLabDevice(e.device))
        return TOutcome::Refused;

    // The first event after a mode or module datagram opens a new list: the old events go and a
    // running run ends. Later events add to this list until the list is closed again.
    if (!FLabListOpen) {
        FLabListOpen = true;
        FLabEvents.clear();
        if (LabRunning())
            EndRun(ZLAB_MODE_STOP);
    }
    // An event whose id is already in the list replaces the earlier one.
    FLabEvents[e.id] = e;
    emit labEventsChanged();
    return TOutcome::Changed;
}

TVirtualKit::TOutcome TVirtualKit::ApplyLabMode(std::uint8_t mode)
{
    // Lab modes are numbered up to ZLAB_MODE_LOOP_STOP; anything larger is refused.
    if (mode > ZLAB_MODE_LOOP_STOP)
        return TOutcome::Refused;
    // Any valid lab mode closes the event list.
    FLabListOpen = false;
    const TLabTaskMode before = FLabMode;
    switch (mode) {
    // A play command restarts the run from position 0, so it reports Changed even when the mode
    // stays the same.
    case ZLAB_MODE_PLAY_ONCE:
    case ZLAB_MODE_PLAY_LOOP:
        StartRun(TLabTaskMode(mode));
        return TOutcome::Changed; // a run starts afresh even in the same mode
    // From a playing loop the mode becomes loop-stop: AdvanceLab then stops wrapping and ends the
    // run once the current pass is over. A running single run is left alone; an idle kit is set to
    // stop.
    case ZLAB_MODE_LOOP_STOP:
        if (FLabMode == ZLAB_MODE_PLAY_LOOP)
            SetLabMode(ZLAB_MODE_LOOP_STOP);
        else if (!LabRunning())
            SetLabMode(ZLAB_MODE_STOP);
        break;
    // Standby or stop ends any run and switches all outputs off.
    default: // standby or stop
        EndRun(TLabTaskMode(mode));
        break;
    }
    return FLabMode == before ? TOutcome::Unchanged : TOutcome::Changed;
}

// labModeChanged fires only on a real change.
void TVirtualKit::SetLabMode(TLabTaskMode mode)
{
    if (mode == FLabMode)
        return;
    FLabMode = mode;
    emit labModeChanged();
}

void TVirtualKit::StartRun(TLabTaskMode mode)
{
    FLabPosMs = 0;
    SetLabMode(mode);
    const int before = FLabStep;
    // A restarted run's first event then counts as a new step, so UpdateLabOutputs emits
    // labStepChanged.
    FLabStep = -1; // a restarted run's first event counts as a new step
    // When UpdateLabOutputs reports no change the step is still -1 (e.g. an empty list). The
    // signal is sent here only if the step had been something else: a step of 2 before an empty
    // run gets one signal, -1 before gets none.
    if (!UpdateLabOutputs() && before != -1)
        emit labStepChanged();
}

void TVirtualKit::EndRun(TLabTaskMode mode)
{
    FLabPosMs = 0;
    SetLabMode(mode);
    if (FLabStep != -1) {
        FLabStep = -1;
        emit labStepChanged();
    }
    // The outputs go off whatever mode is set.
    SetOutputs(false, false, false, 0);
}

void TVirtualKit::RememberDatagram(const TKitDatagram &d)
{
    // At most VKIT_RECENT_DATAGRAMS are kept; the oldest goes first.
    if (FRecent.size() >= VKIT_RECENT_DATAGRAMS)
        FRecent.removeFirst();
    FRecent.append(d);
    // A long run of garbage is shown by its first bytes (its size is in the
    // error text); the whole of it would cost a window megabytes of text.
    if (FRecent.last().raw.size() > VKIT_SHOWN_BYTES)
        FRecent.last().raw.truncate(VKIT_SHOWN_BYTES);
}

TVirtualKit::TMotorView TVirtualKit::MotorView() const
{
    // Bundled so Apply compares the motor's whole view with one comparison.
    return {MotorRunning(), MotorClockwise(), FDriveSpeed};
}

// ---------------------------------------------------------------------------
// Time

bool TVirtualKit::IsAnimating() const
{
    // True while something changes with time; Apply then leaves the datagram list to the next
    // Advance instead of flushing at once.
    return CarMoving() || MotorRunning() || LabRunning();
}

void TVirtualKit::Advance(qint64 elapsedMs)
{
    CatchUp(elapsedMs);
    FlushPending();
}

void TVirtualKit::CatchUp(qint64 elapsedMs)
{
    // Zero or negative time does nothing, and the readout age is not touched.
    if (elapsedMs <= 0)
        return;
    // The readout age is compared with VKIT_READOUT_PERIOD_MS in FlushPending to decide when the
    // texts are due.
    FReadoutAgeMs += elapsedMs;
    AdvanceCar(elapsedMs);
    AdvanceWheel(elapsedMs);
    AdvanceLab(elapsedMs);
}

void TVirtualKit::FlushPending()
{
    // The bits are taken and cleared in one step, so the bits set again below (a held-back
    // datagram list) last until the next flush.
    const int pending = std::exchange(FPending, 0);
    if (pending & PENDING_POSE)
        emit poseChanged();
    if (pending & PENDING_TRAIL)
        emit trailChanged();
    if (pending & PENDING_WHEEL)
        FPending |= PENDING_WHEEL;
    if (pending & PENDING_SENSORS)
        emit sensorsChanged();
    if (pending & PENDING_COLLISION) {
        emit collisionChanged();
        emit stateChanged();
    }
    // The texts (measures, readings, the datagram list) a few times a
    // second while the car drives.
    if (pending & (PENDING_POSE | PENDING_SENSORS))
        FReadoutStale = true;
    // Due when the car stands still or a full readout period has passed; while the car drives, the
    // datagram list is held back until then.
    const bool due = !CarMoving() || FReadoutAgeMs >= VKIT_READOUT_PERIOD_MS;
    if (pending & PENDING_DATAGRAMS) {
        if (due)
            emit datagramsChanged();
        else
            FPending |= PENDING_DATAGRAMS;
    }
    if (FReadoutStale && due) {
        // Resetting the age makes the next readout wait a full period.
        FReadoutStale = false;
        FReadoutAgeMs = 0;
        emit readoutsChanged();
    }
}

void TVirtualKit::ResetPose()
{
    // The car goes back to the start pose with odometer and run time at zero, a reset pilot and a
    // new trail.
    FX = FStart.x;
    FY = FStart.y;
    FHeading = FStart.heading;
    FOdometer = 0;
    FRunMs = 0;
    FPilot.Reset();
    RestartTrail();
    // poseChanged is emitted right here, so the pending bit is dropped to avoid a second signal at
    // the flush.
    FPending &= ~PENDING_POSE;
    emit poseChanged();
    FReadoutStale = true;
    // The collision is cleared, but a start pose can lie outside the ring, so that part is worked
    // out from the pose.
    SetCollision(VKIT_COLLISION_NONE, FArena.HasRing() && !FArena.InRing(QPointF(FX, FY)));
    ReadSensors();
    FlushPending();
}

void TVirtualKit::ClearTrail()
{
    RestartTrail();
    FlushPending();
}

// The trail restarts at the car. With the pen up a gap point follows at once, so the next piece
// drawn starts apart from it.
void TVirtualKit::RestartTrail()
{
    FTrail.clear();
    FTrail.append(QPointF(FX, FY));
    if (!FPenDown)
        FTrail.append(TrailGap());
    // A new generation and zero dropped points tell views the trail was replaced, not extended.
    ++FTrailGeneration;
    FTrailDropped = 0;
    FPending &= ~PENDING_TRAIL;
    emit trailChanged();
}

QPointF TVirtualKit::TrailGap()
{
    // A point with NaN coordinates marks a gap between trail pieces.
    return {qQNaN(), qQNaN()};
}

void TVirtualKit::SetPenDown(bool down)
{
    if (down == FPenDown)
        return;
    FPenDown = down;
    // Lifted: the line reaches the car, then a gap; put down: a new piece
    // starts under the car.
    if (!down && !IsTrailGap(FTrail.last()))
        AppendTrailPoint(QPointF(FX, FY));
    AppendTrailPoint(down ? QPointF(FX, FY) : TrailGap());
    FPending |= PENDING_TRAIL;
    emit penChanged();
    if (!IsAnimating())
        FlushPending();
}

bool TVirtualKit::SetStart(double x, double y, double heading)
{
    // The heading is wrapped to 0..360 first. A pose where the car's rectangle hits a wall or box
    // is refused and the old start is kept.
    const TArenaPose start{x, y, Wrap360(heading)};
    if (FArena.Hit(start, VKIT_CAR_LENGTH_CM, VKIT_CAR_WIDTH_CM) != TVirtualKitArena::HIT_NONE)
        return false;
    if (!(start == FStart)) {
        FStart = start;
        emit startChanged();
    }
    // The car is reset to the start even when the start is unchanged.
    ResetPose();
    return true;
}

bool TVirtualKit::SelectArena(const QString &name)
{
    // An unknown name returns false; the current arena's kind returns true and resets nothing.
    const std::optional<TVirtualKitArena::TKind> kind = TVirtualKitArena::KindOf(name);
    if (!kind)
        return false;
    if (*kind == FArena.Kind())
        return true;
    // A new arena brings its own start and light, and the car is reset onto that start.
    FArena = TVirtualKitArena::Make(*kind);
    FStart = FArena.Start();
    emit arenaChanged();
    emit lightChanged();
    emit startChanged();
    ResetPose();
    emit stateChanged();
    return true;
}

void TVirtualKit::MoveLight(double x, double y)
{
    if (!FArena.HasLight())
        return;
    const QPointF before = FArena.Light();
    FArena.SetLight(QPointF(x, y));
    // Compared after SetLight, so a move that leaves the light where it was emits nothing and
    // reads no sensors.
    if (FArena.Light() == before)
        return;
    emit lightChanged();
    ReadSensors();
    FlushPending();
}

bool TVirtualKit::CarMoving() const
{
    // Zero speed or a non-car activity stops the car in any mode; in manual mode the stop command
    // stops it too; otherwise the pilot's Drives decides.
    if (!IsCarActivity(FActivity) || FDriveSpeed == 0)
        return false;
    if (FCarMode == ZCAR_MODE_MANUAL)
        return FDriveCommand != CAR_DRIVE_PARADO;
    return TVirtualKitPilot::Drives(FCarMode);
}

int TVirtualKit::SensorSet() const
{
    // The self-driving modes pick their own sensors; manual and the other modes fall through to
    // the arena's kind.
    switch (FCarMode) {
    case ZCAR_MODE_IRD_SEGUE:
    case ZCAR_MODE_IRD_REJEITA:
        return VKIT_SENSORS_LINE;
    case ZCAR_MODE_LDR_SINGLE_SEGUE:
    case ZCAR_MODE_LDR_SINGLE_REJEITA:
        return VKIT_SENSORS_LIGHT_SINGLE;
    case ZCAR_MODE_LDR_DOUBLE_SEGUE:
    case ZCAR_MODE_LDR_DOUBLE_REJEITA:
        return VKIT_SENSORS_LIGHT_DOUBLE;
    case ZCAR_MODE_SMART:
        return VKIT_SENSORS_DISTANCE;
    default:
        break;
    }
    // Driven by hand: the sensors the arena is made for.
    switch (FArena.Kind()) {
    case TVirtualKitArena::ARENA_LINHA:
    case TVirtualKitArena::ARENA_SUMO:
        return VKIT_SENSORS_LINE;
    case TVirtualKitArena::ARENA_LUZ:
        return VKIT_SENSORS_LIGHT_DOUBLE;
    case TVirtualKitArena::ARENA_OBSTACULOS:
        return VKIT_SENSORS_DISTANCE;
    default:
        return VKIT_SENSORS_NONE;
    }
}

bool TVirtualKit::LightSeen() const
{
    // The single sensor looks ahead; otherwise the brighter of left and right decides.
    if (SensorSet() == VKIT_SENSORS_LIGHT_SINGLE)
        return FReadings.lightFront >= VKIT_LIGHT_SEEN;
    return std::max(FReadings.lightLeft, FReadings.lightRight) >= VKIT_LIGHT_SEEN;
}

void TVirtualKit::ReadSensors()
{
    const TKitSensorReadings readings = ReadKitSensors(FArena, Pose());
    // Only a change of readings sets the pending bit, so a car standing still emits no
    // sensorsChanged.
    if (readings == FReadings)
        return;
    FReadings = readings;
    FPending |= PENDING_SENSORS;
}

void TVirtualKit::SetCollision(int collision, bool outOfRing)
{
    // Only a change of collision or ring state sets the pending bit.
    if (collision == FCollision && outOfRing == FOutOfRing)
        return;
    FCollision = collision;
    FOutOfRing = outOfRing;
    FPending |= PENDING_COLLISION;
}

void TVirtualKit::AdvanceCar(qint64 elapsedMs)
{
    if (!CarMoving())
        return;
    const TArenaPose before = Pose();
    const qsizetype trailBefore = FTrail.size();
    const QPointF lastBefore = FTrail.last();
    const bool selfDriving = TVirtualKitPilot::Drives(FCarMode);
    // The time is cut into slices of at most 10 ms: 25 ms -> 10, 10, 5.
    for (qint64 left = elapsedMs; left > 0; left -= CAR_MAX_SLICE_MS) {
        const qint64 slice = std::min(left, CAR_MAX_SLICE_MS);
        const TArenaPose from = Pose();
        // A self-driving car reads its sensors before each slice, so it reacts within the step; a
        // manually driven car is read once at the end.
        if (selfDriving)
            ReadSensors(); // the kit looks before each move
        IntegrateCar(Wheels(double(slice) / 1000.0), double(slice) / 1000.0);
        // Run time grows only by slices in which the pose changed, so time spent stuck against a
        // wall is not counted.
        if (!(Pose() == from))
            FRunMs += slice;
    }
    if (!selfDriving)
        ReadSensors();
    // Pose and trail bits are set only when they changed over the whole step.
    if (!(Pose() == before))
        FPending |= PENDING_POSE;
    if (FTrail.size() != trailBefore || FTrail.last() != lastBefore)
        FPending |= PENDING_TRAIL;
}

// The forward commands drive ahead, the back commands reverse; the turning
// commands steer left or right along an arc the curve sets, so reversing
// while steering left swings the car's nose to the right, as with any car.
// In the sensor and smart modes the kit steers itself.
TKitWheels TVirtualKit::Wheels(double seconds)
{
    // Speed is a percentage capped at 100: speed 50 gives half of VKIT_CAR_MAX_SPEED_CMPS. A curve
    // of 0 is lifted to 1, so curve is at least 0.01 and the pilot's radius never divides by zero.
    const double pace = VKIT_CAR_MAX_SPEED_CMPS * std::min<double>(FDriveSpeed, 100) / 100.0;
    const double curve = std::max<double>(FDriveCurve, 1) / 100.0;
    if (FCarMode != ZCAR_MODE_MANUAL)
        return FPilot.Step(FCarMode, FReadings, pace, VKIT_SENSE_TURN_RADIUS_AT_CURVE_100_CM / curve, seconds);

    const std::uint16_t c = FDriveCommand;
    const bool forward = c == CAR_DRIVE_FRENTE || c == CAR_DRIVE_FRENTE_ESQUERDA
        || c == CAR_DRIVE_FRENTE_DIREITA;
    // Steer is +1 for left, -1 for right, 0 for straight. Reversing makes v negative, so the turn
    // rate v * steer flips sign.
    const int steer = (c == CAR_DRIVE_FRENTE_ESQUERDA || c == CAR_DRIVE_TRAS_ESQUERDA)  ? 1
        : (c == CAR_DRIVE_FRENTE_DIREITA || c == CAR_DRIVE_TRAS_DIREITA) ? -1
                                                                           : 0;
    const double v = forward ? pace : -pace;
    return {v, v * steer * curve / VKIT_TURN_RADIUS_AT_CURVE_100_CM};
}

// One slice along a circular arc (a straight line, or a turn on the spot).
// A slice that would end in a wall or box is driven only as far as the car
// still fits: it stands against the obstacle, touching it.
void TVirtualKit::IntegrateCar(const TKitWheels &wheels, double seconds)
{
    // The whole slice is tried first; only a hit starts the search for a shorter move.
    int hit = FArena.Hit(Moved(wheels, seconds), VKIT_CAR_LENGTH_CM, VKIT_CAR_WIDTH_CM);
    double free = seconds;
    if (hit != TVirtualKitArena::HIT_NONE) {
        // The longest part of the slice that fits, to a 64th of it.
        double lo = 0, hi = seconds;
        // Six halvings narrow the fitting time to seconds / 64 (about 0.16 ms for a 10 ms slice);
        // lo is the longest time tested to fit. If none fits, lo stays 0 and the car does not
        // move.
        for (int i = 0; i < 6; ++i) {
            const double mid = (lo + hi) / 2;
            if (FArena.Hit(Moved(wheels, mid), VKIT_CAR_LENGTH_CM, VKIT_CAR_WIDTH_CM) == TVirtualKitArena::HIT_NONE)
                lo = mid;
            else
                hi = mid;
        }
        free = lo;
    }
    if (free > 0) {
        const TArenaPose next = Moved(wheels, free);
        // The odometer counts path length in either direction; a turn on the spot (forward 0) adds
        // nothing.
        FOdometer += std::abs(wheels.forward) * free;
        FX = next.x;
        FY = next.y;
        FHeading = next.heading;
        AddTrailPoint();
    }
    // The collision is that of the whole slice, so a car pushing against a wall keeps reporting
    // the wall while it stands still.
    SetCollision(hit, FArena.HasRing() && !FArena.InRing(QPointF(FX, FY)));
}

TArenaPose TVirtualKit::Moved(const TKitWheels &wheels, double seconds) const
{
    // Exact motion on a circle of radius v / omega, with omega in radians per second. Example:
    // heading 0, v 10, omega 1, seconds pi/2 -> x + 10, y + 10, heading 90, a quarter circle. With
    // omega 0 the car goes straight and the heading stays.
    const double v = wheels.forward, omega = wheels.turn;
    const double theta = FHeading * DEG;
    TArenaPose next = Pose();
    if (omega == 0) {
        next.x += v * std::cos(theta) * seconds;
        next.y += v * std::sin(theta) * seconds;
    } else {
        const double theta1 = theta + omega * seconds;
        next.x += v / omega * (std::sin(theta1) - std::sin(theta));
        next.y -= v / omega * (std::cos(theta1) - std::cos(theta));
        next.heading = Wrap360(theta1 / DEG);
    }
    return next;
}

void TVirtualKit::AddTrailPoint()
{
    // With the pen up the trail does not grow.
    if (!FPenDown)
        return;
    const QPointF here(FX, FY);
    const QPointF step = here - FTrail.last();
    // Points closer than VKIT_TRAIL_SPACING_CM to the last one are skipped, which keeps the trail
    // small while the car creeps.
    if (std::hypot(step.x(), step.y()) < VKIT_TRAIL_SPACING_CM)
        return;
    AppendTrailPoint(here);
}

void TVirtualKit::AppendTrailPoint(const QPointF &point)
{
    // When full, the oldest half is dropped (1000 points -> 500 removed); the dropped count and a
    // new generation let views follow.
    if (FTrail.size() >= VKIT_TRAIL_MAX_POINTS) {
        const qsizetype cut = FTrail.size() / 2;
        FTrail.remove(0, cut);
        FTrailDropped += cut;
        ++FTrailGeneration;
    }
    FTrail.append(point);
}

bool TVirtualKit::MotorRunning() const
{
    // Runs only in the motor activity, in manual mode, with one of the two motor commands and a
    // speed above zero.
    return FActivity == ZTRIK_LABMOTOR && FCarMode == ZCAR_MODE_MANUAL
        && (FDriveCommand == MOTOR_ANTICLOCKWISE || FDriveCommand == MOTOR_CLOCKWISE)
        && FDriveSpeed > 0;
}

void TVirtualKit::AdvanceWheel(qint64 elapsedMs)
{
    if (!MotorRunning())
        return;
    // Degrees per second scale with speed capped at 100; clockwise adds to the angle,
    // anticlockwise subtracts, and the result is wrapped to 0..360.
    const double rate = VKIT_WHEEL_MAX_DEG_PER_S * std::min<double>(FDriveSpeed, 100) / 100.0;
    const double turn = rate * double(elapsedMs) / 1000.0;
    FWheelAngle = Wrap360(FWheelAngle + (MotorClockwise() ? turn : -turn));
    FPending |= PENDING_WHEEL;
}

bool TVirtualKit::LabRunning() const
{
    // Loop-stop still counts as running, so its last pass plays out.
    return FLabMode == ZLAB_MODE_PLAY_ONCE || FLabMode == ZLAB_MODE_PLAY_LOOP
        || FLabMode == ZLAB_MODE_LOOP_STOP;
}

int TVirtualKit::LabTotalMs() const
{
    // The sum of the event times in milliseconds; 0 for an empty list.
    int total = 0;
    for (const auto &[id, e] : FLabEvents)
        total += e.time;
    return total;
}

void TVirtualKit::AdvanceLab(qint64 elapsedMs)
{
    if (!LabRunning())
        return;
    const qint64 total = LabTotalMs();
    FLabPosMs += elapsedMs;
    // A loop wraps its position: total 1500, position 1400 + 300 -> 200. A loop with no time in
    // it, a single run and a loop-stop end once the position reaches the total; an empty list ends
    // at the first step.
    if (FLabMode == ZLAB_MODE_PLAY_LOOP && total > 0) {
        FLabPosMs %= total;
    } else if (FLabPosMs >= total) {
        // Once (or the last pass of a loop) has played every event.
        EndRun(ZLAB_MODE_STOP);
        emit stateChanged();
        return;
    }
    if (UpdateLabOutputs())
        emit stateChanged();
}

bool TVirtualKit::UpdateLabOutputs()
{
    int step = -1;
    const TLabEvent *current = nullptr;
    qint64 start = 0;
    int index = 0;
    // The first event whose span [start, start + time) holds the position is current: times 500
    // and 300 at position 650 give step 1, 150 ms into it. An event with time 0 is never current.
    for (const auto &[id, e] : FLabEvents) {
        if (FLabPosMs < start + e.time) {
            step = index;
            current = &e;
            break;
        }
        start += e.time;
        ++index;
    }

    // Past the last event, or with no events, all outputs are off.
    if (!current) {
        SetOutputs(false, false, false, 0);
    } else {
        // Only the current event's device is on. A LED blinks per its code; the buzzer sounds its
        // frequency field as hertz.
        const bool lit = current->device != LAB_DEV_BUZZER
            && LedLitAt(current->frequency, FLabPosMs - start);
        SetOutputs(lit && current->device == LAB_DEV_LED_RED,
                   lit && current->device == LAB_DEV_LED_YELLOW,
                   lit && current->device == LAB_DEV_LED_GREEN,
                   current->device == LAB_DEV_BUZZER ? current->frequency : 0);
    }
    // True only when the step moved, which makes the callers emit their signals.
    if (step == FLabStep)
        return false;
    FLabStep = step;
    emit labStepChanged();
    return true;
}

void TVirtualKit::SetOutputs(bool red, bool yellow, bool green, int buzzerHz)
{
    // LEDs and buzzer have separate signals, each emitted only on a change.
    if (red != FLedRed || yellow != FLedYellow || green != FLedGreen) {
        FLedRed = red;
        FLedYellow = yellow;
        FLedGreen = green;
        emit ledsChanged();
    }
    if (buzzerHz != FBuzzerHz) {
        FBuzzerHz = buzzerHz;
        emit buzzerChanged();
    }
}

double TVirtualKit::LedBlinkHz(std::uint16_t code)
{
    // Examples: 1 -> 0.5, 9 -> 4.5, 10 -> 5, 15 -> 10; code 0 and codes above 15 give 0, as they
    // do not blink.
    if (code == LED_CODE_OFF || code > LED_CODE_LAST_WHOLE_STEP)
        return 0;
    if (code <= LED_CODE_LAST_HALF_STEP)
        return code / 2.0;
    return double(code - LED_CODE_WHOLE_OFFSET);
}

bool TVirtualKit::LedLitAt(std::uint16_t code, qint64 msIntoEvent)
{
    if (code == LED_CODE_OFF)
        return false;
    if (code > LED_CODE_LAST_WHOLE_STEP)
        return true;
    // Half periods elapsed = ms * 2 * Hz / 1000; in whole numbers with the
    // rate counted in half hertz.
    const qint64 halfHertz = code <= LED_CODE_LAST_HALF_STEP ? code : 2 * (code - LED_CODE_WHOLE_OFFSET);
    // Example code 3 (1.5 Hz, halfHertz 3): 0..333 ms lit, 334..666 ms dark, then lit again; every
    // blinking code starts its event lit. Code 12 gives halfHertz 14, that is 7 Hz.
    return (msIntoEvent * halfHertz / 1000) % 2 == 0;
}

// ---------------------------------------------------------------------------
// Views

QString TVirtualKit::ActivityName() const
{
    return ZTrikContextName(FActivity);
}

QString TVirtualKit::CarModeName() const
{
    return CarTaskModeName(FCarMode);
}

QString TVirtualKit::DriveCommandName() const
{
    return CarDriveText(FDriveCommand);
}

QVariantList TVirtualKit::Trail() const
{
    QVariantList points;
    points.reserve(FTrail.size());
    for (const QPointF &p : FTrail)
        points.append(p);
    return points;
}

QString TVirtualKit::LabModeName() const
{
    return LabTaskModeName(FLabMode);
}

QVariantList TVirtualKit::LabEvents() const
{
    QVariantList events;
    for (const auto &[id, e] : FLabEvents)
        events.append(EventMap(e));
    return events;
}

int TVirtualKit::LabStepId() const
{
    // The step is an index in the event list's iteration order; its id is returned, or -1 when
    // there is no step or the index is past the list.
    if (FLabStep < 0 || FLabStep >= int(FLabEvents.size()))
        return -1;
    return std::next(FLabEvents.begin(), FLabStep)->first;
}

QString TVirtualKit::BuzzerNote() const
{
    // Searches the note table for the buzzer's frequency: 535 Hz = 1 * 35 + 500 -> index 0,
    // "(1)DÓ". A frequency that is no note, 0 included, gives an empty text.
    for (std::uint32_t i = 0; i < BUZ_NOTE_FACTORS.size(); ++i) {
        if (TLabs::CalcBuzFreq(i) == std::uint32_t(FBuzzerHz))
            return QString::fromUtf8(BUZ_NOTE_NAMES[i]);
    }
    return {};
}

QStringList TVirtualKit::RecentDatagrams() const
{
    QStringList texts;
    texts.reserve(FRecent.size());
    // The copy loses its arrival time and sender before toText; the time is put in front in its
    // own format, and the stored datagram keeps both.
    for (const TKitDatagram &d : FRecent) {
        // The window's list: the time of day and what arrived; the sender is
        // always the one application.
        TKitDatagram shown = d;
        shown.arrivalTime = QDateTime();
        shown.sender = QHostAddress();
        texts.append(d.arrivalTime.isValid() ? d.arrivalTime.toString(QStringLiteral("HH:mm:ss.zzz ")) + shown.toText()
                                             : shown.toText());
    }
    return texts;
}

QString TVirtualKit::RecentDatagramsText() const
{
    const QStringList recent = RecentDatagrams();
    // The last VKIT_SHOWN_DATAGRAMS, newest at the bottom; max keeps the start at 0 when there are
    // fewer.
    return recent.mid(std::max<qsizetype>(0, recent.size() - VKIT_SHOWN_DATAGRAMS)).join(QLatin1Char('\n'));
}

QString TVirtualKit::LastDatagram() const
{
    // The stored datagram, with its arrival time and sender.
    return FRecent.isEmpty() ? QString() : FRecent.last().toText();
}

QJsonObject TVirtualKit::StateJson() const
{
    QJsonArray events;
    for (const auto &[id, e] : FLabEvents)
        events.append(QJsonObject::fromVariantMap(EventMap(e)));

    // Coordinates and heading are rounded to one decimal; the motor reports the drive speed, since
    // both share FDriveSpeed.
    return {
        {QStringLiteral("activity"), FActivity},
        {QStringLiteral("activityName"), ActivityName()},
        {QStringLiteral("car"),
         QJsonObject{{QStringLiteral("mode"), FCarMode},
                     {QStringLiteral("modeName"), CarModeName()},
                     {QStringLiteral("on"), CarOn()},
                     {QStringLiteral("moving"), CarMoving()},
                     {QStringLiteral("x"), RoundTo(FX, 1)},
                     {QStringLiteral("y"), RoundTo(FY, 1)},
                     {QStringLiteral("heading"), RoundTo(FHeading, 1)},
                     {QStringLiteral("collision"), CollisionName(FCollision)},
                     {QStringLiteral("outOfRing"), FOutOfRing}}},
        {QStringLiteral("arena"), ArenaName()},
        {QStringLiteral("drive"),
         QJsonObject{{QStringLiteral("command"), FDriveCommand},
                     {QStringLiteral("commandName"), DriveCommandName()},
                     {QStringLiteral("speed"), FDriveSpeed},
                     {QStringLiteral("curve"), FDriveCurve}}},
        {QStringLiteral("servo"),
         QJsonObject{{QStringLiteral("gripper"), FServo.val1}, {QStringLiteral("arm"), FServo.val2}}},
        {QStringLiteral("motor"),
         QJsonObject{{QStringLiteral("running"), MotorRunning()},
                     {QStringLiteral("clockwise"), MotorClockwise()},
                     {QStringLiteral("speed"), FDriveSpeed}}},
        {QStringLiteral("lab"),
         QJsonObject{{QStringLiteral("mode"), int(FLabMode)},
                     {QStringLiteral("modeName"), LabModeName()},
                     {QStringLiteral("running"), LabRunning()},
                     {QStringLiteral("totalMs"), LabTotalMs()},
                     {QStringLiteral("step"), FLabStep},
                     {QStringLiteral("stepId"), LabStepId()},
                     {QStringLiteral("events"), events},
                     {QStringLiteral("leds"),
                      QJsonObject{{QStringLiteral("red"), FLedRed},
                                  {QStringLiteral("yellow"), FLedYellow},
                                  {QStringLiteral("green"), FLedGreen}}},
                     {QStringLiteral("buzzerHz"), FBuzzerHz}}},
        {QStringLiteral("datagrams"), FDatagramCount},
        {QStringLiteral("bad"), FBadCount},
    };
}

QJsonObject TVirtualKit::PoseJson() const
{
    QJsonObject sensors;
    // Only the active sensor set's readings are included; with no set the object is empty.
    switch (SensorSet()) {
    case VKIT_SENSORS_LINE:
        sensors = {{QStringLiteral("irLeft"), FReadings.irLeft},
                   {QStringLiteral("irRight"), FReadings.irRight},
                   {QStringLiteral("lineLeft"), FReadings.lineLeft},
                   {QStringLiteral("lineRight"), FReadings.lineRight}};
        break;
    case VKIT_SENSORS_LIGHT_SINGLE:
        sensors = {{QStringLiteral("lightFront"), FReadings.lightFront}};
        break;
    case VKIT_SENSORS_LIGHT_DOUBLE:
        sensors = {{QStringLiteral("lightLeft"), FReadings.lightLeft},
                   {QStringLiteral("lightRight"), FReadings.lightRight}};
        break;
    case VKIT_SENSORS_DISTANCE:
        // A negative distance stands for nothing ahead, as SensorText shows; it is passed on as it
        // is, rounded.
        sensors = {{QStringLiteral("distance"), RoundTo(FReadings.distance, 1)}};
        break;
    default:
        break;
    }
    return {
        {QStringLiteral("x"), RoundTo(FX, 1)},
        {QStringLiteral("y"), RoundTo(FY, 1)},
        {QStringLiteral("heading"), RoundTo(FHeading, 1)},
        {QStringLiteral("moving"), CarMoving()},
        {QStringLiteral("odometer"), RoundTo(FOdometer, 1)},
        {QStringLiteral("runSeconds"), RoundTo(RunSeconds(), 2)},
        {QStringLiteral("collision"), CollisionName(FCollision)},
        {QStringLiteral("outOfRing"), FOutOfRing},
        {QStringLiteral("sensors"), sensors},
    };
}

QString TVirtualKit::MeasureText() const
{
    // Written the Brazilian way unless the program speaks English (then its
    // locale is the default one).
    const QLocale numbers = QLocale().language() == QLocale::English ? QLocale()
                                                                      : QLocale(QLocale::Portuguese, QLocale::Brazil);
    // The odometer is in centimetres, so 1234 cm shows as 12,34 m in Brazilian style. The heading
    // is rounded before the modulo, so 359.6 -> 360 -> 0.
    return QCoreApplication::translate("TVirtualKit", "x %1 cm · y %2 cm · %3° · percorreu %4 m em %5 s")
        .arg(std::lround(FX))
        .arg(std::lround(FY))
        .arg(std::lround(FHeading) % 360)
        .arg(numbers.toString(FOdometer / 100, 'f', 2), numbers.toString(RunSeconds(), 'f', 1));
}

QString TVirtualKit::AlertText() const
{
    // A collision and leaving the ring can both hold; their texts are joined with a space, and the
    // text is empty when neither does.
    QStringList texts;
    if (FCollision == VKIT_COLLISION_WALL)
        texts.append(QCoreApplication::translate("TVirtualKit", "Bateu na parede!"));
    else if (FCollision == VKIT_COLLISION_BOX)
        texts.append(QCoreApplication::translate("TVirtualKit", "Bateu numa caixa!"));
    if (FOutOfRing)
        texts.append(QCoreApplication::translate("TVirtualKit", "Saiu do ringue!"));
    return texts.join(QLatin1Char(' '));
}

QString TVirtualKit::SensorText() const
{
    const auto floor = [](const char *side, int reading, bool black) {
        return QStringLiteral("%1 %2 · %3").arg(QLatin1String(side)).arg(reading).arg(black ? QCoreApplication::translate("TVirtualKit", "preto") : QCoreApplication::translate("TVirtualKit", "branco"));
    };
    const auto light = [](const QString &side, int reading) {
        return QStringLiteral("%1%2 · %3").arg(side).arg(reading).arg(reading >= VKIT_LIGHT_SEEN ? QCoreApplication::translate("TVirtualKit", "vê a luz") : QCoreApplication::translate("TVirtualKit", "escuro"));
    };
    // One reading per line for the active set; a window shows the header line first.
    switch (SensorSet()) {
    case VKIT_SENSORS_LINE:
        return QCoreApplication::translate("TVirtualKit", "Sensores de linha\n") + floor("esq.", FReadings.irLeft, FReadings.lineLeft) + QLatin1Char('\n')
            + floor("dir.", FReadings.irRight, FReadings.lineRight);
    case VKIT_SENSORS_LIGHT_SINGLE:
        return QCoreApplication::translate("TVirtualKit", "Sensor de luz\n") + light(QString(), FReadings.lightFront);
    case VKIT_SENSORS_LIGHT_DOUBLE:
        return QCoreApplication::translate("TVirtualKit", "Sensores de luz\n") + light(QCoreApplication::translate("TVirtualKit", "esq. "), FReadings.lightLeft) + QLatin1Char('\n')
            + light(QCoreApplication::translate("TVirtualKit", "dir. "), FReadings.lightRight);
    case VKIT_SENSORS_DISTANCE:
        return QCoreApplication::translate("TVirtualKit", "Distância\n")
            + (FReadings.distance < 0 ? QCoreApplication::translate("TVirtualKit", "nada à frente")
                                      : QCoreApplication::translate("TVirtualKit", "%1 cm").arg(std::lround(FReadings.distance)));
    default:
        return {};
    }
}

QVariantList TVirtualKit::LinePath() const
{
    // The arena's line as a list of points, empty for an arena with no line.
    QVariantList points;
    points.reserve(FArena.Line().size());
    for (const QPointF &p : FArena.Line())
        points.append(p);
    return points;
}

QVariantList TVirtualKit::Walls() const
{
    return RectList(FArena.Walls());
}

QVariantList TVirtualKit::Boxes() const
{
    return RectList(FArena.Boxes());
}
