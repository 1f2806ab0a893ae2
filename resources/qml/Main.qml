import QtQuick
import QtQuick.Controls
import Zentrik

// The main window's form description: layout, style and bindings to the
// form class (TFMain, handed over as the required property "form"). Every
// gesture is forwarded to the form class in one line. The pages and panels
// that are not on screen at start are files of their own, made the first
// time they show (LazyLoader).
ApplicationWindow {
    id: fMain
    objectName: "FMain"
    width: 358
    height: 600
    minimumWidth: 358
    maximumWidth: 358
    minimumHeight: 600
    maximumHeight: 600
    visible: true
    title: "Zentrik"

    required property TFMain form
    // Where the window is; everything below shows from it.
    readonly property TNavigation navigation: form.navigation
    // A car page: the pad and the side strip in place of the header and
    // the status bar.
    readonly property bool carPage: navigation.carActivity && navigation.page === TNavigation.Switches
    // The status bar shows on the menu and the lab files list; the other
    // pages keep the link in view in the header or the side strip.
    readonly property bool statusBarShown: navigation.page === TNavigation.Menu
                                           || navigation.page === TNavigation.LabFiles
    readonly property string webAddress: "www.zentrik.com.br"
    // The drive pad's share of the window on the car pages, and while a
    // drive is recorded in the programmed-car lab (the list stays in view).
    readonly property real padShare: 0.6
    readonly property real padShareRecording: 0.42

    // Anchors rather than Qt Quick Layouts, whose module would cost the
    // start-up a plugin: each part of the column below the one above it (a
    // hidden part has no height), the pages filling the rest, the car pages'
    // side strip at the right. Anchors place at once, so the menu knows its
    // height when its rows are made.
    Item {
        id: layoutRoot
        anchors.fill: parent

        Item {
            id: layoutMain
            objectName: "LayoutMain"
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: sideStrip.visible ? sideStrip.left : parent.right

            // ---- Header.
            Rectangle {
                id: panelHorizontal
                objectName: "PanelHorizontal"
                visible: !fMain.carPage
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                height: visible ? 73 : 0
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#26374b" }
                    GradientStop { position: 1.0; color: Theme.inkColor }
                }

                // The way back on the lab pages and the motor lab.
                LazyLoader {
                    form: fMain.form
                    page: "HeaderBackButton.qml"
                    visible: fMain.navigation.page !== TNavigation.Menu
                    wanted: visible
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                }
                Image {
                    anchors.right: labelHorizontal.left
                    anchors.rightMargin: 8
                    anchors.verticalCenter: labelHorizontal.verticalCenter
                    width: 28
                    height: 28
                    // Drawn at its shown size (Qt applies the screen's pixel
                    // ratio to an SVG's source size).
                    sourceSize.width: 28
                    sourceSize.height: 28
                    source: "qrc:/images/zentrik.svg"
                }
                Label {
                    id: labelHorizontal
                    objectName: "LabelHorizontal"
                    anchors.centerIn: parent
                    anchors.verticalCenterOffset: -8
                    text: fMain.webAddress
                    color: "white"
                    font.pixelSize: 17
                    font.bold: true
                }
                ToolButton {
                    id: btReload
                    objectName: "BtReload"
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.verticalCenterOffset: -8
                    icon.source: "qrc:/images/refresh.svg"
                    icon.color: "white"
                    icon.width: 24
                    icon.height: 24
                    onClicked: fMain.form.BtReloadClick()
                    Accessible.name: qsTr("Firmware")
                    Accessible.onPressAction: fMain.form.BtReloadClick()
                }
                // The link, on the pages that hide the status bar.
                LazyLoader {
                    form: fMain.form
                    page: "HeaderLinkIndicator.qml"
                    visible: !fMain.statusBarShown
                    wanted: visible
                    anchors.left: parent.left
                    anchors.leftMargin: 10
                    anchors.verticalCenter: lbVersionInfo.verticalCenter
                }
                Label {
                    id: lbVersionInfo
                    objectName: "LbVersionInfo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 5
                    color: "dodgerblue"
                    font.pixelSize: 12
                    text: qsTr("Versão: %1").arg(fMain.form.appVersion)
                }
            }

            // ---- Status bar.
            ToolBar {
                id: toolBarCmd
                objectName: "ToolBarCmd"
                visible: fMain.statusBarShown
                anchors.top: panelHorizontal.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: visible ? 55 : 0
                background: Rectangle {
                    color: fMain.form.linkUp ? "#e3f5e1" : "#f7e4e4"
                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: "#c9d2dc"
                    }
                }
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 12
                        height: 12
                        radius: 6
                        color: fMain.form.linkUp ? "#2e9d3a" : "#d32f2f"
                    }
                    Label {
                        id: labelStatus
                        objectName: "LabelStatus"
                        text: Theme.linkText(fMain.form.linkUp)
                        font.pixelSize: 18
                        font.bold: true
                        color: Theme.inkColor
                        Accessible.name: text
                    }
                }
            }

            // ---- Drive pad.
            LazyLoader {
                id: drivePad
                form: fMain.form
                page: "DrivePad.qml"
                visible: fMain.navigation.padShown
                wanted: visible
                anchors.top: toolBarCmd.bottom
                anchors.left: parent.left
                anchors.right: parent.right
                height: !visible ? 0 : fMain.height * (fMain.form.driveRecording.recording ? fMain.padShareRecording
                                                                                           : fMain.padShare)
            }

            // ---- Arm and gripper panel, at its own height: the page below
            // keeps the rest (its switches are the way back).
            LazyLoader {
                id: armPanel
                form: fMain.form
                page: "ArmPanel.qml"
                visible: fMain.navigation.armPanelShown
                enabled: fMain.form.driving.carOn
                wanted: visible
                anchors.top: drivePad.bottom
                anchors.topMargin: visible ? 30 : 0
                anchors.left: parent.left
                anchors.right: parent.right
                height: visible ? 200 : 0
            }

            // ---- Motor speed panel, at the height of its contents.
            LazyLoader {
                id: motorSpeedPanel
                form: fMain.form
                page: "MotorSpeedPanel.qml"
                visible: fMain.navigation.motorPanelShown
                wanted: visible
                anchors.top: armPanel.bottom
                anchors.topMargin: visible ? 50 : 0
                anchors.left: parent.left
                anchors.right: parent.right
                height: visible ? implicitHeight : 0
            }

            // ---- Pages, one shown at a time (TNavigation.page).
            Item {
                id: tabMain
                objectName: "TabMain"
                anchors.top: motorSpeedPanel.bottom
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                anchors.right: parent.right

                // Menu. A Control, so its rows inherit the menu's font.
                Control {
                    id: tabMenu
                    objectName: "TabMenu"
                    visible: fMain.navigation.page === TNavigation.Menu
                    anchors.fill: parent
                    font.family: fMain.form.menuFontFamily
                    ListView {
                        id: lvMenu
                        objectName: "LVMenu"
                        anchors.fill: parent
                        clip: true
                        // One row per activity; MenuRows gives each its text and picture.
                        model: fMain.form.lvMenu
                        // The menu takes the keys whenever it shows: Up and
                        // Down move the current row, Return, Enter and Space
                        // open it. No row is current until a key moves.
                        focus: true
                        currentIndex: -1
                        onVisibleChanged: if (visible) forceActiveFocus()
                        Keys.onReturnPressed: if (currentIndex >= 0) fMain.form.lvMenu.itemClick(currentIndex)
                        Keys.onEnterPressed: if (currentIndex >= 0) fMain.form.lvMenu.itemClick(currentIndex)
                        Keys.onSpacePressed: if (currentIndex >= 0) fMain.form.lvMenu.itemClick(currentIndex)
                        highlightMoveDuration: 120
                        // Over the row and its press shade, so see-through.
                        highlight: Rectangle {
                            z: 2
                            color: "#301e90ff"
                            border.color: Theme.accentColor
                            border.width: 1
                            Rectangle {
                                anchors.left: parent.left
                                anchors.top: parent.top
                                anchors.bottom: parent.bottom
                                width: 4
                                color: Theme.accentColor
                            }
                        }
                        ScrollBar.vertical: ScrollBar {
                            objectName: "LVMenuScrollBar"
                            policy: ScrollBar.AlwaysOn
                        }
                        delegate: ItemDelegate {
                            id: menuItem
                            required property int index
                            required property TListViewModel list
                            readonly property int pictureSize: 70
                            objectName: "LVMenuItem" + index
                            text: MenuRows.text(index)
                            width: ListView.view.width
                            height: 85
                            // The list keeps the focus (its keys).
                            focusPolicy: Qt.NoFocus
                            // The same side margins in every style, in line
                            // with the row separators; the scroll bar keeps
                            // its own strip.
                            leftPadding: 12
                            rightPadding: 12 + ListView.view.ScrollBar.vertical.width
                            onClicked: list.itemClick(index)
                            Accessible.name: text
                            Accessible.onPressAction: list.itemClick(index)
                            // A plain fill that darkens under the pointer and
                            // while pressed, the same in every style (the
                            // styles' own press effects cost memory at start).
                            background: Rectangle {
                                color: menuItem.down ? Theme.rowPressedColor
                                     : menuItem.hovered ? Theme.rowHoverColor : "transparent"
                            }
                            contentItem: Row {
                                spacing: 8
                                RowPicture {
                                    anchors.verticalCenter: parent.verticalCenter
                                    size: menuItem.pictureSize
                                    source: MenuRows.picture(menuItem.index)
                                    letter: menuItem.text.charAt(0)
                                }
                                Label {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: parent.width - menuItem.pictureSize - parent.spacing
                                    horizontalAlignment: Text.AlignRight
                                    text: menuItem.text
                                    font.pixelSize: 18
                                    font.bold: true
                                    color: Theme.inkColor
                                    elide: Text.ElideLeft
                                    Accessible.ignored: true // the row carries its text
                                }
                            }
                            Rectangle {
                                anchors.bottom: parent.bottom
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.leftMargin: 12
                                anchors.rightMargin: 12
                                height: 1
                                color: Theme.lineColor
                            }
                        }
                    }
                }

                // Settings switch page.
                LazyLoader {
                    form: fMain.form
                    page: "SwitchesPage.qml"
                    visible: fMain.navigation.page === TNavigation.Switches
                    wanted: visible
                    anchors.fill: parent
                }

                // Lab files.
                LazyLoader {
                    form: fMain.form
                    page: "LabFilesPage.qml"
                    visible: fMain.navigation.page === TNavigation.LabFiles
                    wanted: visible
                    anchors.fill: parent
                }

                // Lab events.
                LazyLoader {
                    form: fMain.form
                    page: "LabEventsPage.qml"
                    visible: fMain.navigation.page === TNavigation.LabEvents
                    wanted: visible
                    anchors.fill: parent
                }
            }
        }

        // ---- Right-hand strip of the car pages.
        LazyLoader {
            id: sideStrip
            form: fMain.form
            page: "SideStrip.qml"
            visible: fMain.carPage
            wanted: visible
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            width: 67
        }
    }

    // ---- Message box and confirmation box, made with the first message or
    // question; each covers the window to centre its box.
    LazyLoader {
        anchors.fill: parent
        form: fMain.form
        page: "MessageBox.qml"
        wanted: fMain.form.messageText !== ""
    }
    LazyLoader {
        anchors.fill: parent
        form: fMain.form
        page: "ConfirmBox.qml"
        wanted: fMain.form.confirmText !== ""
    }
}
