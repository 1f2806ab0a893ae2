#include "StorageTestUtil.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"
#include "UVersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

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
    void olderDatabaseIsReplaced_data();
    void olderDatabaseIsReplaced();
    void resetBuildsEmptyDatabaseWithVersion();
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
    const QString root = QDir::cleanPath(dir.path());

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
    QCOMPARE(ZENTRIK_DB_VERSION, 101);
    QVERIFY(rows[0][2].isNull());
    for (const QString &table : {ZTables::TabLabFiles, ZTables::TabEventos, ZTables::TabFirmwares})
        QCOMPARE(check.Scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(), 0);
}

void TestFormDatabase::schemaDeclaredAsBuilt_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns"); // "name type notnull default pk"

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
    QVERIFY2(ddl.contains(u"AUTOINCREMENT"_s), qPrintable(ddl));
}

void TestFormDatabase::PrepareEarlierRun(const QString &dir)
{
    TDMdatabase db(dir);
    db.init();
    auto q = db.getFDQuery();
    QVERIFY(q);
    const int id = InsertRow(*q, ZTables::TabLabFiles, ZColumns::Tipo, u"6"_s, false);
    QCOMPARE(id, 1);
    q->SetField(ZColumns::Nome, u"Semáforo"_s);
    q->Post();
    q->Close();
}

