/*
 * Implements a dataset-style query over QtSql. Open runs a SELECT and copies every row into
 * memory, and First/Next/Prior/Last move a cursor over those cached rows with Bof/Eof flags. For a
 * simple single-table SELECT, Append or Edit switch to an insert or edit state that holds a
 * pending row and per-field modified flags. SetField changes that row, and Post writes only the
 * modified columns with an INSERT or an UPDATE keyed on the ID column, then returns to browse;
 * Cancel discards it. ExecSQL runs other statements, and TFDTransaction pairs BeginTransaction
 * with Commit or a rollback in its destructor. Every statement passes through Run, which first
 * consults the installed test fault.
 */
#include "UFDQuery.h"

#include "UDBConnections.h"
#include "UStorageLog.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

EDatabaseError SqlFailure(const QString &what, const QSqlError &error)
{
    // The driver's native code is SQLite's result code; the low byte is the
    // primary code should extended codes ever be switched on.
    return EDatabaseError(what + QStringLiteral(": ") + error.text().trimmed(),
                          error.nativeErrorCode().toInt() & 0xff);
}

TStatementFault &StatementFault()
{
    // Created on first use and shared by the whole process; SetStatementFault replaces it.
    static TStatementFault fault;
    return fault;
}

// The test seam: a statement the installed fault names fails before it runs.
void InjectFault(const QString &sql)
{
    const TStatementFault &fault = StatementFault();
    if (!fault)
        return;
    // An empty answer lets the statement run; any text becomes the error message, with code 0, so
    // Busy() is false for injected failures.
    const QString text = fault(sql);
    if (!text.isEmpty())
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "Erro ao executar comando no banco de dados: ") + text);
}

// Prepares, binds and runs one statement; raises with the driver's text.
void Run(QSqlQuery &q, const QString &sql, const QVariantList &params)
{
    // Checked before prepare, so a statement named by the fault never reaches the driver.
    InjectFault(sql);
    if (!q.prepare(sql))
        throw SqlFailure(QCoreApplication::translate("TFDQuery", "Erro ao preparar comando no banco de dados"), q.lastError());
    // Values bind by position, in list order, to the ? marks.
    for (const QVariant &value : params)
        q.addBindValue(value);
    if (!q.exec())
        throw SqlFailure(QCoreApplication::translate("TFDQuery", "Erro ao executar comando no banco de dados"), q.lastError());
}

