/*
 * Tests the query class against an events table seeded with three rows for file 1. Each test opens
 * the database through the base class, drives the query, and checks the result both through the
 * query and through the separate check connection, so a write is judged by what the table stored.
 * The tests cover the cursor, the browse, edit and insert states, transactions, and use of the
 * query from worker threads. Two helpers run code on a new thread and list connections whose names
 * contain ".thread".
 */
#include "StorageTestUtil.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// The query class: the in-memory result and its cursor, row writes,
// transactions and the per-thread connections.
class TestFDQuery : public TStorageTestBase
{
    Q_OBJECT

private slots:
    // Runs before every test function and opens the database and seeds the events table; cleanup
    // closes it again after the test.
    void init();
    void cleanup();

    void walksAllRowsBothWays();
    void emptyResult();
    void resultIsFetchedWhole();
    void appendEditPostCancel();
    void misuseRaises_data();
    void misuseRaises();
    void editOfVanishedRowRaises();
    void transactionGuard();
    void workerThreadUsesItsOwnConnection();
    void workerSeesDatabaseRebuiltByReinit();
    void queryOutlivingModuleRaises();

private:
    // Runs body on a new thread and returns the text of what it raised.
    static QString RunOnThread(const std::function<void()> &body);
    static QStringList ThreadConnections();
};

void TestFDQuery::init()
{
    // A failed open fails the test here, before the seed insert runs.
    QVERIFY(OpenDatabase());
    // The tests below count on exactly these three rows, with orders 1 to 3 and IDs 1 to 3 (the
    // appended row gets ID 4, and one test deletes ID 1).
    QVERIFY(FCheck->Exec(u"INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail) VALUES "
                         "(1, 1, 'um'), (1, 2, 'dois'), (1, 3, 'três')"_s));
}

void TestFDQuery::cleanup()
{
    CloseDatabase();
}

QString TestFDQuery::RunOnThread(const std::function<void()> &body)
{
    QString error;
    // error is captured by reference; the thread writes it, and it is read only after wait has
    // returned.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        // Only an EDatabaseError becomes the returned text, so an empty result means the body ran
        // without raising one.
        try {
            body();
        } catch (const EDatabaseError &e) {
            error = e.Message();
        }
    }));
    thread->start();
    // Waits at most 60 000 ms. A timeout returns a fixed non-empty text, so a caller that expects
    // an empty string fails instead of hanging.
    if (!thread->wait(QDeadlineTimer(60000)))
        return u"thread did not finish"_s;
    return error;
}

QStringList TestFDQuery::ThreadConnections()
{
    QStringList names;
    for (const QString &name : QSqlDatabase::connectionNames()) {
        // Worker connections are recognised only by ".thread" in their names; the thread tests
        // assert that this list is empty before they start.
        if (name.contains(u".thread"_s))
            names << name;
    }
    return names;
}

