#pragma once

// TDrivePad: the drive pad's state as the car pages and a drive recording
// use it. The pad takes the student's driving while the car is on and
// driven by hand (neither the smart mode nor a sensor drives it), and while
// a drive is recorded in the programmed-car lab; the window greys it out
// otherwise, and the form lights none of its buttons. It shows its touch
// buttons while the car is driven by touch and keys (and always for a
// recording, which is driven so), the tilt indicator otherwise. Whether
// the pad shows at all is the navigation's.

#include <QObject>

class TCarDriving;
class TDriveRecording;

class TDrivePad : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ Enabled NOTIFY enabledChanged)
    // The six touch buttons; false: the tilt indicator in their place.
    Q_PROPERTY(bool touchButtons READ TouchButtons NOTIFY touchButtonsChanged)

public:
    TDrivePad(const TCarDriving &driving, const TDriveRecording &recording, QObject *parent = nullptr);

    // Both are read from the driving state itself, so a handler that runs
    // before this object hears of a change already reads the new answer.
    bool Enabled() const;
    bool TouchButtons() const;

signals:
    void enabledChanged();
    void touchButtonsChanged();

private:
    void Update();

    const TCarDriving &FDriving;
    const TDriveRecording &FRecording;
    // As last told.
    bool FEnabled = false;
    bool FTouchButtons = false;
};
