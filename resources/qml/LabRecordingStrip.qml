import QtQuick
import QtQuick.Controls
import Zentrik

// Shown while a drive is recorded: a red dot, how long it has recorded and
// how many moves it holds so far.
Rectangle {
    id: recordingStrip
    objectName: "LytRecording"
    required property TDriveRecording recording
    readonly property int minutes: Math.floor(recording.elapsed / 60)
    readonly property int seconds: recording.elapsed % 60
    readonly property string timeText: minutes + ":" + (seconds < 10 ? "0" : "") + seconds
    readonly property string movesText: recording.moveCount === 1 ? qsTr("1 movimento")
                                                                  : qsTr("%1 movimentos").arg(recording.moveCount)

    visible: recording.recording
    implicitHeight: 34
    radius: 8
    color: "#fde7e7"
    border.color: "#f10808"
    border.width: 1
    Accessible.role: Accessible.StaticText
    Accessible.name: qsTr("Gravando %1, %2").arg(timeText).arg(movesText)

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
        Rectangle {
            objectName: "RecordingDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: 14
            radius: 7
            color: "#f10808"
            // A slow blink while it records.
            SequentialAnimation on opacity {
                running: recordingStrip.visible
                loops: Animation.Infinite
                NumberAnimation { to: 0.25; duration: 600 }
                NumberAnimation { to: 1.0; duration: 600 }
            }
        }
        Label {
            objectName: "LbRecordingTime"
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Gravando  %1").arg(recordingStrip.timeText)
            font.pixelSize: 15
            font.bold: true
            color: "#b00000"
            Accessible.ignored: true
        }
    }
    Label {
        objectName: "LbRecordingMoves"
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        text: recordingStrip.movesText
        font.pixelSize: 14
        color: "#4a5766"
        Accessible.ignored: true
    }
}
