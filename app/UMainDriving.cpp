// TFMain, manual driving: the start switch, touch or tilt, the drive pad's
// sliders, the movement keys, and what of them the kit session's passes
// read (its copy of the drive inputs, handed over on every change).

#include "UMainPrivate.h"

#include <QTimer>

void TFMain::ConnectDriving()
{
    // The kit session's copy of what driving reads is handed over before a
    // handler runs, so the handler's sends already see the new state.
    TCarDriving *d = FDriving;
    connect(d, &TCarDriving::carOnChanged, this, [this] {
        PushDriveInputs();
        SwCarStartSwitch();
        ShowKeyOnPad();
    });
    connect(d, &TCarDriving::keyboardDriveChanged, this, &TFMain::SwTouchSwitch);
    connect(d, &TCarDriving::gripperChanged, this, &TFMain::SwCarGarraSwitch);
    connect(d, &TCarDriving::smartModeChanged, this, &TFMain::SwInteliModeSwitch);
    connect(d, &TCarDriving::sensorOnChanged, this, &TFMain::SwSenseEnableSwitch);
    connect(d, &TCarDriving::sensorRejectChanged, this, &TFMain::SwSenseModeSwitch);
    connect(d, &TCarDriving::sensorDoubleChanged, this, &TFMain::SwSenseTypeSwitch);
    connect(d, &TCarDriving::motorAnticlockwiseChanged, this, &TFMain::SwLabMotSentidoSwitch);
    connect(d, &TCarDriving::padHeldChanged, this, [this] {
        PushDriveInputs();
        ShowKeyOnPad();
    });
    connect(d, &TCarDriving::speedChanged, this, &TFMain::PushDriveInputs);
    connect(d, &TCarDriving::speedClicked, this, &TFMain::TrackBarSpeedClick);
    connect(d, &TCarDriving::curveChanged, this, [this] {
        PushDriveInputs();
        TrackBarCurveChange();
    });
    connect(d, &TCarDriving::gripperAngleChanged, this, &TFMain::TrackBarAFChange);
    connect(d, &TCarDriving::armAngleChanged, this, &TFMain::TrackBarSDChange);
    connect(d, &TCarDriving::motorSpeedChanged, this, [this] {
        PushDriveInputs();
        TrackBarVelChange();
    });
}

void TFMain::SwCarStartSwitch()
{
    ApplyCarStartState();
    const bool on = FDriving->CarOn();
    if (!on)
        FDriving->SetCarRunning(false);
    if (FSession->LinkUp()) {
        FDriving->SetCarRunning(on);
        FSession->SwitchCar(on, FDriving->MotorAnticlockwise() ? CAR_DRIVE_TRAS : CAR_DRIVE_FRENTE);
        HoldTouchWhileDriving();
    } else if (on) {
        ShowMessage(tr(ZTexts::ConecteSe));
        QTimer::singleShot(CAR_START_REFUSED_RESET_MS, this, [this] { FDriving->SetCarOn(false); });
    }
}

void TFMain::SwTouchSwitch()
{
    SetCarCtrlTouch(FDriving->KeyboardDrive());
}

void TFMain::SetCarCtrlTouch(bool en)
{
    RunOnUiQueued([this, en] {
        CarCtrlTouch = en;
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
    if (!FDriving->CarOn() && !FSession->DrivingInLab())
        return CAR_DRIVE_PARADO;
    return static_cast<std::uint8_t>(FDriving->HeldCommand(KeyCarMove));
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
    inputs.carSwitchOn = FDriving->CarOn();
    inputs.move = ManualMove();
    inputs.speed = static_cast<std::uint16_t>(FDriving->Speed());
    inputs.curve = static_cast<std::uint16_t>(FDriving->Curve());
    inputs.motorSpeed = static_cast<std::uint16_t>(FDriving->MotorSpeed());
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
    const bool drivenByHand = FSession->RunOn() && FDriving->CarOn()
                              && FSession->Car().FMode == ZCAR_MODE_MANUAL && IsCarActivity(FModuloAtivo)
                              && FModuloAtivo != ZTRIK_LABMOTOR && FModuloAtivo != ZTRIK_LABPROG;
    if (!drivenByHand)
        return;
    FDriving->SetTouchLocked(true);
    FDriving->SetKeyboardDrive(true);
}

void TFMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool modifier = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    TCarDriving::TDriveCommand move = TCarDriving::DriveStop;
    if (modifier) {
        switch (key) {
        case Qt::Key_Left: move = TCarDriving::DriveBackLeft; break;
        case Qt::Key_Right: move = TCarDriving::DriveBackRight; break;
        case Qt::Key_Down: move = TCarDriving::DriveBack; break;
        default: break;
        }
    } else {
        switch (key) {
        case Qt::Key_Left: move = TCarDriving::DriveForwardLeft; break;
        case Qt::Key_Up: move = TCarDriving::DriveForward; break;
        case Qt::Key_Right: move = TCarDriving::DriveForwardRight; break;
        case Qt::Key_Down: move = TCarDriving::DriveBack; break;
        default: break;
        }
    }
    KeyCarMove = move;
    ShowKeyOnPad();
    PushDriveInputs();
}

bool TFMain::PadDrives() const
{
    // Shown on a car page or over a recording, and taking the driving.
    return FNavigation->PadShown() && FDrivePad->Enabled();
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
    // Lit only where the pad really drives.
    FDriving->SetDriveCommand(PadDrives() ? static_cast<TCarDriving::TDriveCommand>(GetTouchMove())
                                          : TCarDriving::DriveStop);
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
    KeyCarMove = TCarDriving::DriveStop;
    ShowKeyOnPad();
    PushDriveInputs();
}
