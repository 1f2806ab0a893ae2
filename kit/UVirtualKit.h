#pragma once

// TVirtualKit: a kit that exists only on the PC. It keeps the state a real
// kit keeps from the datagrams it receives (the selected activity, the car's
// task mode and drive command, the servo positions, the motor lab's motor,
// the lab event list and run mode) and acts on it in time: the car drives
// around a bounded floor leaving a trail, the motor lab's wheel turns, a LED
// or buzzer run plays its events. Nobody needs a kit on the desk to try the
// application, and the window that draws the kit binds to the properties.
//
// Datagrams come in through Apply (TVirtualKitListener feeds it from a UDP
// socket); time moves only through Advance, so a test drives the clock by
// hand and the live listener drives it from a timer.
//
// How the kit acts on the datagram table:
//  - a malformed datagram (size, CRC, unknown channel or command, non-zero
//    padding) and a well-formed one whose value lies outside the kit's tables
//    (activity 8, task mode 10, drive command 7, lab mode 5, an unknown lab
//    device, a servo position outside 0..180) is counted in badCount and
//    changes nothing; the list of recent datagrams keeps only the first
//    VKIT_SHOWN_BYTES of a longer one;
//  - the car drives only in manual driving (task mode 2) while a car activity
//    is selected (explorer, smart car, sensor car, programmed car); in the
//    motor lab the same drive command turns the motor instead (1
//    anticlockwise, 2 clockwise) at the drive speed;
//  - lab event records that arrive one after another form one event list,
//    keyed by event id: the first record after a run mode, a stop or an
//    activity select starts a new list (so a run always plays exactly the
//    list sent before it, and a single event played from the editor plays
//    alone). A new list ends a run that is still playing the old one;
//  - a run mode (2 once, 3 loop) plays the list from its start in event-id
//    order, one event at a time for its time; during an event only its device
//    works: a LED at its blink code (0 off, 1..9 at code/2 Hz, 10..15 at
//    code-5 Hz, 16 and above steadily on), the buzzer at the event's
//    frequency. Once ends after the sum of the times (the kit then stands in
//    mode 1, stop); loop repeats until stopped; mode 4 lets the loop finish
//    its pass; the lab stop (or mode 0 or 1) ends the run at once, as does
//    selecting another activity.
//
// The car drives in an arena (TVirtualKitArena: livre, linha, luz,
// obstaculos, sumo) with walls round it:
//  - in manual driving (task mode 2) it follows the drive commands; in the
//    sensor modes (3..8) and the smart mode (9) it drives itself from its
//    sensors (TVirtualKitPilot) at the pace of the drive speed and with turns
//    as sharp as the drive curve, whatever the drive command says;
//  - a move that would take it into a wall or a box does not happen: the car
//    stands against it and collision says what it met, until a move takes it
//    away; in the sumo ring, leaving the ring is told (outOfRing);
//  - the sensor readings follow the car (sensorSet says which sensors the
//    present mode uses; in manual driving, those the arena is made for);
//  - the trail follows the car while the pen is down; the start is where
//    the teacher puts it (SetStart, SetStartHere), and ResetPose goes back
//    there.
//
// Floor coordinates are centimetres from the floor's lower-left corner, x to
// the right and y up; heading is degrees anticlockwise from +x (90 = facing
// up). wheelAngle grows clockwise, like an Item's rotation.
//
// Lives on one thread (the one that calls Apply and Advance).

#include "KitDecoder.h"
#include "UVirtualKitArena.h"
#include "UVirtualKitPilot.h"
#include "UVirtualKitSensors.h"
#include "UVirtualKitTexts.h"
#include "ZTrikLib.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cmath>
#include <map>

