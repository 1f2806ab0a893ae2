#pragma once

// Finding the items of a real QML window by their object names, as the GUI
// tests, the screenshots and the accessibility interface do.

#include <QQuickItem>
#include <QString>

inline QQuickItem *FindItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = FindItem(child, name))
            return found;
    return nullptr;
}
