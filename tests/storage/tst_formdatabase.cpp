/*
 * Tests the database module against real folders and SQLite files under temporary directories.
 * Constructing the module makes the Data, Logs and Firmwares subfolders and the database file, and
 * init completes the start. When an earlier file is found, the tests check whether it is kept,
 * upgraded, mended, moved aside or opened read-only. Earlier states are built either through the
 * module (PrepareEarlierRun) or with raw SQL (PrepareStringNameRun), and Snapshot captures all a
 * start could change so that a test can require it unchanged. Some tests fork a child, either to
 * kill it after a commit or to run it as another user, and they read the file header to tell which
 * journal the file uses.
 */
#include "StorageTestUtil.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"
#include "UVersionInfo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

// The database module against real folders and SQLite files in a temporary
// work folder.
class TestFormDatabase : public QObject
{
    Q_OBJECT

private slots:
    void firstStartBuildsFoldersAndDatabase();
    void schemaDeclaredAsBuilt_data();
    void schemaDeclaredAsBuilt();
    void secondStartChangesNothing();
    void databaseFilesNeverCostTheUsersFiles_data();
    void databaseFilesNeverCostTheUsersFiles();
    void newerDatabaseIsNeverWritten();
    void writesSurviveCloseAndCrash_data();
    void writesSurviveCloseAndCrash();
    void readOnlyFolderKeepsRollbackJournal();
    void logCopiedIntoTheFileWhileOpen();
    void resetMovesTheDatabaseAside();
    void lockAtStartIsWaitedOutWithoutBlocking();
    void indexOnEventsFileMadeOnOpen();
    void labFilesDeclaredStringAreMendedOnOpen_data();
    void labFilesDeclaredStringAreMendedOnOpen();
    void reopeningChangesNothing_data();
    void reopeningChangesNothing();
    void mendThatFailsLeavesFileAsItWas();
    void damagedDatabaseGivesClearError_data();
    void damagedDatabaseGivesClearError();
    void subfolderThatCannotBeMade_data();
    void subfolderThatCannotBeMade();
    void defaultWorkDir();

private:
    // A database left by an earlier run in dir: built, one lab file saved.
    static void PrepareEarlierRun(const QString &dir);
    // A version 101 database as built while TabLabFiles.Nome was declared
    // STRING: lab files 1 (Tipo 5) and 2 (Tipo 6) named as given, file 3
    // deleted (so its sequence is above the highest ID kept), and events of
    // files 2 and 3.
    static void PrepareStringNameRun(const QString &dir, const QString &name1, const QString &name2);
    // Everything a start could change: the schema and its version counter,
    // the lab files as stored, the sequences and the events.
    static QList<QVariantList> Snapshot(const TVerifyDb &check);
};

void TestFormDatabase::firstStartBuildsFoldersAndDatabase()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // cleanPath removes trailing and doubled separators, so the module's paths can be compared as
    // plain concatenations.
    const QString root = QDir::cleanPath(dir.path());

    // Construction alone makes the three subfolders and the database file; init runs only after
    // these checks.
    TDMdatabase db(root);
    QCOMPARE(db.WorkDir(), root);
    QCOMPARE(db.WorkDirLogs(), root + "/Logs"_L1);
    QCOMPARE(db.WorkDirFirmwares(), root + "/Firmwares"_L1);
    QCOMPARE(db.DMdatabasePath(), root + "/Data/ZentrikData.s3db"_L1);
    QCOMPARE(db.AppLogFilepath(), root + "/Logs/ztriklog.bin"_L1);
    for (const char *sub : {"Data", "Logs", "Firmwares"})
        QVERIFY2(QFileInfo(root + u'/' + QLatin1String(sub)).isDir(), sub);
    QVERIFY(QFileInfo::exists(db.DMdatabasePath()));
    QVERIFY(!QFileInfo::exists(db.AppLogFilepath())); // only its path is offered

    db.init();

    TVerifyDb check(db.DMdatabasePath());
    const auto rows = check.Rows(u"SELECT ID, DBVersion, APPVersion FROM TabApp"_s);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toInt(), 1);
    QCOMPARE(rows[0][1].toInt(), ZENTRIK_DB_VERSION);
    // Pins the current version to 101, which is the DBVersion default the schema rows below
    // expect.
    QCOMPARE(ZENTRIK_DB_VERSION, 101);
    // APPVersion stays NULL on a new database. Only an upgrade or a reset writes the app version
    // there, as later tests check.
    QVERIFY(rows[0][2].isNull());
    for (const QString &table : {ZTables::TabLabFiles, ZTables::TabEventos, ZTables::TabFirmwares})
        QCOMPARE(check.Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(), 0);
}

void TestFormDatabase::schemaDeclaredAsBuilt_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // "name type notnull default pk"

    // Each string reads "name type notnull default pk", with "-" for no default. The type must be
    // spelled exactly as declared (INTEGER, INT or STRING), since table_info reports the declared
    // text.
    QTest::newRow("TabApp") << ZTables::TabApp << QStringList{
        u"ID INTEGER 0 - 1"_s, u"DBVersion INT 0 101 0"_s, u"APPVersion STRING 0 - 0"_s};
    QTest::newRow("TabLabFiles") << ZTables::TabLabFiles << QStringList{
        u"ID INTEGER 0 - 1"_s, u"Tipo INT 0 - 0"_s, u"Nome TEXT 0 - 0"_s};
    QTest::newRow("TabEventos") << ZTables::TabEventos << QStringList{
        u"ID INTEGER 0 - 1"_s, u"IDArquivo INT 1 - 0"_s, u"EvtOrder INT 0 - 0"_s,
        u"Detail STRING 0 - 0"_s, u"LedColor INT 0 - 0"_s, u"LedFreq INT 0 - 0"_s,
        u"LedTime INT 0 - 0"_s, u"BuzFreq INT 0 - 0"_s, u"BuzTime INT 0 - 0"_s,
        u"PgCarTime INT 0 - 0"_s, u"PgCarMov INT 0 - 0"_s, u"PgCarVel INT 0 - 0"_s,
        u"PgCarCurve INT 0 - 0"_s};
    QTest::newRow("TabFirmwares") << ZTables::TabFirmwares << QStringList{
        u"ID INTEGER 0 - 1"_s, u"Model INT 0 - 0"_s, u"Version INT 0 - 0"_s,
        u"Data STRING 0 - 0"_s, u"filepath STRING 0 - 0"_s};
}