void TestFormDatabase::secondStartChangesNothing()
{
    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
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

void TestFormDatabase::olderDatabaseIsReplaced_data()
{
    QTest::addColumn<QString>("change"); // applied to the earlier run's database
    QTest::addColumn<bool>("replaced");

    QTest::newRow("version 100") << u"UPDATE TabApp SET DBVersion = 100"_s << true;
    QTest::newRow("version 0") << u"UPDATE TabApp SET DBVersion = 0"_s << true;
    QTest::newRow("version null") << u"UPDATE TabApp SET DBVersion = NULL"_s << true;
    QTest::newRow("newer version 102") << u"UPDATE TabApp SET DBVersion = 102"_s << false;
}

void TestFormDatabase::olderDatabaseIsReplaced()
{
    QFETCH(QString, change);
    QFETCH(bool, replaced);

    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    {
        TVerifyDb old(dir.filePath(u"Data/ZentrikData.s3db"_s));
        QVERIFY(old.Exec(change));
    }
    const QStringList direct{u"Data/notes.txt"_s, u"Logs/ztriklog.bin"_s, u"Firmwares/ztrik_m3.bin"_s};
    const QStringList deeper{u"Data/keep/a.txt"_s, u"Logs/keep/b.txt"_s, u"Firmwares/old/c.bin"_s};
    for (const QString &f : direct)
        QVERIFY(WriteFile(dir.filePath(f), "x"));
    for (const QString &f : deeper) {
        QVERIFY(QDir(dir.path()).mkpath(QFileInfo(f).path()));
        QVERIFY(WriteFile(dir.filePath(f), "y"));
    }

    TDMdatabase db(dir.path());
    db.init();

    for (const QString &f : direct)
        QVERIFY2(QFileInfo::exists(dir.filePath(f)) != replaced, qPrintable(f));
    for (const QString &f : deeper)
        QVERIFY2(QFileInfo::exists(dir.filePath(f)), qPrintable(f));

    TVerifyDb check(db.DMdatabasePath());
    const int labFiles = check.Scalar(u"SELECT COUNT(*) FROM TabLabFiles"_s).toInt();
    const auto app = check.Rows(u"SELECT ID, DBVersion, APPVersion FROM TabApp"_s);
    if (replaced) {
        QCOMPARE(labFiles, 0);
        QCOMPARE(app.size(), 1);
        QCOMPARE(app[0][0].toInt(), 1);
        QCOMPARE(app[0][1].toInt(), ZENTRIK_DB_VERSION);
        QCOMPARE(app[0][2].toString(), GetAppVersion());
        QVERIFY(!app[0][2].toString().isEmpty());
    } else {
        QCOMPARE(labFiles, 1);
        QCOMPARE(app[0][1].toInt(), 102);
        QVERIFY(app[0][2].isNull());
    }

    // The module keeps working on the database it now holds.
    auto q = db.getFDQuery();
    QVERIFY(InsertRow(*q, ZTables::TabLabFiles, ZColumns::Tipo, u"5"_s, false) > 0);
}

void TestFormDatabase::resetBuildsEmptyDatabaseWithVersion()
{
    QTemporaryDir dir;
    PrepareEarlierRun(dir.path());
    TDMdatabase db(dir.path());
    db.init();
    db.reset();

    TVerifyDb check(db.DMdatabasePath());
    QCOMPARE(check.Scalar(u"SELECT COUNT(*) FROM TabLabFiles"_s).toInt(), 0);
    QCOMPARE(check.Scalar(u"SELECT APPVersion FROM TabApp WHERE ID = 1"_s).toString(), GetAppVersion());
}

void TestFormDatabase::PrepareStringNameRun(const QString &dir, const QString &name1,
                                            const QString &name2)
{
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
    QVERIFY(old.Exec(u"INSERT INTO TabLabFiles (Tipo, Nome) VALUES (5, ?), (6, ?), (6, 'Sirene')"_s,
                     {name1, name2}));
    QVERIFY(old.Exec(u"INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail) VALUES "
                     "(2, 1, 'LED Verde'), (3, 1, 'Beep (500ms, 1970Hz)')"_s));
    QVERIFY(old.Exec(u"DELETE FROM TabLabFiles WHERE ID = 3"_s));
    QCOMPARE(old.Scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'TabLabFiles'"_s).toInt(), 3);
}

QList<QVariantList> TestFormDatabase::Snapshot(const TVerifyDb &check)
{
    QList<QVariantList> all;
    all << QVariantList{check.Scalar(u"PRAGMA schema_version"_s)};
    all << check.Rows(u"SELECT type, name, sql FROM sqlite_master ORDER BY name"_s);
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
        for (const QVariant &v : old.Column(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s))
            listedBefore << v.toString();
        eventsBefore = old.Rows(u"SELECT * FROM TabEventos ORDER BY ID"_s);
        // The fixture shows the fault being mended.
        QCOMPARE(old.Scalar(u"SELECT typeof(Nome) FROM TabLabFiles WHERE ID = 2"_s).toString() == u"text"_s,
                 false);
    }
    QCOMPARE(listedBefore.value(1), listed2);

    TDMdatabase db(dir.path());
    db.init();

    TVerifyDb check(db.DMdatabasePath());
    QCOMPARE(check.Column(u"SELECT type FROM pragma_table_info('TabLabFiles') WHERE name = 'Nome'"_s),
             QVariantList{u"TEXT"_s});
    // Declared exactly as a new database declares it.
    QTemporaryDir freshDir;
    {
        TDMdatabase fresh(freshDir.path());
        TVerifyDb freshCheck(fresh.DMdatabasePath());
        const QString ddl = u"SELECT sql FROM sqlite_master WHERE name = 'TabLabFiles'"_s;
        QCOMPARE(check.Scalar(ddl).toString(), freshCheck.Scalar(ddl).toString());
    }
    QCOMPARE(check.Column(u"SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"_s),
             (QVariantList{u"TabApp"_s, u"TabEventos"_s, u"TabFirmwares"_s, u"TabLabFiles"_s,
                           u"sqlite_sequence"_s}));

    // Every file kept with its ID, kind and name as the list showed it.
    const auto rows = check.Rows(u"SELECT ID, Tipo, Nome, typeof(Nome) FROM TabLabFiles ORDER BY ID"_s);
    QCOMPARE(rows.size(), 2);
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i][0].toInt(), i + 1);
        QCOMPARE(rows[i][1].toInt(), i == 0 ? 5 : 6);
        QCOMPARE(rows[i][2].toString(), listedBefore.at(i));
        QCOMPARE(rows[i][3].toString(), u"text"_s);
    }
    QCOMPARE(check.Rows(u"SELECT * FROM TabEventos ORDER BY ID"_s), eventsBefore);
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
    QCOMPARE(id, 4);
    q->SetField(ZColumns::Nome, u"007"_s);
    q->Post();
    QCOMPARE(FindIdByNumber(*q, ZTables::TabEventos, ZColumns::IDArquivo, id), 0);
    QCOMPARE(FindIdByNumber(*q, ZTables::TabLabFiles, ZColumns::ID, id), id);
    QCOMPARE(q->AsString(ZColumns::Nome), u"007"_s);
    QCOMPARE(check.Scalar(u"SELECT typeof(Nome) FROM TabLabFiles WHERE ID = ?"_s, {id}).toString(), u"text"_s);
}

void TestFormDatabase::reopeningChangesNothing_data()
{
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
    QCOMPARE(Snapshot(check), before);
}

