import QtQuick
import QtQuick.Controls
import Zentrik

// A run button of the lab events page: a rounded rectangle whose fill shows
// whether what it stands for is on.
Rectangle {
    id: labButton
    property alias text: caption.text
    property bool active: false
    signal clicked()

    radius: 10
    color: active ? Theme.labActiveColor : Theme.labIdleColor
    opacity: enabled ? 1.0 : 0.5
    implicitHeight: 48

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
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.description: Theme.describe(enabled, "")
    // As a click: nothing while disabled.
    Accessible.onPressAction: if (labButton.enabled) labButton.clicked()
}