void TestFormDatabase::schemaDeclaredAsBuilt()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);

    QTemporaryDir dir;
    // The schema is checked right after construction, without calling init.
    TDMdatabase db(dir.path());
    TVerifyDb check(db.DMdatabasePath());
    QStringList actual;
    for (const QVariantList &c : check.Rows(u"PRAGMA table_info("_s + table + u')')) {
        // cid, name, type, notnull, dflt_value, pk
        QString dflt = c[4].isNull() ? u"-"_s : c[4].toString();
        dflt.remove(u'(').remove(u')');
        actual << QStringList{c[1].toString(), c[2].toString(), c[3].toString(), dflt, c[5].toString()}
                      .join(u' ');
    }
    QCOMPARE(actual, columns);
    const QString ddl = check.Scalar(u"SELECT sql FROM sqlite_master WHERE name = ?"_s, {table}).toString();
    // Every table must be declared AUTOINCREMENT, so a deleted row's ID is not handed out again
    // (see the sequence checks in the mend tests).
    QVERIFY2(ddl.contains(u"AUTOINCREMENT"_s), qPrintable(ddl));
}

void TestFormDatabase::PrepareEarlierRun(const QString &dir)
{
    TDMdatabase db(dir);
    // Builds a database as a normal start would, then saves one lab file of Tipo 6 with a
    // non-ASCII name; later tests look for that name to prove the rows were kept.
    db.init();
    auto q = db.getFDQuery();
    QVERIFY(q);
    const int id = InsertRow(*q, ZTables::TabLabFiles, ZColumns::Tipo, u"6"_s, false);
    // ID 1 shows the table was empty. A failed QVERIFY here returns only from this helper, but the
    // calling test is already marked failed.
    QCOMPARE(id, 1);
    q->SetField(ZColumns::Nome, u"Semáforo"_s);
    q->Post();
    q->Close();
}

void TestFormDatabase::secondStartChangesNothing()
{
    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    // Files placed after the first run must survive the second start.
    QVERIFY(WriteFile(dir.filePath(u"Logs/ztriklog.bin"_s), "log"));
    QVERIFY(WriteFile(dir.filePath(u"Firmwares/ztrik_m3.bin"_s), "image"));

    TDMdatabase db(dir.path());
    db.init();

    TVerifyDb check(db.DMdatabasePath());
    const auto app = check.Rows(u"SELECT ID, DBVersion, APPVersion FROM TabApp"_s);
    QCOMPARE(app.size(), 1);
    QCOMPARE(app[0][0].toInt(), 1);
    QCOMPARE(app[0][1].toInt(), ZENTRIK_DB_VERSION);
    QVERIFY(app[0][2].isNull()); // no upgrade ran
    QCOMPARE(check.Column(u"SELECT Nome FROM TabLabFiles"_s), QVariantList{u"Semáforo"_s});
    QVERIFY(QFileInfo::exists(dir.filePath(u"Logs/ztriklog.bin"_s)));
    QVERIFY(QFileInfo::exists(dir.filePath(u"Firmwares/ztrik_m3.bin"_s)));
}

namespace {

// Files of the user's own beside the database: a teacher's notes, the SDK
// images the README sends to Firmwares, a log, and files one level deeper.
const QStringList UserFiles{u"Data/notes.txt"_s, u"Logs/ztriklog.bin"_s, u"Firmwares/boot_v1.7.bin"_s,
                            u"Firmwares/esp_init_data_default.bin"_s, u"Data/keep/a.txt"_s,
                            u"Firmwares/old/c.bin"_s};

// The content depends on the path, so two user files that were swapped would also be caught.
QByteArray UserFileContent(const QString &name)
{
    return "content of " + name.toUtf8();
}

void PlaceUserFiles(const QString &dir)
{
    for (const QString &f : UserFiles) {
        // mkpath makes every missing level, such as Data/keep for a nested entry.
        QVERIFY(QDir(dir).mkpath(QFileInfo(f).path()));
        QVERIFY(WriteFile(QDir(dir).filePath(f), UserFileContent(f)));
    }
}

void CheckUserFiles(const QString &dir)
{
    for (const QString &f : UserFiles) {
        QFile file(QDir(dir).filePath(f));
        // A missing or unreadable file fails with its name in the message.
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(f + u" is gone"_s));
        QCOMPARE(file.readAll(), UserFileContent(f));
    }
}

QByteArray FileBytes(const QString &path)
{
    QFile f(path);
    // A missing or unreadable file gives an empty array, so a comparison with bytes taken earlier
    // fails unless that file was empty too.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The files in Data whose names say they are a database moved aside.
QStringList MovedAside(const QString &dir)
{
    // Sorted by name. The pattern matches any moved file, so a count of 1 assumes a new temporary
    // folder.
    return QDir(QDir(dir).filePath(u"Data"_s))
        .entryList({u"ZentrikData-*.s3db"_s}, QDir::Files, QDir::Name);
}

} // namespace

void TestFormDatabase::databaseFilesNeverCostTheUsersFiles_data()
{
    QTest::addColumn<QString>("change"); // applied to an earlier run's database ("" none)
    QTest::addColumn<QString>("outcome"); // "upgraded", "moved" or "readonly"
    QTest::addColumn<QString>("notice");  // what the message says (a part of it)

    // Rows with no notice expect an upgrade in place with no message. Version 100, version 0, a
    // NULL version and a missing TabApp row are all treated as older.
    QTest::newRow("older version 100") << u"UPDATE TabApp SET DBVersion = 100"_s << u"upgraded"_s << QString();
    QTest::newRow("version 0") << u"UPDATE TabApp SET DBVersion = 0"_s << u"upgraded"_s << QString();
    QTest::newRow("version NULL") << u"UPDATE TabApp SET DBVersion = NULL"_s << u"upgraded"_s << QString();
    QTest::newRow("no TabApp row") << u"DELETE FROM TabApp"_s << u"upgraded"_s << QString();
    // Several statements are joined with "; " and split back apart in the test.
    QTest::newRow("older, a table missing") << u"UPDATE TabApp SET DBVersion = 100; DROP TABLE TabFirmwares"_s
                                            << u"upgraded"_s << QString();
    // A version that is not a number causes the file to be moved aside, and the notice quotes the
    // value.
    QTest::newRow("version 'v102'") << u"UPDATE TabApp SET DBVersion = 'v102'"_s << u"moved"_s
                                    << u"a versão do banco de dados, \"v102\", não é um número"_s;
    QTest::newRow("older, a column missing")
        << u"UPDATE TabApp SET DBVersion = 100; ALTER TABLE TabEventos DROP COLUMN PgCarCurve"_s << u"moved"_s
        << u"é de uma versão antiga (100) que esta versão não sabe atualizar"_s;
    // A newer version is neither upgraded nor moved; the file is opened read-only.
    QTest::newRow("newer version 102") << u"UPDATE TabApp SET DBVersion = 102"_s << u"readonly"_s
                                       << u"é de uma versão mais nova do Zentrik (versão 102"_s;
    QTest::newRow("foreign: no TabApp")
        << u"DROP TABLE TabApp; DROP TABLE TabEventos; DROP TABLE TabFirmwares; DROP TABLE TabLabFiles; "
           "CREATE TABLE Notas (ID INTEGER PRIMARY KEY, Texto TEXT); INSERT INTO Notas (Texto) VALUES ('prova')"_s
        << u"moved"_s << u"não é um banco de dados do Zentrik (não tem a tabela TabApp)"_s;
    QTest::newRow("missing DBVersion")
        << u"ALTER TABLE TabApp DROP COLUMN DBVersion"_s << u"moved"_s
        << u"não é um banco de dados do Zentrik (a tabela TabApp não tem a coluna DBVersion)"_s;
}

