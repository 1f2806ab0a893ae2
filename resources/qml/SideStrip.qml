import QtQuick
import QtQuick.Controls
import Zentrik

// The right-hand strip of the car pages: the way back, the activity's name
// read sideways and the kit link (the status bar is hidden there).
Rectangle {
    id: panelVertical
    objectName: "PanelVertical"
    required property TFMain form
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0.0; color: "#26374b" }
        GradientStop { position: 1.0; color: Theme.inkColor }
    }
    ToolButton {
        id: btBack2
        objectName: "BtBack2"
        anchors.top: parent.top
        anchors.topMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter
        icon.source: "qrc:/images/arrow-left.svg"
        icon.color: "white"
        icon.width: 26
        icon.height: 26
        onClicked: panelVertical.form.GoBack()
        Accessible.name: qsTr("Voltar")
        Accessible.onPressAction: panelVertical.form.GoBack()
    }
    Label {
        id: labelVertical
        objectName: "LabelVertical"
        anchors.centerIn: parent
        rotation: 90
        text: "www.zentrik.com.br"
        color: "white"
        font.pixelSize: 17
        font.bold: true
    }
    // The status bar is hidden on these pages: the link stays in view.
    LinkIndicator {
        objectName: "LinkIndicator"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 4
        anchors.bottomMargin: 12
        stacked: true
        linkUp: panelVertical.form.linkUp
    }
}
