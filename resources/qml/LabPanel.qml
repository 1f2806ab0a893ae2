import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// A settings panel of the lab events page: a light card with an optional
// title over its rows.
Rectangle {
    id: labPanel
    property string title
    property color textColor: Theme.inkColor
    // The settings cannot change now (a run plays them).
    property bool locked: false
    default property alias rows: panelRows.data

    enabled: !locked
    Layout.fillWidth: true
    implicitHeight: panelRows.implicitHeight + 12
    radius: 8
    color: "#f3f6fa"
    border.color: Theme.lineColor

    ColumnLayout {
        id: panelRows
        anchors.fill: parent
        anchors.margins: 6
        anchors.leftMargin: 8
        spacing: 2
        Label {
            visible: labPanel.title !== ""
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: labPanel.title
            font.pixelSize: 16
            font.bold: true
            color: labPanel.textColor
        }
    }
}
