// The write queue of the database module: each action one transaction,
// never a wait on a lock held by another connection, kept actions landing in
// order once the lock goes.

#include "StorageTestUtil.h"
#include "UDBActions.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QElapsedTimer>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDBActions : public TStorageTestBase
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(OpenDatabase()); }
    void cleanup()
    {
        SetStatementFault({});
        CloseDatabase();
    }

    void actionIsOneTransaction();
    void lockedActionsAreKeptAndLandInOrder();
    void keptActionThatFailsLaterIsReported();
    void readsGoOnWhileAnotherProgramWrites();
    void lockedReadAsksForRelease();
    void processKilledBetweenStatementsLeavesNoneOrAll();

private:
    static TDBActionQueue::TAction AddFile(const QString &name)
    {
        return [name](TFDQuery &q) {
            InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, 6}, {ZColumns::Nome, name}});
        };
    }
    QVariantList Names() const { return FCheck->Column(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s); }
};

// A failure between two statements of one action leaves none of it.
void TestDBActions::actionIsOneTransaction()
{
    const auto twoFiles = [](TFDQuery &q) {
        InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, 6}, {ZColumns::Nome, u"A"_s}});
        InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, 6}, {ZColumns::Nome, u"B"_s}});
    };
    int seen = 0;
    SetStatementFault([&](const QString &sql) {
        return sql.startsWith(u"INSERT"_s) && ++seen == 2 ? u"falha simulada"_s : QString();
    });
    QString message;
    QCOMPARE(FDb->Actions()->Run(u"dois arquivos"_s, twoFiles, &message), TDBActionQueue::Failed);
    QVERIFY2(message.startsWith(u"Não foi possível gravar dois arquivos: "_s) && message.contains(u"falha simulada"_s),
             qPrintable(message));
    QCOMPARE(Names(), QVariantList());

    SetStatementFault({});
    QCOMPARE(FDb->Actions()->Run(u"dois arquivos"_s, twoFiles), TDBActionQueue::Done);
    QCOMPARE(Names(), (QVariantList{u"A"_s, u"B"_s}));
}

void TestDBActions::lockedActionsAreKeptAndLandInOrder()
{
    TDBActionQueue *queue = FDb->Actions();
    QSignalSpy lockMet(queue, &TDBActionQueue::lockMet);
    QSignalSpy released(queue, &TDBActionQueue::released);
    QVERIFY(FCheck->Exec(u"BEGIN IMMEDIATE"_s)); // another connection writing

    QElapsedTimer took;
    took.start();
    QCOMPARE(queue->Run(u"o primeiro"_s, AddFile(u"1"_s)), TDBActionQueue::Deferred);
    QCOMPARE(queue->Run(u"o segundo"_s, AddFile(u"2"_s)), TDBActionQueue::Deferred);
    QVERIFY2(took.elapsed() < 250, qPrintable(QString::number(took.elapsed()))); // no busy wait
    QCOMPARE(queue->Pending(), 2);
    QCOMPARE(lockMet.count(), 1); // told once
    QVERIFY2(lockMet.at(0).at(0).toString().contains(u"em uso por outro programa"_s),
             qPrintable(lockMet.at(0).at(0).toString()));

    QTest::qWait(3 * TDBActionQueue::RETRY_MS);
    QCOMPARE(released.count(), 0);
    QVERIFY(FCheck->Exec(u"INSERT INTO TabLabFiles (Tipo, Nome) VALUES (6, 'do outro')"_s));
    QVERIFY(FCheck->Exec(u"COMMIT"_s));
    QVERIFY(released.wait(5000));
    QCOMPARE(released.at(0).at(0).toInt(), 2);
    QCOMPARE(queue->Pending(), 0);
    QCOMPARE(Names(), (QVariantList{u"do outro"_s, u"1"_s, u"2"_s}));

    // The next action is written at once again.
    QCOMPARE(queue->Run(u"o terceiro"_s, AddFile(u"3"_s)), TDBActionQueue::Done);
}

void TestDBActions::keptActionThatFailsLaterIsReported()
{
    TDBActionQueue *queue = FDb->Actions();
    QSignalSpy failed(queue, &TDBActionQueue::failed);
    QSignalSpy released(queue, &TDBActionQueue::released);
    QVERIFY(FCheck->Exec(u"BEGIN IMMEDIATE"_s));
    QCOMPARE(queue->Run(u"o arquivo"_s, AddFile(u"antes"_s)), TDBActionQueue::Deferred);
    QCOMPARE(queue->Run(u"o comando errado"_s,
                        [](TFDQuery &q) { q.ExecSQL(u"INSERT INTO TabQueNaoExiste VALUES (1)"_s); }),
             TDBActionQueue::Deferred);
    QCOMPARE(queue->Run(u"o arquivo"_s, AddFile(u"depois"_s)), TDBActionQueue::Deferred);
    QVERIFY(FCheck->Exec(u"COMMIT"_s));
    QVERIFY(released.wait(5000));
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(u"o comando errado"_s), qPrintable(failed.at(0).at(0).toString()));
    QCOMPARE(released.at(0).at(0).toInt(), 2);
    QCOMPARE(Names(), (QVariantList{u"antes"_s, u"depois"_s}));
}

