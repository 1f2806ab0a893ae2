import QtQuick
import QtQuick.Layouts
import Zentrik

// The explorer's arm and gripper sliders, above its switches.
ColumnLayout {
    id: lytCarExp
    objectName: "LytCarExp"
    required property TFMain form
    readonly property TCarDriving driving: form.driving
    spacing: 20
    CaptionSlider {
        objectName: "LytExpBraco"
        sliderName: "TrackBarSD"; caption: qsTr("Controle do Braço"); captionName: "LabelBraco"; captionSize: 24
        from: lytCarExp.driving.armMin; to: lytCarExp.driving.armMax; stepSize: 1
        value: lytCarExp.driving.armAngle
        onMoved: v => lytCarExp.driving.armAngle = v
        Layout.fillWidth: true
    }
    CaptionSlider {
        objectName: "LytExpGarra"
        sliderName: "TrackBarAF"; caption: qsTr("Controle da Garra"); captionName: "LabelAF"; captionSize: 24
        from: lytCarExp.driving.gripperMin; to: lytCarExp.driving.gripperMax; stepSize: 1
        value: lytCarExp.driving.gripperAngle
        onMoved: v => lytCarExp.driving.gripperAngle = v
        Layout.fillWidth: true
    }
    Item { Layout.fillHeight: true }
}
