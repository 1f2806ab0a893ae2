import QtQuick
import QtQuick.Layouts
import Zentrik

// The switch page of the car pages and the motor lab: the car's start
// switch and the activity's own switches, one row each.
Item {
    id: tabMenuSwitch
    objectName: "TabMenuSwitch"
    required property TFMain form

    ColumnLayout {
        id: lytMenuSwitch
        objectName: "LytMenuSwitch"
        visible: tabMenuSwitch.form.lytMenuSwitch.visible
        rotation: tabMenuSwitch.form.lytMenuSwitch.rotation
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 6
        anchors.topMargin: 6
        spacing: 0
        SwitchRow { row: tabMenuSwitch.form.lytCarStart; label: tabMenuSwitch.form.lbCarStart; sw: tabMenuSwitch.form.swCarStart; switchName: "SwCarStart"; purpose: "Ligar o carro"; labelName: "LbCarStart" }
        SwitchRow { row: tabMenuSwitch.form.lytTouch; label: tabMenuSwitch.form.lbTouch; sw: tabMenuSwitch.form.swTouch; switchName: "SwTouch"; purpose: "Controle por teclado"; labelName: "LbTouch" }
        SwitchRow { row: tabMenuSwitch.form.lytCarGarra; label: tabMenuSwitch.form.lbCarGarra; sw: tabMenuSwitch.form.swCarGarra; switchName: "SwCarGarra"; purpose: "Garra"; labelName: "LbCarGarra" }
        SwitchRow { row: tabMenuSwitch.form.lytInteliMode; label: tabMenuSwitch.form.lbInteliMode; sw: tabMenuSwitch.form.swInteliMode; switchName: "SwInteliMode"; purpose: "Modo inteligente"; labelName: "LbInteliMode" }
        SwitchRow { row: tabMenuSwitch.form.lytSenseEnable; label: tabMenuSwitch.form.lbSenseEnable; sw: tabMenuSwitch.form.swSenseEnable; switchName: "SwSenseEnable"; purpose: "Sensor"; labelName: "LbSenseEnable" }
        SwitchRow { row: tabMenuSwitch.form.lytSenseMode; label: tabMenuSwitch.form.lbSenseMode; sw: tabMenuSwitch.form.swSenseMode; switchName: "SwSenseMode"; purpose: "Modo do sensor"; labelName: "LbSenseMode" }
        SwitchRow { row: tabMenuSwitch.form.lytSenseType; label: tabMenuSwitch.form.lbSenseType; sw: tabMenuSwitch.form.swSenseType; switchName: "SwSenseType"; purpose: "Tipo de sensor"; labelName: "LbSenseType" }
        SwitchRow { row: tabMenuSwitch.form.lytLabMotSentido; label: tabMenuSwitch.form.lbLabMotSentido; sw: tabMenuSwitch.form.swLabMotSentido; switchName: "SwLabMotSentido"; purpose: "Sentido do motor"; labelName: "LbLabMotSentido" }
        Item { Layout.fillHeight: true }
    }
}
