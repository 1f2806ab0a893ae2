// TFMain, manual driving: the start switch, touch or tilt, the drive pad's
// sliders, the movement keys, and what of them the kit session's passes
// read (its copy of the drive inputs, handed over on every change).

#include "UMainPrivate.h"

#include <QTimer>

void TFMain::SwCarStartSwitch()
{
    ApplyCarStartState();
    const bool on = SwCarStart->IsChecked();
    // The label follows the switch however it changed, the link up or not.
    LbCarStart->SetText(on ? ZTexts::Ativado : ZTexts::Desativado);
    if (!on)
        TrackBarVel->SetEnabled(false);
    if (FSession->LinkUp()) {
        if (on)
            TrackBarVel->SetEnabled(true);
        FSession->SwitchCar(on, SwLabMotSentido->IsChecked() ? CAR_DRIVE_TRAS : CAR_DRIVE_FRENTE);
        HoldTouchWhileDriving();
    } else if (on) {
        ShowMessage(tr(ZTexts::ConecteSe));
        QTimer::singleShot(CAR_START_REFUSED_RESET_MS, this, [this] { SwCarStart->SetChecked(false); });
    }
}

void TFMain::SwTouchSwitch()
{
    SetCarCtrlTouch(SwTouch->IsChecked());
}

void TFMain::SetCarCtrlTouch(bool en)
{
    RunOnUiQueued([this, en] {
        CarCtrlTouch = en;
        GPLAcel->SetVisible(!en);
        LytTouchMain->SetVisible(en);
        LbTouch->SetText(en ? ZTexts::Teclado : ZTexts::Movimento);
        PushDriveInputs();
    });
}

void TFMain::TrackBarSpeedClick()
{
    FSession->DriveValuesChanged();
}

void TFMain::TrackBarCurveChange()
{
    FSession->DriveValuesChanged();
}

std::uint8_t TFMain::GetTouchMove() const
{
    const std::uint8_t key = KeyCarMove;
    if (!SwCarStart->IsChecked() && !FSession->DrivingInLab())
        return CAR_DRIVE_PARADO;
    if (BtFrente->IsDown() || key == KEY_MOVE_FRENTE)
        return CAR_DRIVE_FRENTE;
    if (BtFreEsq->IsDown() || key == KEY_MOVE_FRENTE_ESQUERDA)
        return CAR_DRIVE_FRENTE_ESQUERDA;
    if (BtFreDir->IsDown() || key == KEY_MOVE_FRENTE_DIREITA)
        return CAR_DRIVE_FRENTE_DIREITA;
    if (BtTras->IsDown() || key == KEY_MOVE_TRAS)
        return CAR_DRIVE_TRAS;
    if (BtTrasEsq->IsDown() || key == KEY_MOVE_TRAS_ESQUERDA)
        return CAR_DRIVE_TRAS_ESQUERDA;
    if (BtTrasDir->IsDown() || key == KEY_MOVE_TRAS_DIREITA)
        return CAR_DRIVE_TRAS_DIREITA;
    return CAR_DRIVE_PARADO;
}

std::uint8_t TFMain::GetTiltMove() const
{
    return CAR_DRIVE_PARADO; // no tilt source on this platform
}

std::uint8_t TFMain::ManualMove() const
{
    return CarCtrlTouch ? GetTouchMove() : GetTiltMove();
}

void TFMain::PushDriveInputs()
{
    TDriveInputs inputs;
    inputs.activity = FModuloAtivo;
    inputs.carSwitchOn = SwCarStart->IsChecked();
    inputs.move = ManualMove();
    inputs.speed = static_cast<std::uint16_t>(TrackBarSpeed->IntValue());
    inputs.curve = static_cast<std::uint16_t>(TrackBarCurve->IntValue());
    inputs.motorSpeed = static_cast<std::uint16_t>(TrackBarVel->IntValue());
    FSession->SetDriveInputs(inputs);
}

