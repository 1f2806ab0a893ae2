import QtQuick
import QtQuick.Controls
import Zentrik

// "Gravar" / "Parar" beside "Adicionar" in the programmed-car lab: records
// a drive as moves. A dot when it would record, a square when it stops.
Button {
    id: recordButton
    required property bool recording

    text: recording ? qsTr("Parar") : qsTr("Gravar")
    implicitHeight: 46
    Accessible.name: text
    Accessible.description: recording ? qsTr("Parar a gravação e guardar os movimentos")
                                      : qsTr("Gravar os movimentos dirigidos com o controle ou as setas")
    // As a click: nothing while disabled.
    Accessible.onPressAction: if (recordButton.enabled) recordButton.clicked()

    contentItem: Item {
        implicitWidth: children[0].implicitWidth
        implicitHeight: children[0].implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                radius: recordButton.recording ? 2 : 8
                color: recordButton.recording ? "white" : "#d50000"
                border.color: "white"
                border.width: 2
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: recordButton.text
                font.pixelSize: 17
                font.bold: true
                color: "white"
                Accessible.ignored: true
            }
        }
    }
    background: Rectangle {
        radius: 10
        readonly property color fill: recordButton.recording ? Theme.labActiveColor : Theme.labIdleColor
        color: recordButton.down ? Qt.darker(fill, 1.25) : fill
        opacity: recordButton.enabled ? 1.0 : 0.45
        border.color: recordButton.visualFocus ? Theme.inkColor : "transparent"
        border.width: 2
    }
}
