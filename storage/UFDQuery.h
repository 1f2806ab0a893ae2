#pragma once

#include "UDatabaseError.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class TDBConnections;

// Fault injection for tests: when set, every statement a query runs (and
// "BEGIN" and "COMMIT" of a transaction) is first shown to the function; a
// non-empty answer makes that statement fail with that text, as a failing
// disk would, before it reaches SQLite. Rollbacks are never failed. For tests
// only; not thread-safe against statements running meanwhile.
using TStatementFault = std::function<QString(const QString &sql)>;
void SetStatementFault(TStatementFault fault);

// A query handed out by TDMdatabase::getFDQuery().
//
// Open() runs a SELECT and loads every row of the result into memory, so
// RecordCount() is known at once and the rows can be walked back and forth
// (First/Next/Prior/Last, Eof/Bof, RecNo) after the statement is finished.
// The current row can be edited (Edit, SetField, Post) and a row appended
// (Append, SetField, Post): Post writes the change to the table the SELECT
// reads from, matching an edited row by its ID column. An appended row is
// then read back, so it shows the ID and the defaults the table gave it.
//
// Every value reaches SQLite as a bound parameter. Table and column names are
// checked against ^[A-Za-z_][A-Za-z0-9_]*$ before they go into SQL text.
//
// Threads: a query does not keep a connection of its own. Each statement runs
// on the database module's connection for the calling thread: the module's
// own connection on the thread that created the module, and on any other
// thread a connection of that thread to the same file, opened on first use
// and removed when the thread ends. So a query may be made on one thread and
// used on another, but one query must not be used by two threads at once, and
// a transaction must begin and end on the same thread.
//
// Errors raise EDatabaseError with a Portuguese message followed by the
// driver's text.
class TFDQuery
{
public:
    enum TDataSetState { dsInactive, dsBrowse, dsInsert, dsEdit };

    explicit TFDQuery(std::shared_ptr<TDBConnections> connections);
    ~TFDQuery();
    TFDQuery(const TFDQuery &) = delete;
    TFDQuery &operator=(const TFDQuery &) = delete;

    // Runs a SELECT and fetches all its rows; the query stands on the first
    // row. The table after FROM (a single bare table name) becomes the table
    // that Append/Edit/Post write to.
    void Open(const QString &sql, const QVariantList &params = {});
    // Runs a statement that returns no rows (INSERT, UPDATE, DELETE, DDL);
    // closes any open result first. Returns the number of rows affected.
    int ExecSQL(const QString &sql, const QVariantList &params = {});
    // The rowid the last INSERT run by ExecSQL gave its row (null if none).
    QVariant LastInsertId() const { return FLastInsertId; }
    // Drops the result and any pending change; the query becomes inactive.
    void Close();

    bool Active() const { return FState != dsInactive; }
    TDataSetState State() const { return FState; }
    QString SQL() const { return FSQL; }
    QString UpdateTable() const { return FUpdateTable; }

    int RecordCount() const;
    // 1-based number of the current row; 0 when there is none (empty result,
    // inactive query, or a row being appended and not yet posted).
    int RecNo() const;
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;

    bool FieldExists(const QString &name) const { return FieldIndex(name) >= 0; }
    // Value of a column of the current row (names match without regard to
    // case). A null QVariant when there is no current row; raises when the
    // result has no such column.
    QVariant FieldByName(const QString &name) const;
    int AsInteger(const QString &name) const;     // null reads as 0
    QString AsString(const QString &name) const;  // null reads as ""

    // Starts a new row (all columns null until set); the query is in insert
    // state until Post or Cancel.
    void Append();
    // Puts the current row in edit state.
    void Edit();
    // Sets a column of the row being appended or edited.
    void SetField(const QString &name, const QVariant &value);
    // Writes the appended or edited row. After an append the new row becomes
    // the last row of the result and the current one. The query returns to
    // browse state.
    void Post();
    // Drops the pending append or edit.
    void Cancel();

    // Transactions on this thread's connection. Prefer TFDTransaction.
    void BeginTransaction();
    void Commit();
    void Rollback();

    // Raises EDatabaseError unless name matches ^[A-Za-z_][A-Za-z0-9_]*$.
    static void CheckIdentifier(const QString &name);

private:
    int FieldIndex(const QString &name) const;
    int RequireField(const QString &name) const;
    void RequireBrowse(const char *operation) const;
    void RefreshRow(int rowIndex, const QVariant &id);

    std::shared_ptr<TDBConnections> FConnections;
    TDataSetState FState = dsInactive;
    QString FSQL;
    QString FUpdateTable;
    QVariant FLastInsertId;
    QStringList FFieldNames;
    QList<QVariantList> FRows;
    int FCurrent = -1;       // index into FRows, -1 when there is no row
    bool FEof = true;
    bool FBof = true;
    QVariantList FPending;   // the row being appended or edited
    QList<bool> FModified;   // which columns of FPending were set
};

// Runs a group of writes as one transaction on the calling thread's
// connection: begins on construction, Commit() makes the writes permanent,
// and leaving the scope without Commit() rolls them back.
class TFDTransaction
{
public:
    explicit TFDTransaction(TFDQuery &query);
    ~TFDTransaction();
    TFDTransaction(const TFDTransaction &) = delete;
    TFDTransaction &operator=(const TFDTransaction &) = delete;

    void Commit();

private:
    TFDQuery &FQuery;
    bool FDone = false;
};
