import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The main window's form description: layout, style and bindings to the
// form class (context property "form", a TFMain). Every gesture is
// forwarded to the form class in one line.
ApplicationWindow {
    id: fMain
    objectName: "FMain"
    width: 358
    height: 600
    minimumWidth: 358
    maximumWidth: 358
    minimumHeight: 600
    maximumHeight: 600
    visible: true
    title: "Zentrik"

    readonly property color headerColor: "#1e2a38"
    readonly property color accentColor: "#1e90ff"

    RowLayout {
        id: layoutRoot
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            id: layoutMain
            objectName: "LayoutMain"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            // ---- Header.
            Rectangle {
                id: panelHorizontal
                objectName: "PanelHorizontal"
                visible: form.panelHorizontal.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 73
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#26374b" }
                    GradientStop { position: 1.0; color: fMain.headerColor }
                }

                ToolButton {
                    id: btBack
                    objectName: "BtBack"
                    visible: form.btBack.visible
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                    icon.source: "qrc:/images/arrow-left.svg"
                    icon.color: "white"
                    icon.width: 26
                    icon.height: 26
                    onClicked: form.btBack.click()
                    Accessible.name: "Voltar"
                }
                Image {
                    anchors.right: labelHorizontal.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: labelHorizontal.verticalCenter
                    width: 28
                    height: 28
                    sourceSize: Qt.size(56, 56)
                    source: "qrc:/images/zentrik.svg"
                }
                Label {
                    id: labelHorizontal
                    objectName: "LabelHorizontal"
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -8
                    text: form.labelHorizontal.text
                    color: "white"
                    font.pixelSize: 17
                    font.bold: true
                }
                ToolButton {
                    id: btReload
                    objectName: "BtReload"
                    visible: form.btReload.visible
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                    icon.source: "qrc:/images/refresh.svg"
                    icon.color: "white"
                    icon.width: 24
                    icon.height: 24
                    onClicked: form.btReload.click()
                    Accessible.name: "Firmware"
                }
                Label {
                    id: lbVersionInfo
                    objectName: "LbVersionInfo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    color: "dodgerblue"
                    font.pixelSize: 12
                    text: form.lbVersionInfo.text
                }
            }

            // ---- Status bar.
            ToolBar {
                id: toolBarCmd
                objectName: "ToolBarCmd"
                visible: form.toolBarCmd.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 55
                background: Rectangle {
                    color: form.labelStatus.text === "Conectado" ? "#e3f5e1" : "#f7e4e4"
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: "#c9d2dc"
                    }
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        radius: 6
                        color: form.labelStatus.text === "Conectado" ? "#2e9d3a" : "#d32f2f"
                    }
                    Label {
                        id: labelStatus
                        objectName: "LabelStatus"
                        text: form.labelStatus.text
                        font.pixelSize: 18
                        font.bold: true
                        color: "#1e2a38"
                        Accessible.name: text
                    }
                }
            }

            // ---- Drive pad.
            Item {
                id: layoutAcel
                objectName: "LayoutAcel"
                visible: form.layoutAcel.visible
                enabled: form.layoutAcel.enabled
                Layout.fillWidth: true
                Layout.preferredHeight: form.layoutAcel.heightRatio > 0
                                        ? fMain.height * form.layoutAcel.heightRatio : 360

                GridLayout {
                    id: lytTouchMain
                    objectName: "LytTouchMain"
                    visible: form.lytTouchMain.visible
                    rotation: form.lytTouchMain.rotation
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: rectSpeed.top
                    anchors.margins: 4
                    columns: 3
                    rowSpacing: 0
                    columnSpacing: 0

                    PadButton { model: form.btFreEsq; purpose: "Frente esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.btFrente; purpose: "Frente"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.btFreDir; purpose: "Frente direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    Item { Layout.columnSpan: 3; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 3; Layout.preferredHeight: 10 }
                    PadButton { model: form.btTrasEsq; purpose: "Trás esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.btTras; purpose: "Trás"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.btTrasDir; purpose: "Trás direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                }

                // Tilt indicator (shown when the pad works by tilt).
                GridLayout {
                    id: gplAcel
                    objectName: "GPLAcel"
                    visible: form.gplAcel.visible
                    anchors.fill: lytTouchMain
                    columns: 3
                    rowSpacing: 0
                    columnSpacing: 0
                    // Nine equal cells: pies above, left, right and below a centre circle.
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: form.pieEsquerda; startAngle: 45; endAngle: 135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: form.pieTras; startAngle: -45; endAngle: 45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item {
                        Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1
                        Rectangle {
                            objectName: "CircleCentro"
                            anchors.centerIn: parent
                            width: Math.min(parent.width, parent.height) * 0.6
                            height: width
                            radius: width / 2
                            color: form.circleCentro.color
                            visible: form.circleCentro.visible
                        }
                    }
                    TiltPie { model: form.pieFrente; startAngle: -225; endAngle: -135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: form.pieDireita; startAngle: -135; endAngle: -45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                }

                Rectangle {
                    id: rectSpeed
                    objectName: "RectSpeed"
                    visible: form.rectSpeed.visible
                    color: "transparent"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 120
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.topMargin: 4
                        spacing: 2
                        CaptionSlider { model: form.trackBarCurve; caption: "Curva"; captionName: "LabelCurva"; Layout.fillWidth: true }
                        CaptionSlider { model: form.trackBarSpeed; caption: "Velocidade"; captionName: "LabelSpeed"; Layout.fillWidth: true }
                    }
                }
            }

            // ---- Arm and gripper panel.
            ColumnLayout {
                id: lytCarExp
                objectName: "LytCarExp"
                visible: form.lytCarExp.visible
                enabled: form.lytCarExp.enabled
                Layout.fillWidth: true
                // A layout fills the height by default: the page below must
                // keep the rest, or its switches (the way back) vanish.
                Layout.fillHeight: false
                Layout.topMargin: 30
                Layout.preferredHeight: 200
                spacing: 20
                CaptionSlider {
                    objectName: "LytExpBraco"
                    model: form.trackBarSD; caption: "Controle do Braço"; captionName: "LabelBraco"; captionSize: 24
                    Layout.fillWidth: true
                }
                CaptionSlider {
                    objectName: "LytExpGarra"
                    model: form.trackBarAF; caption: "Controle da Garra"; captionName: "LabelAF"; captionSize: 24
                    Layout.fillWidth: true
                }
                Item { Layout.fillHeight: true }
            }

            // ---- Motor speed panel.
            ColumnLayout {
                id: lytLabMotorVel
                objectName: "LytLabMotorVel"
                visible: form.lytLabMotorVel.visible
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.topMargin: 50
                spacing: 6
                CaptionSlider {
                    model: form.trackBarVel; caption: "Velocidade do Motor"; captionName: "LabelTrackBarVel"; captionSize: 20
                    Layout.fillWidth: true
                }
                Label {
                    id: labelVelMotor
                    objectName: "LabelVelMotor"
                    Layout.alignment: Qt.AlignHCenter
                    text: form.labelVelMotor.text
                    font.pixelSize: 28
                    font.bold: true
                    color: fMain.accentColor
                }
            }

            // ---- Pages.
            StackLayout {
                id: tabMain
                objectName: "TabMain"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: form.tabMain.activeTab

                // Menu.
                Item {
                    id: tabMenu
                    objectName: "TabMenu"
                    ListView {
                        id: lvMenu
                        objectName: "LVMenu"
                        anchors.fill: parent
                        visible: form.lvMenu.visible
                        clip: true
                        model: form.lvMenu
                        ScrollIndicator.vertical: ScrollIndicator {}
                        delegate: ItemDelegate {
                            id: menuItem
                            required property int index
                            required property var model
                            objectName: "LVMenuItem" + index
                            text: model.text
                            width: ListView.view.width
                            height: 85
                            // The same side margins in every style, in line
                            // with the row separators.
                            leftPadding: 12
                            rightPadding: 12
                            onClicked: form.lvMenu.itemClick(index)
                            Accessible.name: text
                            contentItem: Item {
                                Image {
                                    id: menuImage
                                    anchors.left: parent.left
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: 70
                                    height: 70
                                    sourceSize: Qt.size(140, 140)
                                    source: menuItem.model.image
                                }
                                Rectangle {
                                    // Placeholder while a picture is missing.
                                    anchors.fill: menuImage
                                    visible: menuImage.status !== Image.Ready
                                    radius: 35
                                    color: fMain.headerColor
                                    Label {
                                        anchors.centerIn: parent
                                        text: menuItem.text.charAt(0)
                                        color: "white"
                                        font.pixelSize: 30
                                        font.bold: true
                                    }
                                }
                                Label {
                                    anchors.left: menuImage.right
                                    anchors.leftMargin: 8
                                    anchors.right: parent.right
                                    anchors.verticalCenter: parent.verticalCenter
                                    horizontalAlignment: Text.AlignRight
                                    text: menuItem.text
                                    font.family: form.menuFontFamily
                                    font.pixelSize: 18
                                    font.bold: true
                                    color: fMain.headerColor
                                    elide: Text.ElideLeft
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                height: 1
                                color: "#dde3ea"
                            }
                        }
                    }
                }

                // Settings switch page.
                Item {
                    id: tabMenuSwitch
                    objectName: "TabMenuSwitch"
                    ColumnLayout {
                        id: lytMenuSwitch
                        objectName: "LytMenuSwitch"
                        visible: form.lytMenuSwitch.visible
                        rotation: form.lytMenuSwitch.rotation
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 6
                        anchors.topMargin: 6
                        spacing: 0
                        SwitchRow { row: form.lytCarStart; label: form.lbCarStart; sw: form.swCarStart; switchName: "SwCarStart"; labelName: "LbCarStart" }
                        SwitchRow { row: form.lytTouch; label: form.lbTouch; sw: form.swTouch; switchName: "SwTouch"; labelName: "LbTouch" }
                        SwitchRow { row: form.lytCarGarra; label: form.lbCarGarra; sw: form.swCarGarra; switchName: "SwCarGarra"; labelName: "LbCarGarra" }
                        SwitchRow { row: form.lytInteliMode; label: form.lbInteliMode; sw: form.swInteliMode; switchName: "SwInteliMode"; labelName: "LbInteliMode" }
                        SwitchRow { row: form.lytSenseEnable; label: form.lbSenseEnable; sw: form.swSenseEnable; switchName: "SwSenseEnable"; labelName: "LbSenseEnable" }
                        SwitchRow { row: form.lytSenseMode; label: form.lbSenseMode; sw: form.swSenseMode; switchName: "SwSenseMode"; labelName: "LbSenseMode" }
                        SwitchRow { row: form.lytSenseType; label: form.lbSenseType; sw: form.swSenseType; switchName: "SwSenseType"; labelName: "LbSenseType" }
                        SwitchRow { row: form.lytLabMotSentido; label: form.lbLabMotSentido; sw: form.swLabMotSentido; switchName: "SwLabMotSentido"; labelName: "LbLabMotSentido" }
                        Item { Layout.fillHeight: true }
                    }
                }

                // Lab files.
                Item {
                    id: tabLabFiles
                    objectName: "TabLabFiles"
                    ListView {
                        id: lvLabFiles
                        objectName: "LVLabFiles"
                        anchors.fill: parent
                        clip: true
                        model: form.lvLabFiles
                        delegate: ItemDelegate {
                            required property int index
                            required property var model
                            objectName: "LVLabFilesItem" + index
                            width: ListView.view.width
                            height: 56
                            text: model.text
                            font.pixelSize: 17
                            Accessible.name: text
                        }
                    }
                    Label {
                        anchors.centerIn: parent
                        visible: form.lvLabFiles.count === 0
                        text: "Nenhum arquivo"
                        color: "#7a8694"
                        font.pixelSize: 16
                    }
                }

                // Lab events.
                Item {
                    id: tabLabEvents
                    objectName: "TabLabEvents"
                    RowLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: 10
                        spacing: 8
                        LabButton { model: form.rctLabPlayOnce; Layout.fillWidth: true }
                        LabButton { model: form.rctLabPlayLoop; Layout.fillWidth: true }
                        LabButton { model: form.rctLabOut; Layout.fillWidth: true }
                    }
                }
            }
        }

        // ---- Right-hand strip of the car pages.
        Rectangle {
            id: panelVertical
            objectName: "PanelVertical"
            visible: form.panelVertical.visible
            Layout.preferredWidth: 67
            Layout.fillHeight: true
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#26374b" }
                GradientStop { position: 1.0; color: fMain.headerColor }
            }
            ToolButton {
                id: btBack2
                objectName: "BtBack2"
                visible: form.btBack2.visible
                anchors.top: parent.top
                anchors.topMargin: 8
                anchors.horizontalCenter: parent.horizontalCenter
                icon.source: "qrc:/images/arrow-left.svg"
                icon.color: "white"
                icon.width: 26
                icon.height: 26
                onClicked: form.btBack2.click()
                Accessible.name: "Voltar"
            }
            Label {
                id: labelVertical
                objectName: "LabelVertical"
                anchors.centerIn: parent
                rotation: 90
                text: form.labelHorizontal.text
                color: "white"
                font.pixelSize: 17
                font.bold: true
            }
        }
    }

    // ---- Message box.
    Dialog {
        id: messageDialog
        objectName: "MessageDialog"
        anchors.centerIn: parent
        width: parent.width - 40
        modal: true
        title: "Zentrik"
        standardButtons: Dialog.Ok
        closePolicy: Popup.NoAutoClose
        visible: form.messageText !== ""
        onClosed: form.MessageAccepted()
        Label {
            objectName: "MessageText"
            width: messageDialog.availableWidth
            text: form.messageText
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            Accessible.name: text
        }
    }
}
