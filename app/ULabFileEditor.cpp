/*
 * Keeps the typed name and emits nameChanged only when the value really changes.
 */
#include "ULabFileEditor.h"

TLabFileEditor::TLabFileEditor(QObject *parent) : QObject(parent) {}

void TLabFileEditor::SetName(const QString &name)
{
    if (name == FName)
        return;
    FName = name;
    emit nameChanged();
}
