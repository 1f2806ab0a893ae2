#pragma once

#include "UFDQuery.h"

#include <QString>
#include <QVariant>

#include <utility>

// Row operations on the tables of the database module. Each takes the query
// to run on first and leaves it in a known state:
//
//   InsertRow                     open, editing the new row
//   UpdateFieldById               closed (also when it raises)
//   DeleteWhere                   not open
//   FindId, FindIdByNumber        open on all the selected rows, first row current
//
// Table and column names must be the program's constants (UTableNames.h);
// values are always bound, so a value compared with an integer column
// matches by number ("5" finds ID 5) as SQLite's affinity rules convert it.
// Errors of the database raise EDatabaseError.

// Appends a row to table, with column (unless empty) set to valueText, posts
// it and puts the new row in edit state so the caller can set more columns
// and Post again. With openFlag false the query is first opened on all rows
// of the table; with openFlag true it must already be open on that table (as
// FindId/FindIdByNumber left it). Either way the new row is added to that
// result as its last row. Returns the new row's ID.
int InsertRow(TFDQuery &query, const QString &table, const QString &column,
              const QString &valueText, bool openFlag);

// Appends one row with these columns set (the others at their defaults) in
// a single INSERT, and returns its ID; the query is left closed. One
// statement: the row is stored whole or not at all.
int InsertRecord(TFDQuery &query, const QString &table,
                 const QList<std::pair<QString, QVariant>> &values);

// Sets one column of the row with this ID. False when there is no such row.
bool UpdateFieldById(TFDQuery &query, const QString &table, int id,
                     const QString &column, const QVariant &value);

// Deletes the rows whose column equals valueText.
void DeleteWhere(TFDQuery &query, const QString &table, const QString &column,
                 const QString &valueText);

// Opens the query on the rows whose column equals valueText, in ascending ID
// (the order of creation). Returns 0 for no row, the row's ID for exactly
// one, -1 for more than one.
int FindId(TFDQuery &query, const QString &table, const QString &column,
           const QString &valueText);

// FindId with an integer value.
int FindIdByNumber(TFDQuery &query, const QString &table, const QString &column,
                   int value);
