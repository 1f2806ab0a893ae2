#pragma once

// TLabFileEditor: the name typed in the lab files page's name editor, for a
// new file or for the file being renamed. Whether the editor is open is the
// navigation's (TNavigation::FileEditorOpen): the page, the back action and
// the file actions that wait while a name is typed all read that one flag.
// The name goes to the database as typed, whatever it holds.

#include <QObject>
#include <QString>

class TLabFileEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ Name WRITE SetName NOTIFY nameChanged)

public:
    explicit TLabFileEditor(QObject *parent = nullptr);

    QString Name() const { return FName; }
    void SetName(const QString &name);

signals:
    void nameChanged();

private:
    QString FName;
};
