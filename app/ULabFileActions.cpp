/*
 * Carries out the lab files list's entry actions for TFMain: the entry menu, export, import,
 * duplicate and rename. A row becomes a database tag through TagOf, and a tag of 0 or less means
 * there is no entry to act on. Changes run as lambdas on a TFDQuery through FForm.RunLabAction,
 * and afterwards LabDatabaseReleased(0) refreshes the page. Renaming takes two steps:
 * RenameRequest fills and opens the name editor and remembers the tag, and SaveRename checks the
 * name, then commits it. The constructor's connection clears the tag whenever the editor closes.
 */
#include "ULabFileActions.h"

#include "ULabFileImport.h"
#include "ULabFileStore.h"
#include "UMain.h"

#include "UDBActions.h"
#include "UDatabaseError.h"
#include "UFDQuery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace {

// A lab file's name as a file name: what a file system refuses becomes
// "_"; nothing left gives "laboratorio".
QString FileNameFor(const QString &name)
{
    QString out;
    // Control characters and file-system reserved characters become "_".
    for (const QChar c : name)
        out += (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QChar(u'_') : c;
    out = out.trimmed();
    while (out.startsWith(QLatin1Char('.')))
        out.remove(0, 1);
    // The name is cut to ZLAB_MAX_NAME before the suffix, so the suffix always survives. " .a/b "
    // becomes ".a_b" after trimming and then "a_b"; "..." leaves nothing and becomes
    // "laboratorio".
    return (out.isEmpty() ? QStringLiteral("laboratorio") : out.left(ZLAB_MAX_NAME)) + QLatin1Char('.') + ZLAB_SUFFIX;
}

} // namespace

TLabFileActions::TLabFileActions(TFMain &form) : QObject(&form), FForm(form)
{
    // The name editor closing (saved, back, Escape, another lab) ends a rename.
    connect(FForm.Navigation(), &TNavigation::fileEditorOpenChanged, this, [this] {
        // Only a closing clears the tag; the editor opening leaves it set.
        if (!FForm.Navigation()->FileEditorOpen())
            SetRenameTag(0);
    });
    connect(FForm.LVLabFiles, &TListViewModel::itemButtonClicked, this, &TLabFileActions::OpenMenu);
    // A menu belongs to the entries it was opened on.
    connect(FForm.LVLabFiles, &TListViewModel::countChanged, this, &TLabFileActions::closeMenu);
    // A page change closes the menu too, since its entries are gone from the screen.
    connect(FForm.Navigation(), &TNavigation::pageChanged, this, &TLabFileActions::closeMenu);
}

void TLabFileActions::SetMenuRow(int row)
{
    if (FMenuRow == row)
        return;
    FMenuRow = row;
    emit menuRowChanged();
}

void TLabFileActions::OpenMenu(int row)
{
    // No menu for a non-entry or while the name editor is open.
    if (TagOf(row) <= 0 || FForm.Navigation()->FileEditorOpen())
        return;
    // Asked again while open: it opens anew under that entry.
    SetMenuRow(-1);
    SetMenuRow(row);
}

int TLabFileActions::TagOf(int row) const
{
    // An out-of-range row gives 0, which every caller here treats as "no entry".
    if (row < 0 || row >= FForm.LVLabFiles->Count())
        return 0;
    return FForm.LVLabFiles->Item(row).tag;
}

void TLabFileActions::SetRenameTag(int tag)
{
    // Compares Renaming() before and after, so moving from one tag to another without crossing its
    // state emits nothing.
    const bool was = Renaming();
    FRenameTag = tag;
    if (was != Renaming())
        emit renamingChanged();
}

QUrl TLabFileActions::exportSuggestion(int row) const
{
    // Falls back to the home folder when the documents location is empty or is not a directory.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(FileNameFor(FForm.LVLabFiles->Item(row).text)));
}

bool TLabFileActions::ExportLabFile(int row, const QString &givenPath)
{
    const int tag = TagOf(row);
    if (tag <= 0 || givenPath.isEmpty() || !FForm.Query())
        return false;
    QString path = givenPath;
    // A suffix is added only when none is given, so "x.txt" keeps ".txt".
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + ZLAB_SUFFIX;
    const QString shown = QDir::toNativeSeparators(path);
    TLabFileData data;
    try {
        // The data is read before any file is opened, so a read failure leaves nothing on disk.
        // The query is closed on error before the failure is reported.
        data = ReadLabFileData(*FForm.Query(), tag);
    } catch (const EDatabaseError &e) {
        FForm.Query()->Close();
        FForm.LabReadFailed(e);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // export leaves any existing file untouched.
    QSaveFile file(path);
    const QByteArray bytes = WriteLabFile(data);
    // A short write counts as a failure, just like a failed open or commit.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        FForm.ShowMessage(QCoreApplication::translate("TLabFileActions", "Não foi possível exportar \"%1\" para %2: %3.")
                              .arg(data.name, shown, file.errorString()));
        return false;
    }
    FForm.ShowMessage(QCoreApplication::translate("TLabFileActions", "\"%1\" foi exportado para %2.").arg(data.name, shown));
    return true;
}

