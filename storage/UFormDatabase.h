#pragma once

#include "UDatabaseError.h"
#include "UFDQuery.h"

#include <QObject>
#include <QString>

#include <memory>

class TDBConnections;

// The database module: the work folder with its subfolders "Data", "Logs"
// and "Firmwares", the SQLite database "Data/ZentrikData.s3db" and its
// schema (version ZENTRIK_DB_VERSION).
//
// Construction settles the folders and connects, building the schema on a
// new database; init() then checks the database version and replaces an
// older database. Both raise EDatabaseError with a Portuguese message, for
// example "Erro ao criar diretório: " + path, or a message naming the
// database file when it cannot be opened or is damaged. Create() is the
// non-throwing way to construct: it answers nullptr and the message.
//
// Threads: the module and its connection belong to the thread that created
// it. Queries from getFDQuery() run each statement on the connection of the
// thread using them: the module's connection on the module's thread, and on
// any other thread a connection of that thread (to the same file), opened on
// first use and removed when the thread ends. reinit()/reset() must be called
// on the module's thread while no other thread is using the database; other
// threads' connections reopen the new file on their next statement.
class TDMdatabase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString WorkDir READ WorkDir CONSTANT)
    Q_PROPERTY(QString WorkDirLogs READ WorkDirLogs CONSTANT)
    Q_PROPERTY(QString WorkDirFirmwares READ WorkDirFirmwares CONSTANT)
    Q_PROPERTY(QString AppLogFilepath READ AppLogFilepath CONSTANT)
    Q_PROPERTY(QString DMdatabasePath READ DMdatabasePath CONSTANT)

public:
    // Settles workDir (its subfolders are made, one level) and connects.
    explicit TDMdatabase(const QString &workDir, QObject *parent = nullptr);
    ~TDMdatabase() override;

    // As the constructor, but answers nullptr and sets *errorText (when given)
    // instead of raising.
    static std::unique_ptr<TDMdatabase> Create(const QString &workDir,
                                               QString *errorText = nullptr,
                                               QObject *parent = nullptr);

    // $ZENTRIK_WORKDIR when set and not empty, else the current directory.
    static QString DefaultWorkDir();

    QString WorkDir() const { return FWorkDir; }
    QString WorkDirLogs() const { return FWorkDirLogs; }
    QString WorkDirFirmwares() const { return FWorkDirFirmwares; }
    QString AppLogFilepath() const { return FAppLogFilepath; }
    QString DMdatabasePath() const { return FDatabasePath; }

    // Checks the database version; an older (or unset) version empties the
    // three folders (files directly inside them only), builds a new database
    // and records the program's version in TabApp.APPVersion. A database that
    // is kept and still declares TabLabFiles.Nome as STRING has that table
    // rebuilt with Nome TEXT, its rows and IDs kept; should that fail, the
    // database is used as it was and a warning is logged.
    void init();
    // Empties the work folders and reconnects, which builds a new database.
    void reinit();
    // reinit() and then records the program's version.
    void reset();
    // A new query on this module's database; see TFDQuery for the thread
    // rule. nullptr only if the query cannot be made.
    std::unique_ptr<TFDQuery> getFDQuery();

private:
    void SetWorkDir(const QString &folder);
    void ClearWorkDirs(const QString &folder);
    void Connect();
    bool CheckDBVersion(TFDQuery &query);
    void SaveAppVersion(TFDQuery &query);
    void MendLabFileNames();
    void FDConnectionAfterConnect();

    QString FWorkDir;
    QString FWorkDirData;
    QString FWorkDirLogs;
    QString FWorkDirFirmwares;
    QString FDatabasePath;
    QString FAppLogFilepath;
    bool FFirstTimeConnected = false;
    int FDBversion = 0;
    QString FAPPversion;

    std::shared_ptr<TDBConnections> FConnections;
};
