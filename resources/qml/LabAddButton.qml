import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The add button under a lab list: a large "+" and its caption, bound to a
// TButtonCtl.
Button {
    id: addButton
    required property TButtonCtl model
    property string purpose  // accessible name: what it adds
    property color fillColor: Theme.accentColor

    objectName: model.name
    text: model.text
    visible: model.visible
    enabled: model.enabled
    implicitHeight: 46
    onClicked: model.click()
    Accessible.name: purpose
    // As a click: nothing while disabled.
    Accessible.onPressAction: if (addButton.enabled) addButton.model.click()

    contentItem: RowLayout {
        // Centred: the room left over goes to both sides.
        spacing: 0
        Item { Layout.fillWidth: true }
        Label {
            Layout.rightMargin: 8
            text: "+"
            font.pixelSize: 30
            font.bold: true
            color: "white"
            Accessible.ignored: true
        }
        Label {
            text: addButton.text
            font.pixelSize: 17
            font.bold: true
            color: "white"
            Accessible.ignored: true
        }
        Item { Layout.fillWidth: true }
    }
    background: Rectangle {
        radius: 10
        color: addButton.down ? Qt.darker(addButton.fillColor, 1.25) : addButton.fillColor
        opacity: addButton.enabled ? 1.0 : 0.45
        border.color: addButton.visualFocus ? Theme.inkColor : "transparent"
        border.width: 2
    }
}
