// TFMain, activity panels: the explorer's arm and gripper, the smart car,
// the line and light followers, and the motor lab.

#include "UMainPrivate.h"

void TFMain::LoadInteligente()
{
    SetModuloAtivo(ZTRIK_INTELIGENTE);
    FNavigation->ShowPage(TNavigation::Switches);
}

// Each switch is first set from the car's state, then set off again along with the others; after
// that, only the sensor kind and the car's sense init depend on the row: LDR picks the light
// sensor, any other row the line sensor.
void TFMain::LoadSenseCar(enListBoxMenu tipo)
{
    SetModuloAtivo(ZTRIK_SENSECAR);
    FDriving->SetSensorOn(false);
    FDriving->SetSensorReject(!FSession->Car().IsSegueLinha());
    FDriving->SetSensorDouble(!FSession->Car().IsLDRSingle());
    FDriving->SetSensorOn(false);
    FDriving->SetSensorReject(false);
    FDriving->SetSensorDouble(false);
    if (tipo == LDR) {
        FDriving->SetSensorKind(TCarDriving::SensorLight);
        FSession->Car().SenseInit(SENSE_CAR_LDR);
    } else {
        FDriving->SetSensorKind(TCarDriving::SensorLine);
        FSession->Car().SenseInit(SENSE_CAR_IRD);
    }
    // The rows stack in their column under the touch row.
    FNavigation->ShowPage(TNavigation::Switches);
}

// On, the car goes to gripper mode and touch is locked. Off, it returns to manual mode, touch is
// unlocked, and HoldTouchWhileDriving runs.
void TFMain::SetGarraMode(bool on)
{
    if (on) {
        FSession->SetCarMode(ZCAR_MODE_GRIPPER);
        FDriving->SetTouchLocked(true);
    } else {
        FSession->SetCarMode(ZCAR_MODE_MANUAL);
        FDriving->SetTouchLocked(false);
        HoldTouchWhileDriving();
    }
}

void TFMain::SwCarGarraSwitch()
{
    // The mode follows the switch as FDriving holds it, so the car and the page agree.
    SetGarraMode(FDriving->Gripper());
}

void TFMain::SetInteliMode(bool on)
{
    if (on) {
        // The speed is raised to SPEED_MAX before the car is put in smart mode.
        FDriving->SetSpeed(TCarDriving::SPEED_MAX);
        FSession->SetCarMode(ZCAR_MODE_SMART);
    } else {
        FSession->SetCarMode(ZCAR_MODE_MANUAL);
        HoldTouchWhileDriving();
    }
}

void TFMain::SwInteliModeSwitch()
{
    SetInteliMode(FDriving->SmartMode());
}

void TFMain::SwSenseEnableSwitch()
{
    const bool c = FDriving->SensorOn();
    FSession->Car().EnableSenseMode(c);
    HoldTouchWhileDriving();
    Wake();
}

void TFMain::SwSenseModeSwitch()
{
    const bool c = FDriving->SensorReject();
    // The switch reads the other way round: reject on sends Segue false. Sending EnableSenseMode
    // again with the current on state applies the change.
    FSession->Car().SetSenseModeSegue(!c);
    FSession->Car().EnableSenseMode(FDriving->SensorOn());
    HoldTouchWhileDriving();
    Wake();
}

void TFMain::SwSenseTypeSwitch()
{
    const bool c = FDriving->SensorDouble();
    // Double on sends single false, inverted like the mode switch above.
    FSession->Car().SetSenseTypeSingle(!c);
    FSession->Car().EnableSenseMode(FDriving->SensorOn());
    HoldTouchWhileDriving();
    Wake();
}

void TFMain::TrackBarAFChange()
{
    // Both angles always go out together as one pair, so moving either slider resends both.
    FSession->SetServoPair(static_cast<std::uint32_t>(FDriving->GripperAngle()),
                           static_cast<std::uint32_t>(FDriving->ArmAngle()));
}

void TFMain::TrackBarSDChange()
{
    // The second slider shares the first's handler, which sends the pair.
    TrackBarAFChange();
}


// ---------------------------------------------------------------------------
// Motor lab

void TFMain::LoadLabMotor()
{
    SetModuloAtivo(ZTRIK_LABMOTOR);
    // The direction follows the switch as the page shows it, so flag,
    // switch and label always agree.
    FSession->SetMotorDirection(FDriving->MotorAnticlockwise());
    FNavigation->ShowPage(TNavigation::Switches);
    Wake();
}

void TFMain::SwLabMotSentidoSwitch()
{
    FSession->SetMotorDirection(FDriving->MotorAnticlockwise());
    Wake();
}

void TFMain::TrackBarVelChange()
{
    // The speed is narrowed to 16 bits for the session.
    FSession->SetMotorSpeed(static_cast<std::uint16_t>(FDriving->MotorSpeed()));
}

