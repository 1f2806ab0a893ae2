import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// One row of the settings switch page: a switch of 69 x 27 at the row's
// left edge and its label filling the rest, 40 high. The switch is named
// for what it is for; the label's text is its state.
Item {
    id: switchRow
    // The state the switch shows, and what its label says of it.
    property bool checked
    property string text
    property bool switchEnabled: true
    property string switchName
    property string labelName
    property string purpose // accessible name of the switch

    // The user turned the switch (mouse, keys, the accessible actions).
    signal switched(bool on)

    Layout.fillWidth: true
    Layout.preferredHeight: 40
    implicitHeight: 40

    Switch {
        id: rowSwitch
        objectName: switchRow.switchName
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: 6
        width: 69
        height: 27
        checked: switchRow.checked
        enabled: switchRow.switchEnabled
        // Mouse, keys and the accessible Toggle and Press actions all land
        // here. A disabled switch keeps the state, and the switch always
        // shows the state afterwards.
        onCheckedChanged: {
            if (checked === switchRow.checked)
                return
            if (enabled)
                switchRow.switched(checked)
            checked = Qt.binding(() => switchRow.checked)
        }
        Accessible.name: switchRow.purpose
        Accessible.description: switchRow.text
    }
    Label {
        objectName: switchRow.labelName
        anchors.left: rowSwitch.right
        anchors.leftMargin: 5
        anchors.right: parent.right
        anchors.verticalCenter: rowSwitch.verticalCenter
        text: switchRow.text
        font.pixelSize: 17
        elide: Text.ElideRight
        // The switch says it already.
        Accessible.ignored: true
    }
}
