/*
 * Checks the row helpers FindId, FindIdByNumber, InsertRow, UpdateFieldById and DeleteWhere
 * against a database opened for each test. Each test drives the helpers through the shared query
 * FQry. It then checks the result through FCheck, which runs plain SQL apart from FQry, so what a
 * helper wrote is seen as stored and not as FQry caches it. Several tests also check the state a
 * helper leaves FQry in (browse, edit or inactive), because callers keep working on that query.
 * Later steps rely on that state.
 */
#include "StorageTestUtil.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// Lets the query's state enum be held in a QVariant, as QtTest data and comparisons may need.
Q_DECLARE_METATYPE(TFDQuery::TDataSetState)

// The row helpers on a real database. Every test starts from the same rows:
//   TabLabFiles  1 (Tipo 5, "Pisca")  2 (Tipo 6, "Semáforo")  3 (Tipo 6, "Sirene")
//   TabEventos   1, 2 of file 2 and 3 of file 3
class TestTableHelpers : public TStorageTestBase
{
    Q_OBJECT

private slots:
    // The fixture IDs 1 to 3 that the expected values use assume the opened tables start empty, so
    // these inserts get IDs 1, 2 and 3.
    void init();
    void cleanup();

    void findId_data();
    void findId();
    void findIdByNumber();
    void insertRowLeavesNewRowInEdit_data();
    void insertRowLeavesNewRowInEdit();
    void insertRowOnQueryLeftOpenByFind();
    void insertRowNeverReusesAnId();
    void updateFieldById_data();
    void updateFieldById();
    void updateFieldByIdClosesQueryOnError();
    void deleteWhereMatchesLiteralForm_data();
    void deleteWhereMatchesLiteralForm();
    void userTextStoredVerbatim();
    void labFileNameKeptAsTyped_data();
    void labFileNameKeptAsTyped();
    void namesThatAreNotIdentifiersAreRefused_data();
    void namesThatAreNotIdentifiersAreRefused();

private:
    // Reads IDs through FCheck, so the answer does not depend on where FQry stands. The IDs come
    // back ascending and as ints, so lists compare with QVariantList literals of int.
    QVariantList Ids(const QString &table) const;
};

void TestTableHelpers::init()
{
    QVERIFY(OpenDatabase());
    QVERIFY(FCheck->Exec(u"INSERT INTO TabLabFiles (Tipo, Nome) VALUES (5, 'Pisca'), (6, 'Semáforo'), (6, 'Sirene')"_s));
    QVERIFY(FCheck->Exec(u"INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail) VALUES "
                         "(2, 1, 'LED Verde'), (2, 2, 'LED Vermelho'), (3, 1, '(1)DÓ')"_s));
}

void TestTableHelpers::cleanup()
{
    CloseDatabase();
}

QVariantList TestTableHelpers::Ids(const QString &table) const
{
    QVariantList ids;
    for (const QVariant &v : FCheck->Column(u"SELECT ID FROM "_s + table + u" ORDER BY ID"_s))
        ids << v.toInt();
    return ids;
}

void TestTableHelpers::findId_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("result");
    // The result column encodes the match count: the ID when exactly one row matches, -1 when
    // several do, 0 when none. For Tipo 6, files 2 and 3 both match, so the result is -1 and the
    // rows are {2, 3}.
    QTest::addColumn<QVariantList>("rows"); // IDs of the open result, in order

    QTest::newRow("one file of a kind") << ZTables::TabLabFiles << ZColumns::Tipo << u"5"_s << 1 << QVariantList{1};
    QTest::newRow("two files of a kind") << ZTables::TabLabFiles << ZColumns::Tipo << u"6"_s << -1 << QVariantList{2, 3};
    QTest::newRow("no file of a kind") << ZTables::TabLabFiles << ZColumns::Tipo << u"7"_s << 0 << QVariantList{};
    QTest::newRow("file by id") << ZTables::TabLabFiles << ZColumns::ID << u"3"_s << 3 << QVariantList{3};
    QTest::newRow("missing id") << ZTables::TabLabFiles << ZColumns::ID << u"99"_s << 0 << QVariantList{};
    QTest::newRow("events of a file") << ZTables::TabEventos << ZColumns::IDArquivo << u"2"_s << -1 << QVariantList{1, 2};
    QTest::newRow("single event of a file") << ZTables::TabEventos << ZColumns::IDArquivo << u"3"_s << 3 << QVariantList{3};
    QTest::newRow("event by id") << ZTables::TabEventos << ZColumns::ID << u"2"_s << 2 << QVariantList{2};
    QTest::newRow("events of an empty file") << ZTables::TabEventos << ZColumns::IDArquivo << u"1"_s << 0 << QVariantList{};
}

