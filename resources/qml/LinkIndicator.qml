import QtQuick
import QtQuick.Controls
import Zentrik

// The kit link at a glance: a coloured dot and the status text, for pages
// that hide the status bar. Stacked (dot above the text) for the narrow
// side strip, in a row otherwise.
Item {
    id: linkIndicator
    property bool linkUp: false
    property bool stacked: false
    property color textColor: "white"
    property int fontSize: 11

    readonly property string status: Theme.linkText(linkUp)

    implicitWidth: stacked ? Math.max(dot.width, statusLabel.implicitWidth) : dot.width + 5 + statusLabel.implicitWidth
    implicitHeight: stacked ? dot.height + 3 + statusLabel.implicitHeight : Math.max(dot.height, statusLabel.implicitHeight)

    Accessible.role: Accessible.StatusBar
    Accessible.name: status

    Rectangle {
        id: dot
        x: linkIndicator.stacked ? (linkIndicator.width - width) / 2 : 0
        y: linkIndicator.stacked ? 0 : (linkIndicator.height - height) / 2
        width: 10
        height: 10
        radius: 5
        color: linkIndicator.linkUp ? "#43c84f" : "#ef5350"
        border.color: "white"
        border.width: 1
    }
    Label {
        id: statusLabel
        x: linkIndicator.stacked ? 0 : dot.width + 5
        y: linkIndicator.stacked ? dot.height + 3 : (linkIndicator.height - height) / 2
        width: linkIndicator.stacked ? linkIndicator.width : implicitWidth
        horizontalAlignment: Text.AlignHCenter
        text: linkIndicator.status
        color: linkIndicator.textColor
        font.pixelSize: linkIndicator.fontSize
        font.bold: true
        // Shrinks to the strip's width when it must.
        fontSizeMode: linkIndicator.stacked ? Text.HorizontalFit : Text.FixedSize
        minimumPixelSize: 7
        Accessible.ignored: true // the indicator carries the text
    }
}
