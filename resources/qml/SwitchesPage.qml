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
    readonly property TNavigation navigation: form.navigation
    readonly property int activity: navigation.activity
    readonly property bool sensorCar: activity === TNavigation.Infrared || activity === TNavigation.Ldr
    readonly property bool carOn: driving.carOn

    ColumnLayout {
        id: lytMenuSwitch
        objectName: "LytMenuSwitch"
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 6
        anchors.topMargin: 6
        spacing: 0
        // Each row only where it applies; the car's options wait for the
        // start switch, the touch row for the sensor to be off.
        SwitchRow {
            objectName: "LytCarStart"; switchName: "SwCarStart"; purpose: qsTr("Ligar o carro"); labelName: "LbCarStart"
            checked: tabMenuSwitch.driving.carOn
            text: checked ? qsTr("Ativado") : qsTr("Desativado")
            onSwitched: on => tabMenuSwitch.driving.carOn = on
        }
        SwitchRow {
            objectName: "LytTouch"; switchName: "SwTouch"; purpose: qsTr("Controle por teclado"); labelName: "LbTouch"
            visible: tabMenuSwitch.navigation.carActivity
            enabled: !tabMenuSwitch.driving.sensorOn
            checked: tabMenuSwitch.driving.keyboardDrive
            switchEnabled: !tabMenuSwitch.driving.touchLocked
            text: checked ? qsTr("Teclado") : qsTr("Movimento")
            onSwitched: on => tabMenuSwitch.driving.keyboardDrive = on
        }
        SwitchRow {
            objectName: "LytCarGarra"; switchName: "SwCarGarra"; purpose: qsTr("Garra"); labelName: "LbCarGarra"
            visible: tabMenuSwitch.activity === TNavigation.Explorer
            enabled: tabMenuSwitch.carOn
            checked: tabMenuSwitch.driving.gripper
            text: qsTr("Garra")
            onSwitched: on => tabMenuSwitch.driving.gripper = on
        }
        SwitchRow {
            objectName: "LytInteliMode"; switchName: "SwInteliMode"; purpose: qsTr("Modo inteligente"); labelName: "LbInteliMode"
            visible: tabMenuSwitch.activity === TNavigation.Smart
            enabled: tabMenuSwitch.carOn
            checked: tabMenuSwitch.driving.smartMode
            text: checked ? qsTr("Modo inteligente") : qsTr("Modo manual")
            onSwitched: on => tabMenuSwitch.driving.smartMode = on
        }
        SwitchRow {
            objectName: "LytSenseEnable"; switchName: "SwSenseEnable"; purpose: qsTr("Sensor"); labelName: "LbSenseEnable"
            visible: tabMenuSwitch.sensorCar
            enabled: tabMenuSwitch.carOn
            checked: tabMenuSwitch.driving.sensorOn
            text: checked ? qsTr("Sensor ON") : qsTr("Sensor OFF")
            onSwitched: on => tabMenuSwitch.driving.sensorOn = on
        }
        SwitchRow {
            readonly property bool light: tabMenuSwitch.driving.sensorKind === TCarDriving.SensorLight
            objectName: "LytSenseMode"; switchName: "SwSenseMode"; purpose: qsTr("Modo do sensor"); labelName: "LbSenseMode"
            visible: tabMenuSwitch.sensorCar
            enabled: tabMenuSwitch.carOn
            checked: tabMenuSwitch.driving.sensorReject
            text: light ? (checked ? qsTr("Rejeita luz") : qsTr("Segue luz"))
                        : (checked ? qsTr("Rejeita linha") : qsTr("Segue linha"))
            onSwitched: on => tabMenuSwitch.driving.sensorReject = on
        }
        SwitchRow {
            objectName: "LytSenseType"; switchName: "SwSenseType"; purpose: qsTr("Tipo de sensor"); labelName: "LbSenseType"
            visible: tabMenuSwitch.activity === TNavigation.Ldr
            enabled: tabMenuSwitch.carOn
            checked: tabMenuSwitch.driving.sensorDouble
            text: checked ? qsTr("Duplo") : qsTr("Simples")
            onSwitched: on => tabMenuSwitch.driving.sensorDouble = on
        }
        SwitchRow {
            objectName: "LytLabMotSentido"; switchName: "SwLabMotSentido"; purpose: qsTr("Sentido do motor"); labelName: "LbLabMotSentido"
            visible: tabMenuSwitch.activity === TNavigation.LabMotor
            checked: tabMenuSwitch.driving.motorAnticlockwise
            text: checked ? qsTr("Sentido anti-horário") : qsTr("Sentido horário")
            onSwitched: on => tabMenuSwitch.driving.motorAnticlockwise = on
        }
        Item { Layout.fillHeight: true }
    }
}