void TestTableHelpers::findId()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, result);
    QFETCH(QVariantList, rows);

    QCOMPARE(FindId(*FQry, table, column, value), result);

    // Left open on every selected row, on the first one.
    QCOMPARE(FQry->State(), TFDQuery::dsBrowse);
    QCOMPARE(FQry->RecordCount(), rows.size());
    // RecNo is 0 on an empty result and 1 on the first row otherwise, so callers can read the only
    // match right after the call.
    QCOMPARE(FQry->RecNo(), rows.isEmpty() ? 0 : 1);
    QVariantList walked;
    for (FQry->First(); !FQry->Eof(); FQry->Next())
        walked << FQry->AsInteger(ZColumns::ID);
    QCOMPARE(walked, rows);

    // The bound value selects the rows the value written into the statement
    // as a bare number did.
    QVariantList literal;
    // The value is passed to the helper as text ("5") but written here as a bare number. Equal
    // lists show that the text compares with the integer column as the number does.
    for (const QVariant &v : FCheck->Column(u"SELECT ID FROM %1 WHERE %2 = %3"_s.arg(table, column, value)))
        literal << v.toInt();
    QCOMPARE(walked, literal);
}

void TestTableHelpers::findIdByNumber()
{
    // The integer form leaves the query on the matched row, so Nome can be read with no further
    // fetch.
    QCOMPARE(FindIdByNumber(*FQry, ZTables::TabLabFiles, ZColumns::Tipo, 5), 1);
    QCOMPARE(FQry->AsString(ZColumns::Nome), u"Pisca"_s);
    QCOMPARE(FindIdByNumber(*FQry, ZTables::TabLabFiles, ZColumns::Tipo, 6), -1);
    QCOMPARE(FQry->RecordCount(), 2);
    // TabFirmwares has no fixture rows. A miss still leaves the query active, at Eof, on an empty
    // result.
    QCOMPARE(FindIdByNumber(*FQry, ZTables::TabFirmwares, ZColumns::Model, 3), 0);
    QVERIFY(FQry->Active());
    QVERIFY(FQry->Eof());
}

void TestTableHelpers::insertRowLeavesNewRowInEdit_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("expectedId");
    // typeof() reports how SQLite stored the value. "integer" shows that the text "6" was kept as
    // a number in these columns.
    QTest::addColumn<QString>("storedType"); // typeof() of the set column

    // A new ID is one past the highest fixture ID: 3 gives 4, and the empty TabFirmwares gives 1.
    QTest::newRow("lab file of a kind") << ZTables::TabLabFiles << ZColumns::Tipo << u"6"_s << 4 << u"integer"_s;
    // With an empty column name InsertRow sets no column, so the row holds only its key.
    QTest::newRow("lab file, no column") << ZTables::TabLabFiles << QString() << QString() << 4 << QString();
    QTest::newRow("event of a file") << ZTables::TabEventos << ZColumns::IDArquivo << u"2"_s << 4 << u"integer"_s;
    QTest::newRow("firmware of a model") << ZTables::TabFirmwares << ZColumns::Model << u"3"_s << 1 << u"integer"_s;
}

