import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// One row of a lab event's settings: the caption, a selector showing a
// choice held elsewhere (-1: none) and, when there is one, the value the
// choice stands for. The user's choices come out as chosen, and whether its
// list is open as listOpen.
RowLayout {
    id: comboRow
    property string caption
    required property string comboName // the selector's object name
    required property var items        // the choices' texts
    required property int currentIndex
    property string valueName          // the value label's object name; empty: no value shown
    property string valueText
    property string purpose            // accessible name of the selector
    property int captionWidth: 86
    property color textColor: Theme.inkColor
    property color valueColor: Theme.accentColor
    readonly property bool listOpen: box.popup.visible

    // A choice in the list, even of the item chosen already.
    signal chosen(int index)

    spacing: 8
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
        objectName: comboRow.comboName
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        model: comboRow.items
        currentIndex: comboRow.currentIndex
        // A choice in the list (mouse, keys, the list's accessible items),
        // even of the item already chosen.
        onActivated: (index) => comboRow.chosen(index)
        // Any other change of the current item (the accessibility
        // interface) once a choice made at the same time has gone through;
        // the selector always shows the held item afterwards.
        onCurrentIndexChanged: Qt.callLater(box.forwardIndex) // qmllint disable
        function forwardIndex() {
            if (currentIndex !== comboRow.currentIndex && enabled)
                comboRow.chosen(currentIndex)
            currentIndex = Qt.binding(() => comboRow.currentIndex)
        }
        // The items of the open list, each chosen by its accessible Press
        // as by a click; the selector's own Press opens (or closes) the list.
        delegate: ItemDelegate {
            id: choice
            required property int index
            required property string modelData
            objectName: comboRow.comboName + "Item" + index // qmllint disable
            width: ListView.view ? ListView.view.width : implicitWidth
            text: modelData
            highlighted: ListView.isCurrentItem
            Accessible.name: modelData
            // As a click: the selector takes its item's clicks as choices.
            Accessible.onPressAction: if (choice.enabled) choice.clicked()
        }
        Accessible.name: comboRow.purpose
        Accessible.description: Theme.describe(box.enabled, box.currentIndex >= 0 ? comboRow.items[box.currentIndex] : "")
        Accessible.onPressAction: if (box.enabled) box.popup.visible ? box.popup.close() : box.popup.open()
    }
    Label {
        objectName: comboRow.valueName
        visible: comboRow.valueName !== ""
        Layout.preferredWidth: 72
        horizontalAlignment: Text.AlignRight
        text: comboRow.valueText
        font.pixelSize: 15
        font.bold: true
        color: comboRow.valueColor
        Accessible.ignored: true // what the selector's item stands for
    }
}