// With the write-ahead log another program's write no longer stops a read
// (nor a read a write): the window reads on while the lock only keeps the
// writes for later.
void TestDBActions::readsGoOnWhileAnotherProgramWrites()
{
    QVERIFY(FDb->WriteAheadLog());
    QVERIFY(FCheck->Exec(u"BEGIN IMMEDIATE"_s));
    QVERIFY(FCheck->Exec(u"INSERT INTO TabLabFiles (Tipo, Nome) VALUES (6, 'ainda não')"_s));
    FQry->Open(u"SELECT * FROM TabLabFiles"_s);
    QCOMPARE(FQry->RecordCount(), 0); // the other program's write is not committed yet
    FQry->Close();
    QCOMPARE(FDb->Actions()->Run(u"o arquivo"_s, AddFile(u"1"_s)), TDBActionQueue::Deferred);
    QVERIFY(FCheck->Exec(u"COMMIT"_s));

    // And a reader in the middle of a read no longer keeps a write waiting.
    QVERIFY(FCheck->Exec(u"BEGIN"_s));
    QCOMPARE(FCheck->Rows(u"SELECT * FROM TabLabFiles"_s).size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(FDb->Actions()->Pending(), 0, 5000);
    QCOMPARE(FDb->Actions()->Run(u"o arquivo"_s, AddFile(u"2"_s)), TDBActionQueue::Done);
    QVERIFY(FCheck->Exec(u"COMMIT"_s));
    QCOMPARE(Names(), (QVariantList{u"ainda não"_s, u"1"_s, u"2"_s}));
}

// A read still meets a lock where the rollback journal is kept: here the
// log could not be set up because another program was reading at the start.
void TestDBActions::lockedReadAsksForRelease()
{
    const QString dir = FDir->path();
    FQry.reset();
    FDb.reset();
    QVERIFY(FCheck->Exec(u"BEGIN"_s));
    QCOMPARE(FCheck->Rows(u"SELECT * FROM TabApp"_s).size(), 1);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"write-ahead log not used"_s));
    FDb = std::make_unique<TDMdatabase>(dir);
    QVERIFY(FDb->IsOpen());
    QVERIFY(!FDb->WriteAheadLog());
    QVERIFY(FCheck->Exec(u"COMMIT"_s));
    FQry = FDb->getFDQuery();

    TDBActionQueue *queue = FDb->Actions();
    QSignalSpy lockMet(queue, &TDBActionQueue::lockMet);
    QSignalSpy released(queue, &TDBActionQueue::released);
    QVERIFY(FCheck->Exec(u"BEGIN EXCLUSIVE"_s));
    try {
        FQry->Open(u"SELECT * FROM TabLabFiles"_s);
        QFAIL("read through an exclusive lock");
    } catch (const EDatabaseError &e) {
        QVERIFY(e.Busy());
        queue->NoteLockedRead(e);
    }
    QCOMPARE(lockMet.count(), 1);
    QTest::qWait(2 * TDBActionQueue::RETRY_MS);
    QCOMPARE(released.count(), 0);
    QVERIFY(FCheck->Exec(u"COMMIT"_s));
    QVERIFY(released.wait(5000));
    QCOMPARE(released.at(0).at(0).toInt(), 0);
}

// The process dies (SIGKILL) just before the n-th statement of an action of
// two inserts, for every n: SQLite's journal leaves none of it or all of it
// for the next connection.
void TestDBActions::processKilledBetweenStatementsLeavesNoneOrAll()
{
    const QString dir = FDir->path();
    for (int n = 1;; ++n) {
        QVERIFY(n < 10);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // A program of its own on the same file; nothing of the parent's
            // connections is used.
            int statement = 0;
            SetStatementFault([&](const QString &) {
                if (++statement == n)
                    ::raise(SIGKILL);
                return QString();
            });
            try {
                TDMdatabase db(dir);
                db.Actions()->Run(u"dois arquivos"_s, [](TFDQuery &q) {
                    InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, 6}, {ZColumns::Nome, u"A"_s}});
                    InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, 6}, {ZColumns::Nome, u"B"_s}});
                });
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        const QVariantList names = Names();
        if (WIFSIGNALED(status)) {
            QCOMPARE(WTERMSIG(status), SIGKILL);
            QVERIFY2(names.isEmpty(), qPrintable(QStringLiteral("killed before statement %1: %2 files kept")
                                                     .arg(n)
                                                     .arg(names.size())));
            continue;
        }
        QCOMPARE(WEXITSTATUS(status), 0);
        QCOMPARE(names, (QVariantList{u"A"_s, u"B"_s}));
        QVERIFY(n > 4); // BEGIN, two INSERTs, COMMIT were each cut once
        break;
    }
}

QTEST_GUILESS_MAIN(TestDBActions)
#include "tst_dbactions.moc"