void TestFormDatabase::mendThatFailsLeavesFileAsItWas()
{
    QTemporaryDir dir;
    PrepareStringNameRun(dir.path(), u"Pisca"_s, u"007"_s);
    const QString file = dir.filePath(u"Data/ZentrikData.s3db"_s);

    auto db = std::make_unique<TDMdatabase>(dir.path());
    QList<QVariantList> before;
    {
        // Another connection in the middle of reading the file: the rebuild
        // cannot commit and gives up once the busy timeout has passed.
        TVerifyDb reader(file);
        before = Snapshot(reader);
        QVERIFY(reader.Exec(u"BEGIN"_s));
        QCOMPARE(reader.Rows(u"SELECT * FROM TabLabFiles"_s).size(), 2);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"could not rebuild"_s));
        db->init();
        QVERIFY(reader.Exec(u"COMMIT"_s));
    }
    {
        TVerifyDb check(file);
        QCOMPARE(Snapshot(check), before);
    }

    // The module goes on with the column as it was.
    auto q = db->getFDQuery();
    QVERIFY(q);
    QCOMPARE(InsertRow(*q, ZTables::TabLabFiles, ZColumns::Tipo, u"6"_s, false), 4);
    q->SetField(ZColumns::Nome, u"Buzina"_s);
    q->Post();
    q.reset();
    db.reset();

    // The next start mends it.
    TDMdatabase next(dir.path());
    next.init();
    TVerifyDb check(file);
    QCOMPARE(check.Scalar(u"SELECT type FROM pragma_table_info('TabLabFiles') WHERE name = 'Nome'"_s).toString(),
             u"TEXT"_s);
    QCOMPARE(check.Column(u"SELECT Nome FROM TabLabFiles ORDER BY ID"_s),
             (QVariantList{u"Pisca"_s, u"7"_s, u"Buzina"_s}));
    QCOMPARE(check.Scalar(u"SELECT seq FROM sqlite_sequence WHERE name = 'TabLabFiles'"_s).toInt(), 4);
}

void TestFormDatabase::damagedDatabaseGivesClearError_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("expectedStart");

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
        QVERIFY(WriteFile(file, QByteArray("these are not the pages of a database\n").repeated(300)));
    } else if (kind == u"pages") {
        PrepareEarlierRun(dir.path());
        {
            TVerifyDb fill(file);
            QVERIFY(fill.Exec(u"INSERT INTO TabEventos (IDArquivo, Detail) "
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                              "SELECT 1, printf('evento %d', i) FROM n"_s));
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.size() > 8 * 4096);
        QVERIFY(f.seek(4096)); // every page after the first (the header stays valid)
        QVERIFY(f.write(QByteArray(f.size() - 4096, '\xA5')) > 0);
        f.close();
    } else {
        QVERIFY(QDir(dir.path()).mkpath(u"Data/ZentrikData.s3db"_s));
    }
    const QString expected = expectedStart.arg(file);

    QString error = u"unset"_s;
    auto module = TDMdatabase::Create(dir.path(), &error);
    QVERIFY(!module);
    QVERIFY2(error.startsWith(expected), qPrintable(error));
    QVERIFY2(error.size() > expected.size() + 3, qPrintable(error)); // the driver's text follows

    try {
        TDMdatabase db(dir.path());
        QFAIL("construction over a damaged database succeeded");
    } catch (const EDatabaseError &e) {
        QCOMPARE(e.Message(), error);
        QCOMPARE(QString::fromUtf8(e.what()), error);
    }

    // Nothing was left registered: a good folder still works afterwards.
    QTemporaryDir other;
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
    QVERIFY(WriteFile(root + u'/' + blocked, "a file where the folder should be"));

    QString error;
    auto module = TDMdatabase::Create(root, &error);
    QVERIFY(!module);
    QCOMPARE(error, u"Erro ao criar diretório: "_s + QDir::toNativeSeparators(root + u'/' + blocked));
    // Creation stops there: the database is not connected, so no file is made.
    QVERIFY(!QFileInfo::exists(root + u"/Data/ZentrikData.s3db"_s));

    QVERIFY_THROWS_EXCEPTION(EDatabaseError, TDMdatabase{root});
}

void TestFormDatabase::defaultWorkDir()
{
    const QByteArray saved = qgetenv("ZENTRIK_WORKDIR");
    qunsetenv("ZENTRIK_WORKDIR");
    QCOMPARE(TDMdatabase::DefaultWorkDir(), QDir::currentPath());

    QTemporaryDir dir;
    qputenv("ZENTRIK_WORKDIR", dir.path().toLocal8Bit());
    QCOMPARE(TDMdatabase::DefaultWorkDir(), dir.path());

    // A relative work folder is taken from the current directory.
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    {
        TDMdatabase db(u"."_s);
        QCOMPARE(db.WorkDir(), QDir::cleanPath(QDir(dir.path()).absolutePath()));
        QVERIFY(QFileInfo::exists(dir.filePath(u"Data/ZentrikData.s3db"_s)));
    }
    QVERIFY(QDir::setCurrent(previous));

    if (saved.isNull())
        qunsetenv("ZENTRIK_WORKDIR");
    else
        qputenv("ZENTRIK_WORKDIR", saved);
}

QTEST_GUILESS_MAIN(TestFormDatabase)
#include "tst_formdatabase.moc"