void TestTableHelpers::insertRowLeavesNewRowInEdit()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(int, expectedId);
    QFETCH(QString, storedType);

    const QVariantList idsBefore = Ids(table);
    // With the last argument false, InsertRow opens the query on the whole table itself.
    const int id = InsertRow(*FQry, table, column, value, false);
    QCOMPARE(id, expectedId);
    // The new row is already posted, so it has an ID, but it is left in edit so the caller can
    // fill more columns.
    QCOMPARE(FQry->State(), TFDQuery::dsEdit);
    QCOMPARE(FQry->AsInteger(ZColumns::ID), id);
    // Opened on the whole table: its rows and then the new one, current.
    QCOMPARE(FQry->RecordCount(), idsBefore.size() + 1);
    QCOMPARE(FQry->RecNo(), FQry->RecordCount());

    if (!column.isEmpty()) {
        QCOMPARE(FQry->FieldByName(column).toString(), value);
        // FCheck sees the row before the second Post, so InsertRow has already written it to the
        // table.
        QCOMPARE(FCheck->Scalar(u"SELECT typeof(%1) FROM %2 WHERE ID = ?"_s.arg(column, table), {id}).toString(),
                 storedType);
    } else {
        // Every column but the key at its default.
        const auto row = FCheck->Rows(u"SELECT * FROM %1 WHERE ID = ?"_s.arg(table), {id});
        QCOMPARE(row.size(), 1);
        // Column 0 is ID; every other column of the bare row must be NULL.
        for (int i = 1; i < row[0].size(); ++i)
            QVERIFY(row[0][i].isNull());
    }

    // The caller goes on setting columns of the same row and posts again.
    const QString more = table == ZTables::TabLabFiles ? ZColumns::Nome
                       : table == ZTables::TabEventos ? ZColumns::Detail
                                                      : ZColumns::filepath;
    FQry->SetField(more, u"texto"_s);
    FQry->Post();
    QCOMPARE(FQry->State(), TFDQuery::dsBrowse);
    QVariantList walked;
    for (FQry->First(); !FQry->Eof(); FQry->Next())
        walked << FQry->AsInteger(ZColumns::ID);
    QCOMPARE(walked, idsBefore + QVariantList{id});
    QCOMPARE(FCheck->Scalar(u"SELECT %1 FROM %2 WHERE ID = ?"_s.arg(more, table), {id}).toString(), u"texto"_s);
    // A count of 1 shows that the second Post updated the inserted row rather than adding a
    // duplicate.
    QCOMPARE(FCheck->Scalar(u"SELECT COUNT(*) FROM %1 WHERE ID = ?"_s.arg(table), {id}).toInt(), 1);
}

void TestTableHelpers::insertRowOnQueryLeftOpenByFind()
{
    // As the firmware catalogue does: look the model up, add its row when
    // missing, then fill the row the query stands on.
    QCOMPARE(FindIdByNumber(*FQry, ZTables::TabFirmwares, ZColumns::Model, 3), 0);
    // With the last argument true, InsertRow appends to the result FindIdByNumber left open. That
    // result was empty, so the new row is record 1 of 1.
    const int id = InsertRow(*FQry, ZTables::TabFirmwares, ZColumns::Model, u"3"_s, true);
    QCOMPARE(id, 1);
    QCOMPARE(FQry->RecordCount(), 1);
    QCOMPARE(FQry->RecNo(), 1);
    FQry->SetField(ZColumns::Version, 7);
    FQry->SetField(ZColumns::filepath, u"ztrik_m3_v7.bin"_s);
    FQry->Post();
    FQry->Close();

    // Closing and looking the model up again reads back what the two SetField calls and Post
    // stored.
    QCOMPARE(FindIdByNumber(*FQry, ZTables::TabFirmwares, ZColumns::Model, 3), id);
    QCOMPARE(FQry->AsInteger(ZColumns::Version), 7);
    QCOMPARE(FQry->AsString(ZColumns::filepath), u"ztrik_m3_v7.bin"_s);

    // With the open flag the query must already be open on that table.
    FQry->Close();
    // A closed query has no result to append to, so the call throws.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             InsertRow(*FQry, ZTables::TabFirmwares, ZColumns::Model, u"3"_s, true));
    // Leaves the query open on TabLabFiles, a table other than the one named for the insert, which
    // must throw too.
    FindId(*FQry, ZTables::TabLabFiles, ZColumns::ID, u"1"_s);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             InsertRow(*FQry, ZTables::TabFirmwares, ZColumns::Model, u"3"_s, true));
    // Only the first insert added a row; neither failed call wrote one.
    QCOMPARE(Ids(ZTables::TabFirmwares), QVariantList{1});
}

