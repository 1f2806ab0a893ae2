/*
 * Builds and runs row operations on a query. Each table and column name goes through
 * CheckIdentifier before it enters SQL text, and values are bound as parameters. InsertRow works
 * through the query's dataset with Append and Post; InsertRecord and DeleteWhere each run a single
 * statement. FindId leaves the query open on its result, so InsertRow with openFlag true can go on
 * from there.
 */
#include "UTableHelpers.h"

#include <QCoreApplication>
#include "UTableNames.h"

namespace {

// The key column that every table has. Its values are read back as row IDs, and FindId sorts by
// it.
const QString KeyColumn = QStringLiteral("ID");

} // namespace

int InsertRow(TFDQuery &query, const QString &table, const QString &column,
              const QString &valueText, bool openFlag)
{
    TFDQuery::CheckIdentifier(table);
    if (!column.isEmpty())
        TFDQuery::CheckIdentifier(column);

    // With openFlag true, the query must already be browsing a result from this same table
    // (compared case-insensitively), or it raises before appending.
    if (!openFlag) {
        // The whole table: the new row joins its rows, so the caller can
        // still walk them after posting.
        query.Open(QStringLiteral("SELECT * FROM %1").arg(table));
    } else if (query.State() != TFDQuery::dsBrowse
               || query.UpdateTable().compare(table, Qt::CaseInsensitive) != 0) {
        throw EDatabaseError(QCoreApplication::translate("TableHelpers", "A consulta não está aberta na tabela %1.").arg(table));
    }

    query.Append();
    if (!column.isEmpty())
        query.SetField(column, valueText);
    // Post stores the row so that its ID is known; Edit then reopens it so the caller can set
    // further fields and Post again.
    query.Post();
    query.Edit();
    return query.AsInteger(KeyColumn);
}

int InsertRecord(TFDQuery &query, const QString &table,
                 const QList<std::pair<QString, QVariant>> &values)
{
    TFDQuery::CheckIdentifier(table);
    QStringList columns;
    QStringList marks;
    QVariantList params;
    for (const auto &[column, value] : values) {
        TFDQuery::CheckIdentifier(column);
        columns << column;
        marks << QStringLiteral("?");
        params << value;
    }
    // An empty list still inserts one row, with all columns at the table's defaults.
    const QString sql = columns.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    query.ExecSQL(sql, params);
    // If LastInsertId is not a number, toInt gives 0, which callers such as AddLabFileData treat
    // as a failure.
    return query.LastInsertId().toInt();
}

bool UpdateFieldById(TFDQuery &query, const QString &table, int id,
                     const QString &column, const QVariant &value)
{
    TFDQuery::CheckIdentifier(table);
    TFDQuery::CheckIdentifier(column);
    bool updated = false;
    // Any exception closes the query and is rethrown, so the query is closed whichever way the
    // function ends.
    try {
        query.Open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table, KeyColumn), {id});
        // The field is only edited when a record is current at position 1; otherwise updated stays
        // false.
        if (query.RecNo() == 1) {
            query.Edit();
            query.SetField(column, value);
            query.Post();
            updated = true;
        }
    } catch (...) {
        query.Close();
        throw;
    }
    query.Close();
    return updated;
}

void DeleteWhere(TFDQuery &query, const QString &table, const QString &column,
                 const QString &valueText)
{
    TFDQuery::CheckIdentifier(table);
    TFDQuery::CheckIdentifier(column);
    query.ExecSQL(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, column), {valueText});
}

int FindId(TFDQuery &query, const QString &table, const QString &column,
           const QString &valueText)
{
    TFDQuery::CheckIdentifier(table);
    TFDQuery::CheckIdentifier(column);
    query.Open(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY %3").arg(table, column, KeyColumn),
               {valueText});
    // The query stays open in all three cases: no row gives 0, one row gives its ID, and several
    // rows give -1.
    switch (query.RecordCount()) {
    case 0:
        return 0;
    case 1:
        return query.AsInteger(KeyColumn);
    default:
        return -1;
    }
}

int FindIdByNumber(TFDQuery &query, const QString &table, const QString &column, int value)
{
    // value is formatted in decimal, so 42 becomes "42", and is then bound like any other text
    // value.
    return FindId(query, table, column, QString::number(value));
}
