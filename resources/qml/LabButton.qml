import QtQuick
import QtQuick.Controls
import Zentrik

// A run button of the lab events page: a rounded rectangle whose fill shows
// its state.
Rectangle {
    id: labButton
    required property TButtonCtl model

    objectName: model.name
    radius: 10
    color: model.color
    enabled: model.enabled
    opacity: enabled ? 1.0 : 0.5
    visible: model.visible
    implicitHeight: 48

    Label {
        objectName: "Lb" + labButton.model.name.substring(3)
        anchors.centerIn: parent
        text: labButton.model.text
        font.pixelSize: 17
        font.bold: true
        color: "white"
        Accessible.ignored: true // the button carries its caption
    }
    MouseArea {
        anchors.fill: parent
        onClicked: labButton.model.click()
    }
    Accessible.role: Accessible.Button
    Accessible.name: model.text
    Accessible.description: Theme.describe(enabled, "")
    // As a click: nothing while disabled.
    Accessible.onPressAction: if (labButton.enabled) labButton.model.click()
}