void TestFDQuery::walksAllRowsBothWays()
{
    // Open with a bound parameter leaves the query in browse mode on the first row. RecNo counts
    // from 1, and Bof is already true there.
    FQry->Open(u"SELECT * FROM TabEventos WHERE IDArquivo = ? ORDER BY ID"_s, {1});
    QCOMPARE(FQry->State(), TFDQuery::dsBrowse);
    QCOMPARE(FQry->RecordCount(), 3);
    QCOMPARE(FQry->RecNo(), 1);
    QVERIFY(FQry->Bof());
    QVERIFY(!FQry->Eof());

    QStringList forward;
    // Eof turns true only when Next is called on the last row, so the loop reads all three rows:
    // RecNo goes 1, 2, 3, and Next on row 3 sets Eof while the cursor stays on row 3.
    while (!FQry->Eof()) {
        forward << FQry->AsString(u"detail"_s); // names match without regard to case
        FQry->Next();
    }
    QCOMPARE(forward, (QStringList{u"um"_s, u"dois"_s, u"três"_s}));
    QCOMPARE(FQry->RecNo(), 3); // Next past the last row stays on it

    QStringList backward;
    // Bof does not turn true on arriving at row 1 by Prior, because "um" is still collected. It
    // turns true only when Prior is called on row 1, and the cursor then stays on row 1.
    for (FQry->Last(); !FQry->Bof(); FQry->Prior())
        backward << FQry->AsString(ZColumns::Detail);
    QCOMPARE(backward, (QStringList{u"três"_s, u"dois"_s, u"um"_s}));
    QCOMPARE(FQry->RecNo(), 1);

    // Integer columns read back as 64-bit LongLong values, not as int.
    QCOMPARE(FQry->FieldByName(ZColumns::EvtOrder).typeId(), QMetaType::LongLong);
    // A NULL LedColor reads as a null QVariant, and AsInteger turns it into 0, so AsInteger alone
    // cannot tell NULL from zero.
    QVERIFY(FQry->FieldByName(ZColumns::LedColor).isNull());
    QCOMPARE(FQry->AsInteger(ZColumns::LedColor), 0);

    // Close drops the fetched rows, so RecordCount and RecNo both report 0 afterwards.
    FQry->Close();
    QVERIFY(!FQry->Active());
    QCOMPARE(FQry->RecordCount(), 0);
    QCOMPARE(FQry->RecNo(), 0);
}

void TestFDQuery::emptyResult()
{
    // No events belong to file 42. The query is still active and knows its columns, and the cursor
    // is at Bof and Eof together with RecNo 0.
    FQry->Open(u"SELECT * FROM TabEventos WHERE IDArquivo = ?"_s, {42});
    QVERIFY(FQry->Active());
    QCOMPARE(FQry->RecordCount(), 0);
    QCOMPARE(FQry->RecNo(), 0);
    QVERIFY(FQry->Eof());
    QVERIFY(FQry->Bof());
    QVERIFY(FQry->FieldExists(ZColumns::PgCarCurve)); // the columns are known
    // With no current row, reading a field gives null or 0 instead of raising, while Edit raises
    // because there is no row to change.
    QVERIFY(FQry->FieldByName(ZColumns::ID).isNull());
    QCOMPARE(FQry->AsInteger(ZColumns::ID), 0);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FQry->Edit());
}

void TestFDQuery::resultIsFetchedWhole()
{
    // Open reads the whole result into memory, so rows deleted afterwards by the check connection
    // still count and can still be visited.
    FQry->Open(u"SELECT * FROM TabEventos"_s);
    // Another connection changes the table; the open result is unaffected.
    QVERIFY(FCheck->Exec(u"DELETE FROM TabEventos"_s));
    QCOMPARE(FQry->RecordCount(), 3);
    // Last reaches row 3 from the copy held by the query, while the table itself is now empty.
    FQry->Last();
    QCOMPARE(FQry->AsString(ZColumns::Detail), u"três"_s);
}

