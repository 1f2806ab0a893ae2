import QtQuick
import QtQuick.Layouts
import Zentrik

// The switch page of the car pages and the motor lab: the car's start
// switch and the activity's own switches, one row each.
Item {
    id: tabMenuSwitch
    objectName: "TabMenuSwitch"
    required property TFMain form
    readonly property TCarDriving driving: form.driving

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
        SwitchRow {
            row: tabMenuSwitch.form.lytCarStart; switchName: "SwCarStart"; purpose: qsTr("Ligar o carro"); labelName: "LbCarStart"
            checked: tabMenuSwitch.driving.carOn
            text: checked ? qsTr("Ativado") : qsTr("Desativado")
            onSwitched: on => tabMenuSwitch.driving.carOn = on
        }
        SwitchRow {
            row: tabMenuSwitch.form.lytTouch; switchName: "SwTouch"; purpose: qsTr("Controle por teclado"); labelName: "LbTouch"
            checked: tabMenuSwitch.driving.keyboardDrive
            switchEnabled: !tabMenuSwitch.driving.touchLocked
            text: checked ? qsTr("Teclado") : qsTr("Movimento")
            onSwitched: on => tabMenuSwitch.driving.keyboardDrive = on
        }
        SwitchRow {
            row: tabMenuSwitch.form.lytCarGarra; switchName: "SwCarGarra"; purpose: qsTr("Garra"); labelName: "LbCarGarra"
            checked: tabMenuSwitch.driving.gripper
            text: qsTr("Garra")
            onSwitched: on => tabMenuSwitch.driving.gripper = on
        }
        SwitchRow {
            row: tabMenuSwitch.form.lytInteliMode; switchName: "SwInteliMode"; purpose: qsTr("Modo inteligente"); labelName: "LbInteliMode"
            checked: tabMenuSwitch.driving.smartMode
            text: checked ? qsTr("Modo inteligente") : qsTr("Modo manual")
            onSwitched: on => tabMenuSwitch.driving.smartMode = on
        }
        SwitchRow {
            row: tabMenuSwitch.form.lytSenseEnable; switchName: "SwSenseEnable"; purpose: qsTr("Sensor"); labelName: "LbSenseEnable"
            checked: tabMenuSwitch.driving.sensorOn
            text: checked ? qsTr("Sensor ON") : qsTr("Sensor OFF")
            onSwitched: on => tabMenuSwitch.driving.sensorOn = on
        }
        SwitchRow {
            readonly property bool light: tabMenuSwitch.driving.sensorKind === TCarDriving.SensorLight
            row: tabMenuSwitch.form.lytSenseMode; switchName: "SwSenseMode"; purpose: qsTr("Modo do sensor"); labelName: "LbSenseMode"
            checked: tabMenuSwitch.driving.sensorReject
            text: light ? (checked ? qsTr("Rejeita luz") : qsTr("Segue luz"))
                        : (checked ? qsTr("Rejeita linha") : qsTr("Segue linha"))
            onSwitched: on => tabMenuSwitch.driving.sensorReject = on
        }
        SwitchRow {
            row: tabMenuSwitch.form.lytSenseType; switchName: "SwSenseType"; purpose: qsTr("Tipo de sensor"); labelName: "LbSenseType"
            checked: tabMenuSwitch.driving.sensorDouble
            text: checked ? qsTr("Duplo") : qsTr("Simples")
            onSwitched: on => tabMenuSwitch.driving.sensorDouble = on
        }
        SwitchRow {
            row: tabMenuSwitch.form.lytLabMotSentido; switchName: "SwLabMotSentido"; purpose: qsTr("Sentido do motor"); labelName: "LbLabMotSentido"
            checked: tabMenuSwitch.driving.motorAnticlockwise
            text: checked ? qsTr("Sentido anti-horário") : qsTr("Sentido horário")
            onSwitched: on => tabMenuSwitch.driving.motorAnticlockwise = on
        }
        Item { Layout.fillHeight: true }
    }
}
