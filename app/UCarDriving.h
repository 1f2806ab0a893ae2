#pragma once

// TCarDriving: the state of driving the car and the motor lab as the car
// pages show it: the car switched on, how the pad drives (touch and keys or
// tilt), the explorer's gripper mode and arm angles, the smart mode, the
// sensor cars' sensor, the drive pad's speed and curve, the pad buttons held
// and the drive command held now, the tilt, and the motor lab's direction
// and speed. Typed values only; the window chooses what it shows from them.
//
// Each setter tells its change only when the value really changes, and
// every change is told whether the user or code made it: the form's
// handlers follow these signals (a switch's handler runs when code turns
// the switch too). Numbers are clamped to their ranges, the motor speed
// also snapped to its step.

#include "ZTrikLib.h"

#include <QObject>

#include <cstdint>

class TCarDriving : public QObject
{
    Q_OBJECT

public:
    // The drive commands, as the kit's payload carries them.
    enum TDriveCommand : int {
        DriveStop = CAR_DRIVE_PARADO,
        DriveBack = CAR_DRIVE_TRAS,
        DriveForward = CAR_DRIVE_FRENTE,
        DriveBackLeft = CAR_DRIVE_TRAS_ESQUERDA,
        DriveBackRight = CAR_DRIVE_TRAS_DIREITA,
        DriveForwardLeft = CAR_DRIVE_FRENTE_ESQUERDA,
        DriveForwardRight = CAR_DRIVE_FRENTE_DIREITA
    };
    Q_ENUM(TDriveCommand)
    // Where the car leans, driving by tilt.
    enum TTilt : int { TiltNone, TiltForward, TiltBack, TiltLeft, TiltRight };
    Q_ENUM(TTilt)
    // What the sensor car's sensors see: the floor's line (infrared) or a
    // light (light-dependent resistors).
    enum TSensorKind : int { SensorLine, SensorLight };
    Q_ENUM(TSensorKind)

    static constexpr int SPEED_MIN = 1;
    static constexpr int SPEED_MAX = 100;
    static constexpr int SPEED_START = 100;
    static constexpr int CURVE_MIN = 50;
    static constexpr int CURVE_MAX = 200;
    static constexpr int CURVE_START = 100; // straight
    static constexpr int ARM_MIN = 15;
    static constexpr int ARM_MAX = 90;
    static constexpr int ARM_START = 90;
    static constexpr int GRIPPER_MIN = 85;
    static constexpr int GRIPPER_MAX = 140;
    static constexpr int GRIPPER_START = 90;
    static constexpr int MOTOR_SPEED_MIN = 5;
    static constexpr int MOTOR_SPEED_MAX = 100;
    static constexpr int MOTOR_SPEED_STEP = 5;
    static constexpr int MOTOR_SPEED_START = 50;

private:
    Q_PROPERTY(bool carOn READ CarOn WRITE SetCarOn NOTIFY carOnChanged)
    // The car is on and the kit session drives it (a start refused for want
    // of the link is on without running, until it is put back off).
    Q_PROPERTY(bool carRunning READ CarRunning NOTIFY carRunningChanged)
    // The pad drives by touch and keys; false: by tilt.
    Q_PROPERTY(bool keyboardDrive READ KeyboardDrive WRITE SetKeyboardDrive NOTIFY keyboardDriveChanged)
    // The choice of touch or tilt is held as it is (while the car is
    // driven by hand, or the arm is controlled).
    Q_PROPERTY(bool touchLocked READ TouchLocked NOTIFY touchLockedChanged)
    Q_PROPERTY(bool gripper READ Gripper WRITE SetGripper NOTIFY gripperChanged)
    Q_PROPERTY(bool smartMode READ SmartMode WRITE SetSmartMode NOTIFY smartModeChanged)
    Q_PROPERTY(bool sensorOn READ SensorOn WRITE SetSensorOn NOTIFY sensorOnChanged)
    // The sensor rejects (true) or follows (false) the line or the light.
    Q_PROPERTY(bool sensorReject READ SensorReject WRITE SetSensorReject NOTIFY sensorRejectChanged)
    // Two light sensors (true) or one.
    Q_PROPERTY(bool sensorDouble READ SensorDouble WRITE SetSensorDouble NOTIFY sensorDoubleChanged)
    Q_PROPERTY(TSensorKind sensorKind READ SensorKind NOTIFY sensorKindChanged)
    Q_PROPERTY(int speed READ Speed WRITE SetSpeed NOTIFY speedChanged)
    // The speed slider is held by the pointer (its "click" is the release).
    Q_PROPERTY(bool speedPressed READ SpeedPressed WRITE SetSpeedPressed NOTIFY speedPressedChanged)
    Q_PROPERTY(int curve READ Curve WRITE SetCurve NOTIFY curveChanged)
    Q_PROPERTY(int armAngle READ ArmAngle WRITE SetArmAngle NOTIFY armAngleChanged)
    Q_PROPERTY(int gripperAngle READ GripperAngle WRITE SetGripperAngle NOTIFY gripperAngleChanged)
    // The motor lab: anti-clockwise (true) or clockwise, and its speed.
    Q_PROPERTY(bool motorAnticlockwise READ MotorAnticlockwise WRITE SetMotorAnticlockwise NOTIFY motorAnticlockwiseChanged)
    Q_PROPERTY(int motorSpeed READ MotorSpeed WRITE SetMotorSpeed NOTIFY motorSpeedChanged)
    // The pad button held (the first by the drive rule when several are),
    // DriveStop when none.
    Q_PROPERTY(TDriveCommand padCommand READ PadCommand NOTIFY padCommandChanged)
    // The drive command held now by the pad or the keys where the pad
    // drives; DriveStop otherwise. The pad lights its button.
    Q_PROPERTY(TDriveCommand driveCommand READ DriveCommand NOTIFY driveCommandChanged)
    Q_PROPERTY(TTilt tilt READ Tilt NOTIFY tiltChanged)

