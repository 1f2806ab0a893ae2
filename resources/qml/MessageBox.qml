import QtQuick
import QtQuick.Controls
import Zentrik

// The message box, over the whole window: shown while the form class has a
// message; OK takes it away (Escape is the form class's key while a box is
// open). Made with the first message (LazyLoader).
Item {
    id: messageBox
    required property TFMain form

    Dialog {
        id: messageDialog
        objectName: "MessageDialog"
        anchors.centerIn: parent
        // The window's width from the start: this part is made before the
        // loader sizes it, and a box that changes its width while it opens
        // lays its text out twice.
        width: messageBox.Window.width - 40
        modal: true
        focus: true
        title: "Zentrik"
        closePolicy: Popup.NoAutoClose
        visible: messageBox.form.messageText !== ""
        Label {
            objectName: "MessageText"
            width: messageDialog.availableWidth
            text: messageBox.form.messageText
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
                text: qsTr("OK")
                focus: true
                onClicked: messageBox.form.MessageAccepted()
                Keys.onReturnPressed: messageBox.form.MessageAccepted()
                Keys.onEnterPressed: messageBox.form.MessageAccepted()
                Accessible.name: text
                Accessible.onPressAction: messageBox.form.MessageAccepted()
            }
        }
    }
}
