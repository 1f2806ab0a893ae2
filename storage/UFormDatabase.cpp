#include "UFormDatabase.h"

#include "UDBCheckpointer.h"
#include "UDBConnections.h"
#include "UStorageLog.h"
#include "UTableNames.h"
#include "UVersionInfo.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <algorithm>
#include <climits>

Q_LOGGING_CATEGORY(lcStorage, "zentrik.storage")

namespace {

const QString DataFolder = QStringLiteral("Data");
const QString LogsFolder = QStringLiteral("Logs");
const QString FirmwaresFolder = QStringLiteral("Firmwares");
const QString DatabaseFileName = QStringLiteral("ZentrikData.s3db");
const QString LogFileName = QStringLiteral("ztriklog.bin");
const QString DatabaseBaseName = QStringLiteral("ZentrikData");
const QString DatabaseSuffix = QStringLiteral(".s3db");
// Files SQLite keeps beside a database; they move with it.
const QStringList CompanionSuffixes{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// SQLite result codes of a file that is not a database or is damaged.
const QString SqliteCorrupt = QStringLiteral("11");
const QString SqliteNotADatabase = QStringLiteral("26");

// TabLabFiles as declared after CREATE TABLE (a new database and a rebuilt
// table declare it alike). Nome is TEXT so a name is kept as typed: the
// STRING it was declared with before gives a column numeric affinity, which
// stored "007" as 7 and "1e3" as 1000 (MendLabFileNames corrects such files).
const QString LabFilesTable = QStringLiteral("TabLabFiles ("
                                             "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                             "Tipo INT, "
                                             "Nome TEXT)");

// The name the old table is moved to while TabLabFiles is rebuilt.
const QString LabFilesBeingRebuilt = QStringLiteral("TabLabFiles_rebuilt");

// A name read from the old column as the lab files list showed it
// (TFDQuery::AsString): a name the column had turned into a number keeps the
// form the user saw. Null and blob values stay as they are.
QVariant NameAsListed(const QVariant &stored)
{
    if (stored.isNull() || stored.typeId() == QMetaType::QByteArray)
        return stored;
    return stored.toString();
}

// A file's events are listed, counted and renumbered by IDArquivo: without
// this index each of those read the whole table. Created on open for files
// made before it.
QString IndexStatement()
{
    return QStringLiteral("CREATE INDEX IF NOT EXISTS TabEventos_IDArquivo ON TabEventos (IDArquivo)");
}

// The schema, in the order it is built. Every statement leaves an existing
// database untouched.
QStringList SchemaStatements()
{
    return {
        QStringLiteral("CREATE TABLE IF NOT EXISTS TabApp ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "DBVersion INT DEFAULT(%1), "
                       "APPVersion STRING)").arg(ZENTRIK_DB_VERSION),
        QStringLiteral("INSERT INTO TabApp (ID) SELECT 1 WHERE NOT EXISTS (SELECT * FROM TabApp);"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS ") + LabFilesTable,
        QStringLiteral("CREATE TABLE IF NOT EXISTS TabEventos ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "IDArquivo INT NOT NULL, "
                       "EvtOrder INT, "
                       "Detail STRING, "
                       "LedColor INT, "
                       "LedFreq INT, "
                       "LedTime INT, "
                       "BuzFreq INT, "
                       "BuzTime INT, "
                       "PgCarTime INT, "
                       "PgCarMov INT, "
                       "PgCarVel INT, "
                       "PgCarCurve INT)"),
        QStringLiteral("CREATE TABLE IF NOT EXISTS TabFirmwares ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Model INT, "
                       "Version INT, "
                       "Data STRING, "
                       "filepath STRING)"),
        IndexStatement(),
    };
}

// The columns this version reads and writes, by table: an older database
// whose tables hold them all can be upgraded in place.
const QList<std::pair<QString, QStringList>> &KnownColumns()
{
    static const QList<std::pair<QString, QStringList>> columns{
        {ZTables::TabApp, {ZColumns::ID, ZColumns::DBVersion, ZColumns::APPVersion}},
        {ZTables::TabLabFiles, {ZColumns::ID, ZColumns::Tipo, ZColumns::Nome}},
        {ZTables::TabEventos,
         {ZColumns::ID, ZColumns::IDArquivo, ZColumns::EvtOrder, ZColumns::Detail, ZColumns::LedColor,
          ZColumns::LedFreq, ZColumns::LedTime, ZColumns::BuzFreq, ZColumns::BuzTime, ZColumns::PgCarTime,
          ZColumns::PgCarMov, ZColumns::PgCarVel, ZColumns::PgCarCurve}},
        {ZTables::TabFirmwares,
         {ZColumns::ID, ZColumns::Model, ZColumns::Version, ZColumns::Data, ZColumns::filepath}},
    };
    return columns;
}

bool ContainsName(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

QString Native(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

std::atomic<int> moduleSerial{0};

} // namespace


TDMdatabase::TDMdatabase(const QString &workDir, QObject *parent)
    : QObject(parent),
      FConnections(std::make_shared<TDBConnections>(
          QStringLiteral("zentrik.storage.%1").arg(++moduleSerial), QThread::currentThread()))
{
    FActions = std::make_unique<TDBActionQueue>(FConnections, [this] { return WriteRefusal(); });
    FRetry.setInterval(RETRY_MS);
    connect(&FRetry, &QTimer::timeout, this, &TDMdatabase::RetryOpen);
    FWorkDir = QDir::cleanPath(QDir(workDir).absolutePath());
    SetWorkDir(FWorkDir);
    Open();
}

TDMdatabase::~TDMdatabase()
{
    FRetry.stop();
    if (IsOpen())
        FActions->LastTry();
    FActions.reset();
    LeaveWriteAheadLog();
    FConnections->Shutdown();
}

std::unique_ptr<TDMdatabase> TDMdatabase::Create(const QString &workDir, QString *errorText,
                                                 QObject *parent)
{
    try {
        auto module = std::make_unique<TDMdatabase>(workDir, parent);
        if (errorText)
            errorText->clear();
        return module;
    } catch (const EDatabaseError &e) {
        qCWarning(lcStorage) << e.Message();
        if (errorText)
            *errorText = e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcStorage) << e.what();
        if (errorText)
            *errorText = QString::fromLocal8Bit(e.what());
    }
    return nullptr;
}

QString TDMdatabase::DefaultWorkDir()
{
    const QString fromEnvironment = qEnvironmentVariable("ZENTRIK_WORKDIR");
    return fromEnvironment.isEmpty() ? QDir::currentPath() : fromEnvironment;
}

void TDMdatabase::SetWorkDir(const QString &folder)
{
    const QDir work(folder);
    FWorkDir = folder;
    FWorkDirData = work.filePath(DataFolder);
    FWorkDirLogs = work.filePath(LogsFolder);
    FWorkDirFirmwares = work.filePath(FirmwaresFolder);

    for (const QString &sub : {FWorkDirData, FWorkDirLogs, FWorkDirFirmwares}) {
        if (QFileInfo(sub).isDir())
            continue;
        if (!QDir().mkdir(sub))
            throw EDatabaseError(QCoreApplication::translate("TDMdatabase", "Erro ao criar diretório: ") + Native(sub));
    }

    FDatabasePath = QDir(FWorkDirData).filePath(DatabaseFileName);
    FAppLogFilepath = QDir(FWorkDirLogs).filePath(LogFileName);
}

QString TDMdatabase::WriteRefusal() const
{
    switch (FState) {
    case dbOpen:
        return {};
    case dbReadOnly:
        return QCoreApplication::translate("TDMdatabase", "o banco de dados \"%1\" é de uma versão mais nova do Zentrik (versão %2) e foi "
                              "aberto só para leitura; nada é gravado nele.")
            .arg(Native(FDatabasePath))
            .arg(FDBversion);
    case dbWaiting:
    case dbFailed:
        return FNotice.isEmpty() ? QCoreApplication::translate("TDMdatabase", "o banco de dados não está aberto.") : FNotice;
    }
    return {};
}

EDatabaseError TDMdatabase::Failure(const QSqlError &error) const
{
    const int code = error.nativeErrorCode().toInt() & 0xff;
    const QString text = error.text().trimmed();
    if (code == SqliteCorrupt.toInt() || code == SqliteNotADatabase.toInt()) {
        return EDatabaseError(
            QCoreApplication::translate("TDMdatabase", "O arquivo do banco de dados \"%1\" está danificado ou não é um banco de dados válido: %2")
                .arg(Native(FDatabasePath), text),
            code);
    }
    return EDatabaseError(
        QCoreApplication::translate("TDMdatabase", "Erro ao preparar o banco de dados \"%1\": %2").arg(Native(FDatabasePath), text), code);
}

void TDMdatabase::ExecMain(const QStringList &statements)
{
    QSqlDatabase db = QSqlDatabase::database(FConnections->MainName(), false);
    for (const QString &statement : statements) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            throw Failure(q.lastError());
    }
}

QList<QVariantList> TDMdatabase::RowsMain(const QString &sql, const QVariantList &params)
{
    QSqlDatabase db = QSqlDatabase::database(FConnections->MainName(), false);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw Failure(q.lastError());
    for (const QVariant &p : params)
        q.addBindValue(p);
    if (!q.exec())
        throw Failure(q.lastError());
    QList<QVariantList> rows;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << q.value(i);
        rows << row;
    }
    if (q.lastError().isValid())
        throw Failure(q.lastError());
    return rows;
}

void TDMdatabase::Connect(bool readOnly)
{
    FConnections->SetReadOnly(readOnly);
    FConnections->SetDatabasePath(FDatabasePath);
    FConnections->InvalidateThreadConnections();
    OpenSqliteConnection(FConnections->MainName(), FDatabasePath, FConnections->ConnectOptions(true));
}

void TDMdatabase::CloseMain()
{
    FCheckpointer.reset();
    FConnections->SetWriteAheadLog(false);
    {
        QSqlDatabase db = QSqlDatabase::database(FConnections->MainName(), false);
        db.close();
    }
    FConnections->InvalidateThreadConnections();
}

void TDMdatabase::Open()
{
    FNotice.clear();
    FConnections->SetUnavailableReason({});
    try {
        OpenExamined();
    } catch (const EDatabaseError &e) {
        CloseMain();
        if (!e.Busy()) {
            FState = dbFailed;
            FConnections->SetUnavailableReason(e.Message());
            throw;
        }
        FState = dbWaiting;
        FNotice = QCoreApplication::translate("TDMdatabase", "O banco de dados \"%1\" está em uso por outro programa (%2). O Zentrik não espera "
                                 "por ele: ele será aberto assim que for liberado; até lá, nada pode ser gravado.")
                      .arg(Native(FDatabasePath), e.Message().section(QStringLiteral(": "), -1));
        FConnections->SetUnavailableReason(FNotice);
        qCInfo(lcStorage) << "database locked at open; trying again every" << RETRY_MS << "ms";
        FRetry.start();
        return;
    }
    FRetry.stop();
}

void TDMdatabase::RetryOpen()
{
    if (FState != dbWaiting) {
        FRetry.stop();
        return;
    }
    try {
        Open();
    } catch (const EDatabaseError &e) {
        FRetry.stop();
        emit openFailed(e.Message());
        return;
    }
    if (FState != dbWaiting) {
        qCInfo(lcStorage) << "database open after the lock went";
        emit opened();
    }
}

void TDMdatabase::init()
{
    if (FState == dbWaiting)
        RetryOpen();
}

// Looks at the file before anything is written to it; see the class comment.
void TDMdatabase::OpenExamined()
{
    Connect(false);
    QuickCheck();
    QVariant version;
    QString reason;
    switch (Examine(&version, &reason)) {
    case fkEmpty:
        BuildSchema();
        break;
    case fkCurrent:
        ExecMain(SchemaStatements().mid(0, 1) + SchemaStatements().mid(2, 3)); // missing tables only
        break;
    case fkOlder:
        Upgrade(version);
        break;
    case fkNewer:
        CloseMain();
        Connect(true);
        FState = dbReadOnly;
        FNotice = QCoreApplication::translate("TDMdatabase", "O banco de dados \"%1\" é de uma versão mais nova do Zentrik (versão %2; esta versão "
                                 "do programa usa a %3). Ele foi aberto só para leitura e não será alterado: os "
                                 "laboratórios podem ser abertos e tocados, mas nada do que for feito será gravado. "
                                 "Para editá-los, atualize o Zentrik.")
                      .arg(Native(FDatabasePath))
                      .arg(FDBversion)
                      .arg(ZENTRIK_DB_VERSION);
        qCWarning(lcStorage) << "database version" << FDBversion << "is newer than" << ZENTRIK_DB_VERSION
                             << "- opened read-only";
        return;
    case fkUnusable:
        MoveAside(reason);
        Connect(false);
        BuildSchema();
        break;
    }
    FState = dbOpen;
    UseWriteAheadLog();
    AddIndexes();
    MendLabFileNames();
    qCDebug(lcStorage) << "connected to" << FDatabasePath;
}

// A file SQLite cannot read as a database only shows here, since the driver
// opens files lazily; the error names the file.
void TDMdatabase::QuickCheck()
{
    QSqlDatabase db = QSqlDatabase::database(FConnections->MainName(), false);
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")))
        throw Failure(check.lastError());
    QStringList problems;
    while (check.next()) {
        const QString line = check.value(0).toString();
        if (line != QLatin1String("ok") && problems.size() < 3)
            problems << line.simplified();
    }
    if (check.lastError().isValid())
        throw Failure(check.lastError());
    if (!problems.isEmpty()) {
        throw EDatabaseError(QCoreApplication::translate("TDMdatabase", "O arquivo do banco de dados \"%1\" está danificado: %2")
                                 .arg(Native(FDatabasePath), problems.join(QStringLiteral("; "))),
                             SqliteCorrupt.toInt());
    }
}

// What the file is, read without writing: its tables, TabApp's columns and
// the version in TabApp's first row.
TDMdatabase::TFileKind TDMdatabase::Examine(QVariant *version, QString *reason)
{
    QStringList tables;
    for (const QVariantList &row : RowsMain(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")))
        tables << row.value(0).toString();
    if (tables.isEmpty())
        return fkEmpty;

    auto columnsOf = [this](const QString &table) {
        QStringList columns;
        for (const QVariantList &row : RowsMain(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
            columns << row.value(0).toString();
        return columns;
    };
    if (!ContainsName(tables, ZTables::TabApp)) {
        *reason = QCoreApplication::translate("TDMdatabase", "não é um banco de dados do Zentrik (não tem a tabela %1)").arg(ZTables::TabApp);
        return fkUnusable;
    }
    if (!ContainsName(columnsOf(ZTables::TabApp), ZColumns::DBVersion)) {
        *reason = QCoreApplication::translate("TDMdatabase", "não é um banco de dados do Zentrik (a tabela %1 não tem a coluna %2)")
                      .arg(ZTables::TabApp, ZColumns::DBVersion);
        return fkUnusable;
    }

    const QList<QVariantList> rows = RowsMain(
        QStringLiteral("SELECT DBVersion, typeof(DBVersion) FROM TabApp ORDER BY rowid LIMIT 1"));
    const QVariant stored = rows.isEmpty() ? QVariant() : rows.first().value(0);
    const QString type = rows.isEmpty() ? QStringLiteral("null") : rows.first().value(1).toString();
    bool numeric = type == QLatin1String("integer") || type == QLatin1String("null");
    if (type == QLatin1String("real")) {
        const double value = stored.toDouble();
        numeric = value == double(qint64(value));
    }
    if (!numeric) {
        *reason = QCoreApplication::translate("TDMdatabase", "a versão do banco de dados, \"%1\", não é um número").arg(stored.toString());
        return fkUnusable;
    }
    *version = type == QLatin1String("null") ? QVariant() : QVariant(stored.toLongLong());
    FDBversion = version->isNull() ? 0 : int(std::clamp<qint64>(version->toLongLong(), INT_MIN, INT_MAX));
    if (!version->isNull() && version->toLongLong() == ZENTRIK_DB_VERSION)
        return fkCurrent;
    if (!version->isNull() && version->toLongLong() > ZENTRIK_DB_VERSION)
        return fkNewer;

    // Older, or no version at all: upgraded in place when every table of
    // ours that is there has every column this version uses.
    for (const auto &[table, known] : KnownColumns()) {
        if (!ContainsName(tables, table))
            continue; // made by the upgrade
        const QStringList present = columnsOf(table);
        for (const QString &column : known) {
            if (!ContainsName(present, column)) {
                *reason = QCoreApplication::translate("TDMdatabase", "é de uma versão antiga (%1) que esta versão não sabe atualizar: "
                                         "a tabela %2 não tem a coluna %3")
                              .arg(version->isNull() ? QCoreApplication::translate("TDMdatabase", "sem número") : version->toString(), table,
                                   column);
                return fkUnusable;
            }
        }
    }
    return fkOlder;
}

void TDMdatabase::BuildSchema()
{
    ExecMain({QStringLiteral("BEGIN")});
    try {
        ExecMain(SchemaStatements());
        ExecMain({QStringLiteral("COMMIT")});
    } catch (const EDatabaseError &) {
        ExecMain({QStringLiteral("ROLLBACK")});
        throw;
    }
}

// In one transaction: the tables this version has and the file lacks, the
// version number and the program's version; every row is kept.
void TDMdatabase::Upgrade(const QVariant &from)
{
    FAPPversion = GetAppVersion();
    QSqlDatabase db = QSqlDatabase::database(FConnections->MainName(), false);
    ExecMain({QStringLiteral("BEGIN")});
    try {
        ExecMain(SchemaStatements());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE TabApp SET DBVersion = ?, APPVersion = ? "
                                 "WHERE rowid = (SELECT rowid FROM TabApp ORDER BY rowid LIMIT 1)"));
        q.addBindValue(ZENTRIK_DB_VERSION);
        q.addBindValue(FAPPversion);
        if (!q.exec())
            throw Failure(q.lastError());
        ExecMain({QStringLiteral("COMMIT")});
    } catch (const EDatabaseError &) {
        ExecMain({QStringLiteral("ROLLBACK")});
        throw;
    }
    qCInfo(lcStorage) << "database upgraded from version" << (from.isNull() ? QStringLiteral("NULL") : from.toString())
                      << "to" << ZENTRIK_DB_VERSION << "- every row kept";
    FDBversion = ZENTRIK_DB_VERSION;
}

// The file is renamed, never deleted or rewritten: "ZentrikData-<date>T<time>
// .s3db" beside it (a number added should that name be taken), with the
// files SQLite keeps beside it.
void TDMdatabase::MoveAside(const QString &reason)
{
    CloseMain();
    const QDir data(FWorkDirData);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHHmm"));
    QString target = data.filePath(DatabaseBaseName + u'-' + stamp + DatabaseSuffix);
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = data.filePath(DatabaseBaseName + u'-' + stamp + u'-' + QString::number(n) + DatabaseSuffix);
    if (!QFile::rename(FDatabasePath, target)) {
        throw EDatabaseError(QCoreApplication::translate("TDMdatabase", "O banco de dados \"%1\" não pôde ser usado: %2. Ele também não pôde ser "
                                            "guardado à parte como \"%3\"; nada foi apagado nem alterado.")
                                 .arg(Native(FDatabasePath), reason, Native(target)));
    }
    for (const QString &suffix : CompanionSuffixes) {
        if (QFileInfo::exists(FDatabasePath + suffix) && !QFile::rename(FDatabasePath + suffix, target + suffix))
            qCWarning(lcStorage) << "could not move" << FDatabasePath + suffix << "beside" << target;
    }
    FMovedAside = target;
    FNotice = QCoreApplication::translate("TDMdatabase", "O banco de dados \"%1\" não pôde ser usado: %2. Ele não foi apagado: foi guardado como "
                             "\"%3\". Um banco de dados novo foi criado no lugar dele; nenhum outro arquivo foi "
                             "mexido.")
                  .arg(Native(FDatabasePath), reason, Native(target));
    qCWarning(lcStorage) << "database moved aside to" << target << "-" << reason;
}

void TDMdatabase::AddIndexes()
{
    try {
        ExecMain({IndexStatement()});
    } catch (const EDatabaseError &e) {
        // Only slower without it; the next start tries again.
        qCWarning(lcStorage) << "index on TabEventos.IDArquivo not made:" << e.Message();
    }
}

// The write-ahead log with synchronous NORMAL: a commit writes its pages to
// the log and returns without syncing the disk; the checkpointer's thread
// syncs the log and then the file when it copies it (every
// TDBCheckpointer::INTERVAL_MS), and the automatic checkpoint of this
// connection is off, so no commit of the UI thread waits for the disk.
// Durability: a program that crashes loses nothing committed (the log is in
// the system's hands); a power cut may lose the commits of the last moments
// (those since the last checkpoint, about a second of edits), never the
// file's consistency: the next open drops an incomplete tail of the log and
// keeps every whole transaction before it.
void TDMdatabase::UseWriteAheadLog()
{
    QString mode;
    QString why;
    try {
        const QList<QVariantList> rows = RowsMain(QStringLiteral("PRAGMA journal_mode = WAL"));
        mode = rows.isEmpty() ? QString() : rows.first().value(0).toString().toLower();
        if (mode == QLatin1String("wal"))
            ExecMain({QStringLiteral("PRAGMA synchronous = NORMAL"), QStringLiteral("PRAGMA wal_autocheckpoint = 0")});
        else
            why = QStringLiteral("journal mode stayed \"%1\"").arg(mode);
    } catch (const EDatabaseError &e) {
        why = e.Message();
    }
    if (!why.isEmpty()) {
        // The rollback journal with its full syncs: slower commits, same data.
        qCWarning(lcStorage) << "write-ahead log not used; every commit syncs the disk:" << why;
        return;
    }
    FConnections->SetWriteAheadLog(true);
    FCheckpointer = std::make_unique<TDBCheckpointer>(FConnections);
}

// At close: the log copied into the file and the file back to the rollback
// journal, on this connection (the window is gone by now). Another
// connection to the file (another program, a thread's connection) keeps it
// in WAL mode: the last connection to close copies the log then.
void TDMdatabase::LeaveWriteAheadLog()
{
    if (!FCheckpointer)
        return;
    FCheckpointer.reset();
    FConnections->SetWriteAheadLog(false);
    try {
        const QList<QVariantList> rows = RowsMain(QStringLiteral("PRAGMA journal_mode = DELETE"));
        const QString mode = rows.isEmpty() ? QString() : rows.first().value(0).toString().toLower();
        if (mode != QLatin1String("delete"))
            qCInfo(lcStorage) << "database left in WAL mode at close (in use elsewhere):" << mode;
    } catch (const EDatabaseError &e) {
        qCInfo(lcStorage) << "database left in WAL mode at close:" << e.Message();
    }
}

void TDMdatabase::SaveAppVersion(TFDQuery &query)
{
    query.Open(QStringLiteral("SELECT ALL * FROM TabApp"));
    query.First();
    query.Edit();
    query.SetField(ZColumns::APPVersion, FAPPversion);
    query.Post();
    query.Close();
}

// A database built while Nome was declared STRING gets TabLabFiles rebuilt
// with Nome TEXT, in one transaction: every row keeps its ID, Tipo and name,
// and sqlite_sequence keeps the highest ID ever given, so the ID of a deleted
// file (whose events may still be in TabEventos) is never handed out again.
// Names the old column had already turned into numbers cannot be recovered;
// they are kept as the list showed them. A table laid out otherwise, or with
// indexes, triggers or views on it, is left alone. When the rebuild fails it
// is rolled back and the database is used as it was.
void TDMdatabase::MendLabFileNames()
{
    auto query = getFDQuery();
    if (!query)
        return;
    const QString table = ZTables::TabLabFiles;
    try {
        query->Open(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"), {table});
        QStringList columns;
        QString nameType;
        for (; !query->Eof(); query->Next()) {
            columns << query->AsString(QStringLiteral("name"));
            if (columns.last().compare(ZColumns::Nome, Qt::CaseInsensitive) == 0)
                nameType = query->AsString(QStringLiteral("type"));
        }
        query->Close();
        if (nameType.compare(QLatin1String("STRING"), Qt::CaseInsensitive) != 0)
            return;

        const QStringList known{ZColumns::ID, ZColumns::Tipo, ZColumns::Nome};
        query->Open(QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master "
                                   "WHERE type <> 'table' AND (tbl_name = ? OR sql LIKE '%' || ? || '%')"),
                    {table, table});
        const int dependents = query->AsInteger(QStringLiteral("n"));
        query->Close();
        if (columns != known || dependents > 0) {
            qCWarning(lcStorage) << table << "has" << ZColumns::Nome << "declared" << nameType
                                 << "but a layout this program does not rebuild; left as it is";
            return;
        }

        TFDTransaction transaction(*query);
        query->Open(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
        const QVariant sequence = query->FieldByName(QStringLiteral("seq"));
        query->Open(QStringLiteral("SELECT ID, Tipo, Nome FROM %1 ORDER BY ID").arg(table));
        QList<QVariantList> rows;
        for (; !query->Eof(); query->Next()) {
            rows << QVariantList{query->FieldByName(ZColumns::ID), query->FieldByName(ZColumns::Tipo),
                                 NameAsListed(query->FieldByName(ZColumns::Nome))};
        }
        query->Close();

        // The old table is moved aside first, so the new one is declared
        // exactly as a new database declares it; nothing else in the schema
        // refers to the table, so the rename touches nothing else.
        query->ExecSQL(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(table, LabFilesBeingRebuilt));
        query->ExecSQL(QStringLiteral("CREATE TABLE ") + LabFilesTable);
        const QString insert = QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                                   .arg(table, ZColumns::ID, ZColumns::Tipo, ZColumns::Nome);
        for (const QVariantList &row : std::as_const(rows))
            query->ExecSQL(insert, row);
        query->ExecSQL(QStringLiteral("DROP TABLE %1").arg(LabFilesBeingRebuilt));

        // Dropping the old table took its sqlite_sequence row with it; the
        // inserts above only raised the new one to the highest ID kept.
        if (!sequence.isNull()) {
            const int updated = query->ExecSQL(
                QStringLiteral("UPDATE sqlite_sequence SET seq = MAX(seq, ?) WHERE name = ?"),
                {sequence, table});
            if (updated == 0) {
                query->ExecSQL(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                               {table, sequence});
            }
        }
        transaction.Commit();
        qCInfo(lcStorage) << table << "rebuilt with" << ZColumns::Nome << "declared TEXT;"
                          << rows.size() << "lab files kept";
    } catch (const EDatabaseError &e) {
        query->Close();
        qCWarning(lcStorage) << "could not rebuild" << table << "with" << ZColumns::Nome
                             << "declared TEXT; it stays as it was:" << e.Message();
    }
}


void TDMdatabase::reinit()
{
    if (!FConnections->OnOwnerThread())
        throw EDatabaseError(QCoreApplication::translate("TDMdatabase", "O banco de dados só pode ser recriado na thread que o abriu."));
    FRetry.stop();
    // The file set aside holds its log folded in, as any closed database.
    LeaveWriteAheadLog();
    SetWorkDir(FWorkDir);
    if (QFileInfo::exists(FDatabasePath))
        MoveAside(QCoreApplication::translate("TDMdatabase", "foi pedido um banco de dados novo"));
    const QString notice = FNotice;
    const QString moved = FMovedAside;
    Open();
    FNotice = notice;
    FMovedAside = moved;
}

void TDMdatabase::reset()
{
    reinit();
    FAPPversion = GetAppVersion();
    auto query = getFDQuery();
    if (!query)
        throw EDatabaseError(QCoreApplication::translate("TDMdatabase", "Não foi possível criar consulta ao banco de dados."));
    SaveAppVersion(*query);
}

std::unique_ptr<TFDQuery> TDMdatabase::getFDQuery()
{
    try {
        return std::make_unique<TFDQuery>(FConnections);
    } catch (...) {
        return nullptr;
    }
}