    Q_PROPERTY(int speedMin READ SpeedMin CONSTANT)
    Q_PROPERTY(int speedMax READ SpeedMax CONSTANT)
    Q_PROPERTY(int curveMin READ CurveMin CONSTANT)
    Q_PROPERTY(int curveMax READ CurveMax CONSTANT)
    Q_PROPERTY(int curveStraight READ CurveStraight CONSTANT)
    Q_PROPERTY(int armMin READ ArmMin CONSTANT)
    Q_PROPERTY(int armMax READ ArmMax CONSTANT)
    Q_PROPERTY(int gripperMin READ GripperMin CONSTANT)
    Q_PROPERTY(int gripperMax READ GripperMax CONSTANT)
    Q_PROPERTY(int motorSpeedMin READ MotorSpeedMin CONSTANT)
    Q_PROPERTY(int motorSpeedMax READ MotorSpeedMax CONSTANT)
    Q_PROPERTY(int motorSpeedStep READ MotorSpeedStep CONSTANT)

public:
    explicit TCarDriving(QObject *parent = nullptr);

    bool CarOn() const { return FCarOn; }
    void SetCarOn(bool on);
    bool CarRunning() const { return FCarRunning; }
    void SetCarRunning(bool running);
    bool KeyboardDrive() const { return FKeyboardDrive; }
    void SetKeyboardDrive(bool keyboard);
    bool TouchLocked() const { return FTouchLocked; }
    void SetTouchLocked(bool locked);
    bool Gripper() const { return FGripper; }
    void SetGripper(bool on);
    bool SmartMode() const { return FSmartMode; }
    void SetSmartMode(bool on);
    bool SensorOn() const { return FSensorOn; }
    void SetSensorOn(bool on);
    bool SensorReject() const { return FSensorReject; }
    void SetSensorReject(bool reject);
    bool SensorDouble() const { return FSensorDouble; }
    void SetSensorDouble(bool twoSensors);
    TSensorKind SensorKind() const { return FSensorKind; }
    void SetSensorKind(TSensorKind kind);