// The table a simple single-table SELECT reads from, or "" when the
// statement is anything else (a join, a sub-select, a view of several
// tables), in which case the query is read-only.
QString TableOfSelect(const QString &sql)
{
    // The lazy .*? stops at the first FROM, and the table must be a plain identifier; whatever
    // follows it is captured for the second check.
    static const QRegularExpression select(
        QStringLiteral("^\\s*SELECT\\s.*?\\bFROM\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*(.*)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    // What follows the table must be empty (an optional ';') or start with WHERE, ORDER, LIMIT or
    // GROUP; e.g. "SELECT * FROM T WHERE ID = ?" gives "T", while "SELECT * FROM T a" or "... FROM
    // T JOIN U ..." gives "".
    static const QRegularExpression rest(
        QStringLiteral("^(;?\\s*$|(WHERE|ORDER|LIMIT|GROUP)\\b)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = select.match(sql);
    if (!m.hasMatch() || !rest.match(m.captured(2)).hasMatch())
        return {};
    return m.captured(1);
}

// Edit and Post require this column in the result and use it in the UPDATE's WHERE clause.
const QString KeyColumn = QStringLiteral("ID");

} // namespace

void SetStatementFault(TStatementFault fault)
{
    StatementFault() = std::move(fault);
}

TFDQuery::TFDQuery(std::shared_ptr<TDBConnections> connections)
    : FConnections(std::move(connections))
{
}

TFDQuery::~TFDQuery() = default;

void TFDQuery::CheckIdentifier(const QString &name)
{
    // Only plain ASCII identifiers pass, because table and column names are pasted into the SQL
    // text rather than bound.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "Nome inválido de tabela ou coluna: \"%1\"").arg(name));
}

void TFDQuery::Open(const QString &sql, const QVariantList &params)
{
    // Clearing first means a throw below leaves the query inactive, with no old rows or pending
    // edit.
    Close();
    QSqlDatabase db = FConnections->Database();
    QList<QVariantList> rows;
    QStringList names;
    {
        // Forward-only because each row is read once into the cache; the QSqlQuery ends with this
        // block.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        Run(q, sql, params);
        // Checked after exec, so a statement that returns no rows has already run when this
        // raises; ExecSQL is for those.
        if (!q.isSelect())
            throw EDatabaseError(QCoreApplication::translate("TFDQuery", "O comando não devolve registros: ") + sql);
        const QSqlRecord record = q.record();
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        while (q.next()) {
            QVariantList row;
            row.reserve(names.size());
            for (int i = 0; i < names.size(); ++i)
                row << q.value(i);
            rows << std::move(row);
        }
        // An error while stepping ends next() early, so this raises rather than keep a cut-short
        // result.
        if (q.lastError().isValid())
            throw SqlFailure(QCoreApplication::translate("TFDQuery", "Erro ao ler registros do banco de dados"), q.lastError());
    }
    // State is set only after every row was read, so a failure leaves the query inactive with
    // nothing half-loaded.
    FSQL = sql;
    FUpdateTable = TableOfSelect(sql);
    FFieldNames = std::move(names);
    FRows = std::move(rows);
    FState = dsBrowse;
    First();
}

int TFDQuery::ExecSQL(const QString &sql, const QVariantList &params)
{
    Close();
    QSqlDatabase db = FConnections->Database();
    QSqlQuery q(db);
    // Cleared before Run so a failed statement leaves no ID from an earlier one.
    FLastInsertId = QVariant();
    Run(q, sql, params);
    FSQL = sql;
    FLastInsertId = q.lastInsertId();
    return q.numRowsAffected();
}

void TFDQuery::Close()
{
    FState = dsInactive;
    FUpdateTable.clear();
    FFieldNames.clear();
    FRows.clear();
    FPending.clear();
    FModified.clear();
    FCurrent = -1;
    FEof = true;
    FBof = true;
}

int TFDQuery::RecordCount() const
{
    return Active() ? int(FRows.size()) : 0;
}

int TFDQuery::RecNo() const
{
    // RecNo is 1-based and 0 while inserting, inactive, or on an empty result.
    if (FState == dsInactive || FState == dsInsert || FCurrent < 0)
        return 0;
    return FCurrent + 1;
}

void TFDQuery::First()
{
    RequireBrowse("First");
    FCurrent = FRows.isEmpty() ? -1 : 0;
    FBof = true;
    FEof = FRows.isEmpty();
}

void TFDQuery::Next()
{
    RequireBrowse("Next");
    // At the last row Next only sets Eof and keeps the cursor; e.g. with 3 rows FCurrent stays 2.
    if (FCurrent + 1 < FRows.size()) {
        ++FCurrent;
        FBof = false;
        FEof = false;
    } else {
        FEof = true;
    }
}

void TFDQuery::Prior()
{
    RequireBrowse("Prior");
    // At the first row Prior only sets Bof and keeps the cursor at 0.
    if (FCurrent > 0) {
        --FCurrent;
        FBof = false;
        FEof = false;
    } else {
        FBof = true;
    }
}

void TFDQuery::Last()
{
    RequireBrowse("Last");
    // With no rows FCurrent becomes -1 and both flags are true; with rows, Eof is still true after
    // Last.
    FCurrent = int(FRows.size()) - 1;
    FEof = true;
    FBof = FRows.isEmpty();
}

bool TFDQuery::Eof() const
{
    // An inactive query reads as both Eof and Bof, so a while (!Eof()) loop over it does nothing.
    return !Active() || FEof;
}

bool TFDQuery::Bof() const
{
    return !Active() || FBof;
}

int TFDQuery::FieldIndex(const QString &name) const
{
    for (int i = 0; i < FFieldNames.size(); ++i) {
        // Names match case-insensitively, and the first of two same-named columns wins.
        if (FFieldNames.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int TFDQuery::RequireField(const QString &name) const
{
    if (!Active())
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "A consulta não está aberta (campo \"%1\").").arg(name));
    const int index = FieldIndex(name);
    if (index < 0)
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "Campo não encontrado: \"%1\"").arg(name));
    return index;
}

void TFDQuery::RequireBrowse(const char *operation) const
{
    if (FState != dsBrowse) {
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "Operação \"%1\" não permitida: a consulta não está aberta para leitura.")
                                 .arg(QLatin1String(operation)));
    }
}

