import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A slider with its caption above it, bound to a TTrackBarCtl.
ColumnLayout {
    id: captionSlider
    property var model
    property string caption
    property int captionSize: 15
    property string captionName
    property color captionColor: palette.windowText

    spacing: 2
    visible: model.visible
    enabled: model.enabled

    Label {
        objectName: captionSlider.captionName
        Layout.alignment: Qt.AlignHCenter
        text: captionSlider.caption
        font.pixelSize: captionSlider.captionSize
        font.bold: true
        color: captionSlider.captionColor
    }
    Slider {
        objectName: captionSlider.model.name
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        from: captionSlider.model.min
        to: captionSlider.model.max
        stepSize: captionSlider.model.frequency
        snapMode: stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        value: captionSlider.model.value
        enabled: captionSlider.model.enabled
        onMoved: captionSlider.model.value = value
        onPressedChanged: captionSlider.model.pressed = pressed
        Accessible.name: captionSlider.caption
    }
}
