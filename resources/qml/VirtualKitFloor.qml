import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Shapes
import Zentrik

// The virtual kit's car in its arena, seen from above (a part of
// VirtualKitWindow.qml): the arena chooser and the way back to the start,
// the measures, the floor drawn to scale with what the arena holds (line,
// walls and boxes, the sumo ring, the light the teacher moves), the trail,
// the car with its sensors and their readings beside it, what it met, and
// the light's position as two sliders (the keyboard's and the screen
// reader's way to move it).
ColumnLayout {
    id: floorView
    required property TVirtualKit kit
    // Text sizes: a projector's view makes them larger.
    property int textSize: 13

    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        ComboBox {
            id: arenaBox
            objectName: "KitArena"
            Layout.preferredWidth: 150
            model: floorView.kit.arenaTitles
            currentIndex: floorView.kit.arenaIndex
            font.pixelSize: floorView.textSize
            // A choice in the list (mouse, keys), and any other change of
            // the current item (the accessibility interface).
            onActivated: (index) => floorView.kit.arenaIndex = index
            onCurrentIndexChanged: floorView.kit.arenaIndex = currentIndex
            Accessible.name: "Arena"
        }
        Button {
            objectName: "KitReset"
            text: "Voltar ao início"
            font.pixelSize: floorView.textSize
            onClicked: floorView.kit.ResetPose()
            Accessible.name: text
            Accessible.description: "O carro volta à posição de partida e o rastro é apagado"
            Accessible.onPressAction: floorView.kit.ResetPose()
        }
        Item { Layout.fillWidth: true }
    }

    Label {
        objectName: "KitMeasure"
        Layout.fillWidth: true
        text: "x " + Math.round(floorView.kit.carX) + " cm · y " + Math.round(floorView.kit.carY) + " cm · "
              + Math.round(floorView.kit.heading) + "° · percorreu " + (floorView.kit.odometer / 100).toFixed(2)
              + " m em " + floorView.kit.runSeconds.toFixed(1) + " s"
        font.pixelSize: floorView.textSize
        color: Theme.inkColor
        elide: Text.ElideRight
        Accessible.name: text
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true

        Rectangle {
            id: floor
            objectName: "KitFloor"
            // Pixels per centimetre.
            readonly property real cm: Math.min(parent.width / floorView.kit.floorWidth,
                                                parent.height / floorView.kit.floorDepth)
            width: floorView.kit.floorWidth * cm
            height: floorView.kit.floorDepth * cm
            anchors.centerIn: parent
            color: floorView.kit.hasRing ? "#c9ced6" : "#fbfcfd"
            border.color: "#5c6b7a"
            border.width: 2
            clip: true

            // What does not move: grid, ring, line, walls, boxes.
            Item {
                objectName: "KitArenaStill"
                anchors.fill: parent
                // Half-metre grid.
                Row {
                    x: floor.cm * 50
                    height: floor.height
                    spacing: floor.cm * 50 - 1
                    Repeater {
                        model: Math.floor(floorView.kit.floorWidth / 50)
                        Rectangle { width: 1; height: parent.height; color: "#e8edf2" }
                    }
                }
                Column {
                    y: floor.height - Math.floor(floorView.kit.floorDepth / 50) * floor.cm * 50
                    width: floor.width
                    spacing: floor.cm * 50 - 1
                    Repeater {
                        model: Math.floor(floorView.kit.floorDepth / 50)
                        Rectangle { height: 1; width: parent.width; color: "#e8edf2" }
                    }
                }

                // The sumo ring: black with its white border.
                Rectangle {
                    objectName: "KitRing"
                    visible: floorView.kit.hasRing
                    width: 2 * floorView.kit.ringRadius * floor.cm
                    height: width
                    radius: width / 2
                    x: floorView.kit.ringX * floor.cm - width / 2
                    y: floor.height - floorView.kit.ringY * floor.cm - height / 2
                    color: "#15171a"
                    border.color: "white"
                    border.width: floorView.kit.ringBorder * floor.cm
                }

                // Floor shapes in centimetres: y turned up, scaled to the floor.
                Item {
                    width: floorView.kit.floorWidth
                    height: floorView.kit.floorDepth
                    transform: [
                        Scale { xScale: floor.cm; yScale: -floor.cm },
                        Translate { y: floor.height }
                    ]
                    Repeater {
                        model: floorView.kit.walls
                        Rectangle {
                            required property rect modelData
                            x: modelData.x
                            y: modelData.y
                            width: modelData.width
                            height: modelData.height
                            color: "#5c6b7a"
                        }
                    }
                    Repeater {
                        model: floorView.kit.boxes
                        Rectangle {
                            required property rect modelData
                            x: modelData.x
                            y: modelData.y
                            width: modelData.width
                            height: modelData.height
                            color: "#c98f4e"
                            border.color: "#7a5228"
                            border.width: 1.5
                        }
                    }
                }
            }
            VirtualKitLine {
                objectName: "KitLine"
                visible: floorView.kit.linePath.length > 0
                anchors.fill: parent
                kit: floorView.kit
                pixelsPerCm: floor.cm
            }

            // The trail, in floor centimetres (the whole run), handed to the
            // scene graph piece by piece; the software renderer, which draws
            // no custom geometry, gets it as a shape too.
            VirtualKitTrail {
                objectName: "KitTrail"
                anchors.fill: parent
                kit: floorView.kit
                pixelsPerCm: floor.cm
                color: "#8fc3f5"
                lineWidth: 2 / floor.cm + 0.8
            }
            // (in two parts: the older points, redrawn only when they grow,
            // and the newest, so a step redraws a small part of the floor).
            component TrailShape: Shape {
                id: trailPart
                required property real cm
                required property var points
                width: 1
                height: 1
                transform: Scale { xScale: trailPart.cm; yScale: -trailPart.cm }
                ShapePath {
                    strokeColor: "#8fc3f5"
                    strokeWidth: 3 / trailPart.cm
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    joinStyle: ShapePath.RoundJoin
                    PathPolyline { path: trailPart.points }
                }
            }
            Item {
                objectName: "KitTrailShape"
                visible: GraphicsInfo.api === GraphicsInfo.Software
                y: floor.height
                TrailShape {
                    cm: floor.cm
                    points: parent.visible ? floorView.kit.trailHead : []
                }
                TrailShape {
                    cm: floor.cm
                    points: parent.visible ? floorView.kit.trailTail : []
                }
            }

            // The light: a lamp on the floor, dragged with the mouse or moved
            // with the arrow keys (5 cm a press) once it has the focus.
            Rectangle {
                id: light
                objectName: "KitLight"
                visible: floorView.kit.hasLight
                width: 34
                height: 34
                radius: 17
                x: floorView.kit.lightX * floor.cm - width / 2
                y: floor.height - floorView.kit.lightY * floor.cm - height / 2
                color: "#ffd60a"
                border.color: activeFocus ? Theme.accentColor : "#b38f00"
                border.width: activeFocus ? 3 : 2
                activeFocusOnTab: true
                Rectangle {
                    // Its glow.
                    anchors.centerIn: parent
                    width: parent.width * 2.4
                    height: width
                    radius: width / 2
                    color: "#40ffd60a"
                    z: -1
                }
                Keys.onLeftPressed: floorView.kit.MoveLight(floorView.kit.lightX - 5, floorView.kit.lightY)
                Keys.onRightPressed: floorView.kit.MoveLight(floorView.kit.lightX + 5, floorView.kit.lightY)
                Keys.onUpPressed: floorView.kit.MoveLight(floorView.kit.lightX, floorView.kit.lightY + 5)
                Keys.onDownPressed: floorView.kit.MoveLight(floorView.kit.lightX, floorView.kit.lightY - 5)
                Accessible.role: Accessible.Graphic
                Accessible.name: "Luz em x " + Math.round(floorView.kit.lightX) + " cm, y " + Math.round(floorView.kit.lightY) + " cm"
                Accessible.description: "Arraste, ou use as setas, para mover a luz"
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    cursorShape: Qt.OpenHandCursor
                    preventStealing: true
                    onPressed: light.forceActiveFocus()
                    onPositionChanged: (mouse) => floor.moveLight(mapToItem(floor, mouse.x, mouse.y))
                }
            }
            function moveLight(p: point) {
                floorView.kit.MoveLight(p.x / cm, (height - p.y) / cm)
            }

            // The car, its nose along its heading, its sensors on it.
            Item {
                id: car
                objectName: "KitCar"
                width: floorView.kit.carWidth * floor.cm
                height: floorView.kit.carLength * floor.cm
                x: floorView.kit.carX * floor.cm - width / 2
                y: floor.height - floorView.kit.carY * floor.cm - height / 2
                rotation: 90 - floorView.kit.heading
                // A sensor's place on the car: cm forward of the centre and
                // to its left.
                function at(forward: real, left: real): point {
                    return Qt.point(width / 2 - left * floor.cm, height / 2 - forward * floor.cm)
                }
                // The distance sensor's beam up to what it sees.
                Rectangle {
                    objectName: "KitBeam"
                    visible: floorView.kit.sensorSet === 4
                    width: Math.max(2, floor.cm * 3)
                    height: (floorView.kit.distance < 0 ? 200 : floorView.kit.distance) * floor.cm
                    x: (car.width - width) / 2
                    y: -height
                    gradient: Gradient {
                        GradientStop { position: 0; color: floorView.kit.distance < 0 ? "#001e90ff" : "#e63946" }
                        GradientStop { position: 1; color: "#661e90ff" }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 5
                    color: floorView.kit.carMoving ? Theme.accentColor : "#3d5a80"
                    border.color: Theme.inkColor
                    border.width: 2
                }
                Rectangle {
                    // The nose.
                    width: parent.width * 0.5
                    height: parent.height * 0.18
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.top: parent.top
                    anchors.topMargin: 3
                    radius: 3
                    color: "#ffd166"
                }
                // The two floor sensors: red over the black.
                component FloorSensor: Rectangle {
                    required property point place
                    required property bool black
                    width: 5
                    height: width
                    radius: width / 2
                    x: place.x - width / 2
                    y: place.y - height / 2
                    color: black ? "#e63946" : "white"
                    border.color: Theme.inkColor
                }
                FloorSensor {
                    visible: floorView.kit.sensorSet === 1
                    place: car.at(floorView.kit.irForward, floorView.kit.irLateral)
                    black: floorView.kit.lineLeft
                    width: Math.max(5, floor.cm * 2.4)
                }
                FloorSensor {
                    visible: floorView.kit.sensorSet === 1
                    place: car.at(floorView.kit.irForward, -floorView.kit.irLateral)
                    black: floorView.kit.lineRight
                    width: Math.max(5, floor.cm * 2.4)
                }
                // The light sensors: yellow while they see the light.
                component LightSensor: Rectangle {
                    required property point place
                    required property bool seen
                    width: 6
                    height: width
                    radius: width / 2
                    x: place.x - width / 2
                    y: place.y - height / 2
                    color: seen ? "#ffd60a" : "#6c757d"
                    border.color: Theme.inkColor
                }
                LightSensor {
                    visible: floorView.kit.sensorSet === 2
                    place: car.at(floorView.kit.carLength / 2, 0)
                    seen: floorView.kit.lightFront >= floorView.kit.lightSeenFrom
                    width: Math.max(6, floor.cm * 3)
                }
                LightSensor {
                    visible: floorView.kit.sensorSet === 3
                    place: car.at(floorView.kit.carLength / 2, floorView.kit.ldrLateral)
                    seen: floorView.kit.lightLeft >= floorView.kit.lightSeenFrom
                    width: Math.max(6, floor.cm * 3)
                }
                LightSensor {
                    visible: floorView.kit.sensorSet === 3
                    place: car.at(floorView.kit.carLength / 2, -floorView.kit.ldrLateral)
                    seen: floorView.kit.lightRight >= floorView.kit.lightSeenFrom
                    width: Math.max(6, floor.cm * 3)
                }
            }

            // The readings, beside the car (on the side with room).
            Label {
                objectName: "KitSensors"
                visible: text !== ""
                text: floorView.kit.sensorText
                readonly property bool leftSide: car.x + car.width + 8 + implicitWidth > floor.width
                x: leftSide ? car.x - implicitWidth - 8 : car.x + car.width + 8
                y: Math.max(2, Math.min(floor.height - height - 2, car.y))
                padding: 4
                font.pixelSize: floorView.textSize - 1
                color: Theme.inkColor
                background: Rectangle { color: "#e6ffffff"; radius: 4; border.color: "#b8c4d0" }
                Accessible.name: text
            }

            // What the car met.
            Label {
                objectName: "KitCollision"
                visible: text !== ""
                text: floorView.kit.alertText
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.top: parent.top
                anchors.topMargin: 6
                padding: 6
                font.pixelSize: floorView.textSize + 3
                font.bold: true
                color: "white"
                background: Rectangle { color: "#d62828"; radius: 6 }
                Accessible.role: Accessible.AlertMessage
                Accessible.name: text
            }

            // The scale: half a metre.
            Item {
                objectName: "KitScale"
                x: 8
                y: floor.height - height - 6
                width: 50 * floor.cm
                height: scaleText.implicitHeight + 6
                Accessible.role: Accessible.StaticText
                Accessible.name: "Escala: a barra mede 50 cm"
                Rectangle {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    height: 4
                    color: Theme.inkColor
                }
                Label {
                    id: scaleText
                    anchors.left: parent.left
                    text: "50 cm"
                    font.pixelSize: floorView.textSize - 2
                    color: Theme.inkColor
                }
            }
        }
    }

    // The light's place, for the keys and the screen reader.
    RowLayout {
        Layout.fillWidth: true
        visible: floorView.kit.hasLight
        spacing: 6
        Label {
            text: "Luz"
            font.pixelSize: floorView.textSize
            font.bold: true
            color: Theme.inkColor
            Accessible.ignored: true
        }
        Slider {
            objectName: "KitLightX"
            Layout.fillWidth: true
            from: 0
            to: floorView.kit.floorWidth
            stepSize: 5
            value: floorView.kit.lightX
            // A drag, the keys and a value set through the accessibility
            // interface; the light's own moves do not come back.
            onValueChanged: if (value !== floorView.kit.lightX) floorView.kit.MoveLight(value, floorView.kit.lightY)
            Accessible.name: "Luz: posição da esquerda para a direita (cm)"
        }
        Slider {
            objectName: "KitLightY"
            Layout.fillWidth: true
            from: 0
            to: floorView.kit.floorDepth
            stepSize: 5
            value: floorView.kit.lightY
            onValueChanged: if (value !== floorView.kit.lightY) floorView.kit.MoveLight(floorView.kit.lightX, value)
            Accessible.name: "Luz: posição de baixo para cima (cm)"
        }
    }
}
