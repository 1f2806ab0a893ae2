import QtQuick
import QtQuick.Controls
import Zentrik

// A run button of the lab events page: a rounded rectangle whose fill shows
// whether what it stands for is on. Reached with Tab like any button: a ring
// shows the keyboard's place, and Space or Enter does what a click does.
Rectangle {
    id: labButton
    property alias text: caption.text
    property bool active: false
    signal clicked()

    radius: 10
    color: active ? Theme.labActiveColor : Theme.labIdleColor
    opacity: enabled ? 1.0 : 0.5
    implicitHeight: 48
    activeFocusOnTab: true
    border.color: Theme.focusColor
    border.width: activeFocus ? 3 : 0

    Label {
        id: caption
        objectName: "Lb" + labButton.objectName.substring(3)
        anchors.centerIn: parent
        font.pixelSize: 17
        font.bold: true
        color: "white"
        Accessible.ignored: true // the button carries its caption
    }
    MouseArea {
        anchors.fill: parent
        onClicked: labButton.clicked()
    }
    // A held key repeats: one press, one click (PLAY would toggle otherwise).
    Keys.onPressed: event => {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return
        event.accepted = true
        if (!event.isAutoRepeat && labButton.enabled)
            labButton.clicked()
    }
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: Theme.describe(enabled, "")
    Accessible.focusable: true
    // As a click: nothing while disabled.
    Accessible.onPressAction: if (labButton.enabled) labButton.clicked()
}