// Whatever the database file is, the user's other files stay as they were,
// and the database is upgraded with its rows, moved aside whole, or opened
// read-only and left byte for byte as it was.
void TestFormDatabase::databaseFilesNeverCostTheUsersFiles()
{
    QFETCH(QString, change);
    QFETCH(QString, outcome);
    QFETCH(QString, notice);

    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    const QString file = dir.filePath(u"Data/ZentrikData.s3db"_s);
    {
        TVerifyDb old(file);
        // Each part of the change is executed on its own, and the check connection is closed at
        // the brace before the module opens the file.
        for (const QString &statement : change.split(u"; "_s))
            QVERIFY(old.Exec(statement));
    }
    PlaceUserFiles(dir.path());
    // The bytes are taken after the change, so the moved and read-only cases can demand the same
    // bytes afterwards.
    const QByteArray before = FileBytes(file);

    std::unique_ptr<TDMdatabase> db;
    QString error;
    // Create reports failure through a null pointer and the error text instead of throwing; the
    // damaged-file test compares this with the constructor.
    db = TDMdatabase::Create(dir.path(), &error);
    QVERIFY2(db, qPrintable(error));
    db->init();

    CheckUserFiles(dir.path());
    // Only a fragment of the notice is compared, because a moved file's notice also carries its
    // path.
    if (notice.isEmpty())
        QCOMPARE(db->OpenNotice(), QString());
    else
        QVERIFY2(db->OpenNotice().contains(notice), qPrintable(db->OpenNotice()));

    TVerifyDb check(db->DMdatabasePath());
    const auto app = check.Rows(u"SELECT ID, DBVersion, APPVersion FROM TabApp"_s);
    if (outcome == u"upgraded") {
        // In place: the lab file kept, the version current, nothing moved.
        QVERIFY(db->IsOpen() && !db->ReadOnly());
        QVERIFY(MovedAside(dir.path()).isEmpty());
        QCOMPARE(check.Column(u"SELECT Nome FROM TabLabFiles"_s), QVariantList{u"Semáforo"_s});
        QCOMPARE(app.size(), 1);
        QCOMPARE(app[0][1].toInt(), ZENTRIK_DB_VERSION);
        // An upgrade writes the running app version into APPVersion, and it recreates a dropped
        // TabFirmwares.
        QCOMPARE(app[0][2].toString(), GetAppVersion());
        QCOMPARE(check.Scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE name = 'TabFirmwares'"_s).toInt(), 1);
    } else if (outcome == u"moved") {
        // Renamed with the date, byte for byte; the message says where.
        const QStringList moved = MovedAside(dir.path());
        QCOMPARE(moved.size(), 1);
        // The moved name adds a four-digit year, a month, a day, "T" and a four-digit hour and
        // minute before ".s3db".
        QVERIFY2(QRegularExpression(u"^ZentrikData-\\d{4}-\\d{2}-\\d{2}T\\d{4}\\.s3db$"_s).match(moved[0]).hasMatch(),
                 qPrintable(moved[0]));
        const QString aside = dir.filePath(u"Data/"_s + moved[0]);
        QCOMPARE(FileBytes(aside), before);
        QCOMPARE(db->MovedAsidePath(), aside);
        // The notice shows the moved file's path with native separators.
        QVERIFY2(db->OpenNotice().contains(QDir::toNativeSeparators(aside)), qPrintable(db->OpenNotice()));
        // A new database in its place.
        QVERIFY(db->IsOpen() && !db->ReadOnly());
        QCOMPARE(check.Scalar(u"SELECT COUNT(*) FROM TabLabFiles"_s).toInt(), 0);
        QCOMPARE(app.size(), 1);
        QCOMPARE(app[0][1].toInt(), ZENTRIK_DB_VERSION);
    } else {
        QVERIFY(db->IsOpen() && db->ReadOnly());
        QVERIFY(MovedAside(dir.path()).isEmpty());
        QCOMPARE(check.Column(u"SELECT Nome FROM TabLabFiles"_s), QVariantList{u"Semáforo"_s});
    }

    // The module keeps working on the database it now holds (or refuses
    // with the reason when it is read-only).
    QString message;
    // Run takes a label, a body that writes through a query, and an optional message; it returns
    // Done or Failed.
    const auto result = db->Actions()->Run(u"o novo arquivo"_s, [](TFDQuery &q) {
        InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, 5}, {ZColumns::Nome, u"Novo"_s}});
    }, &message);
    if (outcome == u"readonly") {
        // On a read-only database the action fails, and the message gives the reason.
        QCOMPARE(result, TDBActionQueue::Failed);
        QVERIFY2(message.contains(u"aberto só para leitura"_s), qPrintable(message));
    } else {
        QCOMPARE(result, TDBActionQueue::Done);
    }
    // The module is destroyed first, so the byte comparison of the read-only file also covers
    // anything the module writes while closing.
    db.reset();
    if (outcome == u"readonly")
        QCOMPARE(FileBytes(file), before);
    CheckUserFiles(dir.path());
}

