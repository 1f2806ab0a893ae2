import QtQuick
import QtQuick.Layouts
import Zentrik

// The explorer's arm and gripper sliders, above its switches.
ColumnLayout {
    id: lytCarExp
    objectName: "LytCarExp"
    required property TFMain form
    spacing: 20
    CaptionSlider {
        objectName: "LytExpBraco"
        model: lytCarExp.form.trackBarSD; caption: "Controle do Braço"; captionName: "LabelBraco"; captionSize: 24
        Layout.fillWidth: true
    }
    CaptionSlider {
        objectName: "LytExpGarra"
        model: lytCarExp.form.trackBarAF; caption: "Controle da Garra"; captionName: "LabelAF"; captionSize: 24
        Layout.fillWidth: true
    }
    Item { Layout.fillHeight: true }
}