// Drive speed 100 runs at this pace; lower speeds in proportion.
inline constexpr double VKIT_CAR_MAX_SPEED_CMPS = 50;
// Curve 100 (the middle of the slider) drives on a circle of this radius;
// the radius shrinks as the curve grows (curve 200 = half of it).
inline constexpr double VKIT_TURN_RADIUS_AT_CURVE_100_CM = 50;
// The kit's own steering in the sensor modes, at curve 100 (the same rule).
inline constexpr double VKIT_SENSE_TURN_RADIUS_AT_CURVE_100_CM = 15;
// The motor lab's wheel at speed 100 (120 rpm).
inline constexpr double VKIT_WHEEL_MAX_DEG_PER_S = 720.0;
// The trail keeps a point every few centimetres, the whole run up to a
// bound (2 km of driving); past it the older half goes.
inline constexpr double VKIT_TRAIL_SPACING_CM = 2;
inline constexpr int VKIT_TRAIL_MAX_POINTS = 100000;
// How many received datagrams recentDatagrams shows, and how many of the
// newest of them recentDatagramsText (the window's log) holds.
inline constexpr int VKIT_RECENT_DATAGRAMS = 20;
inline constexpr int VKIT_SHOWN_DATAGRAMS = 10;
// A datagram's bytes kept for the list, at most (the rest of a long one is
// left out).
inline constexpr int VKIT_SHOWN_BYTES = 32;
// The measures and the sensor readings as text (measureText, sensorText)
// change at most this often while the car drives (a window lays them out
// a few times a second, not at every step); at once when it stops.
inline constexpr qint64 VKIT_READOUT_PERIOD_MS = 250;
// A servo turns through 0..180 degrees; other positions are refused.
inline constexpr std::int32_t VKIT_SERVO_MAX_DEG = 180;

// What the car met (collision).
inline constexpr int VKIT_COLLISION_NONE = TVirtualKitArena::HIT_NONE;
inline constexpr int VKIT_COLLISION_WALL = TVirtualKitArena::HIT_WALL;
inline constexpr int VKIT_COLLISION_BOX = TVirtualKitArena::HIT_BOX;
// Which sensors are in use (sensorSet).
inline constexpr int VKIT_SENSORS_NONE = 0;
inline constexpr int VKIT_SENSORS_LINE = 1;         // the two infrared floor sensors
inline constexpr int VKIT_SENSORS_LIGHT_SINGLE = 2; // one light sensor ahead
inline constexpr int VKIT_SENSORS_LIGHT_DOUBLE = 3; // two light sensors out to the sides
inline constexpr int VKIT_SENSORS_DISTANCE = 4;     // the distance sensor

class TVirtualKit : public QObject {
    Q_OBJECT

    Q_PROPERTY(int activity READ Activity NOTIFY activityChanged)
    Q_PROPERTY(QString activityName READ ActivityName NOTIFY activityChanged)
    // The same for children, as the main window names it (in the
    // followers' activity, after the car's mode).
    Q_PROPERTY(QString activityTitle READ ActivityTitle NOTIFY titlesChanged)

    Q_PROPERTY(int carMode READ CarMode NOTIFY carModeChanged)
    Q_PROPERTY(QString carModeName READ CarModeName NOTIFY carModeChanged)
    Q_PROPERTY(QString carModeTitle READ CarModeTitle NOTIFY carModeChanged) // "Segue linha"
    Q_PROPERTY(bool carOn READ CarOn NOTIFY carModeChanged)
    Q_PROPERTY(int driveCommand READ DriveCommand NOTIFY driveChanged)
    Q_PROPERTY(QString driveCommandName READ DriveCommandName NOTIFY driveChanged)
    Q_PROPERTY(QString driveTitle READ DriveTitle NOTIFY driveChanged) // "Para a frente"
    Q_PROPERTY(int driveSpeed READ DriveSpeed NOTIFY driveChanged)
    Q_PROPERTY(int driveCurve READ DriveCurve NOTIFY driveChanged)
    Q_PROPERTY(bool carMoving READ CarMoving NOTIFY carMovingChanged)
    Q_PROPERTY(double carX READ CarX NOTIFY poseChanged)
    Q_PROPERTY(double carY READ CarY NOTIFY poseChanged)
    Q_PROPERTY(double heading READ Heading NOTIFY poseChanged)
    Q_PROPERTY(QVariantList trail READ Trail NOTIFY trailChanged) // QPointF points, oldest first
    Q_PROPERTY(double startX READ StartX NOTIFY startChanged)
    Q_PROPERTY(double startY READ StartY NOTIFY startChanged)
    Q_PROPERTY(double startHeading READ StartHeading NOTIFY startChanged)
    Q_PROPERTY(double odometer READ Odometer NOTIFY poseChanged)   // cm driven since the start
    Q_PROPERTY(double runSeconds READ RunSeconds NOTIFY poseChanged) // time spent moving since the start
    // x, y, heading, distance and time moving as one line of text, renewed
    // every VKIT_READOUT_PERIOD_MS while the car drives.
    Q_PROPERTY(QString measureText READ MeasureText NOTIFY readoutsChanged)
    // Whether the car draws its trail (the pen down); lifted, the car
    // drives without drawing and the trail has a gap.
    Q_PROPERTY(bool penDown READ PenDown WRITE SetPenDown NOTIFY penChanged)
    Q_PROPERTY(double carLength READ CarLength CONSTANT)
    Q_PROPERTY(double carWidth READ CarWidth CONSTANT)
    // Where the sensors sit on the car (cm forward of its centre, and to the
    // side), and the reading above which a light sensor sees the light.
    Q_PROPERTY(double irForward READ IrForward CONSTANT)
    Q_PROPERTY(double irLateral READ IrLateral CONSTANT)
    Q_PROPERTY(double ldrLateral READ LdrLateral CONSTANT)
    Q_PROPERTY(int lightSeenFrom READ LightSeenFrom CONSTANT)

