import QtQuick
import QtQuick.Controls

// The actions button of a lab file's entry: "⋮", which opens the entry's
// menu (the mouse, Space or Return, the accessible Press).
ToolButton {
    id: menuButton
    signal triggered()

    implicitWidth: 40
    implicitHeight: 40
    padding: 0
    text: "⋮"
    font.pixelSize: 22
    font.bold: true
    onClicked: triggered()
    Keys.onReturnPressed: triggered()
    Keys.onEnterPressed: triggered()
    Accessible.name: qsTr("Ações do arquivo")
    Accessible.onPressAction: if (menuButton.enabled) menuButton.triggered()
}
