import QtQuick
import QtQuick.Controls
import Zentrik

// The loading overlay over a whole window, drawn from a TLoadingOverlay: a
// black veil fading to 0.7 and, above it, a busy indicator with the message
// in white, both fading in over 0.2 s. While it is shown it takes every
// click and key, so nothing under it can be used.
Item {
    id: overlay
    required property TLoadingOverlay model

    objectName: "Loading"
    anchors.fill: parent
    visible: model.shown || veil.opacity > 0
    z: 1000

    Rectangle {
        id: veil
        objectName: "LoadingVeil"
        anchors.fill: parent
        color: "black"
        opacity: overlay.model.shown ? 0.7 : 0
        Behavior on opacity { NumberAnimation { duration: overlay.model.shown ? 200 : 0 } }
    }
    MouseArea {
        // Clicks and wheel turns stop here.
        anchors.fill: parent
        enabled: overlay.model.shown
        hoverEnabled: true
        onWheel: (wheel) => wheel.accepted = true
    }
    Item {
        id: holder
        objectName: "LoadingHolder"
        anchors.fill: parent
        opacity: overlay.model.shown ? 1.0 : 0
        Behavior on opacity { NumberAnimation { duration: overlay.model.shown ? 200 : 0 } }

        BusyIndicator {
            objectName: "LoadingIndicator"
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -150
            running: overlay.model.shown
            Accessible.name: qsTr("Carregando")
        }
        Label {
            id: message
            objectName: "LoadingMessage"
            anchors.centerIn: parent
            width: overlay.width - 100
            height: 70
            text: overlay.model.message
            font.pixelSize: 13
            color: "#feffff"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignTop
            wrapMode: Text.WordWrap
            focus: overlay.model.shown
            // Keys go nowhere else while the overlay is up.
            Keys.onPressed: (event) => event.accepted = true
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
