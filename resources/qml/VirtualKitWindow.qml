import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Window
import Zentrik

// The virtual kit's window: what a kit would do with the datagrams it
// receives, drawn from a TVirtualKit (the required property "kit"). The car
// on a floor seen from above with its trail (and the arm and gripper at
// their servo angles), the motor lab's wheel, the lab board's LEDs and
// buzzer, and the last datagrams decoded (for the teacher). Names are the
// children's, as the main window shows them. The projector view fills the
// screen with larger text (F11, Escape leaves it).
Window {
    id: kitWindow
    objectName: "VirtualKitWindow"
    width: 460
    height: 640
    minimumWidth: 380
    minimumHeight: 560
    title: qsTr("Kit virtual")
    color: "#f3f6fa"

    required property TVirtualKit kit
    required property TVirtualKitSound sound
    // The projector view: full screen, text readable from the back of a
    // classroom.
    property bool projector: false
    readonly property real textScale: projector ? 1.8 : 1
    onProjectorChanged: visibility = projector ? Window.FullScreen : Window.Windowed
    // The window manager's way out of full screen ends the view too.
    onVisibilityChanged: if (visibility !== Window.FullScreen && projector) projector = false
    Shortcut {
        sequence: "F11"
        onActivated: kitWindow.projector = !kitWindow.projector
    }
    Shortcut {
        sequence: "Esc"
        enabled: kitWindow.projector
        onActivated: kitWindow.projector = false
    }
    readonly property bool onLabBoard: kitWindow.kit.activity === 5 || kitWindow.kit.activity === 6

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 8

        // ---- What the kit runs.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 16
            radius: 8
            color: Theme.inkColor
            RowLayout {
                id: header
                anchors.fill: parent
                anchors.margins: 8
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        objectName: "KitActivity"
                        Layout.fillWidth: true
                        text: kitWindow.kit.activityTitle
                        color: "white"
                        font.pixelSize: Math.round(20 * kitWindow.textScale)
                        font.bold: true
                        elide: Text.ElideRight
                        Accessible.name: qsTr("Atividade: %1").arg(text)
                    }
                    Label {
                        objectName: "KitState"
                        Layout.fillWidth: true
                        text: kitWindow.onLabBoard
                              ? qsTr("%1 · %2 eventos").arg(kitWindow.kit.labModeTitle).arg(kitWindow.kit.labEvents.length)
                              : kitWindow.kit.carModeTitle
                                + (kitWindow.kit.carMode === 2 ? " · " + kitWindow.kit.driveTitle : "")
                                + (kitWindow.kit.carOn ? qsTr(" · velocidade %1, curva %2").arg(kitWindow.kit.driveSpeed)
                                   .arg(kitWindow.kit.driveCurve) : "")
                        color: "#c9d6e3"
                        font.pixelSize: Math.round(13 * kitWindow.textScale)
                        elide: Text.ElideRight
                        Accessible.name: text
                    }
                }
                Button {
                    objectName: "KitProjector"
                    text: kitWindow.projector ? qsTr("Sair do projetor") : qsTr("Projetor")
                    checkable: true
                    checked: kitWindow.projector
                    font.pixelSize: Math.round(13 * kitWindow.textScale)
                    onToggled: kitWindow.projector = checked
                    Accessible.name: qsTr("Modo projetor")
                    Accessible.description: qsTr("Tela cheia com letras grandes (F11; Esc sai)")
                    Accessible.onToggleAction: kitWindow.projector = !kitWindow.projector
                    Accessible.onPressAction: kitWindow.projector = !kitWindow.projector
                }
            }
        }

        // ---- The activity's view.
        StackLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // 4: motor lab; 5, 6: buzzer and LED labs; the rest: the floor.
            currentIndex: kitWindow.kit.activity === 4 ? 1 : kitWindow.onLabBoard ? 2 : 0

            // The car in its arena, seen from above.
            Item {
                VirtualKitFloor {
                    anchors.fill: parent
                    kit: kitWindow.kit
                    textSize: Math.round(13 * kitWindow.textScale)
                }
                // Arm and gripper at their angles (explorer).
                Rectangle {
                    objectName: "KitArm"
                    visible: kitWindow.kit.activity === 1
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.topMargin: 44
                    width: 120
                    height: 120
                    radius: 8
                    color: "#ffffffdd"
                    border.color: "#b8c4d0"
                    Accessible.name: qsTr("Braço %1°, garra %2°").arg(kitWindow.kit.armAngle).arg(kitWindow.kit.gripperAngle)
                    Rectangle {
                        id: armBar
                        objectName: "KitArmBar"
                        x: 20; y: 90
                        width: 70; height: 8; radius: 4
                        color: Theme.inkColor
                        transformOrigin: Item.Left
                        rotation: -kitWindow.kit.armAngle
                        Rectangle {
                            // The gripper's two fingers open with its angle.
                            anchors.left: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20; height: 4; color: "#e76f51"
                            transformOrigin: Item.Left
                            rotation: -kitWindow.kit.gripperAngle / 6
                        }
                        Rectangle {
                            anchors.left: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20; height: 4; color: "#e76f51"
                            transformOrigin: Item.Left
                            rotation: kitWindow.kit.gripperAngle / 6
                        }
                    }
                    Label {
                        anchors.bottom: parent.bottom
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottomMargin: 4
                        text: qsTr("braço %1° · garra %2°").arg(kitWindow.kit.armAngle).arg(kitWindow.kit.gripperAngle)
                        font.pixelSize: 10
                        color: Theme.inkColor
                    }
                }
            }

            // Motor lab: the wheel.
            Item {
                Item {
                    id: wheel
                    objectName: "KitWheel"
                    width: Math.min(parent.width, parent.height) * 0.7
                    height: width
                    anchors.centerIn: parent
                    rotation: kitWindow.kit.wheelAngle
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "#2b2d42"
                        border.color: kitWindow.kit.motorRunning ? Theme.accentColor : "#8d99ae"
                        border.width: 8
                    }
                    Repeater {
                        model: 6
                        Rectangle {
                            required property int index
                            width: 6
                            height: parent.height / 2 - 12
                            x: parent.width / 2 - 3
                            y: 12
                            color: "#8d99ae"
                            transformOrigin: Item.Bottom
                            rotation: index * 60
                        }
                    }
                }
                Label {
                    anchors.top: wheel.bottom
                    anchors.topMargin: 8
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: kitWindow.kit.motorRunning ? qsTr("%1 · velocidade %2").arg(kitWindow.kit.motorClockwise ? qsTr("Horário") : qsTr("Anti-horário")).arg(kitWindow.kit.motorSpeed)
                                           : qsTr("Motor parado")
                    font.pixelSize: Math.round(15 * kitWindow.textScale)
                    color: Theme.inkColor
                    Accessible.name: text
                }
            }

            // Buzzer and LED labs: the board.
            ColumnLayout {
                spacing: 10
                Item {
                    Layout.fillWidth: true
                    implicitWidth: leds.implicitWidth
                    implicitHeight: leds.implicitHeight
                    Row {
                        id: leds
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 24
                        Repeater {
                            // name: the object name's part, the same in every language.
                            model: [
                                { name: "Vermelho", title: qsTr("Vermelho"), lit: kitWindow.kit.ledRed, on: "#ff3b30", off: "#5a1f1c" },
                                { name: "Amarelo", title: qsTr("Amarelo"), lit: kitWindow.kit.ledYellow, on: "#ffd60a", off: "#5a4d12" },
                                { name: "Verde", title: qsTr("Verde"), lit: kitWindow.kit.ledGreen, on: "#34c759", off: "#174d24" }
                            ]
                            Rectangle {
                                required property var modelData
                                objectName: "KitLed" + modelData.name
                                width: 56; height: 56; radius: 28
                                color: modelData.lit ? modelData.on : modelData.off
                                border.color: Theme.inkColor
                                border.width: 2
                                Accessible.role: Accessible.Indicator
                                Accessible.name: modelData.lit ? qsTr("LED %1 aceso").arg(modelData.title) : qsTr("LED %1 apagado").arg(modelData.title)
                            }
                        }
                    }
                }
                Label {
                    objectName: "KitBuzzer"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: kitWindow.kit.buzzerFrequency > 0 ? "♪ " + kitWindow.kit.buzzerNote + "  " + kitWindow.kit.buzzerFrequency + " Hz" : qsTr("Buzzer em silêncio")
                    font.pixelSize: Math.round(17 * kitWindow.textScale)
                    font.bold: kitWindow.kit.buzzerFrequency > 0
                    color: Theme.inkColor
                    Accessible.name: text
                }
                // The buzzer heard on the PC.
                Switch {
                    objectName: "KitSound"
                    Layout.alignment: Qt.AlignHCenter
                    visible: kitWindow.kit.activity === 5
                    text: kitWindow.sound.available ? qsTr("Som") : qsTr("Som · %1").arg(kitWindow.sound.hint)
                    checked: kitWindow.sound.on
                    enabled: kitWindow.sound.available
                    // Mouse, keys and the accessible Toggle action all land
                    // here; the switch then shows the model's state again.
                    onCheckedChanged: {
                        if (checked === kitWindow.sound.on)
                            return
                        if (enabled)
                            kitWindow.sound.on = checked
                        checked = Qt.binding(() => kitWindow.sound.on)
                    }
                    Accessible.name: qsTr("Som")
                    Accessible.description: kitWindow.sound.hint
                }
                ListView {
                    objectName: "KitLabEvents"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    model: kitWindow.kit.labEvents
                    // The event playing now.
                    currentIndex: kitWindow.kit.labStep
                    delegate: Rectangle {
                        id: labEvent
                        required property var modelData
                        width: ListView.view.width
                        height: 28
                        color: ListView.isCurrentItem ? "#dcebfd" : "transparent"
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            x: 8
                            text: "#" + labEvent.modelData.id + "  " + (labEvent.modelData.deviceTitle || "") + "  "
                                  + labEvent.modelData.time + " ms"
                            font.pixelSize: 13
                            color: Theme.inkColor
                        }
                    }
                }
            }
        }

        // ---- The last datagrams, newest last, as the kit decodes them: for
        // the teacher (not in the projector's view).
        Label {
            objectName: "KitDatagramsHeading"
            visible: !kitWindow.projector
            text: qsTr("Para o professor: datagramas recebidos")
            font.pixelSize: 12
            font.bold: true
            color: "#4a5766"
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Rectangle {
            visible: !kitWindow.projector
            Layout.fillWidth: true
            Layout.preferredHeight: 150
            radius: 6
            color: "#111820"
            // One text for the lines: a new datagram lays out one block,
            // not a list of rows again.
            Label {
                id: log
                objectName: "KitDatagrams"
                anchors.fill: parent
                anchors.margins: 6
                clip: true
                text: kitWindow.kit.recentDatagramsText
                verticalAlignment: Text.AlignBottom
                color: "#c8e6c9"
                font.family: "monospace"
                font.pixelSize: 11
                elide: Text.ElideRight
                Accessible.name: qsTr("Últimos datagramas")
                Accessible.description: text
            }
        }
        Label {
            objectName: "KitCounts"
            visible: !kitWindow.projector
            text: qsTr("%1 datagramas · %2 recusados (tamanho, soma de verificação)").arg(kitWindow.kit.datagramCount).arg(kitWindow.kit.badCount)
            color: kitWindow.kit.badCount > 0 ? "#c0392b" : "#4a5766"
            font.pixelSize: 12
            Accessible.name: text
        }
    }
}