void TestTableHelpers::insertRowNeverReusesAnId()
{
    DeleteWhere(*FQry, ZTables::TabLabFiles, ZColumns::ID, u"3"_s);
    // File 3 held the highest ID. Max(ID)+1 would give 3 again, but the new row gets 4, so a
    // deleted ID is not handed out again.
    QCOMPARE(InsertRow(*FQry, ZTables::TabLabFiles, ZColumns::Tipo, u"6"_s, false), 4);
}

void TestTableHelpers::updateFieldById_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    // True only when a row with that ID exists; ID 0 and ID 99 match none.
    QTest::addColumn<bool>("result");

    QTest::newRow("event colour") << ZTables::TabEventos << 2 << ZColumns::LedColor << QVariant(2) << true;
    QTest::newRow("event detail") << ZTables::TabEventos << 3 << ZColumns::Detail << QVariant(u"(3)MI"_s) << true;
    QTest::newRow("event time as double") << ZTables::TabEventos << 1 << ZColumns::PgCarTime << QVariant(4.0) << true;
    QTest::newRow("file name") << ZTables::TabLabFiles << 1 << ZColumns::Nome << QVariant(u"Novo"_s) << true;
    QTest::newRow("missing event") << ZTables::TabEventos << 99 << ZColumns::LedColor << QVariant(2) << false;
    QTest::newRow("id zero") << ZTables::TabEventos << 0 << ZColumns::LedColor << QVariant(2) << false;
}

void TestTableHelpers::updateFieldById()
{
    QFETCH(QString, table);
    QFETCH(int, id);
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(bool, result);

    // The whole table is dumped before and after, so any change outside the one cell shows up.
    const QString dump = u"SELECT * FROM %1 ORDER BY ID"_s.arg(table);
    auto before = FCheck->Rows(dump);

    QCOMPARE(UpdateFieldById(*FQry, table, id, column, value), result);
    // Whatever the outcome, the helper leaves the query inactive.
    QCOMPARE(FQry->State(), TFDQuery::dsInactive);

    auto after = FCheck->Rows(dump);
    if (result) {
        QCOMPARE(FCheck->Scalar(u"SELECT %1 FROM %2 WHERE ID = ?"_s.arg(column, table), {id}).toString(),
                 value.toString());
        // Only that column of that row changed.
        const int index = FCheck->Column(u"SELECT name FROM pragma_table_info(?)"_s, {table})
                              .indexOf(QVariant(column));
        // Index 0 would be ID; the key must never be the updated column.
        QVERIFY(index > 0);
        // Copies the one changed cell from the after dump into the before dump. Both dumps are
        // ordered by ID with the same rows, so the same index points at the same row.
        for (auto &row : before) {
            if (row[0].toInt() == id)
                row[index] = after.at(before.indexOf(row))[index];
        }
    }
    // For a false result nothing is patched, so the table must be unchanged.
    QCOMPARE(after, before);
}

void TestTableHelpers::updateFieldByIdClosesQueryOnError()
{
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             UpdateFieldById(*FQry, ZTables::TabEventos, 1, u"NoSuchColumn"_s, 1));
    // The query is left inactive even after an exception, so the next helper call starts from a
    // known state.
    QCOMPARE(FQry->State(), TFDQuery::dsInactive);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                             UpdateFieldById(*FQry, u"NoSuchTable"_s, 1, ZColumns::Detail, 1));
    QCOMPARE(FQry->State(), TFDQuery::dsInactive);
}

