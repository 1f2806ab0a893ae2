#pragma once

#include "UDBActions.h"
#include "UDatabaseError.h"
#include "UFDQuery.h"

#include <QObject>
#include <QSqlError>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <memory>

class TDBCheckpointer;
class TDBConnections;

// The database module: the work folder with its subfolders "Data", "Logs"
// and "Firmwares", the SQLite database "Data/ZentrikData.s3db" and its
// schema (version ZENTRIK_DB_VERSION).
//
// Construction settles the folders and opens the database, looking at what
// the file is before anything is written to it:
//   - no file, or a database without tables: the schema is built;
//   - ours, of this version: used as it is (missing tables and the index on
//     TabEventos.IDArquivo are added, TabLabFiles.Nome declared STRING is
//     mended);
//   - ours, of an older version (or with no version number: NULL, no row)
//     whose tables hold every column this version uses: upgraded in place,
//     in one transaction, rows kept, TabApp.APPVersion recorded;
//   - ours, of a newer version: opened read-only and never altered
//     (ReadOnly(); every write is refused with the reason);
//   - a version that is not a number ('v102'), an older layout that cannot be
//     upgraded, or a file that is not ours (no TabApp, or TabApp without
//     DBVersion): moved aside, renamed with the date and time
//     ("ZentrikData-2026-12-16T0520.s3db"), and a new database is built.
// Nothing else in Data, Logs or Firmwares is ever touched. OpenNotice() is
// what the user is to be told about it (empty when there is nothing to say).
//
// Errors raise EDatabaseError with a Portuguese message, for example
// "Erro ao criar diretório: " + path, or a message naming the database file
// when it cannot be opened or is damaged. Create() is the non-throwing way to
// construct: it answers nullptr and the message.
//
// A lock held by another program at the start (SQLITE_BUSY) is no error: the
// module waits (Waiting(), OpenNotice() says so) and tries again every
// RETRY_MS without ever blocking its thread; opened() follows once the lock
// has gone, or openFailed() if the file then proves unusable.
//
// Writes of the user's actions go through Actions() (TDBActionQueue): one
// transaction each, kept for later while another program holds a lock.
//
// Journal: a database opened for writing is switched to WAL mode, so a
// commit appends to "ZentrikData.s3db-wal" without waiting for the disk;
// TDBCheckpointer copies the log into the file, with the disk syncs, on a
// thread of its own. When the log cannot be used (a read-only folder, a file
// that cannot be written, another program in the middle of a read), the
// rollback journal is kept and every commit syncs as before
// (WriteAheadLog() false; the log says why). At close the file goes back to
// the rollback journal, so between runs it is the same kind of file as
// before (readable from a read-only folder too); a WAL left by a crash is
// read back by the next connection.
//
// Threads: the module and its connection belong to the thread that created
// it (the UI thread: that connection never waits on a lock). Queries from
// getFDQuery() run each statement on the connection of the thread using them:
// the module's connection on the module's thread, and on any other thread a
// connection of that thread (to the same file, waiting up to 5 s for a lock),
// opened on first use and removed when the thread ends. reinit()/reset() must
// be called on the module's thread while no other thread is using the
// database; other threads' connections reopen the new file on their next
// statement.
class TDMdatabase : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString WorkDir READ WorkDir CONSTANT)
    Q_PROPERTY(QString WorkDirLogs READ WorkDirLogs CONSTANT)
    Q_PROPERTY(QString WorkDirFirmwares READ WorkDirFirmwares CONSTANT)
    Q_PROPERTY(QString AppLogFilepath READ AppLogFilepath CONSTANT)
    Q_PROPERTY(QString DMdatabasePath READ DMdatabasePath CONSTANT)

public:
    // How often a database locked at the start is tried again.
    static constexpr int RETRY_MS = 250;

    // Settles workDir (its subfolders are made, one level) and opens the
    // database as described above.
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

    // Open for use (read-write or read-only); false while waiting for a lock
    // or after openFailed().
    bool IsOpen() const { return FState == dbOpen || FState == dbReadOnly; }
    bool ReadOnly() const { return FState == dbReadOnly; }
    bool Waiting() const { return FState == dbWaiting; }
    // Commits go to the write-ahead log (see the class comment).
    bool WriteAheadLog() const { return FCheckpointer != nullptr; }
    // What to tell the user about the database just opened: moved aside (and
    // where it is now), opened read-only, or waiting for a lock. Empty when
    // it opened as usual.
    QString OpenNotice() const { return FNotice; }
    // Where an unusable database was moved to (empty when none was).
    QString MovedAsidePath() const { return FMovedAside; }
    // Why nothing can be written now; empty when writes can be tried.
    QString WriteRefusal() const;
    // The queue the user's writes go through.
    TDBActionQueue *Actions() const { return FActions.get(); }

    // While waiting for a lock: tries to open now. Otherwise nothing (the
    // database was checked, upgraded and mended when it was opened).
    void init();
    // Moves the database aside (renamed with the date, never deleted) and
    // builds a new one; nothing else in the work folders is touched.
    void reinit();
    // reinit() and then records the program's version.
    void reset();
    // A new query on this module's database; see TFDQuery for the thread
    // rule. nullptr only if the query cannot be made.
    std::unique_ptr<TFDQuery> getFDQuery();

signals:
    // A database that waited for a lock is open now (OpenNotice() tells how).
    void opened();
    // ... or could not be opened once the lock went (message: why).
    void openFailed(const QString &message);

private:
    enum TState { dbOpen, dbReadOnly, dbWaiting, dbFailed };
    enum TFileKind { fkEmpty, fkCurrent, fkOlder, fkNewer, fkUnusable };

    void SetWorkDir(const QString &folder);
    // Opens and settles the database; a lock met makes the module wait.
    void Open();
    void OpenExamined();
    void Connect(bool readOnly);
    void CloseMain();
    void QuickCheck();
    TFileKind Examine(QVariant *version, QString *reason);
    void BuildSchema();
    void Upgrade(const QVariant &from);
    void MoveAside(const QString &reason);
    void AddIndexes();
    void UseWriteAheadLog();
    void LeaveWriteAheadLog();
    void RetryOpen();
    void SaveAppVersion(TFDQuery &query);
    void MendLabFileNames();
    // Runs statements on the module's connection; raises naming the file.
    void ExecMain(const QStringList &statements);
    QList<QVariantList> RowsMain(const QString &sql, const QVariantList &params = {});
    EDatabaseError Failure(const QSqlError &error) const;

    QString FWorkDir;
    QString FWorkDirData;
    QString FWorkDirLogs;
    QString FWorkDirFirmwares;
    QString FDatabasePath;
    QString FAppLogFilepath;
    TState FState = dbFailed;
    QString FNotice;
    QString FMovedAside;
    int FDBversion = 0;
    QString FAPPversion;
    QTimer FRetry;

    std::shared_ptr<TDBConnections> FConnections;
    std::unique_ptr<TDBActionQueue> FActions;
    std::unique_ptr<TDBCheckpointer> FCheckpointer;
};