void TestFDQuery::appendEditPostCancel()
{
    FQry->Open(u"SELECT * FROM TabApp"_s);
    FQry->Edit();
    QCOMPARE(FQry->State(), TFDQuery::dsEdit);
    // SetField changes only the buffered row. The value reads back before Post, Cancel restores
    // the stored NULL, and the check connection confirms that nothing reached the table.
    FQry->SetField(ZColumns::APPVersion, u"9.8.7.6"_s);
    QCOMPARE(FQry->AsString(ZColumns::APPVersion), u"9.8.7.6"_s);
    FQry->Cancel();
    QCOMPARE(FQry->State(), TFDQuery::dsBrowse);
    QVERIFY(FQry->FieldByName(ZColumns::APPVersion).isNull());
    QVERIFY(FCheck->Scalar(u"SELECT APPVersion FROM TabApp"_s).isNull());

    // An appended row reads back what the table stored: the assigned ID,
    // the column default, values converted by the column's type.
    FQry->Open(u"SELECT * FROM TabEventos WHERE IDArquivo = ?"_s, {1});
    // Append enters insert state with RecNo 0, because the new row has no position until it is
    // posted.
    FQry->Append();
    QCOMPARE(FQry->State(), TFDQuery::dsInsert);
    QCOMPARE(FQry->RecNo(), 0);
    FQry->SetField(ZColumns::IDArquivo, 1);
    // EvtOrder is given as the text "4"; after Post the row reads back as the INT column stored
    // it, which is a LongLong.
    FQry->SetField(ZColumns::EvtOrder, u"4"_s);
    // Post adds the row as the 4th record and moves the cursor to it. Its ID, 4, follows the three
    // seeded IDs.
    FQry->Post();
    QCOMPARE(FQry->State(), TFDQuery::dsBrowse);
    QCOMPARE(FQry->RecordCount(), 4);
    QCOMPARE(FQry->RecNo(), 4);
    QCOMPARE(FQry->AsInteger(ZColumns::ID), 4);
    QCOMPARE(FQry->FieldByName(ZColumns::EvtOrder).typeId(), QMetaType::LongLong);

    FQry->First();
    FQry->Edit();
    FQry->SetField(ZColumns::Detail, u"primeiro"_s);
    FQry->Post();
    // The check connection sees the edit on ID 1 and the appended row, whose unset Detail comes
    // back as a null QString.
    QCOMPARE(FCheck->Column(u"SELECT Detail FROM TabEventos ORDER BY ID"_s),
             (QVariantList{u"primeiro"_s, u"dois"_s, u"três"_s, QVariant(QMetaType(QMetaType::QString))}));

    FQry->Open(u"SELECT * FROM TabApp"_s);
    FQry->Append();
    FQry->Post(); // no column set: every column at its default
    // DBVersion was never set, so the posted row carries the column default, which is the current
    // database version.
    QCOMPARE(FQry->AsInteger(ZColumns::DBVersion), ZENTRIK_DB_VERSION);
}

void TestFDQuery::misuseRaises_data()
{
    // Each row names one misuse by a tag, and misuseRaises maps that tag to the steps that must
    // raise EDatabaseError.
    QTest::addColumn<QString>("step");
    QTest::newRow("syntax error") << u"syntax"_s;
    QTest::newRow("open a statement without rows") << u"open-delete"_s;
    QTest::newRow("unknown field") << u"field"_s;
    QTest::newRow("field of a closed query") << u"closed-field"_s;
    QTest::newRow("set field while browsing") << u"set-browse"_s;
    QTest::newRow("post while browsing") << u"post-browse"_s;
    QTest::newRow("append to a join") << u"append-join"_s;
    QTest::newRow("constraint") << u"not-null"_s;
    QTest::newRow("commit without transaction") << u"commit"_s;
}

void TestFDQuery::misuseRaises()
{
    QFETCH(QString, step);
    // fetched opens the whole events table, which puts the query in the browse state that most of
    // the cases start from.
    const auto fetched = [this] { FQry->Open(u"SELECT * FROM TabEventos"_s); };

    QString message;
    try {
        if (step == u"syntax") {
            FQry->Open(u"SELEC * FROM TabEventos"_s);
        } else if (step == u"open-delete") {
            // The statement returns no rows, so it must be refused as a result. ID 99 matches
            // nothing, so the table is unchanged either way.
            FQry->Open(u"DELETE FROM TabEventos WHERE ID = ?"_s, {99});
        } else if (step == u"field") {
            fetched();
            FQry->FieldByName(u"Nada"_s);
        } else if (step == u"closed-field") {
            // No Open is done in this case, so the field is read from a closed query.
            FQry->AsInteger(ZColumns::ID);
        } else if (step == u"set-browse") {
            fetched();
            FQry->SetField(ZColumns::Detail, 1);
        } else if (step == u"post-browse") {
            fetched();
            FQry->Post();
        } else if (step == u"append-join") {
            // The rows here come from two joined tables, and this case must raise by the time
            // Append is called.
            FQry->Open(u"SELECT e.* FROM TabEventos e JOIN TabLabFiles f ON f.ID = e.IDArquivo"_s);
            FQry->Append();
        } else if (step == u"not-null") {
            fetched();
            // IDArquivo is declared NOT NULL and is never set here, so the table refuses the Post.
            FQry->Append();
            FQry->SetField(ZColumns::Detail, u"sem arquivo"_s);
            FQry->Post();
        } else if (step == u"commit") {
            FQry->Commit();
        }
        // Reached only when no step raised. QFAIL returns from the test, so the checks below do
        // not run.
        QFAIL("no error raised");
    } catch (const EDatabaseError &e) {
        message = e.Message();
    }
    // The message must be longer than 10 characters, so an empty or token message fails the test;
    // the message is printed when it does.
    QVERIFY2(message.size() > 10, qPrintable(message));
    // Whatever the case, the three seeded events must still be there, so no misuse may write
    // anything.
    QCOMPARE(FCheck->Scalar(u"SELECT COUNT(*) FROM TabEventos"_s).toInt(), 3);
}