QVariant TFDQuery::FieldByName(const QString &name) const
{
    const int index = RequireField(name);
    // While inserting or editing, reads return the pending values, including ones just set.
    if (FState == dsInsert || FState == dsEdit)
        return FPending.at(index);
    // On an empty result this is an invalid QVariant, which AsInteger reads as 0 and AsString as
    // "".
    if (FCurrent < 0)
        return {};
    return FRows.at(FCurrent).at(index);
}

int TFDQuery::AsInteger(const QString &name) const
{
    return FieldByName(name).toInt();
}

QString TFDQuery::AsString(const QString &name) const
{
    return FieldByName(name).toString();
}

void TFDQuery::Append()
{
    RequireBrowse("Append");
    if (FUpdateTable.isEmpty())
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "A consulta não indica a tabela em que gravar."));
    // The pending row starts all null with nothing marked, so only fields given to SetField reach
    // the INSERT.
    FPending = QVariantList(FFieldNames.size());
    FModified = QList<bool>(FFieldNames.size(), false);
    FState = dsInsert;
}

void TFDQuery::Edit()
{
    // A second Edit keeps the pending changes instead of restarting from the cached row.
    if (FState == dsEdit)
        return;
    RequireBrowse("Edit");
    if (FUpdateTable.isEmpty())
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "A consulta não indica a tabela em que gravar."));
    if (FCurrent < 0)
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "Não há registro para editar."));
    // A result without the ID column is refused here, since Post's UPDATE needs the key.
    RequireField(KeyColumn);
    FPending = FRows.at(FCurrent);
    FModified = QList<bool>(FFieldNames.size(), false);
    FState = dsEdit;
}

void TFDQuery::SetField(const QString &name, const QVariant &value)
{
    if (FState != dsInsert && FState != dsEdit)
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "O registro não está em edição (campo \"%1\").").arg(name));
    // Checked before the lookup, so a name that is not a plain identifier is refused even when a
    // result column carries it.
    CheckIdentifier(name);
    const int index = RequireField(name);
    FPending[index] = value;
    FModified[index] = true;
}

void TFDQuery::Post()
{
    if (FState != dsInsert && FState != dsEdit)
        throw EDatabaseError(QCoreApplication::translate("TFDQuery", "Não há registro em edição para gravar."));
    // The table name is checked again because it is pasted into the SQL.
    CheckIdentifier(FUpdateTable);

    QStringList columns;
    QVariantList values;
    for (int i = 0; i < FFieldNames.size(); ++i) {
        if (FModified.at(i)) {
            columns << FFieldNames.at(i);
            values << FPending.at(i);
        }
    }

    QSqlDatabase db = FConnections->Database();
    if (FState == dsInsert) {
        QString sql;
        // An append with no field set inserts the table's defaults.
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(FUpdateTable);
        } else {
            QStringList marks;
            for (int i = 0; i < columns.size(); ++i)
                marks << QStringLiteral("?");
            // E.g. modified columns Nome and Data give "INSERT INTO T (Nome, Data) VALUES (?, ?)".
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(FUpdateTable, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        QVariant rowId;
        {
            QSqlQuery q(db);
            Run(q, sql, values);
            rowId = q.lastInsertId();
        }
        // The pending row goes into the cache first; RefreshRow then overwrites it with what the
        // table stored, and a throw there leaves the insert done and the query in browse.
        FRows << FPending;
        FCurrent = int(FRows.size()) - 1;
        FState = dsBrowse;
        FPending.clear();
        FModified.clear();
        RefreshRow(FCurrent, rowId);
        FBof = false;
        FEof = false;
        return;
    }

    // The key comes from the cached row, not the pending one, so an edited ID is written by the
    // UPDATE that finds the row by its old ID.
    const QVariant id = FRows.at(FCurrent).at(RequireField(KeyColumn));
    // An edit with no field set issues no statement and just returns to browse.
    if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString &column : columns)
            sets << column + QStringLiteral(" = ?");
        values << id;
        const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(FUpdateTable, sets.join(QStringLiteral(", ")), KeyColumn);
        QSqlQuery q(db);
        Run(q, sql, values);
        // No row matched the ID; the throw comes before the state change, so the query stays in
        // edit and the caller can Cancel.
        if (q.numRowsAffected() == 0) {
            throw EDatabaseError(QCoreApplication::translate("TFDQuery", "O registro %1 da tabela %2 não existe mais.")
                                     .arg(id.toString(), FUpdateTable));
        }
    }
    // An edited row keeps the values as set; only an appended row is read
    // back, for the ID and the defaults the table filled in.
    FRows[FCurrent] = FPending;
    FState = dsBrowse;
    FPending.clear();
    FModified.clear();
}

