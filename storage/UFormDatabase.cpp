#include "UFormDatabase.h"

#include "UDBConnections.h"
#include "UStorageLog.h"
#include "UTableNames.h"
#include "UVersionInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>

Q_LOGGING_CATEGORY(lcStorage, "zentrik.storage")

namespace {

const QString DataFolder = QStringLiteral("Data");
const QString LogsFolder = QStringLiteral("Logs");
const QString FirmwaresFolder = QStringLiteral("Firmwares");
const QString DatabaseFileName = QStringLiteral("ZentrikData.s3db");
const QString LogFileName = QStringLiteral("ztriklog.bin");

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
    };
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
    FWorkDir = QDir::cleanPath(QDir(workDir).absolutePath());
    SetWorkDir(FWorkDir);
    Connect();
}

TDMdatabase::~TDMdatabase()
{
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
            throw EDatabaseError(QStringLiteral("Erro ao criar diretório: ") + Native(sub));
    }

    FDatabasePath = QDir(FWorkDirData).filePath(DatabaseFileName);
    FAppLogFilepath = QDir(FWorkDirLogs).filePath(LogFileName);
}

void TDMdatabase::ClearWorkDirs(const QString &folder)
{
    FFirstTimeConnected = false;
    {
        QSqlDatabase db = QSqlDatabase::database(FConnections->MainName(), false);
        db.close();
    }
    FConnections->InvalidateThreadConnections();

    const QDir work(folder);
    for (const QString &sub : {LogsFolder, FirmwaresFolder, DataFolder}) {
        const QDir dir(work.filePath(sub));
        const auto files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &file : files) {
            if (!QFile::remove(file.absoluteFilePath()))
                qCDebug(lcStorage) << "could not delete" << file.absoluteFilePath();
        }
    }
}

void TDMdatabase::Connect()
{
    FConnections->SetDatabasePath(FDatabasePath);
    OpenSqliteConnection(FConnections->MainName(), FDatabasePath);
    FDConnectionAfterConnect();
}

// Builds the schema once per connection. A file SQLite cannot read as a
// database only shows here, since the driver opens files lazily; the
// connection is then closed again and the error names the file.
void TDMdatabase::FDConnectionAfterConnect()
{
    if (FFirstTimeConnected)
        return;

    QSqlDatabase db = QSqlDatabase::database(FConnections->MainName(), false);
    auto fail = [&](const QSqlError &error) {
        db.close();
        const QString code = error.nativeErrorCode();
        const QString text = error.text().trimmed();
        if (code == SqliteCorrupt || code == SqliteNotADatabase) {
            return EDatabaseError(
                QStringLiteral("O arquivo do banco de dados \"%1\" está danificado ou não é um banco de dados válido: %2")
                    .arg(Native(FDatabasePath), text));
        }
        return EDatabaseError(QStringLiteral("Erro ao preparar o banco de dados \"%1\": %2")
                                  .arg(Native(FDatabasePath), text));
    };

    {
        QSqlQuery check(db);
        if (!check.exec(QStringLiteral("PRAGMA quick_check")))
            throw fail(check.lastError());
        QStringList problems;
        while (check.next()) {
            const QString line = check.value(0).toString();
            if (line != QLatin1String("ok") && problems.size() < 3)
                problems << line.simplified();
        }
        if (!problems.isEmpty()) {
            db.close();
            throw EDatabaseError(
                QStringLiteral("O arquivo do banco de dados \"%1\" está danificado: %2")
                    .arg(Native(FDatabasePath), problems.join(QStringLiteral("; "))));
        }
    }

    for (const QString &statement : SchemaStatements()) {
        QSqlQuery q(db);
        if (!q.exec(statement))
            throw fail(q.lastError());
    }
    FFirstTimeConnected = true;
    qCDebug(lcStorage) << "connected to" << FDatabasePath;
}

bool TDMdatabase::CheckDBVersion(TFDQuery &query)
{
    query.Open(QStringLiteral("SELECT ALL * FROM TabApp"));
    query.First();
    FDBversion = query.AsInteger(ZColumns::DBVersion);
    FAPPversion = GetAppVersion();
    return FDBversion < ZENTRIK_DB_VERSION;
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

void TDMdatabase::init()
{
    auto query = getFDQuery();
    if (!query)
        throw EDatabaseError(QStringLiteral("Não foi possível criar consulta ao banco de dados."));
    if (CheckDBVersion(*query)) {
        qCInfo(lcStorage) << "database version" << FDBversion << "is older than"
                          << ZENTRIK_DB_VERSION << "- building a new database";
        query.reset();
        reinit();
        query = getFDQuery();
        if (!query)
            throw EDatabaseError(QStringLiteral("Não foi possível criar consulta ao banco de dados."));
        SaveAppVersion(*query);
    }
    query->Close();
    query.reset();
    MendLabFileNames();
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
        throw EDatabaseError(QStringLiteral("O banco de dados só pode ser recriado na thread que o abriu."));
    ClearWorkDirs(FWorkDir);
    SetWorkDir(FWorkDir);
    Connect();
}

void TDMdatabase::reset()
{
    reinit();
    FAPPversion = GetAppVersion();
    auto query = getFDQuery();
    if (!query)
        throw EDatabaseError(QStringLiteral("Não foi possível criar consulta ao banco de dados."));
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
