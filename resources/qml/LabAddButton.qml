import QtQuick
import QtQuick.Controls
import Zentrik

// The add button under a lab list: a large "+" and its caption. Either bound
// to a TButtonCtl (model), or given its name, text, state and click handler
// where it is used.
Button {
    id: addButton
    property TButtonCtl model: null
    property string purpose  // accessible name: what it adds
    property color fillColor: Theme.accentColor

    objectName: model ? model.name : ""
    text: model ? model.text : ""
    visible: model ? model.visible : true
    enabled: model ? model.enabled : true
    implicitHeight: 46
    onClicked: if (model) model.click()
    Accessible.name: purpose
    Accessible.description: Theme.describe(enabled, "")
    // As a click: nothing while disabled.
    Accessible.onPressAction: if (addButton.enabled) addButton.clicked()

    // No ids inside: the content item is a deferred property.
    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 8
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: "+"
                font.pixelSize: 30
                font.bold: true
                color: "white"
                Accessible.ignored: true
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: addButton.text
                font.pixelSize: 17
                font.bold: true
                color: "white"
                Accessible.ignored: true
            }
        }
    }
    background: Rectangle {
        radius: 10
        color: addButton.down ? Qt.darker(addButton.fillColor, 1.25) : addButton.fillColor
        opacity: addButton.enabled ? 1.0 : 0.45
        border.color: addButton.visualFocus ? Theme.inkColor : "transparent"
        border.width: 2
    }
}
