import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// One row of a lab event's settings: the caption, a spin box bound to a
// TSpinCtl, and the value as the event's detail line says it.
RowLayout {
    id: spinRow
    property string caption
    required property TSpinCtl spin
    required property TLabelCtl valueLabel
    property string purpose    // accessible name of the spin box
    property string hint       // what its number means, when the value beside it does not say
    property int captionWidth: 86
    property color textColor: Theme.inkColor
    property color valueColor: Theme.accentColor

    spacing: 8
    visible: spin.visible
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
        objectName: spinRow.spin.name
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        from: spinRow.spin.min
        to: spinRow.spin.max
        stepSize: spinRow.spin.step
        value: spinRow.spin.value
        enabled: spinRow.spin.enabled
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
        // accessibility interface all land here; a value the model pushed
        // does not go back. A disabled box keeps the model's value.
        onValueChanged: {
            if (value === spinRow.spin.value)
                return
            if (enabled)
                spinRow.spin.userSet(value)
            value = Qt.binding(() => spinRow.spin.value)
        }
        onActiveFocusChanged: if (!activeFocus) spinRow.spin.exit()
        Accessible.name: spinRow.purpose
        Accessible.description: Theme.describe(enabled, spinRow.hint === "" ? spinRow.valueLabel.text
                                                                   : spinRow.valueLabel.text + ". " + spinRow.hint)
    }
    Label {
        objectName: spinRow.valueLabel.name
        Layout.preferredWidth: 72
        horizontalAlignment: Text.AlignRight
        text: spinRow.valueLabel.text
        font.pixelSize: 15
        font.bold: true
        color: spinRow.valueColor
        Accessible.ignored: true // the spin box's description
    }
}
