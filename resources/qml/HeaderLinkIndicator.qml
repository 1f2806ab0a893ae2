import QtQuick
import Zentrik

// The kit link in the header, on the pages that hide the status bar.
LinkIndicator {
    id: headerLinkIndicator
    objectName: "HeaderLinkIndicator"
    required property TFMain form

    linkUp: headerLinkIndicator.form.linkUp
}
