import QtQuick
import QtQuick.Dialogs
import Zentrik

// The lab files page's file choices: where an entry is exported to, and
// which .zlab files are imported. Each dialog only hands the chosen path to
// the form class.
Item {
    id: labFileDialogs
    required property TFMain form
    // The entry being exported.
    property int exportRow: -1

    function openExport(row: int) {
        labFileDialogs.exportRow = row
        exportDialog.selectedFile = labFileDialogs.form.labFileActions.exportSuggestion(row)
        exportDialog.open()
    }
    function openImport() {
        importDialog.open()
    }

    FileDialog {
        id: exportDialog
        objectName: "LabFileExportDialog"
        title: qsTr("Exportar arquivo de laboratório")
        fileMode: FileDialog.SaveFile
        defaultSuffix: "zlab"
        nameFilters: [qsTr("Laboratório Zentrik (*.zlab)")]
        onAccepted: labFileDialogs.form.labFileActions.exportTo(labFileDialogs.exportRow, selectedFile)
    }
    FileDialog {
        id: importDialog
        objectName: "LabFileImportDialog"
        title: qsTr("Importar arquivos de laboratório")
        fileMode: FileDialog.OpenFiles
        nameFilters: [qsTr("Laboratório Zentrik (*.zlab)")]
        onAccepted: labFileDialogs.form.labFileActions.importFrom(selectedFiles)
    }
}