void TFMain::SetModuloAtivo(enZTrikContext activity)
{
    FModuloAtivo = activity;
    PushDriveInputs();
}

void TFMain::HoldTouchWhileDriving()
{
    // The motor lab has no pad; the programmed car is driven by its file.
    const bool drivenByHand = FSession->RunOn() && SwCarStart->IsChecked()
                              && FSession->Car().FMode == ZCAR_MODE_MANUAL && IsCarActivity(FModuloAtivo)
                              && FModuloAtivo != ZTRIK_LABMOTOR && FModuloAtivo != ZTRIK_LABPROG;
    if (!drivenByHand)
        return;
    SwTouch->SetEnabled(false);
    SwTouch->SetChecked(true);
}

void TFMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool modifier = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    std::uint8_t move = KEY_MOVE_NONE;
    if (modifier) {
        switch (key) {
        case Qt::Key_Left: move = KEY_MOVE_TRAS_ESQUERDA; break;
        case Qt::Key_Right: move = KEY_MOVE_TRAS_DIREITA; break;
        case Qt::Key_Down: move = KEY_MOVE_TRAS; break;
        default: break;
        }
    } else {
        switch (key) {
        case Qt::Key_Left: move = KEY_MOVE_FRENTE_ESQUERDA; break;
        case Qt::Key_Up: move = KEY_MOVE_FRENTE; break;
        case Qt::Key_Right: move = KEY_MOVE_FRENTE_DIREITA; break;
        case Qt::Key_Down: move = KEY_MOVE_TRAS; break;
        default: break;
        }
    }
    KeyCarMove = move;
    ShowKeyOnPad();
    PushDriveInputs();
}

bool TFMain::PadDrives() const
{
    if (!FNavigation->PadShown() || !LayoutAcel->Enabled())
        return false;
    if (FNavigation->Page() == TNavigation::Switches)
        return SwCarStart->IsChecked();
    return FNavigation->Page() == TNavigation::LabEvents && FRecording->Recording();
}

bool TFMain::ArrowsDrive() const
{
    // On the car pages whenever the pad shows (the car on or not), so the
    // arrows never move a slider there.
    if (FNavigation->Page() == TNavigation::Switches)
        return FNavigation->PadShown();
    return PadDrives();
}

void TFMain::ShowKeyOnPad()
{
    // Lit only where the key really drives.
    const std::uint8_t key = PadDrives() ? KeyCarMove : std::uint8_t(KEY_MOVE_NONE);
    BtFrente->SetLit(key == KEY_MOVE_FRENTE);
    BtFreEsq->SetLit(key == KEY_MOVE_FRENTE_ESQUERDA);
    BtFreDir->SetLit(key == KEY_MOVE_FRENTE_DIREITA);
    BtTras->SetLit(key == KEY_MOVE_TRAS);
    BtTrasEsq->SetLit(key == KEY_MOVE_TRAS_ESQUERDA);
    BtTrasDir->SetLit(key == KEY_MOVE_TRAS_DIREITA);
}

void TFMain::FormKeyUp(int &key)
{
    if (key == Qt::Key_Escape)
        key = Qt::Key_Back;
    ReleaseHeldKey();
    if (key == Qt::Key_Delete) {
        // Only where the armed event is on screen, and never while the list
        // is locked (a programmed run is playing it).
        if (LVMngr.action == LVACT_DEL && FNavigation->Page() == TNavigation::LabEvents
            && LVEvents->Enabled()) {
            DeleteLabEvent(LVMngr.ID);
            LVMngr.action = LVACT_NONE;
        }
    }
    if (key == Qt::Key_Back) {
        key = 0;
        GoBack();
    }
}

void TFMain::ReleaseHeldKey()
{
    KeyCarMove = KEY_MOVE_NONE;
    ShowKeyOnPad();
    PushDriveInputs();
}