    // The arena.
    Q_PROPERTY(QString arena READ ArenaName WRITE SetArena NOTIFY arenaChanged)
    Q_PROPERTY(QStringList arenaNames READ ArenaNames CONSTANT)
    Q_PROPERTY(QStringList arenaTitles READ ArenaTitles CONSTANT) // the same, as the window shows them
    Q_PROPERTY(int arenaIndex READ ArenaIndex WRITE SetArenaIndex NOTIFY arenaChanged) // into those lists
    Q_PROPERTY(double floorWidth READ FloorWidth NOTIFY arenaChanged)
    Q_PROPERTY(double floorDepth READ FloorDepth NOTIFY arenaChanged)
    Q_PROPERTY(QVariantList linePath READ LinePath NOTIFY arenaChanged) // QPointF, closed
    Q_PROPERTY(double lineWidth READ LineWidth NOTIFY arenaChanged)
    Q_PROPERTY(QVariantList walls READ Walls NOTIFY arenaChanged)       // QRectF
    Q_PROPERTY(QVariantList boxes READ Boxes NOTIFY arenaChanged)       // QRectF
    Q_PROPERTY(bool hasLight READ HasLight NOTIFY arenaChanged)
    Q_PROPERTY(double lightX READ LightX NOTIFY lightChanged)
    Q_PROPERTY(double lightY READ LightY NOTIFY lightChanged)
    Q_PROPERTY(bool hasRing READ HasRing NOTIFY arenaChanged)
    Q_PROPERTY(double ringX READ RingX NOTIFY arenaChanged)
    Q_PROPERTY(double ringY READ RingY NOTIFY arenaChanged)
    Q_PROPERTY(double ringRadius READ RingRadius NOTIFY arenaChanged)
    Q_PROPERTY(double ringBorder READ RingBorder NOTIFY arenaChanged)

    // What the car met: VKIT_COLLISION_*; and whether it left the sumo ring.
    Q_PROPERTY(int collision READ Collision NOTIFY collisionChanged)
    Q_PROPERTY(bool outOfRing READ OutOfRing NOTIFY collisionChanged)
    Q_PROPERTY(QString alertText READ AlertText NOTIFY collisionChanged) // what to tell of it, or empty