void TestTableHelpers::deleteWhereMatchesLiteralForm_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariantList>("remaining");

    QTest::newRow("event by id") << ZTables::TabEventos << ZColumns::ID << u"2"_s << QVariantList{1, 3};
    QTest::newRow("file by id") << ZTables::TabLabFiles << ZColumns::ID << u"1"_s << QVariantList{2, 3};
    QTest::newRow("missing id") << ZTables::TabEventos << ZColumns::ID << u"99"_s << QVariantList{1, 2, 3};
    QTest::newRow("events of a file") << ZTables::TabEventos << ZColumns::IDArquivo << u"2"_s << QVariantList{3};
    // "abc" cannot equal any integer ID, so no event is deleted.
    QTest::newRow("text against a number") << ZTables::TabEventos << ZColumns::ID << u"abc"_s << QVariantList{1, 2, 3};
    // Files 2 and 3 are of kind 6, so only file 1 remains.
    QTest::newRow("files of a kind") << ZTables::TabLabFiles << ZColumns::Tipo << u"6"_s << QVariantList{1};
}

void TestTableHelpers::deleteWhereMatchesLiteralForm()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QVariantList, remaining);

    // What the statement with the value in double quotes deletes, undone.
    QVERIFY(FCheck->Exec(u"BEGIN"_s));
    // The double-quoted value names no column, so SQLite reads it as text. The helper must delete
    // exactly the rows this literal form deletes.
    QVERIFY(FCheck->Exec(u"DELETE FROM %1 WHERE %2 = \"%3\""_s.arg(table, column, value)));
    const QVariantList literal = Ids(table);
    QVERIFY(FCheck->Exec(u"ROLLBACK"_s));
    QCOMPARE(literal, remaining);

    FindId(*FQry, table, column, value); // an open result is dropped
    DeleteWhere(*FQry, table, column, value);
    // DeleteWhere leaves the query inactive, like UpdateFieldById.
    QCOMPARE(FQry->State(), TFDQuery::dsInactive);
    QCOMPARE(Ids(table), remaining);
}

void TestTableHelpers::userTextStoredVerbatim()
{
    // The quotes, the statement terminator and the comment marker must come back unchanged. No
    // statement in it may run.
    const QString name = u"Robô \"1\"'); DROP TABLE TabEventos;--"_s;

    const int id = InsertRow(*FQry, ZTables::TabLabFiles, ZColumns::Tipo, u"6"_s, false);
    FQry->SetField(ZColumns::Nome, name);
    FQry->Post();
    FQry->Close();
    // The same text goes through UpdateFieldById into another table, so both the insert path and
    // the update path are checked.
    QVERIFY(UpdateFieldById(*FQry, ZTables::TabEventos, 1, ZColumns::Detail, name));

    QCOMPARE(FCheck->Scalar(u"SELECT Nome FROM TabLabFiles WHERE ID = ?"_s, {id}).toString(), name);
    QCOMPARE(FCheck->Scalar(u"SELECT Detail FROM TabEventos WHERE ID = 1"_s).toString(), name);
    // TabEventos still has all its rows, so the DROP TABLE in the text never ran.
    QCOMPARE(Ids(ZTables::TabEventos), (QVariantList{1, 2, 3}));

    // As a compared value it is only a value: nothing matches, nothing runs.
    QCOMPARE(FindId(*FQry, ZTables::TabEventos, ZColumns::IDArquivo, name), 0);
    // As the compared value the text cannot equal any integer ID, so nothing is deleted.
    DeleteWhere(*FQry, ZTables::TabEventos, ZColumns::ID, name);
    QCOMPARE(Ids(ZTables::TabEventos), (QVariantList{1, 2, 3}));
    // Looked up by Nome, the stored text matches itself exactly.
    QCOMPARE(FindId(*FQry, ZTables::TabLabFiles, ZColumns::Nome, name), id);
}

