import QtQuick
import QtQuick.Layouts
import Zentrik

// The drive pad of the car pages: the six touch buttons (or, driving by
// tilt, the tilt indicator) above the curve and speed sliders.
Item {
    id: layoutAcel
    objectName: "LayoutAcel"
    required property TFMain form
    readonly property TCarDriving driving: form.driving
    readonly property TDrivePad pad: form.drivePad
    enabled: layoutAcel.pad.enabled

    GridLayout {
        id: lytTouchMain
        objectName: "LytTouchMain"
        visible: layoutAcel.pad.touchButtons
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: rectSpeed.top
        anchors.margins: 4
        columns: 3
        rowSpacing: 0
        columnSpacing: 0

        PadButton { objectName: "BtFreEsq"; text: qsTr("FE"); driving: layoutAcel.driving; command: TCarDriving.DriveForwardLeft; purpose: qsTr("Frente esquerda"); Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { objectName: "BtFrente"; text: qsTr("F"); driving: layoutAcel.driving; command: TCarDriving.DriveForward; purpose: qsTr("Frente"); Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { objectName: "BtFreDir"; text: qsTr("FD"); driving: layoutAcel.driving; command: TCarDriving.DriveForwardRight; purpose: qsTr("Frente direita"); Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        Item { Layout.columnSpan: 3; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 3; Layout.preferredHeight: 10 }
        PadButton { objectName: "BtTrasEsq"; text: qsTr("TE"); driving: layoutAcel.driving; command: TCarDriving.DriveBackLeft; purpose: qsTr("Trás esquerda"); Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { objectName: "BtTras"; text: qsTr("T"); driving: layoutAcel.driving; command: TCarDriving.DriveBack; purpose: qsTr("Trás"); Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
        PadButton { objectName: "BtTrasDir"; text: qsTr("TD"); driving: layoutAcel.driving; command: TCarDriving.DriveBackRight; purpose: qsTr("Trás direita"); Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
    }

    // Tilt indicator (shown when the pad works by tilt).
    GridLayout {
        id: gplAcel
        objectName: "GPLAcel"
        visible: !layoutAcel.pad.touchButtons
        anchors.fill: lytTouchMain
        columns: 3
        rowSpacing: 0
        columnSpacing: 0
        // Nine equal cells: pies above, left, right and below a centre circle.
        Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        TiltPie { objectName: "PieEsquerda"; driving: layoutAcel.driving; direction: TCarDriving.TiltLeft; startAngle: 45; endAngle: 135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        TiltPie { objectName: "PieTras"; driving: layoutAcel.driving; direction: TCarDriving.TiltBack; startAngle: -45; endAngle: 45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        Item {
            Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1
            Rectangle {
                objectName: "CircleCentro"
                anchors.centerIn: parent
                width: Math.min(parent.width, parent.height) * 0.6
                height: width
                radius: width / 2
                // Faded while the car leans one way (its pie darkens).
                color: layoutAcel.driving.tilt === TCarDriving.TiltNone ? Theme.tiltColor : Theme.tiltFadedColor
            }
        }
        TiltPie { objectName: "PieFrente"; driving: layoutAcel.driving; direction: TCarDriving.TiltForward; startAngle: -225; endAngle: -135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
        TiltPie { objectName: "PieDireita"; driving: layoutAcel.driving; direction: TCarDriving.TiltRight; startAngle: -135; endAngle: -45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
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
            CaptionSlider {
                sliderName: "TrackBarCurve"; caption: qsTr("Curva"); captionName: "LabelCurva"; showValue: true
                from: layoutAcel.driving.curveMin; to: layoutAcel.driving.curveMax; stepSize: 1
                value: layoutAcel.driving.curve; markValue: layoutAcel.driving.curveStraight
                onMoved: v => layoutAcel.driving.curve = v
                Layout.fillWidth: true
            }
            CaptionSlider {
                sliderName: "TrackBarSpeed"; caption: qsTr("Velocidade"); captionName: "LabelSpeed"; showValue: true
                from: layoutAcel.driving.speedMin; to: layoutAcel.driving.speedMax; stepSize: 1
                value: layoutAcel.driving.speed
                onMoved: v => layoutAcel.driving.MoveSpeed(v)
                onPressedChanged: layoutAcel.driving.speedPressed = pressed
                Layout.fillWidth: true
            }
        }
    }
}