void TestFDQuery::editOfVanishedRowRaises()
{
    // The query keeps row ID 1 in memory after the check connection deletes it. Posting an edit to
    // that row must raise, and no row may end up with Detail 'x'.
    FQry->Open(u"SELECT * FROM TabEventos"_s);
    QVERIFY(FCheck->Exec(u"DELETE FROM TabEventos WHERE ID = 1"_s));
    FQry->Edit();
    FQry->SetField(ZColumns::Detail, u"x"_s);
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FQry->Post());
    QCOMPARE(FCheck->Scalar(u"SELECT COUNT(*) FROM TabEventos WHERE Detail = 'x'"_s).toInt(), 0);
}

void TestFDQuery::transactionGuard()
{
    const auto renumber = [this](int start) {
        // The loop relies on FindId leaving the query open on the events of file 1, at the first
        // of them, so each pass edits and posts one row.
        FindId(*FQry, ZTables::TabEventos, ZColumns::IDArquivo, u"1"_s);
        for (int n = start; !FQry->Eof(); ++n) {
            FQry->Edit();
            FQry->SetField(ZColumns::EvtOrder, n);
            FQry->Post();
            FQry->Next();
        }
    };
    const QString orders = u"SELECT EvtOrder FROM TabEventos ORDER BY ID"_s;

    {
        // The transaction is destroyed without Commit, and the three Posts made inside it are
        // rolled back, so the orders read 1, 2, 3 again.
        TFDTransaction transaction(*FQry);
        renumber(10);
        // Left without Commit, as when a step raises.
    }
    QCOMPARE(FCheck->Column(orders), (QVariantList{1, 2, 3}));

    {
        TFDTransaction transaction(*FQry);
        renumber(10);
        // With Commit, the same renumbering from 10 is kept: 10, 11, 12.
        transaction.Commit();
    }
    QCOMPARE(FCheck->Column(orders), (QVariantList{10, 11, 12}));
}

void TestFDQuery::workerThreadUsesItsOwnConnection()
{
    // The main connection names are saved so the end of the test can check that the worker left
    // none behind.
    const QString mainConnections = QSqlDatabase::connectionNames().join(u',');
    QVERIFY(ThreadConnections().isEmpty());

    int found = -1;
    int countThere = -1;
    QStringList seenOnThread;
    const QString error = RunOnThread([&] {
        // A query made on the module's thread, used here.
        FQry->Open(u"SELECT * FROM TabEventos"_s);
        countThere = FQry->RecordCount();
        // This query is made on the worker itself. Its work runs through a connection named for
        // the thread, which seenOnThread counts as exactly one.
        auto own = FDb->getFDQuery();
        TFDTransaction transaction(*own);
        // InsertRow adds an event for file 2 and returns its ID, 4 after the three seeded rows.
        // Detail is then set, and the row is posted inside the same transaction.
        const int id = InsertRow(*own, ZTables::TabEventos, ZColumns::IDArquivo, u"2"_s, false);
        own->SetField(ZColumns::Detail, u"da thread"_s);
        own->Post();
        transaction.Commit();
        found = FindId(*own, ZTables::TabEventos, ZColumns::ID, QString::number(id));
        seenOnThread = ThreadConnections();
    });
    // An empty error means nothing raised on the worker. The captured counts and ID are read only
    // after RunOnThread has waited for the thread.
    QCOMPARE(error, QString());
    QCOMPARE(countThere, 3);
    QCOMPARE(found, 4);
    QCOMPARE(seenOnThread.size(), 1);

    // The module's thread reads the row through its own connection, and the
    // thread's connection goes away with the thread.
    QCOMPARE(FindId(*FQry, ZTables::TabEventos, ZColumns::Detail, u"da thread"_s), 4);
    // The worker's connection is removed some time after its thread ends, so the check polls for
    // up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(ThreadConnections().isEmpty(), 10000);
    QCOMPARE(QSqlDatabase::connectionNames().join(u','), mainConnections);
}