// Reloads an appended row, so it holds what the table stored (the assigned
// ID, column defaults, values converted by the column's type).
// Columns of the result that the table lacks keep their values.
void TFDQuery::RefreshRow(int rowIndex, const QVariant &rowId)
{
    // With no insert id from the driver, the cached pending values stand.
    if (!rowId.isValid() || rowId.isNull())
        return;
    QSqlDatabase db = FConnections->Database();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The driver's last insert id is SQLite's rowid, so the row is found by rowid rather than by
    // the ID column.
    Run(q, QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(FUpdateTable), {rowId});
    if (!q.next())
        return;
    const QSqlRecord record = q.record();
    QVariantList &row = FRows[rowIndex];
    for (int i = 0; i < FFieldNames.size(); ++i) {
        // Result columns are matched to the table's by name; columns the table lacks are skipped.
        const int source = record.indexOf(FFieldNames.at(i));
        if (source >= 0)
            row[i] = q.value(source);
    }
}

void TFDQuery::Cancel()
{
    // In browse or inactive state Cancel does nothing.
    if (FState == dsInsert || FState == dsEdit) {
        FState = dsBrowse;
        FPending.clear();
        FModified.clear();
    }
}

void TFDQuery::BeginTransaction()
{
    QSqlDatabase db = FConnections->Database();
    // A fault naming BEGIN or COMMIT fails these before the driver is called; Rollback has no
    // fault check.
    InjectFault(QStringLiteral("BEGIN"));
    if (!db.transaction())
        throw SqlFailure(QCoreApplication::translate("TFDQuery", "Erro ao iniciar transação no banco de dados"), db.lastError());
}

void TFDQuery::Commit()
{
    QSqlDatabase db = FConnections->Database();
    InjectFault(QStringLiteral("COMMIT"));
    if (!db.commit())
        throw SqlFailure(QCoreApplication::translate("TFDQuery", "Erro ao confirmar transação no banco de dados"), db.lastError());
}

void TFDQuery::Rollback()
{
    QSqlDatabase db = FConnections->Database();
    if (!db.rollback())
        throw SqlFailure(QCoreApplication::translate("TFDQuery", "Erro ao desfazer transação no banco de dados"), db.lastError());
}

TFDTransaction::TFDTransaction(TFDQuery &query)
    : FQuery(query)
{
    FQuery.BeginTransaction();
}

TFDTransaction::~TFDTransaction()
{
    // Only a committed transaction skips the rollback; any other end of scope, including unwinding
    // from a failed action, rolls back.
    if (FDone)
        return;
    try {
        FQuery.Rollback();
    } catch (const EDatabaseError &e) {
        // Errors are only logged, since a destructor must not throw and this one may run during
        // unwinding.
        qCWarning(lcStorage) << "rollback failed:" << e.Message();
    }
}

void TFDTransaction::Commit()
{
    // FDone is set only after Commit returns, so a failed commit is still rolled back by the
    // destructor.
    FQuery.Commit();
    FDone = true;
}