// A newer database is not rewritten by anything: not the name-column mend
// (Nome declared STRING), not the index, not a write through a query of
// this thread or of a worker thread.
void TestFormDatabase::newerDatabaseIsNeverWritten()
{
    QTemporaryDir dir;
    PrepareStringNameRun(dir.path(), u"Pisca"_s, u"007"_s);
    const QString file = dir.filePath(u"Data/ZentrikData.s3db"_s);
    {
        TVerifyDb old(file);
        // 250 is above the current version, so the file opens read-only; with a writable file, a
        // start would mend the STRING column and add the index.
        QVERIFY(old.Exec(u"UPDATE TabApp SET DBVersion = 250"_s));
    }
    const QByteArray before = FileBytes(file);
    {
        TDMdatabase db(dir.path());
        db.init();
        QVERIFY(db.ReadOnly());
        auto q = db.getFDQuery();
        QCOMPARE(FindIdByNumber(*q, ZTables::TabLabFiles, ZColumns::Tipo, 5), 1); // readable
        QVERIFY_THROWS_EXCEPTION(EDatabaseError,
                                 q->ExecSQL(u"UPDATE TabLabFiles SET Nome = 'x'"_s));
        QString workerError;
        // The same query used from another thread must be refused as well, with "readonly" in the
        // message in any letter case.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            try {
                q->ExecSQL(u"DELETE FROM TabEventos"_s);
            } catch (const EDatabaseError &e) {
                workerError = e.Message();
            }
        }));
        worker->start();
        // The join is bounded at 30 000 ms.
        QVERIFY(worker->wait(30000));
        QVERIFY2(workerError.contains(u"readonly"_s, Qt::CaseInsensitive), qPrintable(workerError));
        // WriteRefusal names the version that made the file read-only.
        QVERIFY(db.WriteRefusal().contains(u"versão 250"_s));
    }
    // After the module is gone, not a single byte of the file has changed.
    QCOMPARE(FileBytes(file), before);
}

namespace {

// The file format's journal byte (header offsets 18 and 19): 1 rollback
// journal, 2 write-ahead log.
int JournalFormat(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(18))
        return -1;
    const QByteArray bytes = f.read(2);
    // The two bytes must agree; a file that cannot be opened, a short read or two different bytes
    // give -1. A write-ahead-log file has 2 at both offsets and gives 2.
    return bytes.size() == 2 && bytes[0] == bytes[1] ? int(bytes[0]) : -1;
}

QStringList LabFileNames(const TVerifyDb &check)
{
    QStringList names;
    // Ordered by ID, so the names come out in the order they were inserted.
    for (const QVariant &name : check.Column(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s))
        names << name.toString();
    return names;
}

} // namespace

void TestFormDatabase::writesSurviveCloseAndCrash_data()
{
    QTest::addColumn<bool>("crash");
    QTest::newRow("closed") << false;
    QTest::newRow("killed after the commit") << true;
}

