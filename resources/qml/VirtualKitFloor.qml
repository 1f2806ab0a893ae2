import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The virtual kit's car in its arena, seen from above (a part of
// VirtualKitWindow.qml): the arena chooser, the way back to the start and
// a new start (the car dragged, moved with the keys, or where it stands),
// the pen and the trail's clearing, the zoom, the measures, the floor drawn
// to scale with what the arena holds (line, walls and boxes, the sumo ring,
// the light the teacher moves), the trail, the car with its sensors and
// their readings beside it, what it met, and the light's position as two
// sliders (the keyboard's and the screen reader's way to move it).
ColumnLayout {
    id: floorView
    required property TVirtualKit kit
    // Text sizes: a projector's view makes them larger.
    property int textSize: 13
    // The zoom (1 = the whole arena), about the car when following it,
    // about the arena's centre otherwise.
    property real zoom: 1
    property bool followCar: false
    readonly property real maxZoom: 4
    function zoomBy(factor: real) {
        zoom = Math.max(1, Math.min(maxZoom, zoom * factor))
    }

    spacing: 6

    Shortcut {
        sequences: ["Ctrl++", "Ctrl+="]
        onActivated: floorView.zoomBy(1.25)
    }
    Shortcut {
        sequence: "Ctrl+-"
        onActivated: floorView.zoomBy(0.8)
    }
    Shortcut {
        sequence: "Ctrl+0"
        onActivated: floorView.zoom = 1
    }

    // A button that acts the same by mouse, keys and the accessibility
    // interface.
    component ToolButtonText: Button {
        id: toolButton
        signal act()
        onClicked: toolButton.act()
        Accessible.onPressAction: toolButton.act()
    }

    Flow {
        Layout.fillWidth: true
        spacing: 6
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
            Accessible.name: qsTr("Arena")
        }
        ToolButtonText {
            objectName: "KitReset"
            font.pixelSize: floorView.textSize
            text: qsTr("Voltar ao início")
            onAct: floorView.kit.ResetPose()
            Accessible.name: text
            Accessible.description: qsTr("O carro volta à posição de partida e o rastro é apagado")
        }
        ToolButtonText {
            objectName: "KitSetStart"
            font.pixelSize: floorView.textSize
            text: qsTr("Início aqui")
            onAct: floorView.kit.SetStartHere()
            Accessible.name: qsTr("Definir início aqui")
            Accessible.description: qsTr("A posição do carro agora passa a ser a de partida (também se pode arrastar o carro)")
        }
        // The pen: down, the car draws its trail.
        ToolButtonText {
            id: penButton
            objectName: "KitPen"
            font.pixelSize: floorView.textSize
            text: floorView.kit.penDown ? qsTr("✎ Caneta abaixada") : qsTr("✎ Caneta levantada")
            checkable: true
            checked: floorView.kit.penDown
            onAct: floorView.kit.penDown = !floorView.kit.penDown
            // A click toggles checked itself: the kit's state rules.
            onToggled: penButton.checked = Qt.binding(() => floorView.kit.penDown)
            Accessible.name: qsTr("Caneta")
            Accessible.description: penButton.checked ? qsTr("Abaixada: o carro desenha o rastro") : qsTr("Levantada: o carro anda sem desenhar")
            Accessible.onToggleAction: penButton.act()
        }
        ToolButtonText {
            objectName: "KitClearTrail"
            font.pixelSize: floorView.textSize
            text: qsTr("Apagar rastro")
            onAct: floorView.kit.ClearTrail()
            Accessible.name: text
        }
        ToolButtonText {
            objectName: "KitZoomOut"
            font.pixelSize: floorView.textSize
            text: "−"
            enabled: floorView.zoom > 1
            onAct: floorView.zoomBy(0.8)
            Accessible.name: qsTr("Afastar")
            Accessible.description: qsTr("Ctrl e menos")
        }
        ToolButtonText {
            objectName: "KitZoomIn"
            font.pixelSize: floorView.textSize
            text: "+"
            enabled: floorView.zoom < floorView.maxZoom
            onAct: floorView.zoomBy(1.25)
            Accessible.name: qsTr("Aproximar")
            Accessible.description: qsTr("Ctrl e mais")
        }
        ToolButtonText {
            objectName: "KitZoomFit"
            font.pixelSize: floorView.textSize
            text: qsTr("Arena inteira")
            enabled: floorView.zoom > 1
            onAct: floorView.zoom = 1
            Accessible.name: text
            Accessible.description: qsTr("Ctrl e zero")
        }
        ToolButtonText {
            id: followButton
            objectName: "KitFollowCar"
            font.pixelSize: floorView.textSize
            text: qsTr("Seguir o carro")
            checkable: true
            checked: floorView.followCar
            onAct: floorView.followCar = !floorView.followCar
            onToggled: followButton.checked = Qt.binding(() => floorView.followCar)
            Accessible.name: text
            Accessible.description: qsTr("Com zoom, o carro fica no meio da vista")
            Accessible.onToggleAction: followButton.act()
        }
    }

    Label {
        objectName: "KitMeasure"
        Layout.fillWidth: true
        text: floorView.kit.measureText
        font.pixelSize: floorView.textSize
        color: Theme.inkColor
        elide: Text.ElideRight
        Accessible.name: text
    }

    Item {
        id: viewport
        objectName: "KitViewport"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: floorView.zoom > 1

        Rectangle {
            id: floor
            objectName: "KitFloor"
            // Pixels per centimetre with the whole arena in view; the zoom
            // scales the floor as one.
            readonly property real cm: Math.min(viewport.width / floorView.kit.floorWidth,
                                                viewport.height / floorView.kit.floorDepth)
            width: floorView.kit.floorWidth * cm
            height: floorView.kit.floorDepth * cm
            transformOrigin: Item.TopLeft
            scale: floorView.zoom
            // The point of the floor kept in the middle of the view (its own
            // pixels), and the floor placed so it still fills the view.
            readonly property point viewPoint: floorView.followCar && floorView.zoom > 1
                                           ? Qt.point(floorView.kit.carX * cm, height - floorView.kit.carY * cm)
                                           : Qt.point(width / 2, height / 2)
            function place(view: real, size: real, at: real): real {
                const scaled = size * floorView.zoom
                if (scaled <= view)
                    return (view - scaled) / 2
                return Math.max(view - scaled, Math.min(0, view / 2 - at * floorView.zoom))
            }
            x: place(viewport.width, width, viewPoint.x)
            y: place(viewport.height, height, viewPoint.y)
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

            // The trail (the whole run), painted once into a picture as the
            // car draws it, at the resolution the floor is shown at.
            VirtualKitTrail {
                objectName: "KitTrail"
                anchors.fill: parent
                kit: floorView.kit
                pixelsPerCm: floor.cm
                zoom: floorView.zoom
                color: "#8fc3f5"
                lineWidth: 2 / floor.cm + 0.8
            }

            // The light: a lamp on the floor, dragged with the mouse or moved
            // with the arrow keys (5 cm a press) once it has the focus.
            Rectangle {
                id: light
                objectName: "KitLight"
                visible: floorView.kit.hasLight
                z: 1 // above the car: the smaller one to grab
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
                Accessible.name: qsTr("Luz em x %1 cm, y %2 cm").arg(Math.round(floorView.kit.lightX)).arg(Math.round(floorView.kit.lightY))
                Accessible.description: qsTr("Arraste, ou use as setas, para mover a luz")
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

            // The car, its nose along its heading, its sensors on it. Dragged
            // with the mouse, or moved with the arrows (5 cm) and turned
            // with Page Up and Page Down (15°) once it has the focus, it
            // starts from there.
            Item {
                id: car
                objectName: "KitCar"
                width: floorView.kit.carWidth * floor.cm
                height: floorView.kit.carLength * floor.cm
                x: floorView.kit.carX * floor.cm - width / 2
                y: floor.height - floorView.kit.carY * floor.cm - height / 2
                rotation: 90 - floorView.kit.heading
                activeFocusOnTab: true
                function startAt(dx: real, dy: real, turn: real) {
                    floorView.kit.SetStart(floorView.kit.carX + dx, floorView.kit.carY + dy, floorView.kit.heading + turn)
                }
                Keys.onLeftPressed: car.startAt(-5, 0, 0)
                Keys.onRightPressed: car.startAt(5, 0, 0)
                Keys.onUpPressed: car.startAt(0, 5, 0)
                Keys.onDownPressed: car.startAt(0, -5, 0)
                Keys.onPressed: (event) => {
                    if (event.key === Qt.Key_PageUp || event.key === Qt.Key_PageDown) {
                        car.startAt(0, 0, event.key === Qt.Key_PageUp ? 15 : -15)
                        event.accepted = true
                    }
                }
                Accessible.role: Accessible.Graphic
                Accessible.name: qsTr("Carro em x %1 cm, y %2 cm").arg(Math.round(floorView.kit.carX)).arg(Math.round(floorView.kit.carY))
                Accessible.description: qsTr("Arraste o carro, ou use as setas e Page Up/Page Down, para mudar a posição de partida")
                MouseArea {
                    id: carGrip
                    anchors.fill: parent
                    cursorShape: Qt.OpenHandCursor
                    preventStealing: true
                    // Where the car's centre lies from the mouse (floor pixels).
                    property point grip
                    onPressed: (mouse) => {
                        car.forceActiveFocus()
                        const p = carGrip.mapToItem(floor, mouse.x, mouse.y)
                        carGrip.grip = Qt.point(car.x + car.width / 2 - p.x, car.y + car.height / 2 - p.y)
                    }
                    onPositionChanged: (mouse) => {
                        const p = carGrip.mapToItem(floor, mouse.x, mouse.y)
                        floorView.kit.SetStart((p.x + carGrip.grip.x) / floor.cm,
                                               (floor.height - p.y - carGrip.grip.y) / floor.cm, floorView.kit.heading)
                    }
                }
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
                    border.color: car.activeFocus ? Theme.accentColor : Theme.inkColor
                    border.width: car.activeFocus ? 3 : 2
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

        }

        // What the car met.
        Label {
            objectName: "KitCollision"
            visible: text !== ""
            text: floorView.kit.alertText
            anchors.horizontalCenter: parent.horizontalCenter
            y: Math.max(floor.y, 0) + 6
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
            x: Math.max(floor.x, 0) + 8
            y: Math.min(floor.y + floor.height * floorView.zoom, viewport.height) - height - 6
            width: 50 * floor.cm * floorView.zoom
            height: scaleText.implicitHeight + 6
            Accessible.role: Accessible.StaticText
            Accessible.name: qsTr("Escala: a barra mede 50 cm")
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

    // The light's place, for the keys and the screen reader.
    RowLayout {
        Layout.fillWidth: true
        visible: floorView.kit.hasLight
        spacing: 6
        Label {
            text: qsTr("Luz")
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
            Accessible.name: qsTr("Luz: posição da esquerda para a direita (cm)")
        }
        Slider {
            objectName: "KitLightY"
            Layout.fillWidth: true
            from: 0
            to: floorView.kit.floorDepth
            stepSize: 5
            value: floorView.kit.lightY
            onValueChanged: if (value !== floorView.kit.lightY) floorView.kit.MoveLight(floorView.kit.lightX, value)
            Accessible.name: qsTr("Luz: posição de baixo para cima (cm)")
        }
    }
}
