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
        QStringLiteral("CREATE TABLE IF NOT EXISTS TabLabFiles ("
                       "ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "Tipo INT, "
                       "Nome STRING)"),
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
