import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// One row of a lab event's settings: the caption, a selector bound to a
// TComboCtl and, when there is one, the value the choice stands for.
RowLayout {
    id: comboRow
    property string caption
    required property TComboCtl combo
    property TLabelCtl valueLabel: null // none: the row shows no value
    property string purpose        // accessible name of the selector
    property int captionWidth: 86
    property color textColor: Theme.inkColor
    property color valueColor: Theme.accentColor

    spacing: 8
    visible: combo.visible
    Layout.fillWidth: true
    Layout.preferredHeight: 40

    Label {
        Layout.preferredWidth: comboRow.captionWidth
        text: comboRow.caption
        font.pixelSize: 15
        font.bold: true
        color: comboRow.textColor
        Accessible.ignored: true // the selector carries it
    }
    ComboBox {
        id: box
        objectName: comboRow.combo.name
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        model: comboRow.combo.items
        currentIndex: comboRow.combo.index
        enabled: comboRow.combo.enabled
        // A choice in the list (mouse, keys, the list's accessible items),
        // even of the item already chosen.
        onActivated: (index) => comboRow.combo.userSelect(index)
        // Any other change of the current item (the accessibility
        // interface) once a choice made at the same time has gone through;
        // the selector always shows the model's item afterwards.
        onCurrentIndexChanged: Qt.callLater(box.forwardIndex) // qmllint disable
        function forwardIndex() {
            if (currentIndex !== comboRow.combo.index && enabled)
                comboRow.combo.userSelect(currentIndex)
            currentIndex = Qt.binding(() => comboRow.combo.index)
        }
        // The items of the open list, each chosen by its accessible Press
        // as by a click; the selector's own Press opens (or closes) the list.
        delegate: ItemDelegate {
            id: choice
            required property int index
            required property string modelData
            objectName: comboRow.combo.name + "Item" + index // qmllint disable
            width: ListView.view ? ListView.view.width : implicitWidth
            text: modelData
            highlighted: ListView.isCurrentItem
            Accessible.name: modelData
            // As a click: the selector takes its item's clicks as choices.
            Accessible.onPressAction: if (choice.enabled) choice.clicked()
        }
        Accessible.name: comboRow.purpose
        Accessible.description: Theme.describe(box.enabled, box.currentIndex >= 0 ? comboRow.combo.items[box.currentIndex] : "")
        Accessible.onPressAction: if (box.enabled) box.popup.visible ? box.popup.close() : box.popup.open()
        Connections {
            target: box.popup
            function onVisibleChanged() { comboRow.combo.listOpen = box.popup.visible }
        }
    }
    Label {
        objectName: comboRow.valueLabel ? comboRow.valueLabel.name : ""
        visible: comboRow.valueLabel !== null
        Layout.preferredWidth: 72
        horizontalAlignment: Text.AlignRight
        text: comboRow.valueLabel ? comboRow.valueLabel.text : ""
        font.pixelSize: 15
        font.bold: true
        color: comboRow.valueColor
        Accessible.ignored: true // what the selector's item stands for
    }
}