    int Speed() const { return FSpeed; }
    void SetSpeed(int speed);
    bool SpeedPressed() const { return FSpeedPressed; }
    void SetSpeedPressed(bool pressed);
    // The user moved the speed slider (drag, keys, accessibility): a move
    // not made by a held pointer is a click of its own.
    Q_INVOKABLE void MoveSpeed(int speed);
    int Curve() const { return FCurve; }
    void SetCurve(int curve);
    int ArmAngle() const { return FArmAngle; }
    void SetArmAngle(int angle);
    int GripperAngle() const { return FGripperAngle; }
    void SetGripperAngle(int angle);
    bool MotorAnticlockwise() const { return FMotorAnticlockwise; }
    void SetMotorAnticlockwise(bool anticlockwise);
    int MotorSpeed() const { return FMotorSpeed; }
    void SetMotorSpeed(int speed);

    // A pad button pressed or released; a command that is no pad button
    // (DriveStop, out of range) changes nothing.
    Q_INVOKABLE void SetPadHeld(int command, bool down);
    bool PadHeld(TDriveCommand command) const;
    TDriveCommand PadCommand() const;
    // The drive command of the pad buttons held and of a movement key, by
    // the drive rule: forward before forward-left, forward-right, back,
    // back-left, back-right.
    TDriveCommand HeldCommand(TDriveCommand keyCommand) const;
    TDriveCommand DriveCommand() const { return FDriveCommand; }
    void SetDriveCommand(TDriveCommand command);
    TTilt Tilt() const { return FTilt; }
    void SetTilt(TTilt tilt);

    static int SpeedMin() { return SPEED_MIN; }
    static int SpeedMax() { return SPEED_MAX; }
    static int CurveMin() { return CURVE_MIN; }
    static int CurveMax() { return CURVE_MAX; }
    static int CurveStraight() { return CURVE_START; }
    static int ArmMin() { return ARM_MIN; }
    static int ArmMax() { return ARM_MAX; }
    static int GripperMin() { return GRIPPER_MIN; }
    static int GripperMax() { return GRIPPER_MAX; }
    static int MotorSpeedMin() { return MOTOR_SPEED_MIN; }
    static int MotorSpeedMax() { return MOTOR_SPEED_MAX; }
    static int MotorSpeedStep() { return MOTOR_SPEED_STEP; }

signals:
    void carOnChanged();
    void carRunningChanged();
    void keyboardDriveChanged();
    void touchLockedChanged();
    void gripperChanged();
    void smartModeChanged();
    void sensorOnChanged();
    void sensorRejectChanged();
    void sensorDoubleChanged();
    void sensorKindChanged();
    void speedChanged();
    void speedPressedChanged();
    // The speed slider was let go, or moved by the keys or the
    // accessibility interface.
    void speedClicked();
    void curveChanged();
    void armAngleChanged();
    void gripperAngleChanged();
    void motorAnticlockwiseChanged();
    void motorSpeedChanged();
    void padHeldChanged();
    void padCommandChanged();
    void driveCommandChanged();
    void tiltChanged();

private:
    bool FCarOn = false;
    bool FCarRunning = false;
    bool FKeyboardDrive = true;
    bool FTouchLocked = false;
    bool FGripper = false;
    bool FSmartMode = false;
    bool FSensorOn = false;
    bool FSensorReject = false;
    bool FSensorDouble = false;
    TSensorKind FSensorKind = SensorLine;
    int FSpeed = SPEED_START;
    bool FSpeedPressed = false;
    int FCurve = CURVE_START;
    int FArmAngle = ARM_START;
    int FGripperAngle = GRIPPER_START;
    bool FMotorAnticlockwise = false;
    int FMotorSpeed = MOTOR_SPEED_START;
    std::uint8_t FPadHeld = 0; // one bit per drive command
    TDriveCommand FDriveCommand = DriveStop;
    TTilt FTilt = TiltNone;
};