// A database from an earlier run (closed, so a rollback-journal file) is
// opened with the write-ahead log; what is written is seen at once by a
// fresh connection (from the log), and after the program ends, closed or
// killed, by the next run; a closed database is a rollback-journal file
// again with its log folded in.
void TestFormDatabase::writesSurviveCloseAndCrash()
{
    QFETCH(bool, crash);
    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    const QString file = dir.filePath(u"Data/ZentrikData.s3db"_s);
    // The earlier run closed its file, so it starts in rollback-journal format with no -wal file
    // beside it.
    QCOMPARE(JournalFormat(file), 1);
    QVERIFY(!QFileInfo::exists(file + u"-wal"_s));

    const auto addFiles = [](TDMdatabase &db) {
        for (const QString &name : {u"Pisca"_s, u"Buzina"_s}) {
            // Each name is its own action, and the lambda returns false at the first action that
            // does not come back Done.
            const auto outcome = db.Actions()->Run(u"o arquivo"_s, [name](TFDQuery &q) {
                InsertRecord(q, ZTables::TabLabFiles, {{ZColumns::Tipo, 6}, {ZColumns::Nome, name}});
            });
            if (outcome != TDBActionQueue::Done)
                return false;
        }
        return true;
    };
    const QStringList expected{u"Semáforo"_s, u"Pisca"_s, u"Buzina"_s};

    if (crash) {
        // The child writes and then dies by SIGKILL, so no destructor or close runs and the log is
        // never folded back into the file.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            TDMdatabase db(dir.path());
            // _exit(2) skips all cleanup and shows in the parent as a normal exit, which fails the
            // signal check below.
            if (!db.WriteAheadLog() || !addFiles(db))
                ::_exit(2);
            ::raise(SIGKILL);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the child did not write and die");
        QCOMPARE(JournalFormat(file), 2); // left as it was in use
        // The committed rows exist only in the -wal file, which must not be empty.
        QVERIFY(QFileInfo(file + u"-wal"_s).size() > 0);
    } else {
        TDMdatabase db(dir.path());
        QVERIFY(db.WriteAheadLog());
        QVERIFY(addFiles(db));
        // A second connection, opened while the module still holds the file, reads the new rows
        // from the log.
        TVerifyDb fresh(file);
        QCOMPARE(LabFileNames(fresh), expected);
        QCOMPARE(fresh.Scalar(u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    }
    // Only after a clean close is the file back in format 1 with no -wal file. After a kill it
    // stays as it was until the next open.
    if (!crash) {
        QCOMPARE(JournalFormat(file), 1);
        QVERIFY(!QFileInfo::exists(file + u"-wal"_s));
    }

    {
        // A new connection reads all three names in both cases; after a kill, SQLite takes them
        // from the left-over log.
        TVerifyDb fresh(file);
        QCOMPARE(LabFileNames(fresh), expected);
    }
    {
        // A later start of the module sees the rows as well, and once it closes, the file is again
        // format 1 with no log.
        TDMdatabase again(dir.path());
        QVERIFY(again.IsOpen());
        auto q = again.getFDQuery();
        q->Open(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s);
        QStringList names;
        for (; !q->Eof(); q->Next())
            names << q->AsString(ZColumns::Nome);
        QCOMPARE(names, expected);
    }
    QCOMPARE(JournalFormat(file), 1);
    QVERIFY(!QFileInfo::exists(file + u"-wal"_s));
    TVerifyDb fresh(file);
    QCOMPARE(LabFileNames(fresh), expected);
}

// A work folder the user cannot write to (a read-only share, say): the log
// cannot be made beside the file, so the module keeps the rollback journal,
// says so in the log, and the lab files still open; a write is refused with
// SQLite's reason. Run as another user when the tests run as root.
void TestFormDatabase::readOnlyFolderKeepsRollbackJournal()
{
    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    const QString data = dir.filePath(u"Data"_s);
    const QString file = data + u"/ZentrikData.s3db"_s;
    const QByteArray before = FileBytes(file);
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0); // reachable by the other user
    // The folder and the file lose write permission, so neither a -wal nor a journal file can be
    // made beside the database.
    QVERIFY(::chmod(QFile::encodeName(data).constData(), 0555) == 0);
    QVERIFY(::chmod(QFile::encodeName(file).constData(), 0444) == 0);
    // The guard gives write permission back when the test returns, so QTemporaryDir can delete the
    // folder.
    const auto restore = qScopeGuard([&] {
        ::chmod(QFile::encodeName(data).constData(), 0755);
        ::chmod(QFile::encodeName(file).constData(), 0644);
    });

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    // The child reports through its exit code: 10 to 15 each mark the step that went wrong, and 0
    // means every check passed.
    if (child == 0) {
        // Permission bits do not stop root, so a root child first switches to another group and
        // user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(10);
        int code = 0;
        try {
            TDMdatabase db(dir.path());
            if (!db.IsOpen())
                code = 11;
            else if (db.WriteAheadLog())
                code = 12;
            else {
                auto q = db.getFDQuery();
                q->Open(u"SELECT Nome FROM TabLabFiles"_s);
                if (q->RecordCount() != 1 || q->AsString(ZColumns::Nome) != u"Semáforo"_s)
                    code = 13;
                q->Close();
                QString message;
                const auto outcome = db.Actions()->Run(
                    u"o arquivo"_s,
                    [](TFDQuery &w) { InsertRecord(w, ZTables::TabLabFiles, {{ZColumns::Tipo, 6}}); }, &message);
                // The write must fail with SQLite's "readonly" reason in the message.
                if (!code && (outcome != TDBActionQueue::Failed || !message.contains(u"readonly"_s)))
                    code = 14;
            }
        } catch (const EDatabaseError &e) {
            qWarning("%s", qPrintable(e.Message())); // the parent's output shows it
            code = 15;
        }
        ::_exit(code);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    // The child's checks passed, and the file is still byte for byte as it was with no log left
    // beside it.
    QCOMPARE(WEXITSTATUS(status), 0);
    QCOMPARE(FileBytes(file), before);
    QVERIFY(!QFileInfo::exists(file + u"-wal"_s));
}

// The window's commits only append to the log; the checkpointer copies
// them into the database file itself while the program runs.
void TestFormDatabase::logCopiedIntoTheFileWhileOpen()
{
    QTemporaryDir dir;
    TDMdatabase db(dir.path());
    QVERIFY(db.WriteAheadLog());
    // The name is plain ASCII, so its bytes can be searched for in the raw files.
    const QByteArray name = "Semaforo do patio norte";
    QVERIFY(!FileBytes(db.DMdatabasePath()).contains(name));
    QCOMPARE(db.Actions()->Run(u"o arquivo"_s,
                               [&](TFDQuery &q) {
                                   InsertRecord(q, ZTables::TabLabFiles,
                                                {{ZColumns::Tipo, 6}, {ZColumns::Nome, QString::fromUtf8(name)}});
                               }),
             TDBActionQueue::Done);
    // Right after the commit the name is in the -wal file.
    QVERIFY(FileBytes(db.DMdatabasePath() + u"-wal"_s).contains(name));
    // The main file receives the name later while the module stays open; the test polls for it for
    // up to 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(FileBytes(db.DMdatabasePath()).contains(name), 10000);
}

void TestFormDatabase::resetMovesTheDatabaseAside()
{
    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    PlaceUserFiles(dir.path());
    QList<QVariantList> before;
    {
        TVerifyDb earlier(dir.filePath(u"Data/ZentrikData.s3db"_s));
        // The snapshot is taken through a connection that is closed at the brace, before the
        // module opens the file.
        before = Snapshot(earlier);
    }
    TDMdatabase db(dir.path());
    db.init();
    // reset after init moves the file aside and starts a new database in its place.
    db.reset();

    CheckUserFiles(dir.path());
    const QStringList moved = MovedAside(dir.path());
    QCOMPARE(moved.size(), 1);
    // Set aside whole, as a closed database: every row, no log beside it.
    const QString aside = dir.filePath(u"Data/"_s + moved[0]);
    QVERIFY(!QFileInfo::exists(aside + u"-wal"_s));
    {
        TVerifyDb old(aside);
        // Every part of the snapshot matches, including schema_version and the sequences.
        QCOMPARE(Snapshot(old), before);
    }
    TVerifyDb check(db.DMdatabasePath());
    QCOMPARE(check.Scalar(u"SELECT COUNT(*) FROM TabLabFiles"_s).toInt(), 0);
    // The new database records the running app version.
    QCOMPARE(check.Scalar(u"SELECT APPVersion FROM TabApp WHERE ID = 1"_s).toString(), GetAppVersion());
}

// Another program holds the database locked when the program starts: the
// module neither waits nor gives up; it opens once the lock goes.
void TestFormDatabase::lockAtStartIsWaitedOutWithoutBlocking()
{
    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    auto holder = std::make_unique<TVerifyDb>(dir.filePath(u"Data/ZentrikData.s3db"_s));
    // The exclusive lock stays held until the COMMIT further down.
    QVERIFY(holder->Exec(u"BEGIN EXCLUSIVE"_s));

    QElapsedTimer took;
    took.start();
    QString error;
    auto db = TDMdatabase::Create(dir.path(), &error);
    QVERIFY2(db, qPrintable(error));
    // Create must return in under a second even though the lock is held.
    QVERIFY2(took.elapsed() < 1000, qPrintable(QString::number(took.elapsed()))); // 5 s before
    // The module comes back waiting rather than open, with a notice that the file is in use by
    // another program.
    QVERIFY(db->Waiting());
    QVERIFY(!db->IsOpen());
    QVERIFY2(db->OpenNotice().contains(u"em uso por outro programa"_s), qPrintable(db->OpenNotice()));
    auto q = db->getFDQuery();
    try {
        // Until the database opens, a query raises with the same in-use reason.
        q->Open(u"SELECT * FROM TabLabFiles"_s);
        QFAIL("a query ran on a database still locked at the start");
    } catch (const EDatabaseError &e) {
        QVERIFY2(e.Message().contains(u"em uso por outro programa"_s), qPrintable(e.Message()));
    }

    QSignalSpy opened(db.get(), &TDMdatabase::opened);
    // Over three retry periods the module must not open while the lock is still held.
    QTest::qWait(3 * TDMdatabase::RETRY_MS);
    QCOMPARE(opened.count(), 0);
    // Committing and destroying the holder releases the lock; a later retry then opens the file
    // and emits opened.
    QVERIFY(holder->Exec(u"COMMIT"_s));
    holder.reset();
    QVERIFY(opened.wait(5000));
    QVERIFY(db->IsOpen());
    // The query made while the module was waiting works once it is open.
    QCOMPARE(FindIdByNumber(*q, ZTables::TabLabFiles, ZColumns::ID, 1), 1);
}

// Files made before the index get it on open: a file's events are found
// through it, not by reading the whole table.
void TestFormDatabase::indexOnEventsFileMadeOnOpen()
{
    QTemporaryDir dir;
    PrepareStringNameRun(dir.path(), u"Pisca"_s, u"Sirene"_s);
    {
        TVerifyDb old(dir.filePath(u"Data/ZentrikData.s3db"_s));
        // The hand-built file has no index at all.
        QCOMPARE(old.Scalar(u"SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"_s).toInt(), 0);
    }
    TDMdatabase db(dir.path());
    db.init();
    TVerifyDb check(db.DMdatabasePath());
    // After init, the only index on TabEventos is TabEventos_IDArquivo.
    QCOMPARE(check.Column(u"SELECT name FROM pragma_index_list('TabEventos')"_s),
             QVariantList{u"TabEventos_IDArquivo"_s});
    const auto plan = check.Rows(u"EXPLAIN QUERY PLAN SELECT * FROM TabEventos WHERE IDArquivo = 2 ORDER BY ID"_s);
    QVERIFY(!plan.isEmpty());
    // The last column of the last plan row is the detail text; it must name the index, which shows
    // that a lookup by IDArquivo uses it.
    QVERIFY2(plan.last().last().toString().contains(u"TabEventos_IDArquivo"_s), qPrintable(plan.last().last().toString()));
}

void TestFormDatabase::PrepareStringNameRun(const QString &dir, const QString &name1,
                                            const QString &name2)
{
    // The file is built with raw SQL rather than through the module, so the schema is exactly as
    // written here: Nome declared STRING and no index.
    QVERIFY(QDir(dir).mkpath(u"Data"_s));
    TVerifyDb old(QDir(dir).filePath(u"Data/ZentrikData.s3db"_s));
    const QStringList statements{
        u"CREATE TABLE TabApp (ID INTEGER PRIMARY KEY AUTOINCREMENT, DBVersion INT DEFAULT(101), "
        "APPVersion STRING)"_s,
        u"INSERT INTO TabApp (ID) VALUES (1)"_s,
        u"CREATE TABLE TabLabFiles (ID INTEGER PRIMARY KEY AUTOINCREMENT, Tipo INT, Nome STRING)"_s,
        u"CREATE TABLE TabEventos (ID INTEGER PRIMARY KEY AUTOINCREMENT, IDArquivo INT NOT NULL, "
        "EvtOrder INT, Detail STRING, LedColor INT, LedFreq INT, LedTime INT, BuzFreq INT, "
        "BuzTime INT, PgCarTime INT, PgCarMov INT, PgCarVel INT, PgCarCurve INT)"_s,
        u"CREATE TABLE TabFirmwares (ID INTEGER PRIMARY KEY AUTOINCREMENT, Model INT, Version INT, "
        "Data STRING, filepath STRING)"_s,
    };
    for (const QString &statement : statements)
        QVERIFY(old.Exec(statement));
    // Under SQLite's affinity rules, a column declared STRING gets NUMERIC affinity, so a name
    // such as "007" is stored as the integer 7. The file IDs come out as 1 (Tipo 5, name1), 2
    // (Tipo 6, name2) and 3 (Tipo 6, 'Sirene').
    QVERIFY(old.Exec(u"INSERT INTO TabLabFiles (Tipo, Nome) VALUES (5, ?), (6, ?), (6, 'Sirene')"_s,
                     {name1, name2}));
    // One event for file 2 and one for file 3.
    QVERIFY(old.Exec(u"INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail) VALUES "
                     "(2, 1, 'LED Verde'), (3, 1, 'Beep (500ms, 1970Hz)')"_s));
    // Deleting file 3 keeps its event and leaves the sequence at 3, above 2, the highest ID that
    // is kept.
    QVERIFY(old.Exec(u"DELETE FROM TabLabFiles WHERE ID = 3"_s));
    QCOMPARE(old.Scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'TabLabFiles'"_s).toInt(), 3);
}

QList<QVariantList> TestFormDatabase::Snapshot(const TVerifyDb &check)
{
    QList<QVariantList> all;
    // schema_version changes on any schema change, so even a rebuild that restores the same DDL is
    // caught.
    all << QVariantList{check.Scalar(u"PRAGMA schema_version"_s)};
    all << check.Rows(u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s);
    // typeof(Nome) catches a value that keeps its text but changes storage class.
    all << check.Rows(u"SELECT ID, Tipo, Nome, typeof(Nome) FROM TabLabFiles ORDER BY ID"_s);
    all << check.Rows(u"SELECT name, seq FROM sqlite_sequence ORDER BY name"_s);
    all << check.Rows(u"SELECT * FROM TabEventos ORDER BY ID"_s);
    all << check.Rows(u"SELECT * FROM TabApp"_s);
    return all;
}

void TestFormDatabase::labFilesDeclaredStringAreMendedOnOpen_data()
{
    QTest::addColumn<QString>("name1");
    QTest::addColumn<QString>("name2");
    QTest::addColumn<QString>("listed2"); // how the earlier list showed file 2

    // "Semáforo" stays text, while "007" was stored as the integer 7 and listed as "7".
    QTest::newRow("text and integer") << u"Semáforo"_s << u"007"_s << u"7"_s;
    // Reals whose text SQLite would write otherwise than the list showed them.
    QTest::newRow("reals") << u"1e20"_s << u"3.14159265358979323846"_s << u"3.141592653589793"_s;
}

void TestFormDatabase::labFilesDeclaredStringAreMendedOnOpen()
{
    QFETCH(QString, name1);
    QFETCH(QString, name2);
    QFETCH(QString, listed2);

    QTemporaryDir dir;
    PrepareStringNameRun(dir.path(), name1, name2);
    QStringList listedBefore;
    QList<QVariantList> eventsBefore;
    {
        TVerifyDb old(dir.filePath(u"Data/ZentrikData.s3db"_s));
        // The names are taken as they read before the mend; the mend must store exactly these
        // texts.
        for (const QVariant &v : old.Column(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s))
            listedBefore << v.toString();
        eventsBefore = old.Rows(u"SELECT * FROM TabEventos ORDER BY ID"_s);
        // The fixture shows the fault being mended.
        QCOMPARE(old.Scalar(u"SELECT typeof(Nome) FROM TabLabFiles WHERE ID = 2"_s).toString() == u"text"_s,
                 false);
    }
    // For example, "007" was listed as "7", and that is the text the mend must keep.
    QCOMPARE(listedBefore.value(1), listed2);

    TDMdatabase db(dir.path());
    db.init();

    TVerifyDb check(db.DMdatabasePath());
    // After the mend, Nome is declared TEXT.
    QCOMPARE(check.Column(u"SELECT type FROM pragma_table_info('TabLabFiles') WHERE name = 'Nome'"_s),
             QVariantList{u"TEXT"_s});
    // Declared exactly as a new database declares it.
    QTemporaryDir freshDir;
    {
        TDMdatabase fresh(freshDir.path());
        TVerifyDb freshCheck(fresh.DMdatabasePath());
        const QString ddl = u"SELECT sql FROM sqlite_master WHERE name = 'TabLabFiles'"_s;
        // The rebuilt table's DDL must equal a new database's character for character.
        QCOMPARE(check.Scalar(ddl).toString(), freshCheck.Scalar(ddl).toString());
    }
    // No work table from the rebuild is left: only the four tables and sqlite_sequence remain.
    QCOMPARE(check.Column(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s),
             (QVariantList{u"TabApp"_s, u"TabEventos"_s, u"TabFirmwares"_s, u"TabLabFiles"_s,
                           u"sqlite_sequence"_s}));

    // Every file kept with its ID, kind and name as the list showed it.
    const auto rows = check.Rows(u"SELECT ID, Tipo, Nome, typeof(Nome) FROM TabLabFiles ORDER BY ID"_s);
    // File 3 stays deleted, so there are two rows with IDs 1 and 2.
    QCOMPARE(rows.size(), 2);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i][0].toInt(), i + 1);
        QCOMPARE(rows[i][1].toInt(), i == 0 ? 5 : 6);
        QCOMPARE(rows[i][2].toString(), listedBefore.at(i));
        QCOMPARE(rows[i][3].toString(), u"text"_s);
    }
    QCOMPARE(check.Rows(u"SELECT * FROM TabEventos ORDER BY ID"_s), eventsBefore);
    // The sequence is kept at 3, with a single entry, so the next ID is 4.
    QCOMPARE(check.Scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'TabLabFiles'"_s).toInt(), 3);
    QCOMPARE(check.Scalar(u"SELECT COUNT(*) FROM sqlite_sequence WHERE name = 'TabLabFiles'"_s).toInt(), 1);
    // The database was kept, not replaced.
    QVERIFY(check.Scalar(u"SELECT APPVersion FROM TabApp WHERE ID = 1"_s).isNull());
    QCOMPARE(check.Scalar(u"SELECT DBVersion FROM TabApp WHERE ID = 1"_s).toInt(), ZENTRIK_DB_VERSION);

    // The next file gets a new ID, not the deleted file's with its events,
    // and its name comes back as typed.
    auto q = db.getFDQuery();
    QVERIFY(q);
    const int id = InsertRow(*q, ZTables::TabLabFiles, ZColumns::Tipo, u"6"_s, false);
    // The new file gets ID 4, not 3, which still has an event of its own.
    QCOMPARE(id, 4);
    q->SetField(ZColumns::Nome, u"007"_s);
    q->Post();
    // The new ID has no events, so the lookup gives 0.
    QCOMPARE(FindIdByNumber(*q, ZTables::TabEventos, ZColumns::IDArquivo, id), 0);
    QCOMPARE(FindIdByNumber(*q, ZTables::TabLabFiles, ZColumns::ID, id), id);
    // Typed now, "007" reads back as "007" and is stored as text.
    QCOMPARE(q->AsString(ZColumns::Nome), u"007"_s);
    QCOMPARE(check.Scalar(u"SELECT typeof(Nome) FROM TabLabFiles WHERE ID = ?"_s, {id}).toString(), u"text"_s);
}

void TestFormDatabase::reopeningChangesNothing_data()
{
    // false reopens a database built by the module; true reopens one mended by a first start.
    QTest::addColumn<bool>("mended");
    QTest::newRow("new database") << false;
    QTest::newRow("mended database") << true;
}

void TestFormDatabase::reopeningChangesNothing()
{
    QFETCH(bool, mended);

    QTemporaryDir dir;
    if (mended) {
        PrepareStringNameRun(dir.path(), u"Pisca"_s, u"007"_s);
        TDMdatabase first(dir.path());
        // The first module goes out of scope at once, so the mend is done and the file closed
        // before the snapshot is taken.
        first.init();
    } else {
        PrepareEarlierRun(dir.path());
    }
    QList<QVariantList> before;
    {
        TVerifyDb check(dir.filePath(u"Data/ZentrikData.s3db"_s));
        before = Snapshot(check);
        QCOMPARE(check.Scalar(u"SELECT type FROM pragma_table_info('TabLabFiles') WHERE name = 'Nome'"_s)
                     .toString(),
                 u"TEXT"_s);
    }

    TDMdatabase db(dir.path());
    db.init();

    TVerifyDb check(db.DMdatabasePath());
    // The second start must change nothing that Snapshot captures, not even schema_version.
    QCOMPARE(Snapshot(check), before);
}

void TestFormDatabase::mendThatFailsLeavesFileAsItWas()
{
    QTemporaryDir dir;
    PrepareStringNameRun(dir.path(), u"Pisca"_s, u"007"_s);
    const QString file = dir.filePath(u"Data/ZentrikData.s3db"_s);

    std::unique_ptr<TDMdatabase> db;
    QList<QVariantList> before;
    {
        // Another connection in the middle of reading the file: the rebuild
        // cannot commit (the module's connection does not wait) and gives up.
        TVerifyDb reader(file);
        before = Snapshot(reader);
        // BEGIN followed by a read holds the reader's transaction open while the module starts.
        QVERIFY(reader.Exec(u"BEGIN"_s));
        QCOMPARE(reader.Rows(u"SELECT * FROM TabLabFiles"_s).size(), 2);
        // Both the index and the rebuild fail under that reader, each logging a warning;
        // ignoreMessage marks them as expected and fails the test if they do not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"index on TabEventos.IDArquivo not made"_s));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not rebuild"_s));
        db = std::make_unique<TDMdatabase>(dir.path());
        db->init();
        // The module opens anyway.
        QVERIFY(db->IsOpen());
        QVERIFY(reader.Exec(u"COMMIT"_s));
    }
    {
        TVerifyDb check(file);
        // After the reader commits, a new snapshot shows that nothing in the file changed.
        QCOMPARE(Snapshot(check), before);
    }

    // The module goes on with the column as it was.
    auto q = db->getFDQuery();
    QVERIFY(q);
    // The sequence is still 3, so the new file gets ID 4.
    QCOMPARE(InsertRow(*q, ZTables::TabLabFiles, ZColumns::Tipo, u"6"_s, false), 4);
    q->SetField(ZColumns::Nome, u"Buzina"_s);
    q->Post();
    // The query and the module are released, so the next start opens the file on its own.
    q.reset();
    db.reset();

    // The next start mends it.
    TDMdatabase next(dir.path());
    next.init();
    TVerifyDb check(file);
    QCOMPARE(check.Scalar(u"SELECT type FROM pragma_table_info('TabLabFiles') WHERE name = 'Nome'"_s).toString(),
             u"TEXT"_s);
    // The mend keeps the texts: the earlier "007" reads "7", and "Buzina", added before the mend,
    // is kept.
    QCOMPARE(check.Column(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s),
             (QVariantList{u"Pisca"_s, u"7"_s, u"Buzina"_s}));
    // The sequence follows the file added before the mend, so it is now 4.
    QCOMPARE(check.Scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'TabLabFiles'"_s).toInt(), 4);
}

void TestFormDatabase::damagedDatabaseGivesClearError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expectedStart");

    // Each kind is paired with the start of the expected error; %1 is filled with the cleaned,
    // native path.
    QTest::newRow("not a database") << u"text"_s
        << u"O arquivo do banco de dados \"%1\" está danificado"_s;
    QTest::newRow("damaged pages") << u"pages"_s
        << u"O arquivo do banco de dados \"%1\" está danificado"_s;
    QTest::newRow("folder in place of file") << u"folder"_s
        << u"Não foi possível abrir o banco de dados \"%1\""_s;
}

void TestFormDatabase::damagedDatabaseGivesClearError()
{
    QFETCH(QString, kind);
    QFETCH(QString, expectedStart);

    QTemporaryDir dir;
    const QString file = QDir::toNativeSeparators(QDir::cleanPath(dir.filePath(u"Data/ZentrikData.s3db"_s)));
    if (kind == u"text") {
        QVERIFY(QDir(dir.path()).mkdir(u"Data"_s));
        // 300 copies of a text line make a file of several kilobytes with no valid header.
        QVERIFY(WriteFile(file, QByteArray("these are not the pages of a database\n").repeated(300)));
    } else if (kind == u"pages") {
        PrepareEarlierRun(dir.path());
        {
            TVerifyDb fill(file);
            // 2000 events make the file span many pages, so the damage after the first page
            // reaches real data.
            QVERIFY(fill.Exec(u"INSERT INTO TabEventos (IDArquivo, Detail) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                              "SELECT 1, printf('evento %d', i) FROM n"_s));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The file must be larger than 8 pages of 4096 bytes.
        QVERIFY(f.size() > 8 * 4096);
        QVERIFY(f.seek(4096)); // every page after the first (the header stays valid)
        // Every byte after the first 4096 is overwritten, so the header stays readable while all
        // the later pages are ruined.
        QVERIFY(f.write(QByteArray(f.size() - 4096, '\xA5')) > 0);
        f.close();
    } else {
        // A folder stands where the database file should be.
        QVERIFY(QDir(dir.path()).mkpath(u"Data/ZentrikData.s3db"_s));
    }
    const QString expected = expectedStart.arg(file);

    QString error = u"unset"_s;
    auto module = TDMdatabase::Create(dir.path(), &error);
    // Create returns no module, and its error must start with the expected text.
    QVERIFY(!module);
    QVERIFY2(error.startsWith(expected), qPrintable(error));
    QVERIFY2(error.size() > expected.size() + 3, qPrintable(error)); // the driver's text follows

    try {
        TDMdatabase db(dir.path());
        QFAIL("construction over a damaged database succeeded");
    } catch (const EDatabaseError &e) {
        // The constructor throws the same message that Create reported, and what() gives it in
        // UTF-8.
        QCOMPARE(e.Message(), error);
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }

    // Nothing was left registered: a good folder still works afterwards.
    QTemporaryDir other;
    // A good folder still opens with an empty error after the failures above.
    auto good = TDMdatabase::Create(other.path(), &error);
    QVERIFY(good);
    QVERIFY(error.isEmpty());
    good->init();
}

void TestFormDatabase::subfolderThatCannotBeMade_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::newRow("Data") << u"Data"_s;
    QTest::newRow("Logs") << u"Logs"_s;
    QTest::newRow("Firmwares") << u"Firmwares"_s;
}

void TestFormDatabase::subfolderThatCannotBeMade()
{
    QFETCH(QString, blocked);

    QTemporaryDir dir;
    const QString root = QDir::cleanPath(dir.path());
    // A plain file with the subfolder's name makes that folder impossible to create.
    QVERIFY(WriteFile(root + u'/' + blocked, "a file where the folder should be"));

    QString error;
    auto module = TDMdatabase::Create(root, &error);
    QVERIFY(!module);
    // The error names the blocked path with native separators.
    QCOMPARE(error, u"Erro ao criar diretório: "_s + QDir::toNativeSeparators(root + u'/' + blocked));
    // Creation stops there: the database is not connected, so no file is made.
    QVERIFY(!QFileInfo::exists(root + u"/Data/ZentrikData.s3db"_s));

    // The constructor throws for the same folder.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TDMdatabase{root});
}

void TestFormDatabase::defaultWorkDir()
{
    // The variable is saved here and restored at the end, so other tests see the environment as it
    // was.
    const QByteArray saved = qgetenv("ZENTRIK_WORKDIR");
    qunsetenv("ZENTRIK_WORKDIR");
    // With the variable unset, the default is the current directory.
    QCOMPARE(TDMdatabase::DefaultWorkDir(), QDir::currentPath());

    QTemporaryDir dir;
    qputenv("ZENTRIK_WORKDIR", dir.path().toLocal8Bit());
    // With it set, its value is used as given.
    QCOMPARE(TDMdatabase::DefaultWorkDir(), dir.path());

    // A relative work folder is taken from the current directory.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        TDMdatabase db(u"."_s);
        // "." is resolved against the current directory when the module is constructed, and the
        // database is made there.
        QCOMPARE(db.WorkDir(), QDir::cleanPath(QDir(dir.path()).absolutePath()));
        QVERIFY(QFileInfo::exists(dir.filePath(u"Data/ZentrikData.s3db"_s)));
    }
    QVERIFY(QDir::setCurrent(previous));

    // If the variable was unset before, it is unset again, because setting it to an empty value
    // would not be the same.
    if (saved.isNull())
        qunsetenv("ZENTRIK_WORKDIR");
    else
        qputenv("ZENTRIK_WORKDIR", saved);
}

QTEST_GUILESS_MAIN(TestFormDatabase)
#include "tst_formdatabase.moc"
