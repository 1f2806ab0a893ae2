import QtQuick
import Zentrik

// A part of the main window that is not on screen at start (a page, a
// panel, a message box): its file is loaded and its item made the first
// time "wanted" turns true, then kept (it stays as the user left it), so the
// first frame pays only for what it shows. Made at once, never
// asynchronously: the part is there as soon as the form class shows it.
Loader {
    id: lazyLoader
    required property TFMain form
    required property url page // its file, whose root has a required property "form"
    property bool wanted

    onWantedChanged: lazyLoader.make()
    Component.onCompleted: lazyLoader.make()

    function make() {
        if (wanted && status === Loader.Null)
            setSource(page, {form: lazyLoader.form})
    }
}
