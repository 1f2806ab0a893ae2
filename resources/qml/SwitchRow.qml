import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One row of the settings switch page: a switch of 69 x 27 at the row's
// left edge and its label filling the rest, 40 high.
Item {
    id: switchRow
    property var row        // TControl of the row
    property var label      // TLabelCtl
    property var sw         // TSwitchCtl
    property string switchName
    property string labelName

    objectName: row.name
    visible: row.visible
    enabled: row.enabled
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
        checked: switchRow.sw.checked
        enabled: switchRow.sw.enabled
        onToggled: switchRow.sw.checked = checked
        Accessible.name: switchRow.label.text
    }
    Label {
        objectName: switchRow.labelName
        anchors.left: rowSwitch.right
        anchors.leftMargin: 5
        anchors.right: parent.right
        anchors.verticalCenter: rowSwitch.verticalCenter
        text: switchRow.label.text
        font.pixelSize: 17
        elide: Text.ElideRight
    }
}
