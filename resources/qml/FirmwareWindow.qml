import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Zentrik

// The firmware window's form description ("Atualizador de firmware"):
// layout, style and bindings to the form class (TFrmFirmware, handed over as
// the required property "form"). Every gesture is forwarded to the form
// class in one line.
Window {
    id: frmFirmware
    objectName: "FrmFirmware"
    width: 404
    height: 544
    minimumWidth: 404
    minimumHeight: 544
    title: frmFirmware.form.caption
    // A modal dialog.
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    color: "#f3f6fa"

    required property TFrmFirmware form

    // During a write the user is asked first; the form hides the window
    // once the answer is to stop.
    onClosing: (close) => close.accepted = frmFirmware.form.FormCloseQuery()

    // ---- The working controls.
    Item {
        id: lytTools
        objectName: "LytTools"
        anchors.fill: parent
        enabled: frmFirmware.form.lytTools.enabled

        Rectangle {
            // The log.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: gplButtons.top
            anchors.leftMargin: 10
            anchors.rightMargin: 10
            anchors.topMargin: 10
            radius: 6
            color: "white"
            border.color: Theme.lineColor
            ScrollView {
                id: memoScroll
                anchors.fill: parent
                anchors.margins: 2
                clip: true
                TextArea {
                    id: memo
                    objectName: "Memo"
                    readOnly: true
                    wrapMode: TextEdit.Wrap
                    text: frmFirmware.form.memo.text
                    font.pixelSize: 13
                    color: Theme.inkColor
                    selectByMouse: true
                    background: null
                    // The newest line stays in sight.
                    onTextChanged: cursorPosition = length
                    Accessible.name: qsTr("Registro")
                    Accessible.description: text
                }
            }
        }

        GridLayout {
            id: gplButtons
            objectName: "GPLButtons"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 10
            height: 150
            columns: 2
            rowSpacing: 0
            columnSpacing: 0
            enabled: frmFirmware.form.gplButtons.enabled
            // Each control says it is disabled while the grid or the tools
            // are (under the wait display): screen readers read a
            // control's own state, not its parent's.
            readonly property bool usable: frmFirmware.form.lytTools.enabled && frmFirmware.form.gplButtons.enabled

            Button {
                id: btCheckUpdate
                objectName: "BtCheckUpdate"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.topMargin: 5; Layout.rightMargin: 5; Layout.bottomMargin: 5
                text: frmFirmware.form.btCheckUpdate.text
                enabled: gplButtons.usable && frmFirmware.form.btCheckUpdate.enabled
                // Qt 6.4 does not pass a Quick item's disabled state to screen readers.
                Accessible.description: Theme.describe(enabled, "")
                onClicked: frmFirmware.form.btCheckUpdate.click()
                Accessible.name: text
                Accessible.onPressAction: if (enabled) frmFirmware.form.btCheckUpdate.click()
            }
            ComboBox {
                id: cbUART
                objectName: "CbUART"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.leftMargin: 5; Layout.topMargin: 5; Layout.bottomMargin: 5
                model: frmFirmware.form.cbUART.items
                currentIndex: frmFirmware.form.cbUART.index
                enabled: gplButtons.usable && frmFirmware.form.cbUART.enabled
                // Qt 6.4 does not pass a Quick item's disabled state to screen readers.
                Accessible.description: Theme.describe(enabled, "")
                onActivated: (index) => frmFirmware.form.cbUART.userSelect(index)
                // A change through the accessibility interface, once a
                // choice made at the same time has gone through.
                onCurrentIndexChanged: Qt.callLater(cbUART.forwardIndex) // qmllint disable
                function forwardIndex() {
                    if (currentIndex !== frmFirmware.form.cbUART.index && enabled)
                        frmFirmware.form.cbUART.userSelect(currentIndex)
                    currentIndex = Qt.binding(() => frmFirmware.form.cbUART.index)
                }
                Accessible.name: qsTr("Porta serial")
            }
            Button {
                id: btRecord
                objectName: "BtRecord"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.topMargin: 5; Layout.rightMargin: 5; Layout.bottomMargin: 5
                text: frmFirmware.form.btRecord.text
                enabled: gplButtons.usable && frmFirmware.form.btRecord.enabled
                // Qt 6.4 does not pass a Quick item's disabled state to screen readers.
                Accessible.description: Theme.describe(enabled, "")
                onClicked: frmFirmware.form.btRecord.click()
                Accessible.name: text
                Accessible.onPressAction: if (enabled) frmFirmware.form.btRecord.click()
            }
            Item {
                id: lytUART
                objectName: "LytUART"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Button {
                    id: btUART
                    objectName: "BtUART"
                    readonly property bool open: frmFirmware.form.uartStyle === "stoptoolbutton"
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.topMargin: 5
                    anchors.bottomMargin: 5
                    width: 60
                    enabled: gplButtons.usable && frmFirmware.form.btUART.enabled
                    // Qt 6.4 does not pass a Quick item's disabled state to screen readers.
                    Accessible.description: Theme.describe(enabled, "")
                    onClicked: frmFirmware.form.btUART.click()
                    Accessible.name: open ? qsTr("Fechar a porta serial") : qsTr("Abrir a porta serial")
                    Accessible.onPressAction: if (enabled) frmFirmware.form.btUART.click()
                    contentItem: Item {
                        // Play while the port is closed, stop while it is open.
                        Canvas {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            property bool open: btUART.open
                            property color ink: btUART.enabled ? (open ? "#c0392b" : "#2e9d3a") : "#9aa5b1"
                            onOpenChanged: requestPaint()
                            onInkChanged: requestPaint()
                            onPaint: {
                                const ctx = getContext("2d")
                                ctx.reset()
                                ctx.fillStyle = ink
                                if (open) {
                                    ctx.fillRect(3, 3, 16, 16)
                                } else {
                                    ctx.beginPath()
                                    ctx.moveTo(4, 2); ctx.lineTo(20, 11); ctx.lineTo(4, 20)
                                    ctx.closePath()
                                    ctx.fill()
                                }
                            }
                        }
                    }
                }
            }
            Button {
                id: btFlashErase
                objectName: "BtFlashErase"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.topMargin: 5; Layout.rightMargin: 5; Layout.bottomMargin: 5
                text: frmFirmware.form.btFlashErase.text
                enabled: gplButtons.usable && frmFirmware.form.btFlashErase.enabled
                // Qt 6.4 does not pass a Quick item's disabled state to screen readers.
                Accessible.description: Theme.describe(enabled, "")
                onClicked: frmFirmware.form.btFlashErase.click()
                Accessible.name: text
                Accessible.onPressAction: if (enabled) frmFirmware.form.btFlashErase.click()
            }
            Item {
                // The grid's empty cell.
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
            }
        }
    }

    // ---- The wait display of a flashing run.
    Item {
        id: lytWait
        objectName: "LytWait"
        anchors.fill: parent
        visible: frmFirmware.form.lytWait.visible
        z: 10
        Rectangle {
            anchors.fill: parent
            color: "black"
            opacity: 0.55
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onWheel: (wheel) => wheel.accepted = true
        }
        BusyIndicator {
            id: aniMsgDlg
            objectName: "AniMsgDlg"
            anchors.centerIn: parent
            width: 404
            height: 100
            running: lytWait.visible
            Accessible.name: qsTr("Aguarde")
        }
        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.verticalCenter
            anchors.topMargin: 100
            width: parent.width - 80
            spacing: 8
            Label {
                id: text1
                objectName: "Text1"
                width: parent.width
                height: 50
                text: frmFirmware.form.text1.text
                color: "white"
                font.pixelSize: 18
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.name: text
            }
            ProgressBar {
                id: pbTransfer
                objectName: "PbTransfer"
                width: parent.width
                visible: frmFirmware.form.pbTransfer.visible
                from: 0
                to: 100
                value: Math.max(0, frmFirmware.form.pbTransfer.value)
                indeterminate: frmFirmware.form.pbTransfer.value < 0
                Accessible.name: qsTr("Progresso da gravação")
            }
            Label {
                objectName: "LbProgress"
                width: parent.width
                visible: pbTransfer.visible
                text: (frmFirmware.form.pbTransfer.value >= 0 ? Math.round(frmFirmware.form.pbTransfer.value) + " %" : "")
                      + (frmFirmware.form.lbTransfer.text !== "" ? "  " + frmFirmware.form.lbTransfer.text : "")
                color: "white"
                font.pixelSize: 14
                horizontalAlignment: Text.AlignHCenter
                Accessible.name: text
            }
            Button {
                id: btCancel
                objectName: "BtCancel"
                anchors.horizontalCenter: parent.horizontalCenter
                text: frmFirmware.form.btCancel.text
                enabled: frmFirmware.form.btCancel.enabled
                // Keys reach it while the wait display covers the window.
                focus: lytWait.visible
                onClicked: frmFirmware.form.btCancel.click()
                Keys.onReturnPressed: frmFirmware.form.btCancel.click()
                Keys.onEnterPressed: frmFirmware.form.btCancel.click()
                Accessible.name: text
                Accessible.onPressAction: if (enabled) frmFirmware.form.btCancel.click()
            }
        }
    }

    // ---- The catalogue check's loading overlay.
    LoadingOverlay {
        model: frmFirmware.form.loading
    }

    // ---- Message box: OK takes it away.
    Dialog {
        id: messageDialog
        objectName: "MessageDialog"
        anchors.centerIn: parent
        width: parent.width - 40
        modal: true
        focus: true
        title: frmFirmware.form.caption
        closePolicy: Popup.NoAutoClose
        visible: frmFirmware.form.messageText !== ""
        z: 2000
        Label {
            objectName: "MessageText"
            width: messageDialog.availableWidth
            text: frmFirmware.form.messageText
            wrapMode: Text.WordWrap
            font.pixelSize: 15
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
                text: qsTr("OK")
                focus: true
                onClicked: frmFirmware.form.MessageClosed()
                Keys.onReturnPressed: frmFirmware.form.MessageClosed()
                Keys.onEnterPressed: frmFirmware.form.MessageClosed()
                Keys.onEscapePressed: frmFirmware.form.MessageClosed()
                Accessible.name: text
                Accessible.onPressAction: frmFirmware.form.MessageClosed()
            }
        }
    }
    // ---- Confirmation box: stop a write or let it go on.
    Dialog {
        id: confirmDialog
        objectName: "ConfirmDialog"
        anchors.centerIn: parent
        width: parent.width - 40
        modal: true
        focus: true
        title: frmFirmware.form.caption
        closePolicy: Popup.NoAutoClose
        visible: frmFirmware.form.confirmText !== ""
        z: 2001
        Label {
            objectName: "ConfirmText"
            width: confirmDialog.availableWidth
            text: frmFirmware.form.confirmText
            wrapMode: Text.WordWrap
            font.pixelSize: 15
            Accessible.name: text
        }
        footer: Row {
            layoutDirection: Qt.RightToLeft
            spacing: 8
            padding: 12
            Button {
                // Going on is the safe answer, so it has the focus.
                id: confirmNo
                objectName: "ConfirmNo"
                text: qsTr("Continuar gravando")
                focus: true
                onClicked: frmFirmware.form.ConfirmAnswered(false)
                Keys.onReturnPressed: frmFirmware.form.ConfirmAnswered(false)
                Keys.onEnterPressed: frmFirmware.form.ConfirmAnswered(false)
                Keys.onEscapePressed: frmFirmware.form.ConfirmAnswered(false)
                Accessible.name: text
                Accessible.onPressAction: frmFirmware.form.ConfirmAnswered(false)
            }
            Button {
                objectName: "ConfirmYes"
                text: qsTr("Interromper")
                onClicked: frmFirmware.form.ConfirmAnswered(true)
                Keys.onReturnPressed: frmFirmware.form.ConfirmAnswered(true)
                Keys.onEnterPressed: frmFirmware.form.ConfirmAnswered(true)
                Keys.onEscapePressed: frmFirmware.form.ConfirmAnswered(false)
                Accessible.name: text
                Accessible.onPressAction: frmFirmware.form.ConfirmAnswered(true)
            }
        }
    }
}
