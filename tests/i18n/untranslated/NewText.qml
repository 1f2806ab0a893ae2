import QtQuick

// A text added to a form description and not translated: the completeness
// check must name it.
Item {
    property string caption: qsTr("Texto novo sem tradução")
}
