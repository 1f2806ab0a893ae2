import QtQuick
import QtQuick.Controls
import Zentrik

// The header's back button, shown on the lab pages and the motor lab.
ToolButton {
    id: btBack
    objectName: "BtBack"
    required property TFMain form

    icon.source: "qrc:/images/arrow-left.svg"
    icon.color: "white"
    icon.width: 26
    icon.height: 26
    onClicked: btBack.form.GoBack()
    Accessible.name: qsTr("Voltar")
    Accessible.onPressAction: btBack.form.GoBack()
}
