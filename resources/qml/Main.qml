import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The main window's form description: layout, style and bindings to the
// form class (TFMain, handed over as the required property "form"). Every
// gesture is forwarded to the form class in one line.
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

    required property TFMain form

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
                visible: fMain.form.panelHorizontal.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 73
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#26374b" }
                    GradientStop { position: 1.0; color: Theme.inkColor }
                }

                ToolButton {
                    id: btBack
                    objectName: "BtBack"
                    visible: fMain.form.btBack.visible
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                    icon.source: "qrc:/images/arrow-left.svg"
                    icon.color: "white"
                    icon.width: 26
                    icon.height: 26
                    onClicked: fMain.form.btBack.click()
                    Accessible.name: "Voltar"
                    Accessible.onPressAction: fMain.form.btBack.click()
                }
                Image {
                    anchors.right: labelHorizontal.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: labelHorizontal.verticalCenter
                    width: 28
                    height: 28
                    // Twice its size, sharp on high-density screens.
                    sourceSize.width: 56
                    sourceSize.height: 56
                    source: "qrc:/images/zentrik.svg"
                }
                Label {
                    id: labelHorizontal
                    objectName: "LabelHorizontal"
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -8
                    text: fMain.form.labelHorizontal.text
                    color: "white"
                    font.pixelSize: 17
                    font.bold: true
                }
                ToolButton {
                    id: btReload
                    objectName: "BtReload"
                    visible: fMain.form.btReload.visible
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                    icon.source: "qrc:/images/refresh.svg"
                    icon.color: "white"
                    icon.width: 24
                    icon.height: 24
                    onClicked: fMain.form.btReload.click()
                    Accessible.name: "Firmware"
                    Accessible.onPressAction: fMain.form.btReload.click()
                }
                LinkIndicator {
                    objectName: "HeaderLinkIndicator"
                    visible: !fMain.form.toolBarCmd.visible
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: lbVersionInfo.verticalCenter
                    status: fMain.form.labelStatus.text
                }
                Label {
                    id: lbVersionInfo
                    objectName: "LbVersionInfo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    color: "dodgerblue"
                    font.pixelSize: 12
                    text: fMain.form.lbVersionInfo.text
                }
            }

            // ---- Status bar.
            ToolBar {
                id: toolBarCmd
                objectName: "ToolBarCmd"
                visible: fMain.form.toolBarCmd.visible
                Layout.fillWidth: true
                Layout.preferredHeight: 55
                background: Rectangle {
                    color: fMain.form.labelStatus.text === "Conectado" ? "#e3f5e1" : "#f7e4e4"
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
                        color: fMain.form.labelStatus.text === "Conectado" ? "#2e9d3a" : "#d32f2f"
                    }
                    Label {
                        id: labelStatus
                        objectName: "LabelStatus"
                        text: fMain.form.labelStatus.text
                        font.pixelSize: 18
                        font.bold: true
                        color: Theme.inkColor
                        Accessible.name: text
                    }
                }
            }

            // ---- Drive pad.
            Item {
                id: layoutAcel
                objectName: "LayoutAcel"
                visible: fMain.form.layoutAcel.visible
                enabled: fMain.form.layoutAcel.enabled
                Layout.fillWidth: true
                Layout.preferredHeight: fMain.form.layoutAcel.heightRatio > 0
                                        ? fMain.height * fMain.form.layoutAcel.heightRatio : 360

                GridLayout {
                    id: lytTouchMain
                    objectName: "LytTouchMain"
                    visible: fMain.form.lytTouchMain.visible
                    rotation: fMain.form.lytTouchMain.rotation
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: rectSpeed.top
                    anchors.margins: 4
                    columns: 3
                    rowSpacing: 0
                    columnSpacing: 0

                    PadButton { model: fMain.form.btFreEsq; purpose: "Frente esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: fMain.form.btFrente; purpose: "Frente"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: fMain.form.btFreDir; purpose: "Frente direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    Item { Layout.columnSpan: 3; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 3; Layout.preferredHeight: 10 }
                    PadButton { model: fMain.form.btTrasEsq; purpose: "Trás esquerda"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: fMain.form.btTras; purpose: "Trás"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                    PadButton { model: fMain.form.btTrasDir; purpose: "Trás direita"; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 45; Layout.margins: 5 }
                }

                // Tilt indicator (shown when the pad works by tilt).
                GridLayout {
                    id: gplAcel
                    objectName: "GPLAcel"
                    visible: fMain.form.gplAcel.visible
                    anchors.fill: lytTouchMain
                    columns: 3
                    rowSpacing: 0
                    columnSpacing: 0
                    // Nine equal cells: pies above, left, right and below a centre circle.
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: fMain.form.pieEsquerda; startAngle: 45; endAngle: 135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: fMain.form.pieTras; startAngle: -45; endAngle: 45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item {
                        Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1
                        Rectangle {
                            objectName: "CircleCentro"
                            anchors.centerIn: parent
                            width: Math.min(parent.width, parent.height) * 0.6
                            height: width
                            radius: width / 2
                            color: fMain.form.circleCentro.color
                            visible: fMain.form.circleCentro.visible
                        }
                    }
                    TiltPie { model: fMain.form.pieFrente; startAngle: -225; endAngle: -135; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    TiltPie { model: fMain.form.pieDireita; startAngle: -135; endAngle: -45; Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                    Item { Layout.fillWidth: true; Layout.fillHeight: true; Layout.preferredWidth: 1; Layout.preferredHeight: 1 }
                }

                Rectangle {
                    id: rectSpeed
                    objectName: "RectSpeed"
                    visible: fMain.form.rectSpeed.visible
                    color: "transparent"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    height: 120
                    ColumnLayout {
                        anchors.fill: parent
                        anchors.topMargin: 4
                        spacing: 2
                        CaptionSlider { model: fMain.form.trackBarCurve; caption: "Curva"; captionName: "LabelCurva"; showValue: true; markValue: 100; Layout.fillWidth: true }
                        CaptionSlider { model: fMain.form.trackBarSpeed; caption: "Velocidade"; captionName: "LabelSpeed"; showValue: true; Layout.fillWidth: true }
                    }
                }
            }

            // ---- Arm and gripper panel.
            ColumnLayout {
                id: lytCarExp
                objectName: "LytCarExp"
                visible: fMain.form.lytCarExp.visible
                enabled: fMain.form.lytCarExp.enabled
                Layout.fillWidth: true
                // A layout fills the height by default: the page below must
                // keep the rest, or its switches (the way back) vanish.
                Layout.fillHeight: false
                Layout.topMargin: 30
                Layout.preferredHeight: 200
                spacing: 20
                CaptionSlider {
                    objectName: "LytExpBraco"
                    model: fMain.form.trackBarSD; caption: "Controle do Braço"; captionName: "LabelBraco"; captionSize: 24
                    Layout.fillWidth: true
                }
                CaptionSlider {
                    objectName: "LytExpGarra"
                    model: fMain.form.trackBarAF; caption: "Controle da Garra"; captionName: "LabelAF"; captionSize: 24
                    Layout.fillWidth: true
                }
                Item { Layout.fillHeight: true }
            }

            // ---- Motor speed panel.
            ColumnLayout {
                id: lytLabMotorVel
                objectName: "LytLabMotorVel"
                visible: fMain.form.lytLabMotorVel.visible
                Layout.fillWidth: true
                Layout.fillHeight: false
                Layout.topMargin: 50
                spacing: 6
                CaptionSlider {
                    model: fMain.form.trackBarVel; caption: "Velocidade do Motor"; captionName: "LabelTrackBarVel"; captionSize: 20
                    Layout.fillWidth: true
                }
                Label {
                    id: labelVelMotor
                    objectName: "LabelVelMotor"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: fMain.form.labelVelMotor.text
                    font.pixelSize: 28
                    font.bold: true
                    color: Theme.accentColor
                }
            }

            // ---- Pages.
            StackLayout {
                id: tabMain
                objectName: "TabMain"
                Layout.fillWidth: true
                Layout.fillHeight: true
                currentIndex: fMain.form.tabMain.activeTab

                // Menu. A Control, so its rows inherit the menu's font.
                Control {
                    id: tabMenu
                    objectName: "TabMenu"
                    font.family: fMain.form.menuFontFamily
                    ListView {
                        id: lvMenu
                        objectName: "LVMenu"
                        anchors.fill: parent
                        visible: fMain.form.lvMenu.visible
                        enabled: fMain.form.lvMenu.enabled
                        clip: true
                        model: fMain.form.lvMenu
                        // The menu takes the keys whenever it shows: Up and
                        // Down move the current row, Return, Enter and Space
                        // open it. No row is current until a key moves.
                        focus: true
                        currentIndex: -1
                        onVisibleChanged: if (visible) forceActiveFocus()
                        Keys.onReturnPressed: if (currentIndex >= 0) fMain.form.lvMenu.itemClick(currentIndex)
                        Keys.onEnterPressed: if (currentIndex >= 0) fMain.form.lvMenu.itemClick(currentIndex)
                        Keys.onSpacePressed: if (currentIndex >= 0) fMain.form.lvMenu.itemClick(currentIndex)
                        highlightMoveDuration: 120
                        // Over the row (the styles fill rows opaquely), so
                        // see-through.
                        highlight: Rectangle {
                            z: 2
                            color: "#301e90ff"
                            border.color: Theme.accentColor
                            border.width: 1
                            Rectangle {
                                anchors.left: parent.left
                                anchors.top: parent.top
                                anchors.bottom: parent.bottom
                                width: 4
                                color: Theme.accentColor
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
                            required property TListViewModel list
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
                            onClicked: list.itemClick(index)
                            Accessible.name: text
                            Accessible.onPressAction: list.itemClick(index)
                            contentItem: RowLayout {
                                spacing: 8
                                RowPicture {
                                    size: 70
                                    source: menuItem.model.image
                                    letter: menuItem.text.charAt(0)
                                }
                                Label {
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignRight
                                    text: menuItem.text
                                    font.pixelSize: 18
                                    font.bold: true
                                    color: Theme.inkColor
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
                                color: Theme.lineColor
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
                        visible: fMain.form.lytMenuSwitch.visible
                        rotation: fMain.form.lytMenuSwitch.rotation
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 6
                        anchors.topMargin: 6
                        spacing: 0
                        SwitchRow { row: fMain.form.lytCarStart; label: fMain.form.lbCarStart; sw: fMain.form.swCarStart; switchName: "SwCarStart"; purpose: "Ligar o carro"; labelName: "LbCarStart" }
                        SwitchRow { row: fMain.form.lytTouch; label: fMain.form.lbTouch; sw: fMain.form.swTouch; switchName: "SwTouch"; purpose: "Controle por teclado"; labelName: "LbTouch" }
                        SwitchRow { row: fMain.form.lytCarGarra; label: fMain.form.lbCarGarra; sw: fMain.form.swCarGarra; switchName: "SwCarGarra"; purpose: "Garra"; labelName: "LbCarGarra" }
                        SwitchRow { row: fMain.form.lytInteliMode; label: fMain.form.lbInteliMode; sw: fMain.form.swInteliMode; switchName: "SwInteliMode"; purpose: "Modo inteligente"; labelName: "LbInteliMode" }
                        SwitchRow { row: fMain.form.lytSenseEnable; label: fMain.form.lbSenseEnable; sw: fMain.form.swSenseEnable; switchName: "SwSenseEnable"; purpose: "Sensor"; labelName: "LbSenseEnable" }
                        SwitchRow { row: fMain.form.lytSenseMode; label: fMain.form.lbSenseMode; sw: fMain.form.swSenseMode; switchName: "SwSenseMode"; purpose: "Modo do sensor"; labelName: "LbSenseMode" }
                        SwitchRow { row: fMain.form.lytSenseType; label: fMain.form.lbSenseType; sw: fMain.form.swSenseType; switchName: "SwSenseType"; purpose: "Tipo de sensor"; labelName: "LbSenseType" }
                        SwitchRow { row: fMain.form.lytLabMotSentido; label: fMain.form.lbLabMotSentido; sw: fMain.form.swLabMotSentido; switchName: "SwLabMotSentido"; purpose: "Sentido do motor"; labelName: "LbLabMotSentido" }
                        Item { Layout.fillHeight: true }
                    }
                }

                // Lab files.
                LabFilesPage {
                    id: tabLabFiles
                    objectName: "TabLabFiles"
                    form: fMain.form
                }

                // Lab events.
                LabEventsPage {
                    id: tabLabEvents
                    objectName: "TabLabEvents"
                    form: fMain.form
                }
            }
        }

        // ---- Right-hand strip of the car pages.
        Rectangle {
            id: panelVertical
            objectName: "PanelVertical"
            visible: fMain.form.panelVertical.visible
            Layout.preferredWidth: 67
            Layout.fillHeight: true
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "#26374b" }
                GradientStop { position: 1.0; color: Theme.inkColor }
            }
            ToolButton {
                id: btBack2
                objectName: "BtBack2"
                visible: fMain.form.btBack2.visible
                anchors.top: parent.top
                anchors.topMargin: 8
                anchors.horizontalCenter: parent.horizontalCenter
                icon.source: "qrc:/images/arrow-left.svg"
                icon.color: "white"
                icon.width: 26
                icon.height: 26
                onClicked: fMain.form.btBack2.click()
                Accessible.name: "Voltar"
                Accessible.onPressAction: fMain.form.btBack2.click()
            }
            Label {
                id: labelVertical
                objectName: "LabelVertical"
                anchors.centerIn: parent
                rotation: 90
                text: fMain.form.labelHorizontal.text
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
                status: fMain.form.labelStatus.text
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
        visible: fMain.form.messageText !== ""
        Label {
            objectName: "MessageText"
            width: messageDialog.availableWidth
            text: fMain.form.messageText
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
                onClicked: fMain.form.MessageAccepted()
                Keys.onReturnPressed: fMain.form.MessageAccepted()
                Keys.onEnterPressed: fMain.form.MessageAccepted()
                Accessible.name: text
                Accessible.onPressAction: fMain.form.MessageAccepted()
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
        visible: fMain.form.confirmText !== ""
        Label {
            objectName: "ConfirmText"
            width: confirmDialog.availableWidth
            text: fMain.form.confirmText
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
                    onClicked: fMain.form.ConfirmAnswered(false)
                    Keys.onReturnPressed: fMain.form.ConfirmAnswered(false)
                    Keys.onEnterPressed: fMain.form.ConfirmAnswered(false)
                    Accessible.name: text
                    Accessible.onPressAction: fMain.form.ConfirmAnswered(false)
                }
                Button {
                    objectName: "ConfirmYes"
                    text: "Excluir"
                    onClicked: fMain.form.ConfirmAnswered(true)
                    Keys.onReturnPressed: fMain.form.ConfirmAnswered(true)
                    Keys.onEnterPressed: fMain.form.ConfirmAnswered(true)
                    Accessible.name: text
                    Accessible.onPressAction: fMain.form.ConfirmAnswered(true)
                }
            }
        }
    }
}
