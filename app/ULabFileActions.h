#pragma once

// TLabFileActions: the lab files page's actions on whole files. Each entry
// exports its file to a .zlab, duplicates it (events and all) or renames it
// (in the page's name editor, whose "Salvar" then renames); the page's
// header imports .zlab files. The form description only forwards the
// gestures and the paths its file dialogs chose; every check, write and
// message is here. Writes go through the window's database queue (one
// transaction each).

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class TFMain;

class TLabFileActions : public QObject
{
    Q_OBJECT
    // A file is being renamed in the name editor.
    Q_PROPERTY(bool renaming READ Renaming NOTIFY renamingChanged)
    // The entry whose menu is open (its "⋮" button), -1 for none.
    Q_PROPERTY(int menuRow READ MenuRow NOTIFY menuRowChanged)

public:
    explicit TLabFileActions(TFMain &form);

    // ---- From the form description (dialogs give URLs).
    // The file offered when entry row is exported: its name, made fit for
    // a file name, with .zlab, in the user's documents folder.
    Q_INVOKABLE QUrl exportSuggestion(int row) const;
    Q_INVOKABLE void exportTo(int row, const QUrl &target) { ExportLabFile(row, target.toLocalFile()); }
    Q_INVOKABLE void importFrom(const QList<QUrl> &files);
    Q_INVOKABLE void duplicate(int row) { DuplicateLabFileAt(row); }
    Q_INVOKABLE void rename(int row) { RenameRequest(row); }
    // The entry's menu closed.
    Q_INVOKABLE void closeMenu() { SetMenuRow(-1); }

    // ---- The actions (paths as given).
    // Writes entry row's file to path (".zlab" added when it has no
    // suffix). True when written; the outcome is shown either way.
    bool ExportLabFile(int row, const QString &path);
    // Imports each file into its own lab, under a free name; the refused
    // ones (with their reasons), renamed ones and those that went to
    // another lab are told in one message. Returns how many were added.
    int ImportLabFiles(const QStringList &paths);
    void DuplicateLabFileAt(int row);
    // Opens the name editor on entry row's name; its "Salvar" renames.
    void RenameRequest(int row);
    // "Salvar" of the name editor: true when it was renaming (done, or
    // refused with the reason shown and the editor left open).
    bool SaveRename();

    bool Renaming() const { return FRenameTag > 0; }
    int MenuRow() const { return FMenuRow; }
    // The entry's "⋮" button: its menu opens (not while a name is typed).
    void OpenMenu(int row);

signals:
    void renamingChanged();
    void menuRowChanged();

private:
    void SetRenameTag(int tag);
    void SetMenuRow(int row);
    int TagOf(int row) const;

    TFMain &FForm;
    int FRenameTag = 0;
    int FMenuRow = -1;
};
