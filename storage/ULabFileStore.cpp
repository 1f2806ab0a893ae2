/*
 * Keeps lab files in two tables: one TabLabFiles row per file, and its events in TabEventos,
 * linked by IDArquivo. FileRow checks that a file exists and belongs to a lab, and reading,
 * duplicating and renaming call it first. Adding and duplicating pick a name that does not clash
 * through FreeLabFileName before they insert. Every function works on the one query it is given
 * and opens and closes it in turn.
 */
#include "ULabFileStore.h"

#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>

namespace {

// The two TabLabFiles columns that the functions here need; tipo tells which lab the file belongs
// to.
struct TFileRow {
    int tipo = 0;
    QString name;
};

TFileRow FileRow(TFDQuery &query, int id)
{
    // Any count other than exactly one row raises. The query is closed before the throw, so a
    // caller that catches can still reuse it.
    query.Open(QStringLiteral("SELECT Tipo, Nome FROM TabLabFiles WHERE ID = ?"), {id});
    if (query.RecordCount() != 1) {
        query.Close();
        throw EDatabaseError(QCoreApplication::translate("LabFileStore", "O arquivo de laboratório não existe mais."));
    }
    const TFileRow row{query.AsInteger(ZColumns::Tipo), query.AsString(ZColumns::Nome)};
    query.Close();
    // A Tipo that LabKindWord has no word for counts as belonging to no lab. It raises with the
    // file's name in quotes.
    if (LabKindWord(row.tipo).isEmpty())
        throw EDatabaseError(QCoreApplication::translate("LabFileStore", "O arquivo \"%1\" não pertence a nenhum laboratório.").arg(row.name));
    return row;
}

} // namespace

TLabFileData ReadLabFileData(TFDQuery &query, int id)
{
    const TFileRow file = FileRow(query, id);
    TLabFileData data;
    data.tipo = file.tipo;
    data.name = file.name;
    // ORDER BY ID keeps the events in the order they were created, which is also the order
    // DuplicateLabFile copies them in.
    query.Open(QStringLiteral("SELECT * FROM TabEventos WHERE IDArquivo = ? ORDER BY ID"), {id});
    for (query.First(); !query.Eof(); query.Next()) {
        TLabFileEvent event;
        // Only the columns of this file's lab are kept, and each value is clamped to
        // rule.min..rule.max. With a range of 0..100, a stored 150 reads as 100 and -3 reads as 0.
        for (const TLabFieldRule &rule : LabFieldRules()) {
            if (rule.tipo == data.tipo)
                event.insert(rule.column, std::clamp(query.AsInteger(rule.column), rule.min, rule.max));
        }
        data.events << event;
    }
    query.Close();
    return data;
}

QString FreeLabFileName(TFDQuery &query, int tipo, const QString &name, int exceptId)
{
    // Only names in the same lab count. exceptId leaves out the file being renamed, so its own
    // name is not taken; with the default 0, only a row with ID 0 is skipped.
    query.Open(QStringLiteral("SELECT Nome FROM TabLabFiles WHERE Tipo = ? AND ID <> ?"), {tipo, exceptId});
    QSet<QString> taken;
    for (query.First(); !query.Eof(); query.Next())
        taken.insert(query.AsString(ZColumns::Nome));
    query.Close();
    QString candidate = name;
    // The suffix always goes on the original name. If "Teste" and "Teste (2)" are taken, the loop
    // tries "Teste (2)" and then returns "Teste (3)".
    for (int n = 2; taken.contains(candidate); ++n)
        candidate = QStringLiteral("%1 (%2)").arg(name).arg(n);
    return candidate;
}

