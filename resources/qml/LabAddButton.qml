import QtQuick
import Zentrik

// The add button under a lab list, bound to a TButtonCtl.
AddButton {
    id: labAddButton
    required property TButtonCtl model

    objectName: model.name
    text: model.text
    visible: model.visible
    enabled: model.enabled
    onActivated: labAddButton.model.click()
}