void TLabFileActions::importFrom(const QList<QUrl> &files)
{
    QStringList paths;
    for (const QUrl &url : files)
        paths << url.toLocalFile();
    ImportLabFiles(paths);
}

int TLabFileActions::ImportLabFiles(const QStringList &paths)
{
    QStringList notes;
    int added = 0;
    for (const QString &path : paths) {
        TLabFileData data;
        QString reason;
        // An unreadable file adds a note and the loop moves on to the next path.
        if (!ReadLabFilePath(path, &data, &reason)) {
            notes << LabImportRefusedText(path, reason);
            continue;
        }
        // Shared ownership keeps the string alive for every copy of the lambda, and lets this loop
        // read the name AddLabFileData settled on.
        auto stored = std::make_shared<QString>();
        const int outcome = FForm.RunLabAction(QCoreApplication::translate("TLabFileActions", "o arquivo importado \"%1\"").arg(data.name),
                                               [data, stored](TFDQuery &q) {
                                                   AddLabFileData(q, data, LabEventDetail, stored.get());
                                               });
        if (outcome != TDBActionQueue::Done)
            continue; // refused (told) or kept until the lock goes (told)
        ++added;
        // A different stored name means the original was taken, so the file was imported under
        // another name.
        if (*stored != data.name)
            notes << QCoreApplication::translate("TLabFileActions", "\"%1\" já existia: importado como \"%2\".").arg(data.name, *stored);
        // A file of another lab type goes into that lab, so the user is told where to find it.
        if (data.tipo != FForm.LabType.load())
            notes << QCoreApplication::translate("TLabFileActions", "\"%1\" foi importado em %2.").arg(*stored, LabMenuName(data.tipo));
    }
    FForm.LabDatabaseReleased(0); // the page on screen shows them
    if (!notes.isEmpty())
        FForm.ShowMessage(notes.join(QLatin1Char('\n')));
    // Only imports that finished now (Done) are counted.
    return added;
}

void TLabFileActions::DuplicateLabFileAt(int row)
{
    const int tag = TagOf(row);
    if (tag <= 0 || FForm.Navigation()->FileEditorOpen())
        return;
    // The outcome is not checked; the page refreshes either way.
    FForm.RunLabAction(QCoreApplication::translate("TLabFileActions", "a cópia do arquivo"), [tag](TFDQuery &q) { DuplicateLabFile(q, tag); });
    FForm.LabDatabaseReleased(0);
}

void TLabFileActions::RenameRequest(int row)
{
    const int tag = TagOf(row);
    if (tag <= 0 || FForm.Navigation()->FileEditorOpen())
        return;
    // The editor opens prefilled with the entry's current name, and the tag marks the rename as
    // under way.
    FForm.LabFileEditor()->SetName(FForm.LVLabFiles->Item(row).text);
    FForm.ShowLabFileEditor(true);
    SetRenameTag(tag);
}

bool TLabFileActions::SaveRename()
{
    if (!Renaming())
        return false;
    const int tag = FRenameTag;
    const QString name = FForm.LabFileEditor()->Name();
    // Checked first, so a refused name leaves the editor open to mend it.
    QString problem;
    try {
        // Without a query there is no check: problem stays empty and the rename goes ahead.
        if (FForm.Query())
            problem = LabFileRenameProblem(*FForm.Query(), tag, name);
    } catch (const EDatabaseError &e) {
        // A database error during the check is shown like a refused name and keeps the editor
        // open.
        problem = e.Message();
    }
    if (!problem.isEmpty()) {
        FForm.ShowMessage(problem);
        return true;
    }
    const int outcome = FForm.RunLabAction(QCoreApplication::translate("TLabFileActions", "o novo nome \"%1\"").arg(name),
                                           [tag, name](TFDQuery &q) { RenameLabFile(q, tag, name); });
    // Deferred counts as accepted: the rename will run once the lock goes, so the editor may
    // close.
    if (outcome != TDBActionQueue::Done && outcome != TDBActionQueue::Deferred)
        return true; // shown; the editor stays open
    FForm.ShowLabFileEditor(false);
    FForm.LabDatabaseReleased(0);
    return true;
}
