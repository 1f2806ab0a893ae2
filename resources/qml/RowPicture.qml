import QtQuick
import QtQuick.Controls
import Zentrik

// The picture of a list row, drawn from its SVG at its shown size (Qt
// multiplies an SVG's source size by the screen's pixel ratio, so it stays
// sharp on high-density screens), with a round placeholder and, when given,
// a letter while the picture is missing.
Item {
    id: rowPicture
    property int size: 48  // width and height
    property alias source: picture.source
    property string letter // shown on the placeholder; "" for none

    implicitWidth: size
    implicitHeight: size

    Image {
        id: picture
        anchors.fill: parent
        sourceSize.width: rowPicture.size
        sourceSize.height: rowPicture.size
    }
    Rectangle {
        anchors.fill: parent
        visible: picture.status !== Image.Ready
        radius: width / 2
        color: Theme.inkColor
        Label {
            anchors.centerIn: parent
            visible: text !== ""
            text: rowPicture.letter
            color: "white"
            font.pixelSize: 30
            font.bold: true
        }
    }
}