void TestFDQuery::workerSeesDatabaseRebuiltByReinit()
{
    // One long-lived worker with its connection open across a reinit.
    QThread worker;
    // context lives on worker, so each BlockingQueuedConnection call runs its body on that one
    // thread and waits for it, and the thread's connection stays open between calls.
    QObject context;
    context.moveToThread(&worker);
    worker.start();
    const auto onWorker = [&](const std::function<void()> &body) {
        QString error;
        QMetaObject::invokeMethod(&context, [&] {
            try {
                body();
            } catch (const EDatabaseError &e) {
                error = e.Message();
            }
        }, Qt::BlockingQueuedConnection);
        return error;
    };

    // q is made on the module's thread and used only from the worker below.
    auto q = FDb->getFDQuery();
    // -2 marks the value as unset, so the comparison also proves that the body assigned it.
    int before = -2;
    QCOMPARE(onWorker([&] { before = FindId(*q, ZTables::TabEventos, ZColumns::IDArquivo, u"1"_s); }), QString());
    QCOMPARE(before, -1);

    // Rebuilding belongs to the module's thread.
    QVERIFY(!onWorker([&] { FDb->reinit(); }).isEmpty());
    FDb->reinit();

    int after = -2;
    int inserted = 0;
    QCOMPARE(onWorker([&] {
        // The worker's long-lived connection must see the rebuilt database. FindId now gives 0
        // instead of -1, and the first inserted row gets ID 1, so the table is empty with a fresh
        // sequence.
        after = FindId(*q, ZTables::TabEventos, ZColumns::IDArquivo, u"1"_s);
        inserted = InsertRow(*q, ZTables::TabEventos, ZColumns::IDArquivo, u"1"_s, false);
        q->Post();
        q->Close();
    }), QString());
    QCOMPARE(after, 0);
    QCOMPARE(inserted, 1);
    // The module's thread sees the worker's posted row with ID 1 through its own query.
    QCOMPARE(FindId(*FQry, ZTables::TabEventos, ZColumns::IDArquivo, u"1"_s), 1);

    // The worker is quit and joined before the poll, so its connection can be removed.
    worker.quit();
    QVERIFY(worker.wait(QDeadlineTimer(60000)));
    QTRY_VERIFY_WITH_TIMEOUT(ThreadConnections().isEmpty(), 10000);
}

void TestFDQuery::queryOutlivingModuleRaises()
{
    // The check connection and the module are destroyed while FQry still exists. Open must then
    // raise and leave the query inactive, and it must raise on a worker thread too.
    FCheck.reset();
    FDb.reset();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, FQry->Open(u"SELECT * FROM TabEventos"_s));
    QVERIFY(!FQry->Active());
    const QString error = RunOnThread([&] { FQry->Open(u"SELECT * FROM TabEventos"_s); });
    QVERIFY2(!error.isEmpty(), "a worker's statement after the module went away succeeded");
}

QTEST_GUILESS_MAIN(TestFDQuery)
#include "tst_fdquery.moc"
