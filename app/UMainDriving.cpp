// TFMain, manual driving: the start switch, touch or tilt, the drive pad's
// sliders, the movement keys and the manual-drive step of the car.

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
    } else if (on) {
        ShowMessage(ZTexts::ConecteSe);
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
        Wake();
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

std::uint8_t TFMain::GetTouchMove()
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

std::uint8_t TFMain::GetTiltMove()
{
    return CAR_DRIVE_PARADO; // no tilt source on this platform
}

std::uint8_t TFMain::ManualMove()
{
    // While the car is driven the pad works by touch and keys.
    if (SwTouch->Enabled() || !SwTouch->IsChecked())
        RunOnUiQueued([this] {
            SwTouch->SetEnabled(false);
            SwTouch->SetChecked(true);
        });
    // The tilt reading reads no control, so it needs no hand-off to the UI
    // thread.
    return CarCtrlTouch ? GetTouchMove() : GetTiltMove();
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
    Wake();
}

bool TFMain::PadDrives() const
{
    if (!LayoutAcel->Visible() || !LayoutAcel->Enabled())
        return false;
    if (TabMain->ActiveTab() == TAB_MENU_SWITCH)
        return SwCarStart->IsChecked();
    return TabMain->ActiveTab() == TAB_LAB_EVENTS && FRecording->Recording();
}

bool TFMain::ArrowsDrive() const
{
    // On the car pages whenever the pad shows (the car on or not), so the
    // arrows never move a slider there.
    if (TabMain->ActiveTab() == TAB_MENU_SWITCH)
        return LayoutAcel->Visible();
    return PadDrives();
}

void TFMain::ShowKeyOnPad()
{
    // Lit only where the key really drives.
    const std::uint8_t key = PadDrives() ? KeyCarMove.load() : std::uint8_t(KEY_MOVE_NONE);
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
        if (LVMngr.action == LVACT_DEL && TabMain->ActiveTab() == TAB_LAB_EVENTS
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
    Wake();
}
