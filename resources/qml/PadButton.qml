import QtQuick
import QtQuick.Controls

// A touch button of the drive pad: it counts while it is held down.
Button {
    id: padButton
    property var model
    property string purpose

    objectName: model.name
    text: model.text
    visible: model.visible
    enabled: model.enabled
    font.pixelSize: 22
    font.bold: true
    onPressedChanged: model.down = pressed
    Accessible.name: purpose

    contentItem: Text {
        text: padButton.text
        font: padButton.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 12
        color: padButton.down ? "#a30505" : (padButton.enabled ? "#e53935" : "#c9a3a3")
        border.color: "#7f0000"
        border.width: padButton.down ? 3 : 1
    }
}