int AddLabFileData(TFDQuery &query, const TLabFileData &data, const TLabEventDetail &detail,
                   QString *storedName)
{
    // The name stored can differ from data.name, which is why storedName reports it back.
    const QString name = FreeLabFileName(query, data.tipo, data.name);
    const int id = InsertRecord(query, ZTables::TabLabFiles, {{ZColumns::Tipo, data.tipo}, {ZColumns::Nome, name}});
    // InsertRecord gives LastInsertId; a value of zero or less means there is no ID to link events
    // to, so it raises before any event is written.
    if (id <= 0)
        throw EDatabaseError(QCoreApplication::translate("LabFileStore", "Não foi possível criar arquivo."));
    // EvtOrder is counted here, 1..N, following the order of data.events.
    int order = 0;
    for (const TLabFileEvent &event : data.events) {
        // Detail is an empty text when no detail function is given.
        QList<std::pair<QString, QVariant>> row{
            {ZColumns::IDArquivo, id},
            {ZColumns::EvtOrder, ++order},
            {ZColumns::Detail, detail ? detail(data.tipo, event) : QString()},
        };
        // Every rule's column is written, whatever the lab. Columns of other labs, and columns
        // that are missing from the event, take rule.initial.
        for (const TLabFieldRule &rule : LabFieldRules())
            row.append({rule.column, rule.tipo == data.tipo ? event.value(rule.column, rule.initial) : rule.initial});
        InsertRecord(query, ZTables::TabEventos, row);
    }
    if (storedName)
        *storedName = name;
    return id;
}

int DuplicateLabFile(TFDQuery &query, int id, QString *storedName)
{
    // Checks that the source exists and belongs to a lab before the copy's file row is created.
    const TFileRow file = FileRow(query, id);
    const QString name = FreeLabFileName(query, file.tipo, file.name);
    const int copy = InsertRecord(query, ZTables::TabLabFiles, {{ZColumns::Tipo, file.tipo}, {ZColumns::Nome, name}});
    if (copy <= 0)
        throw EDatabaseError(QCoreApplication::translate("LabFileStore", "Não foi possível criar arquivo."));
    // Every column as stored, in the events' order (ascending ID).
    QStringList columns{ZColumns::EvtOrder, ZColumns::Detail};
    // The column list is built only from the column constants and the rule table; the only bound
    // parameters are the two IDs.
    for (const TLabFieldRule &rule : LabFieldRules())
        columns << rule.column;
    const QString list = columns.join(QStringLiteral(", "));
    // A single INSERT ... SELECT copies every event of id under copy. The values are copied as
    // stored, without the clamping that ReadLabFileData applies.
    query.ExecSQL(QStringLiteral("INSERT INTO TabEventos (IDArquivo, %1) SELECT ?, %1 FROM TabEventos "
                                 "WHERE IDArquivo = ? ORDER BY ID")
                      .arg(list),
                  {copy, id});
    if (storedName)
        *storedName = name;
    return copy;
}

QString LabFileRenameProblem(TFDQuery &query, int id, const QString &name)
{
    // A name of only spaces is refused here, but an accepted name is stored untrimmed.
    if (name.trimmed().isEmpty())
        return QCoreApplication::translate("LabFileStore", "O nome não pode ficar vazio.");
    if (const QString problem = LabFileNameProblem(name); !problem.isEmpty()) {
        QString text = problem;
        // Turns LabFileNameProblem's text into a sentence by upper-casing its first letter and
        // adding a full stop, so "abc" becomes "Abc.".
        text[0] = text[0].toUpper();
        return text + QLatin1Char('.');
    }
    // A file that no longer exists raises here rather than returning a problem text.
    const TFileRow file = FileRow(query, id);
    // The search leaves out the file itself, so renaming a file to its current name passes.
    query.Open(QStringLiteral("SELECT COUNT(*) AS n FROM TabLabFiles WHERE Tipo = ? AND Nome = ? AND ID <> ?"),
               {file.tipo, name, id});
    const int taken = query.AsInteger(QStringLiteral("n"));
    query.Close();
    if (taken > 0)
        return QCoreApplication::translate("LabFileStore", "Já existe um arquivo chamado \"%1\" neste laboratório.").arg(name);
    return {};
}

void RenameLabFile(TFDQuery &query, int id, const QString &name)
{
    // Applies the same checks that LabFileRenameProblem reports, so no name they refuse is ever
    // stored.
    if (const QString problem = LabFileRenameProblem(query, id, name); !problem.isEmpty())
        throw EDatabaseError(problem);
    query.ExecSQL(QStringLiteral("UPDATE TabLabFiles SET Nome = ? WHERE ID = ?"), {name, id});
}
