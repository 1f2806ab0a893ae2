import QtQuick
import QtQuick.Controls

// The delete action of a lab list's entry: a small waste bin.
ToolButton {
    id: deleteButton
    // The entry's own delete gesture (the mouse and the accessible Press).
    signal triggered()

    property color binColor: "#c62828"

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    onClicked: triggered()
    Accessible.name: qsTr("Excluir")
    Accessible.onPressAction: if (deleteButton.enabled) deleteButton.triggered()

    contentItem: Item {
        opacity: deleteButton.enabled ? 1.0 : 0.4
        Item {
            anchors.centerIn: parent
            width: 16
            height: 19
            // Handle and lid.
            Rectangle { x: 5; y: 0; width: 6; height: 3; radius: 1; color: deleteButton.binColor }
            Rectangle { x: 0; y: 2; width: 16; height: 2.5; radius: 1; color: deleteButton.binColor }
            // The bin with its ribs.
            Rectangle {
                x: 2; y: 6; width: 12; height: 13; radius: 2
                color: "transparent"
                border.color: deleteButton.binColor
                border.width: 2
            }
            Rectangle { x: 6; y: 9; width: 1.5; height: 7; color: deleteButton.binColor }
            Rectangle { x: 8.5; y: 9; width: 1.5; height: 7; color: deleteButton.binColor }
        }
    }
}
