import QtQuick
import QtQuick.Layouts
import Zentrik

// The switch page of the car pages and the motor lab: the car's start
// switch and the activity's own switches, one row each.
Item {
    id: tabMenuSwitch
    objectName: "TabMenuSwitch"
    required property TFMain form
    readonly property TNavigation navigation: form.navigation
    readonly property int activity: navigation.activity
    readonly property bool sensorCar: activity === TNavigation.Infrared || activity === TNavigation.Ldr
    readonly property bool carOn: form.swCarStart.checked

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
        SwitchRow { objectName: "LytCarStart"; label: tabMenuSwitch.form.lbCarStart; sw: tabMenuSwitch.form.swCarStart; switchName: "SwCarStart"; purpose: qsTr("Ligar o carro"); labelName: "LbCarStart" }
        SwitchRow { objectName: "LytTouch"; visible: tabMenuSwitch.navigation.carActivity; enabled: !tabMenuSwitch.form.swSenseEnable.checked; label: tabMenuSwitch.form.lbTouch; sw: tabMenuSwitch.form.swTouch; switchName: "SwTouch"; purpose: qsTr("Controle por teclado"); labelName: "LbTouch" }
        SwitchRow { objectName: "LytCarGarra"; visible: tabMenuSwitch.activity === TNavigation.Explorer; enabled: tabMenuSwitch.carOn; label: tabMenuSwitch.form.lbCarGarra; sw: tabMenuSwitch.form.swCarGarra; switchName: "SwCarGarra"; purpose: qsTr("Garra"); labelName: "LbCarGarra" }
        SwitchRow { objectName: "LytInteliMode"; visible: tabMenuSwitch.activity === TNavigation.Smart; enabled: tabMenuSwitch.carOn; label: tabMenuSwitch.form.lbInteliMode; sw: tabMenuSwitch.form.swInteliMode; switchName: "SwInteliMode"; purpose: qsTr("Modo inteligente"); labelName: "LbInteliMode" }
        SwitchRow { objectName: "LytSenseEnable"; visible: tabMenuSwitch.sensorCar; enabled: tabMenuSwitch.carOn; label: tabMenuSwitch.form.lbSenseEnable; sw: tabMenuSwitch.form.swSenseEnable; switchName: "SwSenseEnable"; purpose: qsTr("Sensor"); labelName: "LbSenseEnable" }
        SwitchRow { objectName: "LytSenseMode"; visible: tabMenuSwitch.sensorCar; enabled: tabMenuSwitch.carOn; label: tabMenuSwitch.form.lbSenseMode; sw: tabMenuSwitch.form.swSenseMode; switchName: "SwSenseMode"; purpose: qsTr("Modo do sensor"); labelName: "LbSenseMode" }
        SwitchRow { objectName: "LytSenseType"; visible: tabMenuSwitch.activity === TNavigation.Ldr; enabled: tabMenuSwitch.carOn; label: tabMenuSwitch.form.lbSenseType; sw: tabMenuSwitch.form.swSenseType; switchName: "SwSenseType"; purpose: qsTr("Tipo de sensor"); labelName: "LbSenseType" }
        SwitchRow { objectName: "LytLabMotSentido"; visible: tabMenuSwitch.activity === TNavigation.LabMotor; label: tabMenuSwitch.form.lbLabMotSentido; sw: tabMenuSwitch.form.swLabMotSentido; switchName: "SwLabMotSentido"; purpose: qsTr("Sentido do motor"); labelName: "LbLabMotSentido" }
        Item { Layout.fillHeight: true }
    }
}
