import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The first page of the buzzer, LED and programmed-car labs: naming a new
// file above, the open lab's files below (open one with a click, delete one
// with its bin, export, duplicate or rename it from its menu), the button
// that starts a new one, and import in the header.
Item {
    id: labFilesPage
    objectName: "TabLabFiles"
    required property TFMain form
    readonly property TLabFileEditor editor: form.labFileEditor
    // A name is being typed: the list, import and "Adicionar" wait.
    readonly property bool naming: form.navigation.fileEditorOpen

    LabFileDialogs {
        id: labFileDialogs
        form: labFilesPage.form
    }
    LabFileMenu {
        actions: labFilesPage.form.labFileActions
        list: lvLabFiles
        onExportAsked: (row) => labFileDialogs.openExport(row)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 10

        // ---- New file: its name and "Salvar".
        Rectangle {
            id: layoutLabFile
            objectName: "LayoutLabFile"
            visible: labFilesPage.naming
            Layout.fillWidth: true
            implicitHeight: fileEditor.implicitHeight + 20
            radius: 8
            color: "#f3f6fa"
            border.color: Theme.lineColor
            // The name box takes the keys as the editor opens.
            onVisibleChanged: if (visible) edLabFileName.forceActiveFocus()

            ColumnLayout {
                id: fileEditor
                anchors.fill: parent
                anchors.margins: 10
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("ARQUIVOS")
                    font.pixelSize: 18
                    font.bold: true
                    color: Theme.inkColor
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    TextField {
                        id: edLabFileName
                        objectName: "EdLabFileName"
                        Layout.fillWidth: true
                        text: labFilesPage.editor.name
                        placeholderText: qsTr("Nome do arquivo")
                        font.pixelSize: 16
                        // Typing, pasting and input methods alike; a name
                        // the form set does not go back.
                        onTextChanged: if (text !== labFilesPage.editor.name) labFilesPage.editor.name = text
                        // Return leaves the box for "Salvar"; only the
                        // button saves.
                        Keys.onReturnPressed: btLabFileSave.forceActiveFocus()
                        Keys.onEnterPressed: btLabFileSave.forceActiveFocus()
                        Accessible.name: placeholderText
                    }
                    Button {
                        id: btLabFileSave
                        objectName: "BtLabFileSave"
                        text: qsTr("Salvar")
                        enabled: labFilesPage.naming
                        font.pixelSize: 16
                        font.bold: true
                        onClicked: labFilesPage.form.BtLabFileSaveClick()
                        Keys.onReturnPressed: labFilesPage.form.BtLabFileSaveClick()
                        Keys.onEnterPressed: labFilesPage.form.BtLabFileSaveClick()
                        Accessible.name: text
                        Accessible.onPressAction: if (enabled) labFilesPage.form.BtLabFileSaveClick()
                    }
                }
            }
        }

        LabFilesHeader {
            Layout.fillWidth: true
            enabled: !labFilesPage.naming
            onImportAsked: labFileDialogs.openImport()
        }

        // ---- The lab's files and "Adicionar".
        ColumnLayout {
            id: layoutLabFilesNav
            objectName: "LayoutLabFilesNav"
            enabled: !labFilesPage.naming
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 10

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true
                ListView {
                    id: lvLabFiles
                    objectName: "LVLabFiles"
                    anchors.fill: parent
                    visible: labFilesPage.form.lvLabFiles.visible
                    enabled: labFilesPage.form.lvLabFiles.enabled
                    opacity: enabled ? 1.0 : 0.5
                    clip: true
                    model: labFilesPage.form.lvLabFiles
                    ScrollBar.vertical: ScrollBar {
                        objectName: "LVLabFilesScrollBar"
                        policy: lvLabFiles.contentHeight > lvLabFiles.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    }
                    delegate: ItemDelegate {
                        id: fileItem
                        required property int index
                        required property var model
                        required property TListViewModel list
                        objectName: "LVLabFilesItem" + index
                        width: ListView.view.width
                        height: 64
                        text: model.text
                        leftPadding: 6
                        rightPadding: 4 + (ListView.view.ScrollBar.vertical.policy === ScrollBar.AlwaysOn ? ListView.view.ScrollBar.vertical.width : 0)
                        onClicked: list.itemClick(index)
                        property bool nameCut: false // the name does not fit its two lines
                        ToolTip.visible: hovered && nameCut
                        ToolTip.text: text
                        ToolTip.delay: 500
                        Accessible.name: text
                        Accessible.onPressAction: if (enabled) list.itemClick(index)
                        contentItem: RowLayout {
                            spacing: 10
                            RowPicture {
                                size: 48
                                source: fileItem.model.image
                            }
                            Label {
                                objectName: "LVLabFilesName" + fileItem.index
                                Layout.fillWidth: true
                                text: fileItem.text
                                font.pixelSize: 17
                                font.bold: true
                                color: Theme.inkColor
                                // A long name wraps onto a second line; one
                                // longer still is cut there and shown whole
                                // in a tip while the pointer rests on it.
                                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                                maximumLineCount: 2
                                elide: Text.ElideRight
                                onTruncatedChanged: fileItem.nameCut = truncated
                                Accessible.ignored: true // the entry carries its name
                            }
                            LabFileMenuButton {
                                objectName: "LVLabFilesActions" + fileItem.index
                                Accessible.description: fileItem.text
                                onTriggered: fileItem.list.itemButton(fileItem.index)
                            }
                            LabDeleteButton {
                                objectName: "LVLabFilesDelete" + fileItem.index
                                Accessible.description: fileItem.text
                                onTriggered: fileItem.list.itemDelete(fileItem.index)
                            }
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            anchors.left: parent.left
                            anchors.right: parent.right
                            height: 1
                            color: Theme.lineColor
                        }
                    }
                }
                Label {
                    objectName: "LVLabFilesEmpty"
                    anchors.centerIn: parent
                    visible: labFilesPage.form.lvLabFiles.count === 0
                    text: qsTr("Nenhum arquivo")
                    color: "#7a8694"
                    font.pixelSize: 16
                }
            }

            AddButton {
                objectName: "BtAddLabFile"
                text: qsTr("Adicionar")
                enabled: !labFilesPage.naming
                onActivated: labFilesPage.form.BtAddLabFileClick()
                purpose: qsTr("Adicionar arquivo")
                fillColor: Theme.accentColor
                Layout.fillWidth: true
            }
        }
    }
}
