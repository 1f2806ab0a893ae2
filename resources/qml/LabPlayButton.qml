import QtQuick
import QtQuick.Controls
import Zentrik

// The "Play" button of a lab event's row: plays that one event.
Button {
    id: playButton
    text: qsTr("Play")
    font.pixelSize: 14
    font.bold: true
    implicitHeight: 36
    Accessible.name: text

    contentItem: Label {
        text: "\u25B6 " + playButton.text
        font: playButton.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        implicitWidth: 72
        radius: 8
        color: playButton.down ? Theme.eventPlayDownColor : Theme.eventPlayColor
        border.color: playButton.visualFocus ? Theme.focusColor : "transparent"
        border.width: 2
    }
}
