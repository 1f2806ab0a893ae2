import QtQuick
import QtQuick.Controls
import Zentrik

// A touch button of the drive pad: it counts while it is held down. It never
// takes the keyboard focus (Space on it could otherwise drive), and it is
// lit while an arrow key drives what it drives.
Button {
    id: padButton
    required property TButtonCtl model
    property string purpose
    // A disabled pad drives nothing, whatever key is held.
    readonly property bool lit: model.lit && enabled

    objectName: model.name
    text: model.text
    visible: model.visible
    enabled: model.enabled
    focusPolicy: Qt.NoFocus
    font.pixelSize: 22
    font.bold: true
    onPressedChanged: model.down = pressed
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
