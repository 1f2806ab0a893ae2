import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The events page of a lab file: the settings of the selected event (the
// open lab's panel only), the run buttons, the file's events in order, each
// with its own "Play" and bin, and the button that adds one.
Item {
    id: labEventsPage
    objectName: "TabLabEvents"
    required property TFMain form
    readonly property TLabEventEditor editor: form.labEventEditor

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 6

        // ---- Settings of the selected event.
        LabPanel {
            objectName: "LytEvtBuzSettings"
            visible: labEventsPage.editor.settingsShown && labEventsPage.editor.lab === TLabEventEditor.Buzzer
            title: qsTr("Laboratório de Beep's")
            LabSpinRow {
                caption: qsTr("Tempo"); purpose: qsTr("Tempo do beep")
                spinName: "SBBuzTime"; valueName: "LbBuzTimeVal"
                from: labEventsPage.editor.buzTimeMin; to: labEventsPage.editor.buzTimeMax; stepSize: labEventsPage.editor.buzTimeStep
                value: labEventsPage.editor.buzTime; valueText: labEventsPage.editor.buzTime + "ms"
                onEdited: v => labEventsPage.editor.buzTime = v
            }
            LabComboRow {
                caption: qsTr("Som"); purpose: qsTr("Som do beep")
                comboName: "CBBuzFreq"; valueName: "LbBuzFreqVal"
                items: labEventsPage.editor.buzNoteNames; currentIndex: labEventsPage.editor.buzNote
                valueText: labEventsPage.editor.buzNoteHz + "Hz"
                onChosen: i => labEventsPage.editor.ChooseBuzNote(i)
                onListOpenChanged: labEventsPage.editor.listOpen = listOpen
            }
        }
        LabPanel {
            objectName: "LytEvtLedSettings"
            visible: labEventsPage.editor.settingsShown && labEventsPage.editor.lab === TLabEventEditor.Led
            // The kit plays the LED's settings meanwhile.
            locked: labEventsPage.form.labPlayback.kitPlaying
            title: qsTr("Laboratório de LEDS")
            LabComboRow {
                caption: qsTr("LED"); purpose: qsTr("Cor do LED")
                comboName: "CBLedColor"
                items: labEventsPage.editor.ledColorNames; currentIndex: labEventsPage.editor.ledColor
                onChosen: i => labEventsPage.editor.ChooseLedColor(i)
                onListOpenChanged: labEventsPage.editor.listOpen = listOpen
            }
            LabSpinRow {
                caption: qsTr("Tempo"); purpose: qsTr("Tempo do LED")
                spinName: "SBLedTime"; valueName: "LbLedTimeVal"
                from: labEventsPage.editor.ledTimeMin; to: labEventsPage.editor.ledTimeMax; stepSize: labEventsPage.editor.ledTimeStep
                value: labEventsPage.editor.ledTime; valueText: labEventsPage.editor.ledTime + "ms"
                onEdited: v => labEventsPage.editor.ledTime = v
            }
            LabSpinRow {
                caption: qsTr("Pisca"); purpose: qsTr("Pisca do LED")
                spinName: "SBLedFreq"; valueName: "LbLedFreqVal"
                from: labEventsPage.editor.ledFreqMin; to: labEventsPage.editor.ledFreqMax
                value: labEventsPage.editor.ledFreq; valueText: labEventsPage.editor.LedFreqText(labEventsPage.editor.ledFreq)
                onEdited: v => labEventsPage.editor.ledFreq = v
            }
        }
        LabPanel {
            objectName: "LytEvtProGCarSettings"
            // A drive being recorded takes the settings' room for the pad.
            visible: labEventsPage.editor.settingsShown && labEventsPage.editor.lab === TLabEventEditor.ProgCar
                     && !labEventsPage.form.labPlayback.recording
            locked: labEventsPage.form.labPlayback.editLocked
            LabComboRow {
                caption: qsTr("Movimento"); purpose: qsTr("Movimento do carro")
                comboName: "ComboBoxPgCarMovimento"
                items: labEventsPage.editor.moveNames; currentIndex: labEventsPage.editor.move
                onChosen: i => labEventsPage.editor.ChooseMove(i)
                onListOpenChanged: labEventsPage.editor.listOpen = listOpen
            }
            LabSpinRow {
                caption: qsTr("Tempo"); purpose: qsTr("Tempo do movimento")
                hint: qsTr("Unidades de %1 s; à direita, quanto o carro anda").arg(labEventsPage.form.progCarUnitText)
                spinName: "SpinBoxPgCarTempo"; valueName: "LabelPgCarTempo"
                from: labEventsPage.editor.moveTimeMin; to: labEventsPage.editor.moveTimeMax
                value: labEventsPage.editor.moveTime
                // How long the car moves, to the hundredth.
                valueText: Number(labEventsPage.editor.moveSeconds).toLocaleString(Qt.locale(), "f", 2) + "s"
                onEdited: v => labEventsPage.editor.moveTime = v
                onExited: labEventsPage.editor.LeaveMoveTime()
            }
            Label {
                objectName: "LabelPgCarTempoUnit"
                Layout.fillWidth: true
                Layout.leftMargin: 94
                text: qsTr("1 unidade = %1 s. O carro anda o tempo à direita.").arg(labEventsPage.form.progCarUnitText)
                wrapMode: Text.WordWrap
                font.pixelSize: 12
                color: "#4a5766"
                Accessible.ignored: true // the spin box's description says it
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                CaptionSlider {
                    from: labEventsPage.editor.curveMin; to: labEventsPage.editor.curveMax; stepSize: 1
                    value: labEventsPage.editor.curve
                    sliderName: "TrackBarLabProgCarCurve"
                    onMoved: v => labEventsPage.editor.MoveCurve(v)
                    onPressedChanged: labEventsPage.editor.SetCurvePressed(pressed)
                    caption: qsTr("Curva"); captionName: "LabelLabProgCarCurve"
                    captionColor: Theme.inkColor; showValue: true; markValue: labEventsPage.editor.curveStraight
                    Layout.fillWidth: true; Layout.preferredWidth: 1
                }
                CaptionSlider {
                    from: labEventsPage.editor.speedMin; to: labEventsPage.editor.speedMax; stepSize: 1
                    value: labEventsPage.editor.speed
                    sliderName: "TrackBarLabProgCarVel"
                    onMoved: v => labEventsPage.editor.MoveSpeed(v)
                    onPressedChanged: labEventsPage.editor.SetSpeedPressed(pressed)
                    caption: qsTr("Velocidade"); captionName: "LabelLabProgCarVel"
                    captionColor: Theme.inkColor; showValue: true
                    Layout.fillWidth: true; Layout.preferredWidth: 1
                }
            }
        }

        // ---- A drive being recorded (programmed-car lab).
        LabRecordingStrip {
            recording: labEventsPage.form.driveRecording
            Layout.fillWidth: true
        }

        // ---- Run buttons, in equal columns.
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            // PLAY starts a run and, while the kit plays it, stops it; a
            // programmed run shows busy (it cannot be stopped).
            LabButton {
                objectName: "RctLabPlayOnce"
                text: labEventsPage.form.labPlayback.kitPlaying ? qsTr("STOP") : qsTr("PLAY")
                active: labEventsPage.form.labPlayback.state !== TLabPlayback.Idle
                enabled: labEventsPage.form.labPlayback.playAvailable
                onClicked: labEventsPage.form.RctLabPlayOnceClick()
                Layout.fillWidth: true; Layout.preferredWidth: 1
            }
            LabButton {
                objectName: "RctLabPlayLoop"
                text: labEventsPage.form.labPlayback.loop ? qsTr("LOOP ON") : qsTr("LOOP OFF")
                active: labEventsPage.form.labPlayback.loop
                enabled: labEventsPage.form.labPlayback.loopAvailable
                onClicked: labEventsPage.form.RctLabPlayLoopClick()
                Layout.fillWidth: true; Layout.preferredWidth: 1
            }
            LabButton {
                objectName: "RctLabOut"
                text: qsTr("Sair")
                enabled: labEventsPage.form.labPlayback.exitAvailable
                onClicked: labEventsPage.form.RctLabOutClick()
                Layout.fillWidth: true; Layout.preferredWidth: 1
            }
        }

        // ---- The file's events.
        ListView {
            id: lvEvents
            objectName: "LVEvents"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: labEventsPage.form.lvEvents.visible
            enabled: labEventsPage.form.lvEvents.enabled
            opacity: enabled ? 1.0 : 0.6
            clip: true
            model: labEventsPage.form.lvEvents
            ScrollBar.vertical: ScrollBar {
                objectName: "LVEventsScrollBar"
                policy: lvEvents.contentHeight > lvEvents.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
            }
            // The selected event stays in view (a new one added at the end of
            // a long file, the next one after a delete); rows added or removed
            // leave the rest where they were.
            // The settings panel appearing with the selection shrinks the
            // list: the selected event is brought back into view then too.
            readonly property int selectedRow: labEventsPage.form.lvEvents.selected
            readonly property int playingRow: labEventsPage.form.lvEvents.playing
            onSelectedRowChanged: lvEvents.showRow(lvEvents.selectedRow)
            onPlayingRowChanged: lvEvents.showRow(lvEvents.playingRow)
            onHeightChanged: lvEvents.showRow(lvEvents.selectedRow)
            function showRow(row) {
                if (row >= 0)
                    lvEvents.positionViewAtIndex(row, ListView.Contain)
            }
            delegate: ItemDelegate {
                id: eventItem
                required property int index
                required property var model
                required property TListViewModel list
                readonly property bool selected: index === list.selected
                readonly property bool playing: index === list.playing
                objectName: "LVEventsItem" + index
                width: ListView.view.width
                height: 58
                leftPadding: 12
                rightPadding: 2 + (ListView.view.ScrollBar.vertical.policy === ScrollBar.AlwaysOn
                                   ? ListView.view.ScrollBar.vertical.width : 0)
                topPadding: 2
                bottomPadding: 2
                onClicked: list.itemClick(index)
                Accessible.name: model.text + " " + model.detail + (playing ? qsTr(" (tocando)") : "")
                Accessible.onPressAction: if (enabled) list.itemClick(index)
                background: Rectangle {
                    color: eventItem.playing ? "#fff1c2" : (eventItem.selected ? "#dcebfd" : (eventItem.down ? "#eef3f8" : "white"))
                    Rectangle {
                        // The event being played: a bar on the right.
                        objectName: "LVEventsPlaying" + eventItem.index
                        visible: eventItem.playing
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: 4
                        color: "#f0a500"
                    }
                    Rectangle {
                        // The selected row's accent bar.
                        visible: eventItem.selected
                        anchors.left: parent.left
                        anchors.top: parent.top
                        anchors.bottom: parent.bottom
                        width: 4
                        color: Theme.accentColor
                    }
                    Rectangle {
                        anchors.bottom: parent.bottom
                        anchors.left: parent.left
                        anchors.right: parent.right
                        height: 1
                        color: Theme.lineColor
                    }
                }
                contentItem: RowLayout {
                    spacing: 6
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label {
                            objectName: "LVEventsOrder" + eventItem.index
                            text: eventItem.model.text
                            font.pixelSize: 22
                            font.bold: true
                            color: eventItem.selected ? Theme.accentColor : Theme.inkColor
                            Accessible.ignored: true // the row carries it
                        }
                        Label {
                            objectName: "LVEventsDetail" + eventItem.index
                            Layout.fillWidth: true
                            text: eventItem.model.detail
                            font.pixelSize: 13
                            color: "#4a5766"
                            elide: Text.ElideRight
                            Accessible.ignored: true // the row carries it
                        }
                    }
                    LabPlayButton {
                        objectName: "LVEventsPlay" + eventItem.index
                        onClicked: eventItem.list.itemButton(eventItem.index)
                        Accessible.description: Theme.describe(enabled, eventItem.model.detail)
                        Accessible.onPressAction: if (enabled) eventItem.list.itemButton(eventItem.index)
                    }
                    LabDeleteButton {
                        objectName: "LVEventsDelete" + eventItem.index
                        Accessible.description: Theme.describe(enabled, eventItem.model.text + " " + eventItem.model.detail)
                        onTriggered: eventItem.list.itemDelete(eventItem.index)
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AddButton {
                objectName: "BtEvtAdd"
                text: qsTr("Adicionar")
                enabled: labEventsPage.editor.addAvailable
                onActivated: labEventsPage.form.BtEvtAddClick()
                purpose: qsTr("Adicionar evento")
                fillColor: Theme.accentColor
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
            LabRecordButton {
                objectName: "BtEvtRecord"
                visible: labEventsPage.editor.lab === TLabEventEditor.ProgCar
                enabled: labEventsPage.form.labPlayback.state !== TLabPlayback.ProgCarRun
                onClicked: labEventsPage.form.BtEvtRecordClick()
                recording: labEventsPage.form.driveRecording.recording
                Layout.fillWidth: true
                Layout.preferredWidth: 1
            }
        }
    }
}
