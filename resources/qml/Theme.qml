pragma Singleton
import QtQuick

// The colours the windows share, named once. A singleton, so list rows
// (delegates, which see nothing of the page around them) use them too.
QtObject {
    readonly property color inkColor: "#1e2a38"    // header strips, titles, text
    readonly property color accentColor: "#1e90ff" // the kit's blue
    readonly property color lineColor: "#dde3ea"   // row separators, card borders
}
