import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The motor lab's speed slider and the speed it sends, in large type. The
// slider moves only while the motor runs.
ColumnLayout {
    id: lytLabMotorVel
    objectName: "LytLabMotorVel"
    required property TFMain form
    readonly property TCarDriving driving: form.driving
    spacing: 6
    CaptionSlider {
        sliderName: "TrackBarVel"; caption: qsTr("Velocidade do Motor"); captionName: "LabelTrackBarVel"; captionSize: 20
        from: lytLabMotorVel.driving.motorSpeedMin; to: lytLabMotorVel.driving.motorSpeedMax
        stepSize: lytLabMotorVel.driving.motorSpeedStep
        value: lytLabMotorVel.driving.motorSpeed
        enabled: lytLabMotorVel.driving.carRunning
        onMoved: v => lytLabMotorVel.driving.motorSpeed = v
        Layout.fillWidth: true
    }
    Label {
        id: labelVelMotor
        objectName: "LabelVelMotor"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: lytLabMotorVel.driving.motorSpeed.toString()
        font.pixelSize: 28
        font.bold: true
        color: Theme.accentColor
    }
}