    // The sensors the present mode uses (VKIT_SENSORS_*) and their readings.
    Q_PROPERTY(int sensorSet READ SensorSet NOTIFY sensorsChanged)
    Q_PROPERTY(int irLeft READ IrLeft NOTIFY sensorsChanged)
    Q_PROPERTY(int irRight READ IrRight NOTIFY sensorsChanged)
    Q_PROPERTY(bool lineLeft READ LineLeft NOTIFY sensorsChanged)
    Q_PROPERTY(bool lineRight READ LineRight NOTIFY sensorsChanged)
    Q_PROPERTY(int lightFront READ LightFront NOTIFY sensorsChanged)
    Q_PROPERTY(int lightLeft READ LightLeft NOTIFY sensorsChanged)
    Q_PROPERTY(int lightRight READ LightRight NOTIFY sensorsChanged)
    Q_PROPERTY(bool lightSeen READ LightSeen NOTIFY sensorsChanged)
    Q_PROPERTY(double distance READ Distance NOTIFY sensorsChanged) // cm, -1 = nothing in range
    Q_PROPERTY(QString sensorText READ SensorText NOTIFY readoutsChanged) // the readings, one sensor a line

    Q_PROPERTY(int gripperAngle READ GripperAngle NOTIFY servoChanged) // servo 1 (val1)
    Q_PROPERTY(int armAngle READ ArmAngle NOTIFY servoChanged)         // servo 2 (val2)

    Q_PROPERTY(bool motorRunning READ MotorRunning NOTIFY motorChanged)
    Q_PROPERTY(bool motorClockwise READ MotorClockwise NOTIFY motorChanged)
    Q_PROPERTY(int motorSpeed READ MotorSpeed NOTIFY motorChanged)
    Q_PROPERTY(double wheelAngle READ WheelAngle NOTIFY wheelAngleChanged)

    Q_PROPERTY(int labMode READ LabMode NOTIFY labModeChanged)
    Q_PROPERTY(QString labModeName READ LabModeName NOTIFY labModeChanged)
    Q_PROPERTY(QString labModeTitle READ LabModeTitle NOTIFY labModeChanged) // "Tocando uma vez"
    Q_PROPERTY(bool labRunning READ LabRunning NOTIFY labModeChanged)
    // Maps, in id order: id, device, deviceName (the kit's), deviceTitle
    // ("LED verde"), state, time, frequency.
    Q_PROPERTY(QVariantList labEvents READ LabEvents NOTIFY labEventsChanged)
    Q_PROPERTY(int labTotalMs READ LabTotalMs NOTIFY labEventsChanged)
    Q_PROPERTY(int labStep READ LabStep NOTIFY labStepChanged)     // index into labEvents, -1 = none
    Q_PROPERTY(int labStepId READ LabStepId NOTIFY labStepChanged) // its event id, -1 = none
    Q_PROPERTY(bool ledRed READ LedRed NOTIFY ledsChanged)
    Q_PROPERTY(bool ledYellow READ LedYellow NOTIFY ledsChanged)
    Q_PROPERTY(bool ledGreen READ LedGreen NOTIFY ledsChanged)
    Q_PROPERTY(int buzzerFrequency READ BuzzerFrequency NOTIFY buzzerChanged) // Hz, 0 = silent
    Q_PROPERTY(QString buzzerNote READ BuzzerNote NOTIFY buzzerChanged)      // "(2)DÓ", or empty

    Q_PROPERTY(QStringList recentDatagrams READ RecentDatagrams NOTIFY datagramsChanged) // oldest first, time of day and text
    Q_PROPERTY(QString recentDatagramsText READ RecentDatagramsText NOTIFY datagramsChanged) // the newest ones, one a line
    Q_PROPERTY(QString lastDatagram READ LastDatagram NOTIFY datagramsChanged)
    Q_PROPERTY(int datagramCount READ DatagramCount NOTIFY datagramsChanged)
    Q_PROPERTY(int badCount READ BadCount NOTIFY datagramsChanged)

public:
    explicit TVirtualKit(QObject *parent = nullptr);
    ~TVirtualKit() override;

    // Acts on one decoded datagram; false (and badCount one higher, nothing
    // else changed) when it is malformed or carries a value the kit refuses.
    bool Apply(const TKitDatagram &datagram);
    // Decodes the bytes and applies them.
    bool ApplyBytes(const QByteArray &bytes);

