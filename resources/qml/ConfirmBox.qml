import QtQuick
import QtQuick.Controls
import Zentrik

// The confirmation box, over the whole window: shown while the form class
// asks a question; either button answers it (Escape is the form class's key
// and answers no). Made with the first question (LazyLoader).
Item {
    id: confirmBox
    required property TFMain form

    Dialog {
        id: confirmDialog
        objectName: "ConfirmDialog"
        anchors.centerIn: parent
        // The window's width from the start: this part is made before the
        // loader sizes it, and a box that changes its width while it opens
        // lays its text out twice.
        width: confirmBox.Window.width - 40
        modal: true
        focus: true
        title: "Zentrik"
        closePolicy: Popup.NoAutoClose
        visible: confirmBox.form.confirmText !== ""
        Label {
            objectName: "ConfirmText"
            width: confirmDialog.availableWidth
            text: confirmBox.form.confirmText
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
                    text: qsTr("Cancelar")
                    // The safe answer has the keys.
                    focus: true
                    onClicked: confirmBox.form.ConfirmAnswered(false)
                    Keys.onReturnPressed: confirmBox.form.ConfirmAnswered(false)
                    Keys.onEnterPressed: confirmBox.form.ConfirmAnswered(false)
                    Accessible.name: text
                    Accessible.onPressAction: confirmBox.form.ConfirmAnswered(false)
                }
                Button {
                    id: confirmYes
                    objectName: "ConfirmYes"
                    text: qsTr("Excluir")
                    // It deletes: red, unlike "Cancelar".
                    background: Rectangle {
                        implicitWidth: 100
                        implicitHeight: confirmNo.implicitHeight
                        radius: 4
                        color: confirmYes.down ? "#8e1b1b" : "#c62828"
                        border.width: confirmYes.visualFocus ? 2 : 0
                        border.color: "#1e2a38"
                    }
                    contentItem: Label {
                        text: confirmYes.text
                        font.bold: true
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    onClicked: confirmBox.form.ConfirmAnswered(true)
                    Keys.onReturnPressed: confirmBox.form.ConfirmAnswered(true)
                    Keys.onEnterPressed: confirmBox.form.ConfirmAnswered(true)
                    Accessible.name: text
                    Accessible.onPressAction: confirmBox.form.ConfirmAnswered(true)
                }
            }
        }
    }
}
