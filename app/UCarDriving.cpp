/*
 * Keeps the car pages' driving state as plain fields on a QObject, with one setter per property.
 * Each setter stores through StoreChanged and emits its signal only when that reports a change.
 * Numeric setters clamp first, and the motor speed is also rounded to its step. Held pad buttons
 * form a bit mask indexed by drive command, and HeldCommand resolves that mask plus an optional
 * key command to one command by fixed priority. DriveCommand is only ever set from outside.
 */
#include "UCarDriving.h"

#include "UStateChange.h"

#include <algorithm>
#include <array>

namespace {

// The order in which the held pad buttons and keys decide the command.
constexpr std::array<TCarDriving::TDriveCommand, 6> DRIVE_PRIORITY{
    TCarDriving::DriveForward, TCarDriving::DriveForwardLeft, TCarDriving::DriveForwardRight,
    TCarDriving::DriveBack,    TCarDriving::DriveBackLeft,    TCarDriving::DriveBackRight};

// Shifts 1 by the command's numeric value; IsPadCommand bounds the value before any caller uses
// the bit.
constexpr std::uint8_t Bit(int command)
{
    return static_cast<std::uint8_t>(1u << command);
}

bool IsPadCommand(int command)
{
    // Accepts values above DriveStop up to DriveForwardRight in numeric order.
    return command > TCarDriving::DriveStop && command <= TCarDriving::DriveForwardRight;
}

} // namespace

TCarDriving::TCarDriving(QObject *parent) : QObject(parent) {}

void TCarDriving::SetCarOn(bool on)
{
    if (StoreChanged(FCarOn, on))
        emit carOnChanged();
}

void TCarDriving::SetCarRunning(bool running)
{
    if (StoreChanged(FCarRunning, running))
        emit carRunningChanged();
}

void TCarDriving::SetKeyboardDrive(bool keyboard)
{
    if (StoreChanged(FKeyboardDrive, keyboard))
        emit keyboardDriveChanged();
}

void TCarDriving::SetTouchLocked(bool locked)
{
    if (StoreChanged(FTouchLocked, locked))
        emit touchLockedChanged();
}

void TCarDriving::SetGripper(bool on)
{
    if (StoreChanged(FGripper, on))
        emit gripperChanged();
}

void TCarDriving::SetSmartMode(bool on)
{
    if (StoreChanged(FSmartMode, on))
        emit smartModeChanged();
}

void TCarDriving::SetSensorOn(bool on)
{
    if (StoreChanged(FSensorOn, on))
        emit sensorOnChanged();
}

void TCarDriving::SetSensorReject(bool reject)
{
    if (StoreChanged(FSensorReject, reject))
        emit sensorRejectChanged();
}

void TCarDriving::SetSensorDouble(bool twoSensors)
{
    if (StoreChanged(FSensorDouble, twoSensors))
        emit sensorDoubleChanged();
}

void TCarDriving::SetSensorKind(TSensorKind kind)
{
    if (StoreChanged(FSensorKind, kind))
        emit sensorKindChanged();
}

void TCarDriving::SetSpeed(int speed)
{
    // SetSpeed(150) stores 100 and SetSpeed(0) stores 1.
    if (StoreChanged(FSpeed, std::clamp(speed, SPEED_MIN, SPEED_MAX)))
        emit speedChanged();
}

void TCarDriving::SetSpeedPressed(bool pressed)
{
    if (!StoreChanged(FSpeedPressed, pressed))
        return;
    emit speedPressedChanged();
    // A release from pressed to not pressed emits speedClicked after speedPressedChanged; a
    // repeated false emits nothing.
    if (!pressed)
        emit speedClicked();
}

void TCarDriving::MoveSpeed(int speed)
{
    const int before = FSpeed;
    SetSpeed(speed);
    // Only a move made without a held pointer that changed the clamped value clicks:
    // MoveSpeed(120) at speed 100 stores nothing and emits no click.
    if (!FSpeedPressed && FSpeed != before)
        emit speedClicked();
}

void TCarDriving::SetCurve(int curve)
{
    if (StoreChanged(FCurve, std::clamp(curve, CURVE_MIN, CURVE_MAX)))
        emit curveChanged();
}

void TCarDriving::SetArmAngle(int angle)
{
    if (StoreChanged(FArmAngle, std::clamp(angle, ARM_MIN, ARM_MAX)))
        emit armAngleChanged();
}

void TCarDriving::SetGripperAngle(int angle)
{
    if (StoreChanged(FGripperAngle, std::clamp(angle, GRIPPER_MIN, GRIPPER_MAX)))
        emit gripperAngleChanged();
}

void TCarDriving::SetMotorAnticlockwise(bool anticlockwise)
{
    if (StoreChanged(FMotorAnticlockwise, anticlockwise))
        emit motorAnticlockwiseChanged();
}

void TCarDriving::SetMotorSpeed(int speed)
{
    // Rounds to the nearest step counted from the minimum: 52 gives (47+2)/5 = 9 steps, so 50; 53
    // gives (48+2)/5 = 10, so 55.
    const int steps = (std::clamp(speed, MOTOR_SPEED_MIN, MOTOR_SPEED_MAX) - MOTOR_SPEED_MIN
                       + MOTOR_SPEED_STEP / 2)
                      / MOTOR_SPEED_STEP;
    // std::min keeps the result within MOTOR_SPEED_MAX should the range not be a whole number of
    // steps.
    const int snapped = std::min(MOTOR_SPEED_MIN + steps * MOTOR_SPEED_STEP, MOTOR_SPEED_MAX);
    if (StoreChanged(FMotorSpeed, snapped))
        emit motorSpeedChanged();
}

void TCarDriving::SetPadHeld(int command, bool down)
{
    if (!IsPadCommand(command))
        return;
    // Resolved before the change, so padCommandChanged fires only when the winning command moves.
    // Adding back while forward is held changes the mask but not the command.
    const TDriveCommand before = PadCommand();
    const std::uint8_t held = down ? (FPadHeld | Bit(command)) : (FPadHeld & ~Bit(command));
    // Pressing a held button or releasing a free one leaves the mask as it is and emits nothing.
    if (!StoreChanged(FPadHeld, held))
        return;
    emit padHeldChanged();
    if (PadCommand() != before)
        emit padCommandChanged();
}

bool TCarDriving::PadHeld(TDriveCommand command) const
{
    return IsPadCommand(command) && (FPadHeld & Bit(command));
}

TCarDriving::TDriveCommand TCarDriving::PadCommand() const
{
    return HeldCommand(DriveStop);
}

TCarDriving::TDriveCommand TCarDriving::HeldCommand(TDriveCommand keyCommand) const
{
    // The first entry in DRIVE_PRIORITY that is held on the pad or equals keyCommand wins.
    // DriveStop as keyCommand matches no entry, so PadCommand sees only the pad.
    for (TDriveCommand command : DRIVE_PRIORITY) {
        if (PadHeld(command) || keyCommand == command)
            return command;
    }
    return DriveStop;
}

void TCarDriving::SetDriveCommand(TDriveCommand command)
{
    if (StoreChanged(FDriveCommand, command))
        emit driveCommandChanged();
}

void TCarDriving::SetTilt(TTilt tilt)
{
    if (StoreChanged(FTilt, tilt))
        emit tiltChanged();
}
