import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

ApplicationWindow {
    id: fMain
    objectName: "FMain"
    width: 358
    height: 600
    visible: true
    title: "Zentrik"

    header: Rectangle {
        id: panelHorizontal
        objectName: "PanelHorizontal"
        height: 73
        color: "#1e2a38"

        Label {
            id: labelHorizontal
            objectName: "LabelHorizontal"
            anchors.centerIn: parent
            text: "zentrik.com.br"
            color: "white"
            font.pixelSize: 18
        }
        Label {
            id: lbVersionInfo
            objectName: "LbVersionInfo"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 5
            color: "dodgerblue"
            text: versionText
        }
    }
}
