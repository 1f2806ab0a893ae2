import QtQuick
import QtQuick.Controls
import Zentrik

// A touch button of the drive pad: it counts while it is held down. It never
// takes the keyboard focus (Space on it could otherwise drive), and it is
// lit while the pad drives what it drives (a key or a button held).
Button {
    id: padButton
    required property TCarDriving driving
    required property int command // the drive command it holds
    property string purpose
    // A disabled pad drives nothing, whatever key is held.
    readonly property bool lit: driving.driveCommand === command && enabled

    focusPolicy: Qt.NoFocus
    font.pixelSize: 22
    font.bold: true
    onPressedChanged: driving.SetPadHeld(command, pressed)
    Accessible.name: purpose

    contentItem: Text {
        text: padButton.text
        font: padButton.font
        color: padButton.lit && !padButton.down ? "#3e2000" : "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 12
        color: padButton.down ? "#a30505"
                              : padButton.lit ? "#ffb300"
                                              : (padButton.enabled ? "#e53935" : "#c9a3a3")
        border.color: padButton.lit ? "#e65100" : "#7f0000"
        border.width: padButton.down || padButton.lit ? 3 : 1
    }
}
