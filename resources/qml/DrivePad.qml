import QtQuick
import QtQuick.Layouts
import Zentrik

// The drive pad of the car pages: the six touch buttons (or, driving by
// tilt, the tilt indicator) above the curve and speed sliders.
Item {
    id: layoutAcel
    objectName: "LayoutAcel"
    required property TFMain form
    enabled: layoutAcel.form.layoutAcel.enabled

    GridLayout {
        id: lytTouchMain
        objectName: "LytTouchMain"
        visible: layoutAcel.form.lytTouchMain.visible
        rotation: layoutAcel.form.lytTouchMain.rotation
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: rectSpeed.top
        anchors.margins: 4
        columns: 3
        rowSpacing: 0
        columnSpacing: 0

        PadButton { model: layoutAcel.form.btFreEsq; purpose: "Frente esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { model: layoutAcel.form.btFrente; purpose: "Frente"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { model: layoutAcel.form.btFreDir; purpose: "Frente direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        Item { Layout.columnSpan: 3; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 3; Layout.preferredHeight: 10 }
        PadButton { model: layoutAcel.form.btTrasEsq; purpose: "Trás esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { model: layoutAcel.form.btTras; purpose: "Trás"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { model: layoutAcel.form.btTrasDir; purpose: "Trás direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
    }

    // Tilt indicator (shown when the pad works by tilt).
    GridLayout {
        id: gplAcel
        objectName: "GPLAcel"
        visible: layoutAcel.form.gplAcel.visible
        anchors.fill: lytTouchMain
        columns: 3
        rowSpacing: 0
        columnSpacing: 0
        // Nine equal cells: pies above, left, right and below a centre circle.
        Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        TiltPie { model: layoutAcel.form.pieEsquerda; startAngle: 45; endAngle: 135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        TiltPie { model: layoutAcel.form.pieTras; startAngle: -45; endAngle: 45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1
            Rectangle {
                objectName: "CircleCentro"
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height) * 0.6
                height: width
                radius: width / 2
                color: layoutAcel.form.circleCentro.color
                visible: layoutAcel.form.circleCentro.visible
            }
        }
        TiltPie { model: layoutAcel.form.pieFrente; startAngle: -225; endAngle: -135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        TiltPie { model: layoutAcel.form.pieDireita; startAngle: -135; endAngle: -45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
    }

    Rectangle {
        id: rectSpeed
        objectName: "RectSpeed"
        color: "transparent"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 120
        ColumnLayout {
            anchors.fill: parent
            anchors.topMargin: 4
            spacing: 2
            CaptionSlider { model: layoutAcel.form.trackBarCurve; caption: "Curva"; captionName: "LabelCurva"; showValue: true; markValue: 100; Layout.fillWidth: true }
            CaptionSlider { model: layoutAcel.form.trackBarSpeed; caption: "Velocidade"; captionName: "LabelSpeed"; showValue: true; Layout.fillWidth: true }
        }
    }
}
