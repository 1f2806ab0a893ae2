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
                visible: form.ui.panelHorizontal.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 73
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#26374b" }
                    GradientStop { position: 1.0; color: fMain.headerColor }
                }

                ToolButton {
                    id: btBack
                    objectName: "BtBack"
                    visible: form.ui.btBack.visible
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                    icon.source: "qrc:/images/arrow-left.svg"
                    icon.color: "white"
                    icon.width: 26
                    icon.height: 26
                    onClicked: form.ui.btBack.click()
                    Accessible.name: "Voltar"
                    Accessible.onPressAction: form.ui.btBack.click()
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
                    text: form.ui.labelHorizontal.text
                    color: "white"
                    font.pixelSize: 17
                    font.bold: true
                }
                ToolButton {
                    id: btReload
                    objectName: "BtReload"
                    visible: form.ui.btReload.visible
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                    icon.source: "qrc:/images/refresh.svg"
                    icon.color: "white"
                    icon.width: 24
                    icon.height: 24
                    onClicked: form.ui.btReload.click()
                    Accessible.name: "Firmware"
                    Accessible.onPressAction: form.ui.btReload.click()
                }
                LinkIndicator {
                    objectName: "HeaderLinkIndicator"
                    visible: !form.ui.toolBarCmd.visible
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: lbVersionInfo.verticalCenter
                    status: form.ui.labelStatus.text
                }
                Label {
                    id: lbVersionInfo
                    objectName: "LbVersionInfo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    color: "dodgerblue"
                    font.pixelSize: 12
                    text: form.ui.lbVersionInfo.text
                }
            }

            // ---- Status bar.
            ToolBar {
                id: toolBarCmd
                objectName: "ToolBarCmd"
                visible: form.ui.toolBarCmd.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 55
                background: Rectangle {
                    color: form.ui.labelStatus.text === "Conectado" ? "#e3f5e1" : "#f7e4e4"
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
                        color: form.ui.labelStatus.text === "Conectado" ? "#2e9d3a" : "#d32f2f"
                    }
                    Label {
                        id: labelStatus
                        objectName: "LabelStatus"
                        text: form.ui.labelStatus.text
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
                visible: form.ui.layoutAcel.visible
                enabled: form.ui.layoutAcel.enabled
                Layout.fillWidth: true
                Layout.preferredHeight: form.ui.layoutAcel.heightRatio > 0
                                        ? fMain.height * form.ui.layoutAcel.heightRatio : 360

                GridLayout {
                    id: lytTouchMain
                    objectName: "LytTouchMain"
                    visible: form.ui.lytTouchMain.visible
                    rotation: form.ui.lytTouchMain.rotation
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: rectSpeed.top
                    anchors.margins: 4
                    columns: 3
                    rowSpacing: 0
                    columnSpacing: 0

                    PadButton { model: form.ui.btFreEsq; purpose: "Frente esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.ui.btFrente; purpose: "Frente"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.ui.btFreDir; purpose: "Frente direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    Item { Layout.columnSpan: 3; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 3; Layout.preferredHeight: 10 }
                    PadButton { model: form.ui.btTrasEsq; purpose: "Trás esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.ui.btTras; purpose: "Trás"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: form.ui.btTrasDir; purpose: "Trás direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                }

                // Tilt indicator (shown when the pad works by tilt).
                GridLayout {
                    id: gplAcel
                    objectName: "GPLAcel"
                    visible: form.ui.gplAcel.visible
                    anchors.fill: lytTouchMain
                    columns: 3
                    rowSpacing: 0
                    columnSpacing: 0
                    // Nine equal cells: pies above, left, right and below a centre circle.
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: form.ui.pieEsquerda; startAngle: 45; endAngle: 135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: form.ui.pieTras; startAngle: -45; endAngle: 45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item {
                        Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1
                        Rectangle {
                            objectName: "CircleCentro"
                            anchors.centerIn: parent
                            width: Math.min(parent.width, parent.height) * 0.6
                            height: width
                            radius: width / 2
                            color: form.ui.circleCentro.color
                            visible: form.ui.circleCentro.visible
                        }
                    }
                    TiltPie { model: form.ui.pieFrente; startAngle: -225; endAngle: -135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: form.ui.pieDireita; startAngle: -135; endAngle: -45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                }

                Rectangle {
                    id: rectSpeed
                    objectName: "RectSpeed"
                    visible: form.ui.rectSpeed.visible
                    color: "transparent"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 120
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.topMargin: 4
                        spacing: 2
                        CaptionSlider { model: form.ui.trackBarCurve; caption: "Curva"; captionName: "LabelCurva"; showValue: true; markValue: 100; Layout.fillWidth: true }
                        CaptionSlider { model: form.ui.trackBarSpeed; caption: "Velocidade"; captionName: "LabelSpeed"; showValue: true; Layout.fillWidth: true }
                    }
                }
            }

            // ---- Arm and gripper panel.
            ColumnLayout {
                id: lytCarExp
                objectName: "LytCarExp"
                visible: form.ui.lytCarExp.visible
                enabled: form.ui.lytCarExp.enabled
                Layout.fillWidth: true
                // A layout fills the height by default: the page below must
                // keep the rest, or its switches (the way back) vanish.
                Layout.fillHeight: false
                Layout.topMargin: 30
                Layout.preferredHeight: 200
                spacing: 20
                CaptionSlider {
                    objectName: "LytExpBraco"
                    model: form.ui.trackBarSD; caption: "Controle do Braço"; captionName: "LabelBraco"; captionSize: 24
                    Layout.fillWidth: true
                }
                CaptionSlider {
                    objectName: "LytExpGarra"
                    model: form.ui.trackBarAF; caption: "Controle da Garra"; captionName: "LabelAF"; captionSize: 24
                    Layout.fillWidth: true
                }
                Item { Layout.fillHeight: true }
            }

            // ---- Motor speed panel.
            ColumnLayout {
                id: lytLabMotorVel
                objectName: "LytLabMotorVel"
                visible: form.ui.lytLabMotorVel.visible
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.topMargin: 50
                spacing: 6
                CaptionSlider {
                    model: form.ui.trackBarVel; caption: "Velocidade do Motor"; captionName: "LabelTrackBarVel"; captionSize: 20
                    Layout.fillWidth: true
                }
                Label {
                    id: labelVelMotor
                    objectName: "LabelVelMotor"
                    Layout.alignment: Qt.AlignHCenter
                    text: form.ui.labelVelMotor.text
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
                currentIndex: form.ui.tabMain.activeTab

                // Menu.
                Item {
                    id: tabMenu
                    objectName: "TabMenu"
                    ListView {
                        id: lvMenu
                        objectName: "LVMenu"
                        anchors.fill: parent
                        visible: form.ui.lvMenu.visible
                        enabled: form.ui.lvMenu.enabled
                        clip: true
                        model: form.ui.lvMenu
                        // The menu takes the keys whenever it shows: Up and
                        // Down move the current row, Return, Enter and Space
                        // open it. No row is current until a key moves.
                        focus: true
                        currentIndex: -1
                        onVisibleChanged: if (visible) forceActiveFocus()
                        Keys.onReturnPressed: if (currentIndex >= 0) form.ui.lvMenu.itemClick(currentIndex)
                        Keys.onEnterPressed: if (currentIndex >= 0) form.ui.lvMenu.itemClick(currentIndex)
                        Keys.onSpacePressed: if (currentIndex >= 0) form.ui.lvMenu.itemClick(currentIndex)
                        highlightMoveDuration: 120
                        // Over the row (the styles fill rows opaquely), so
                        // see-through.
                        highlight: Rectangle {
                            z: 2
                            color: "#301e90ff"
                            border.color: "#1e90ff"
                            border.width: 1
                            Rectangle {
                                anchors.left: parent.left
                                anchors.top: parent.top
                                anchors.bottom: parent.bottom
                                width: 4
                                color: "#1e90ff" // the accent colour
                            }
                        }
                        ScrollBar.vertical: ScrollBar {
                            objectName: "LVMenuScrollBar"
                            policy: ScrollBar.AlwaysOn
                        }
                        delegate: ItemDelegate {
                            id: menuItem
                            required property int index
                            required property var model
                            objectName: "LVMenuItem" + index
                            text: model.text
                            width: ListView.view.width
                            height: 85
                            // The list keeps the focus (its keys).
                            focusPolicy: Qt.NoFocus
                            // The same side margins in every style, in line
                            // with the row separators; the scroll bar keeps
                            // its own strip.
                            leftPadding: 12
                            rightPadding: 12 + ListView.view.ScrollBar.vertical.width
                            onClicked: form.ui.lvMenu.itemClick(index)
                            Accessible.name: text
                            Accessible.onPressAction: form.ui.lvMenu.itemClick(index)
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
                                    Accessible.ignored: true // the row carries its text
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
                        visible: form.ui.lytMenuSwitch.visible
                        rotation: form.ui.lytMenuSwitch.rotation
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 6
                        anchors.topMargin: 6
                        spacing: 0
                        SwitchRow { row: form.ui.lytCarStart; label: form.ui.lbCarStart; sw: form.ui.swCarStart; switchName: "SwCarStart"; purpose: "Ligar o carro"; labelName: "LbCarStart" }
                        SwitchRow { row: form.ui.lytTouch; label: form.ui.lbTouch; sw: form.ui.swTouch; switchName: "SwTouch"; purpose: "Controle por teclado"; labelName: "LbTouch" }
                        SwitchRow { row: form.ui.lytCarGarra; label: form.ui.lbCarGarra; sw: form.ui.swCarGarra; switchName: "SwCarGarra"; purpose: "Garra"; labelName: "LbCarGarra" }
                        SwitchRow { row: form.ui.lytInteliMode; label: form.ui.lbInteliMode; sw: form.ui.swInteliMode; switchName: "SwInteliMode"; purpose: "Modo inteligente"; labelName: "LbInteliMode" }
                        SwitchRow { row: form.ui.lytSenseEnable; label: form.ui.lbSenseEnable; sw: form.ui.swSenseEnable; switchName: "SwSenseEnable"; purpose: "Sensor"; labelName: "LbSenseEnable" }
                        SwitchRow { row: form.ui.lytSenseMode; label: form.ui.lbSenseMode; sw: form.ui.swSenseMode; switchName: "SwSenseMode"; purpose: "Modo do sensor"; labelName: "LbSenseMode" }
                        SwitchRow { row: form.ui.lytSenseType; label: form.ui.lbSenseType; sw: form.ui.swSenseType; switchName: "SwSenseType"; purpose: "Tipo de sensor"; labelName: "LbSenseType" }
                        SwitchRow { row: form.ui.lytLabMotSentido; label: form.ui.lbLabMotSentido; sw: form.ui.swLabMotSentido; switchName: "SwLabMotSentido"; purpose: "Sentido do motor"; labelName: "LbLabMotSentido" }
                        Item { Layout.fillHeight: true }
                    }
                }

                // Lab files.
                LabFilesPage {
                    id: tabLabFiles
                    objectName: "TabLabFiles"
                    textColor: fMain.headerColor
                    accentColor: fMain.accentColor
                }

                // Lab events.
                LabEventsPage {
                    id: tabLabEvents
                    objectName: "TabLabEvents"
                    textColor: fMain.headerColor
                    accentColor: fMain.accentColor
                }
            }
        }

        // ---- Right-hand strip of the car pages.
        Rectangle {
            id: panelVertical
            objectName: "PanelVertical"
            visible: form.ui.panelVertical.visible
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
                visible: form.ui.btBack2.visible
                anchors.top: parent.top
                anchors.topMargin: 8
                anchors.horizontalCenter: parent.horizontalCenter
                icon.source: "qrc:/images/arrow-left.svg"
                icon.color: "white"
                icon.width: 26
                icon.height: 26
                onClicked: form.ui.btBack2.click()
                Accessible.name: "Voltar"
                Accessible.onPressAction: form.ui.btBack2.click()
            }
            Label {
                id: labelVertical
                objectName: "LabelVertical"
                anchors.centerIn: parent
                rotation: 90
                text: form.ui.labelHorizontal.text
                color: "white"
                font.pixelSize: 17
                font.bold: true
            }
            // The status bar is hidden on these pages: the link stays in view.
            LinkIndicator {
                objectName: "LinkIndicator"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 4
                anchors.bottomMargin: 12
                stacked: true
                status: form.ui.labelStatus.text
            }
        }
    }

    // ---- Message box.
    // Shown while the form class has a message; OK takes it away (Escape is
    // the form class's key while a box is open).
    Dialog {
        id: messageDialog
        objectName: "MessageDialog"
        anchors.centerIn: parent
        width: parent.width - 40
        modal: true
        focus: true
        title: "Zentrik"
        closePolicy: Popup.NoAutoClose
        visible: form.messageText !== ""
        Label {
            objectName: "MessageText"
            width: messageDialog.availableWidth
            text: form.messageText
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            Accessible.name: text
        }
        footer: Item {
            implicitHeight: messageOk.implicitHeight + 24
            Button {
                id: messageOk
                objectName: "MessageOk"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "OK"
                focus: true
                onClicked: form.MessageAccepted()
                Keys.onReturnPressed: form.MessageAccepted()
                Keys.onEnterPressed: form.MessageAccepted()
                Accessible.name: text
                Accessible.onPressAction: form.MessageAccepted()
            }
        }
    }

    // ---- Confirmation box.
    // Shown while the form class asks a question; either button answers it
    // (Escape is the form class's key and answers no).
    Dialog {
        id: confirmDialog
        objectName: "ConfirmDialog"
        anchors.centerIn: parent
        width: parent.width - 40
        modal: true
        focus: true
        title: "Zentrik"
        closePolicy: Popup.NoAutoClose
        visible: form.confirmText !== ""
        Label {
            objectName: "ConfirmText"
            width: confirmDialog.availableWidth
            text: form.confirmText
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            Accessible.name: text
        }
        footer: Item {
            implicitHeight: confirmNo.implicitHeight + 24
            Row {
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
                Button {
                    id: confirmNo
                    objectName: "ConfirmNo"
                    text: "Cancelar"
                    // The safe answer has the keys.
                    focus: true
                    onClicked: form.ConfirmAnswered(false)
                    Keys.onReturnPressed: form.ConfirmAnswered(false)
                    Keys.onEnterPressed: form.ConfirmAnswered(false)
                    Accessible.name: text
                    Accessible.onPressAction: form.ConfirmAnswered(false)
                }
                Button {
                    objectName: "ConfirmYes"
                    text: "Excluir"
                    onClicked: form.ConfirmAnswered(true)
                    Keys.onReturnPressed: form.ConfirmAnswered(true)
                    Keys.onEnterPressed: form.ConfirmAnswered(true)
                    Accessible.name: text
                    Accessible.onPressAction: form.ConfirmAnswered(true)
                }
            }
        }
    }
}
