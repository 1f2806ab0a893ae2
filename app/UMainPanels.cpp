// TFMain, activity panels: the explorer's arm and gripper, the smart car,
// the line and light followers, and the motor lab.

#include "UMainPrivate.h"

void TFMain::LoadInteligente()
{
    SetModuloAtivo(ZTRIK_INTELIGENTE);
    FNavigation->ShowPage(TNavigation::Switches);
}

void TFMain::LoadSenseCar(enListBoxMenu tipo)
{
    SetModuloAtivo(ZTRIK_SENSECAR);
    SwSenseEnable->SetChecked(false);
    SwSenseMode->SetChecked(!FSession->Car().IsSegueLinha());
    SwSenseType->SetChecked(!FSession->Car().IsLDRSingle());
    SwSenseEnable->SetChecked(false);
    SwSenseMode->SetChecked(false);
    SwSenseType->SetChecked(false);
    LayoutAcel->SetEnabled(true);
    if (tipo == LDR) {
        LbSenseMode->SetText(ZTexts::SegueLuz);
        FSession->Car().SenseInit(SENSE_CAR_LDR);
    } else {
        LbSenseMode->SetText(ZTexts::SegueLinha);
        FSession->Car().SenseInit(SENSE_CAR_IRD);
    }
    // The rows stack in their column under the touch row.
    FNavigation->ShowPage(TNavigation::Switches);
}

void TFMain::SetGarraMode(bool on)
{
    if (on) {
        FSession->SetCarMode(ZCAR_MODE_GRIPPER);
        SwTouch->SetEnabled(false);
    } else {
        FSession->SetCarMode(ZCAR_MODE_MANUAL);
        SwTouch->SetEnabled(true);
        HoldTouchWhileDriving();
    }
}

void TFMain::SwCarGarraSwitch()
{
    SetGarraMode(SwCarGarra->IsChecked());
}

void TFMain::SetInteliMode(bool on)
{
    LayoutAcel->SetEnabled(!on);
    if (on) {
        TrackBarSpeed->SetValue(100);
        FSession->SetCarMode(ZCAR_MODE_SMART);
        LbInteliMode->SetText(ZTexts::ModoInteligente);
    } else {
        FSession->SetCarMode(ZCAR_MODE_MANUAL);
        LbInteliMode->SetText(ZTexts::ModoManual);
        HoldTouchWhileDriving();
    }
}

void TFMain::SwInteliModeSwitch()
{
    SetInteliMode(SwInteliMode->IsChecked());
}

void TFMain::SwSenseEnableSwitch()
{
    const bool c = SwSenseEnable->IsChecked();
    LbSenseEnable->SetText(c ? ZTexts::SensorOn : ZTexts::SensorOff);
    FSession->Car().EnableSenseMode(c);
    LayoutAcel->SetEnabled(!c);
    HoldTouchWhileDriving();
    Wake();
}

void TFMain::SwSenseModeSwitch()
{
    const bool c = SwSenseMode->IsChecked();
    if (CarType == LDR)
        LbSenseMode->SetText(c ? ZTexts::RejeitaLuz : ZTexts::SegueLuz);
    else
        LbSenseMode->SetText(c ? ZTexts::RejeitaLinha : ZTexts::SegueLinha);
    FSession->Car().SetSenseModeSegue(!c);
    FSession->Car().EnableSenseMode(SwSenseEnable->IsChecked());
    HoldTouchWhileDriving();
    Wake();
}

void TFMain::SwSenseTypeSwitch()
{
    const bool c = SwSenseType->IsChecked();
    LbSenseType->SetText(c ? ZTexts::Duplo : ZTexts::Simples);
    FSession->Car().SetSenseTypeSingle(!c);
    FSession->Car().EnableSenseMode(SwSenseEnable->IsChecked());
    HoldTouchWhileDriving();
    Wake();
}

void TFMain::TrackBarAFChange()
{
    FSession->SetServoPair(static_cast<std::uint32_t>(TrackBarAF->IntValue()),
                           static_cast<std::uint32_t>(TrackBarSD->IntValue()));
}

void TFMain::TrackBarSDChange()
{
    TrackBarAFChange();
}


// ---------------------------------------------------------------------------
// Motor lab

void TFMain::LoadLabMotor()
{
    SetModuloAtivo(ZTRIK_LABMOTOR);
    TrackBarVel->SetEnabled(false);
    LabelVelMotor->SetText(QString::number(TrackBarVel->IntValue()));
    // The direction follows the switch as the page shows it, so flag,
    // switch and label always agree.
    FSession->SetMotorDirection(SwLabMotSentido->IsChecked());
    FNavigation->ShowPage(TNavigation::Switches);
    Wake();
}

void TFMain::SwLabMotSentidoSwitch()
{
    const bool c = SwLabMotSentido->IsChecked();
    FSession->SetMotorDirection(c);
    LbLabMotSentido->SetText(c ? ZTexts::SentidoAntiHorario : ZTexts::SentidoHorario);
    Wake();
}

void TFMain::TrackBarVelChange()
{
    const int speed = TrackBarVel->IntValue();
    LabelVelMotor->SetText(QString::number(speed));
    FSession->SetMotorSpeed(static_cast<std::uint16_t>(speed));
}

