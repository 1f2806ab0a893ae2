/*
 * Keeps the pad's two answers as last told and works them out again whenever a driving flag or the
 * recording flag changes. It emits a signal only for an answer that actually changed.
 */
#include "UDrivePad.h"

#include "UCarDriving.h"
#include "UDriveRecording.h"

TDrivePad::TDrivePad(const TCarDriving &driving, const TDriveRecording &recording, QObject *parent)
    : QObject(parent), FDriving(driving), FRecording(recording)
{
    for (auto changed : {&TCarDriving::carOnChanged, &TCarDriving::smartModeChanged, &TCarDriving::sensorOnChanged,
                         &TCarDriving::keyboardDriveChanged})
        connect(&FDriving, changed, this, &TDrivePad::Update);
    connect(&FRecording, &TDriveRecording::recordingChanged, this, &TDrivePad::Update);
    // Seeded without a signal, so the first Update compares against the state at construction.
    FEnabled = Enabled();
    FTouchButtons = TouchButtons();
}

bool TDrivePad::Enabled() const
{
    const bool byHand = FDriving.CarOn() && !FDriving.SmartMode() && !FDriving.SensorOn();
    return byHand || FRecording.Recording();
}

bool TDrivePad::TouchButtons() const
{
    return FDriving.KeyboardDrive() || FRecording.Recording();
}

void TDrivePad::Update()
{
    const bool enabled = Enabled();
    const bool touch = TouchButtons();
    const bool enabledChange = enabled != FEnabled;
    const bool touchChange = touch != FTouchButtons;
    // Both caches are set before either signal goes out. For example, the smart mode turning on
    // while the car is driven by keys flips only the enabled answer, so only enabledChanged is
    // emitted.
    FEnabled = enabled;
    FTouchButtons = touch;
    if (enabledChange)
        emit enabledChanged();
    if (touchChange)
        emit touchButtonsChanged();
}