    // Moves time on by elapsedMs (ignored when not positive): the car, the
    // motor's wheel and the lab run.
    void Advance(qint64 elapsedMs);
    // The same, but the continuous changes (pose, trail, wheel) are told
    // with the next Advance, not now: a datagram's arrival brings the kit up
    // to its moment without a window drawing a frame of its own for it.
    void CatchUp(qint64 elapsedMs);
    // True while time changes something (the car drives, the wheel turns or
    // a lab run plays): a live clock may rest while this is false.
    bool IsAnimating() const;

    // The car back to its start, trail, collision, odometer and stopwatch
    // cleared.
    Q_INVOKABLE void ResetPose();
    // The trail cleared; the car stays where it is.
    Q_INVOKABLE void ClearTrail();
    // The car's present pose becomes its start (false where it is not
    // allowed, see SetStart).
    Q_INVOKABLE bool SetStartHere() { return SetStart(FX, FY, FHeading); }
    bool PenDown() const { return FPenDown; }
    void SetPenDown(bool down);
    // A new start (kept on the floor, clear of walls and boxes; false and
    // nothing changed otherwise); the car goes there.
    Q_INVOKABLE bool SetStart(double x, double y, double heading);
    // Another arena by name (TVirtualKitArena::Names()); the car goes to its
    // start. False for an unknown name.
    bool SelectArena(const QString &name);
    void SetArena(const QString &name) { SelectArena(name); }
    // Moves the light (kept on the floor).
    Q_INVOKABLE void MoveLight(double x, double y);

    // Everything above as one JSON object (the pose rounded to millimetres).
    QJsonObject StateJson() const;
    // The car's pose, what it met and its sensor readings, as one JSON object.
    QJsonObject PoseJson() const;

    // Blink rate of a LED blink code in hertz; 0 when the code does not
    // blink (0 = off, 16 and above = on).
    static double LedBlinkHz(std::uint16_t code);
    // Whether a LED with this blink code is lit msIntoEvent after its event
    // started: each period starts lit for its first half.
    static bool LedLitAt(std::uint16_t code, qint64 msIntoEvent);

    int Activity() const { return FActivity; }
    QString ActivityName() const;
    int CarMode() const { return FCarMode; }
    QString CarModeName() const;
    QString ActivityTitle() const { return KitActivityTitle(FActivity, FCarMode); }
    QString CarModeTitle() const { return KitCarModeTitle(FCarMode); }
    QString DriveTitle() const { return KitDriveTitle(FDriveCommand); }
    QString LabModeTitle() const { return KitLabModeTitle(FLabMode); }
    QString MeasureText() const;
    bool CarOn() const { return FCarMode != ZCAR_MODE_OFF; }
    int DriveCommand() const { return FDriveCommand; }
    QString DriveCommandName() const;
    int DriveSpeed() const { return FDriveSpeed; }
    int DriveCurve() const { return FDriveCurve; }
    bool CarMoving() const;
    double CarX() const { return FX; }
    double CarY() const { return FY; }
    double Heading() const { return FHeading; }
    // Oldest first; a gap where the pen was lifted is one point with NaN
    // coordinates (IsTrailGap).
    QVariantList Trail() const;
    static bool IsTrailGap(const QPointF &p) { return std::isnan(p.x()); }
    const QList<QPointF> &TrailPoints() const { return FTrail; }
    // One higher each time the trail is cleared or cut.
    int TrailGeneration() const { return FTrailGeneration; }
    // The oldest points the bound has cut since the trail was last cleared
    // (a window that painted them can keep them).
    qint64 TrailDropped() const { return FTrailDropped; }
    double StartX() const { return FStart.x; }
    double StartY() const { return FStart.y; }
    double StartHeading() const { return FStart.heading; }
    TArenaPose Pose() const { return {FX, FY, FHeading}; }
    double Odometer() const { return FOdometer; }
    double RunSeconds() const { return double(FRunMs) / 1000.0; }
    double CarLength() const { return VKIT_CAR_LENGTH_CM; }
    double CarWidth() const { return VKIT_CAR_WIDTH_CM; }
    double IrForward() const { return VKIT_IR_FORWARD_CM; }
    double IrLateral() const { return VKIT_IR_LATERAL_CM; }
    double LdrLateral() const { return VKIT_LDR_LATERAL_CM; }
    int LightSeenFrom() const { return VKIT_LIGHT_SEEN; }

