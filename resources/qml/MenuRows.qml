pragma Singleton
import QtQuick

// The activity menu's rows, in the order of the activities (row r opens
// TNavigation activity r + 1): the text each row reads and its picture. A
// singleton, so the menu's rows (delegates, which see nothing of the page
// around them) reach it.
QtObject {
    readonly property var texts: [
        qsTr("EXPLORADOR"), qsTr("INTELIGENTE"), qsTr("SUMO"),
        qsTr("SEGUIDOR DE LINHA"), qsTr("SEGUIDOR DE LUZ"), qsTr("LAB MOTOR"),
        qsTr("LAB BUZZER"), qsTr("LAB LED"), qsTr("LAB PROG CAR")
    ]
    readonly property var pictures: [
        "explorador", "inteligente", "sumo", "infrared", "ldr", "labmotor", "board", "board", "prog"
    ]

    function text(row: int): string {
        return row >= 0 && row < texts.length ? texts[row] : ""
    }
    function picture(row: int): url {
        return row >= 0 && row < pictures.length ? "qrc:/images/menu/" + pictures[row] + ".svg" : ""
    }
}
