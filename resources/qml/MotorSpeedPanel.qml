import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The motor lab's speed slider and the speed it sends, in large type.
ColumnLayout {
    id: lytLabMotorVel
    objectName: "LytLabMotorVel"
    required property TFMain form
    spacing: 6
    CaptionSlider {
        model: lytLabMotorVel.form.trackBarVel; caption: "Velocidade do Motor"; captionName: "LabelTrackBarVel"; captionSize: 20
        Layout.fillWidth: true
    }
    Label {
        id: labelVelMotor
        objectName: "LabelVelMotor"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: lytLabMotorVel.form.labelVelMotor.text
        font.pixelSize: 28
        font.bold: true
        color: Theme.accentColor
    }
}