    const TVirtualKitArena &Arena() const { return FArena; }
    QString ArenaName() const { return FArena.Name(); }
    QStringList ArenaNames() const { return TVirtualKitArena::Names(); }
    QStringList ArenaTitles() const { return TVirtualKitArena::Titles(); }
    int ArenaIndex() const { return FArena.Kind(); }
    // Out of range: ignored.
    void SetArenaIndex(int index) { SelectArena(ArenaNames().value(index)); }
    double FloorWidth() const { return FArena.Width(); }
    double FloorDepth() const { return FArena.Depth(); }
    QVariantList LinePath() const;
    double LineWidth() const { return FArena.LineWidth(); }
    QVariantList Walls() const;
    QVariantList Boxes() const;
    bool HasLight() const { return FArena.HasLight(); }
    double LightX() const { return FArena.Light().x(); }
    double LightY() const { return FArena.Light().y(); }
    bool HasRing() const { return FArena.HasRing(); }
    double RingX() const { return FArena.RingCentre().x(); }
    double RingY() const { return FArena.RingCentre().y(); }
    double RingRadius() const { return FArena.RingRadius(); }
    double RingBorder() const { return FArena.RingBorder(); }

    int Collision() const { return FCollision; }
    bool OutOfRing() const { return FOutOfRing; }
    QString AlertText() const;

    int SensorSet() const;
    int IrLeft() const { return FReadings.irLeft; }
    int IrRight() const { return FReadings.irRight; }
    bool LineLeft() const { return FReadings.lineLeft; }
    bool LineRight() const { return FReadings.lineRight; }
    int LightFront() const { return FReadings.lightFront; }
    int LightLeft() const { return FReadings.lightLeft; }
    int LightRight() const { return FReadings.lightRight; }
    bool LightSeen() const;
    double Distance() const { return FReadings.distance; }
    QString SensorText() const;

    int GripperAngle() const { return FServo.val1; }
    int ArmAngle() const { return FServo.val2; }

    bool MotorRunning() const;
    bool MotorClockwise() const { return FDriveCommand == MOTOR_CLOCKWISE; }
    int MotorSpeed() const { return FDriveSpeed; }
    double WheelAngle() const { return FWheelAngle; }

    int LabMode() const { return FLabMode; }
    QString LabModeName() const;
    bool LabRunning() const;
    QVariantList LabEvents() const;
    int LabTotalMs() const;
    int LabStep() const { return FLabStep; }
    int LabStepId() const;
    bool LedRed() const { return FLedRed; }
    bool LedYellow() const { return FLedYellow; }
    bool LedGreen() const { return FLedGreen; }
    int BuzzerFrequency() const { return FBuzzerHz; }
    QString BuzzerNote() const;

    QStringList RecentDatagrams() const;
    QString RecentDatagramsText() const;
    QString LastDatagram() const;
    int DatagramCount() const { return FDatagramCount; }
    int BadCount() const { return FBadCount; }

signals:
    // A meaningful change of state: an accepted datagram that changed
    // something, a lab run moving to another event, a run ending. Not the
    // car's motion, the wheel or a blink (those have their own signals).
    void stateChanged();
    // Every datagram handed to Apply, and whether the kit acted on it.
    void datagramHandled(const TKitDatagram &datagram, bool applied);

    void activityChanged();
    void titlesChanged();
    void readoutsChanged();
    void penChanged();
    void carModeChanged();
    void driveChanged();
    void carMovingChanged();
    void poseChanged();
    void trailChanged();
    void servoChanged();
    void motorChanged();
    void wheelAngleChanged();
    void labModeChanged();
    void labEventsChanged();
    void labStepChanged();
    void ledsChanged();
    void buzzerChanged();
    void datagramsChanged();
    void startChanged();
    void arenaChanged();
    void lightChanged();
    void collisionChanged();
    void sensorsChanged();

private:
    static constexpr std::uint16_t MOTOR_ANTICLOCKWISE = 1;
    static constexpr std::uint16_t MOTOR_CLOCKWISE = 2;

