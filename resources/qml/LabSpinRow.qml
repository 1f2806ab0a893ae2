import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// One row of a lab event's settings: the caption, a spin box showing a value
// held elsewhere, and that value as the event's detail line says it. The
// user's changes come out as edited, leaving the box as left.
RowLayout {
    id: spinRow
    property string caption
    required property string spinName  // the spin box's object name
    required property string valueName // the value label's object name
    required property int from
    required property int to
    property int stepSize: 1
    required property int value
    required property string valueText
    property string purpose    // accessible name of the spin box
    property string hint       // what its number means, when the value beside it does not say
    property int captionWidth: 86
    property color textColor: Theme.inkColor
    property color valueColor: Theme.accentColor

    // The user set a value (arrows, keys, wheel, typing, accessibility).
    signal edited(int value)
    // The spin box lost the focus.
    signal exited()

    spacing: 8
    Layout.fillWidth: true
    Layout.preferredHeight: 40

    Label {
        Layout.preferredWidth: spinRow.captionWidth
        text: spinRow.caption
        font.pixelSize: 15
        font.bold: true
        color: spinRow.textColor
        Accessible.ignored: true // the spin box carries it
    }
    SpinBox {
        id: box
        objectName: spinRow.spinName
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        from: spinRow.from
        to: spinRow.to
        stepSize: spinRow.stepSize
        value: spinRow.value
        // Digits typed in (the value is taken on Return or on leaving the
        // box); numbers shown plain, "1000" not "1,000".
        editable: true
        validator: IntValidator { bottom: box.from; top: box.to }
        textFromValue: (value) => value.toString()
        valueFromText: (text) => {
            const typed = parseInt(text, 10)
            return isNaN(typed) ? box.value : Math.max(box.from, Math.min(box.to, typed))
        }
        inputMethodHints: Qt.ImhDigitsOnly
        // The range as the accessibility interface reads it.
        readonly property int minimumValue: from
        readonly property int maximumValue: to
        readonly property int minimumStepSize: stepSize
        // The arrows (buttons, keys, wheel) and a value set through the
        // accessibility interface all land here; a value pushed from outside
        // does not go back. A disabled box keeps the held value.
        onValueChanged: {
            if (value === spinRow.value)
                return
            if (enabled)
                spinRow.edited(value)
            value = Qt.binding(() => spinRow.value)
        }
        onActiveFocusChanged: if (!activeFocus) spinRow.exited()
        Accessible.name: spinRow.purpose
        Accessible.description: Theme.describe(enabled, spinRow.hint === "" ? spinRow.valueText
                                                                   : spinRow.valueText + ". " + spinRow.hint)
    }
    Label {
        objectName: spinRow.valueName
        Layout.preferredWidth: 72
        horizontalAlignment: Text.AlignRight
        text: spinRow.valueText
        font.pixelSize: 15
        font.bold: true
        color: spinRow.valueColor
        Accessible.ignored: true // the spin box's description
    }
}