void TestTableHelpers::labFileNameKeptAsTyped_data()
{
    QTest::addColumn<QString>("name");

    // Each row below is text that SQLite might read as a number. It must still be stored and
    // returned as typed: "007", not 7.
    QTest::newRow("leading zeros") << u"007"_s;
    QTest::newRow("exponent") << u"1e3"_s;
    QTest::newRow("spaces round a number") << u" 42 "_s;
    QTest::newRow("hexadecimal") << u"0x10"_s;
    QTest::newRow("negative zero") << u"-0"_s;
    QTest::newRow("decimal with zero fraction") << u"3.0"_s;
    QTest::newRow("quotes and statement") << u"Robô \"1\"'); DROP TABLE TabEventos;--"_s;
    QTest::newRow("empty") << u""_s;
}

void TestTableHelpers::labFileNameKeptAsTyped()
{
    QFETCH(QString, name);
    // Ensures the "empty" row passes an empty name and not a null QString.
    QVERIFY(!name.isNull());
    // Kind 9 makes the lookup below return 0 and leave an empty result open for InsertRow.
    const int tipo = 9; // no fixture file is of this kind

    // As the lab files page saves a new file: look the kind up, add the row
    // to that result, then name it.
    QCOMPARE(FindIdByNumber(*FQry, ZTables::TabLabFiles, ZColumns::Tipo, tipo), 0);
    // The kind is passed as text, as in the other inserts. The name is set only after InsertRow
    // returns.
    const int id = InsertRow(*FQry, ZTables::TabLabFiles, ZColumns::Tipo, QString::number(tipo), true);
    FQry->SetField(ZColumns::Nome, name);
    FQry->Post();
    FQry->Close();

    const auto stored = FCheck->Rows(u"SELECT Nome, typeof(Nome) FROM TabLabFiles WHERE ID = ?"_s, {id});
    QCOMPARE(stored.size(), 1);
    // The stored type must be text even for names such as "1e3" or "0x10".
    QCOMPARE(stored[0][1].toString(), u"text"_s);
    // Reading back must also give a QString, not a number that converts to the same text.
    QCOMPARE(stored[0][0].typeId(), QMetaType::QString);
    QCOMPARE(stored[0][0].toString(), name);

    // The list of files of that kind, read as the lab pages read it.
    QCOMPARE(FindIdByNumber(*FQry, ZTables::TabLabFiles, ZColumns::Tipo, tipo), id);
    QCOMPARE(FQry->AsString(ZColumns::Nome), name);
    // Looked up by name, the file is found by its text as typed.
    QCOMPARE(FindId(*FQry, ZTables::TabLabFiles, ZColumns::Nome, name), id);
}

void TestTableHelpers::namesThatAreNotIdentifiersAreRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    QTest::newRow("statement in table") << u"TabEventos; DROP TABLE TabApp"_s << ZColumns::ID;
    QTest::newRow("expression in column") << ZTables::TabEventos << u"1 OR 1"_s;
    QTest::newRow("quoted column") << ZTables::TabEventos << u"\"ID\""_s;
    // An empty column is refused by the helpers that compare against a column; InsertRow below
    // treats it as setting no column.
    QTest::newRow("empty column") << ZTables::TabEventos << QString();
    QTest::newRow("leading digit") << u"1Tab"_s << ZColumns::ID;
}

void TestTableHelpers::namesThatAreNotIdentifiersAreRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, column);

    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FindId(*FQry, table, column, u"1"_s));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, DeleteWhere(*FQry, table, column, u"1"_s));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, UpdateFieldById(*FQry, table, 1, column, 1));
    // InsertRow accepts an empty column as meaning no column, as the "lab file, no column" case
    // shows, so only non-empty names are checked there.
    if (!column.isEmpty())
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, InsertRow(*FQry, table, column, u"1"_s, false));
    // None of the refused names ran anything: the events remain and TabApp keeps the one row the
    // test expects.
    QCOMPARE(Ids(ZTables::TabEventos), (QVariantList{1, 2, 3}));
    QCOMPARE(FCheck->Scalar(u"SELECT COUNT(*) FROM TabApp"_s).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestTableHelpers)
#include "tst_tablehelpers.moc"