    enum class TOutcome { Refused, Unchanged, Changed };

    TOutcome ApplyCommand(const TKitDatagram &d);
    TOutcome ApplyModule(std::uint8_t context);
    TOutcome ApplyServo(const QByteArray &payload);
    TOutcome ApplyCarDrive(const QByteArray &payload);
    TOutcome ApplyCarMode(std::uint8_t mode);
    TOutcome ApplyLabEvent(const QByteArray &payload);
    TOutcome ApplyLabMode(std::uint8_t mode);

    void SetLabMode(TLabTaskMode mode);
    void StartRun(TLabTaskMode mode);
    void EndRun(TLabTaskMode mode);
    void RememberDatagram(const TKitDatagram &d);
    // What the motor properties show, to signal their changes.
    struct TMotorView {
        bool running;
        bool clockwise;
        std::uint16_t speed;
        bool operator==(const TMotorView &) const = default;
    };
    TMotorView MotorView() const;

    void AdvanceCar(qint64 elapsedMs);
    // The wheels for the next slice: the drive command's, or the kit's own.
    TKitWheels Wheels(double seconds);
    void IntegrateCar(const TKitWheels &wheels, double seconds);
    // The pose after driving with these wheels for seconds.
    TArenaPose Moved(const TKitWheels &wheels, double seconds) const;
    void ReadSensors();
    void SetCollision(int collision, bool outOfRing);
    void AddTrailPoint();
    // Appends to the trail (its older half goes past the bound).
    void AppendTrailPoint(const QPointF &point);
    // The trail anew from the car's place (a gap after it with the pen up).
    void RestartTrail();
    static QPointF TrailGap();
    // Emits the change signals held back while something moves.
    void FlushPending();
    void AdvanceWheel(qint64 elapsedMs);
    void AdvanceLab(qint64 elapsedMs);
    // Sets step, LEDs and buzzer for the current run position; true when the
    // step changed.
    bool UpdateLabOutputs();
    void SetOutputs(bool red, bool yellow, bool green, int buzzerHz);

    std::uint8_t FActivity = ZTRIK_RESERVED;
    TCarTaskMode FCarMode = ZCAR_MODE_OFF;
    std::uint16_t FDriveCommand = CAR_DRIVE_PARADO;
    std::uint16_t FDriveSpeed = 0;
    std::uint16_t FDriveCurve = 100;
    TPackServo FServo{90, 90};

    TVirtualKitArena FArena = TVirtualKitArena::Make(TVirtualKitArena::ARENA_LIVRE);
    TArenaPose FStart = FArena.Start();
    double FX = 0;
    double FY = 0;
    double FHeading = 0;
    double FOdometer = 0;
    qint64 FRunMs = 0;
    QList<QPointF> FTrail;
    int FTrailGeneration = 0;
    qint64 FTrailDropped = 0;
    TVirtualKitPilot FPilot;
    TKitSensorReadings FReadings;
    int FCollision = 0;
    bool FOutOfRing = false;
    // Change signals held back until the next step of time.
    enum : int {
        PENDING_POSE = 1,
        PENDING_TRAIL = 2,
        PENDING_WHEEL = 4,
        PENDING_DATAGRAMS = 8,
        PENDING_SENSORS = 16,
        PENDING_COLLISION = 32
    };
    int FPending = 0;
    // The readouts: renewed when stale and old enough, or the car stopped.
    bool FReadoutStale = false;
    qint64 FReadoutAgeMs = 0;
    bool FPenDown = true;
    double FWheelAngle = 0;

    std::map<std::uint8_t, TLabEvent> FLabEvents; // by event id: play order
    bool FLabListOpen = false;                    // records now add to the current list
    TLabTaskMode FLabMode = ZLAB_MODE_STANDBY;
    qint64 FLabPosMs = 0;
    int FLabStep = -1;
    bool FLedRed = false;
    bool FLedYellow = false;
    bool FLedGreen = false;
    int FBuzzerHz = 0;

    QList<TKitDatagram> FRecent;
    int FDatagramCount = 0;
    int FBadCount = 0;
};
