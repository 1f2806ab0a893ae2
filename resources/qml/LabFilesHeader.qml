import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zentrik

// The lab files page's header: its title and "Importar", which asks for
// .zlab files to add to the labs.
RowLayout {
    id: header
    signal importAsked()

    spacing: 8
    Label {
        Layout.fillWidth: true
        text: qsTr("Arquivos")
        font.pixelSize: 17
        font.bold: true
        color: Theme.inkColor
    }
    Button {
        id: btLabFileImport
        objectName: "BtLabFileImport"
        text: qsTr("Importar...")
        font.pixelSize: 15
        onClicked: header.importAsked()
        Keys.onReturnPressed: header.importAsked()
        Keys.onEnterPressed: header.importAsked()
        Accessible.name: qsTr("Importar arquivos de laboratório")
        Accessible.onPressAction: if (btLabFileImport.enabled) header.importAsked()
    }
}
