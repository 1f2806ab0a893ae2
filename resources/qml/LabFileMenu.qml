import QtQuick
import QtQuick.Controls
import Zentrik

// The menu of the lab file entry the form class has open (menuRow):
// "Exportar...", "Duplicar", "Renomear". It opens under that entry and
// tells the form class when it closes; Exportar asks the page for the file.
Menu {
    id: labFileMenu
    objectName: "LabFileMenu"
    required property TLabFileActions actions
    // The list whose entry the menu opens under.
    required property ListView list
    signal exportAsked(row: int)

    onClosed: actions.closeMenu()

    Connections {
        target: labFileMenu.actions
        function onMenuRowChanged() {
            const entry = labFileMenu.list.itemAtIndex(labFileMenu.actions.menuRow)
            if (labFileMenu.actions.menuRow < 0)
                labFileMenu.close()
            else if (entry)
                labFileMenu.popup(entry, entry.width - labFileMenu.width, entry.height)
            else
                labFileMenu.popup()
        }
    }

    MenuItem {
        objectName: "LabFileMenuExport"
        text: qsTr("Exportar...")
        onTriggered: labFileMenu.exportAsked(labFileMenu.actions.menuRow)
        Accessible.name: text
        Accessible.onPressAction: { const row = labFileMenu.actions.menuRow; labFileMenu.close(); labFileMenu.exportAsked(row) }
    }
    MenuItem {
        objectName: "LabFileMenuDuplicate"
        text: qsTr("Duplicar")
        onTriggered: labFileMenu.actions.duplicate(labFileMenu.actions.menuRow)
        Accessible.name: text
        Accessible.onPressAction: { const row = labFileMenu.actions.menuRow; labFileMenu.close(); labFileMenu.actions.duplicate(row) }
    }
    MenuItem {
        objectName: "LabFileMenuRename"
        text: qsTr("Renomear")
        onTriggered: labFileMenu.actions.rename(labFileMenu.actions.menuRow)
        Accessible.name: text
        Accessible.onPressAction: { const row = labFileMenu.actions.menuRow; labFileMenu.close(); labFileMenu.actions.rename(row) }
    }
}
