import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// A slider with its caption above it, showing a value held elsewhere and
// telling the user's moves (moved) and whether the pointer holds it
// (pressed). Optionally the value beside the caption, and a tick on the
// track at one value.
ColumnLayout {
    id: captionSlider
    required property real from
    required property real to
    required property real value
    property real stepSize: 0 // 0: any value
    property string sliderName
    readonly property bool pressed: slider.pressed
    property string caption
    property int captionSize: 15
    property string captionName
    property color captionColor: palette.windowText
    property bool showValue: false
    property real markValue: NaN // the value marked on the track; NaN for none
    property color valueColor: Theme.accentColor
    property color markColor: Theme.inkColor

    // The user set the value: a drag, the keys or the accessibility interface.
    signal moved(real value)

    spacing: 2

    Item {
        // The caption (and the value) centred above the slider.
        Layout.fillWidth: true
        implicitWidth: captionRow.implicitWidth
        implicitHeight: captionRow.implicitHeight
        Row {
            id: captionRow
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 6
            Label {
                objectName: captionSlider.captionName
                text: captionSlider.caption
                font.pixelSize: captionSlider.captionSize
                font.bold: true
                color: captionSlider.captionColor
                Accessible.ignored: true // the slider carries the caption
            }
            Label {
                objectName: captionSlider.captionName + "Value"
                visible: captionSlider.showValue
                text: Math.round(captionSlider.value).toString()
                font.pixelSize: captionSlider.captionSize
                font.bold: true
                color: captionSlider.valueColor
                Accessible.ignored: true // the slider's value
            }
        }
    }
    Slider {
        id: slider
        objectName: captionSlider.sliderName
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        from: captionSlider.from
        to: captionSlider.to
        stepSize: captionSlider.stepSize
        snapMode: stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        value: captionSlider.value
        // A drag, the keys and a value set through the accessibility
        // interface all land here; a value pushed from outside does not go
        // back. A disabled slider keeps the held value, and the slider
        // always shows the held (snapped) value afterwards.
        onValueChanged: {
            if (value === captionSlider.value)
                return
            if (enabled)
                captionSlider.moved(value)
            value = Qt.binding(() => captionSlider.value)
        }
        Accessible.name: captionSlider.caption
        Accessible.description: Theme.describe(enabled, "")

        Rectangle {
            // The mark: a tick across the track, centred where the handle's
            // centre is at markValue, under the handle.
            readonly property real handleWidth: slider.handle ? slider.handle.width : slider.implicitHandleWidth
            objectName: captionSlider.sliderName + "Mark"
            visible: !isNaN(captionSlider.markValue) && slider.to > slider.from
            width: 2
            height: 14
            radius: 1
            color: captionSlider.markColor
            x: slider.leftPadding + handleWidth / 2 - width / 2
               + (slider.availableWidth - handleWidth)
                 * (captionSlider.markValue - slider.from) / (slider.to - slider.from)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            z: -1
        }
    }
}
