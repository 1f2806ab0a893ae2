pragma Singleton
import QtQuick

// The colours the windows share, named once, the link's status text, and
// what a screen reader hears of a control that cannot be used now (Qt Quick
// does not pass an item's disabled state to the accessibility interface). A
// singleton, so list rows (delegates, which see nothing of the page around
// them) use them too.
QtObject {
    readonly property color inkColor: "#1e2a38"    // header strips, titles, text
    readonly property color accentColor: "#1e90ff" // the kit's blue
    readonly property color lineColor: "#dde3ea"   // row separators, card borders
    readonly property color rowHoverColor: "#141e2a38"   // a menu row under the pointer (ink, see-through)
    readonly property color rowPressedColor: "#2e1e2a38" // ... while pressed
    readonly property color labIdleColor: "#79f542"   // a lab run button available, off
    readonly property color labActiveColor: "#f10808" // a lab run button on, running, busy
    readonly property color eventPlayColor: "#2e9d3a"     // an event's own "Play"
    readonly property color eventPlayDownColor: "#237a2c" // ... while pressed
    readonly property color focusColor: inkColor      // the ring round the control the keys act on
    // The drive pad's tilt indicator: its shapes at rest, the pie of the way
    // the car leans, and the centre circle faded meanwhile.
    readonly property color tiltColor: "#f10808"
    readonly property color tiltLeanColor: "#8b0000"
    readonly property color tiltFadedColor: "#f8a0a0"
    readonly property string unavailableText: qsTr("Indisponível")
    // The kit link as the status bar and the link indicators write it.
    function linkText(linkUp: bool): string {
        return linkUp ? qsTr("Conectado") : qsTr("Desconectado")
    }
    // A control's description as read out: "Indisponível. " before it while
    // the control cannot be used.
    function describe(enabled: bool, description: string): string {
        if (enabled)
            return description
        return description === "" ? unavailableText : qsTr("%1. %2").arg(unavailableText).arg(description)
    }
}
