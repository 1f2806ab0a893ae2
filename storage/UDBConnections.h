#pragma once

#include <QMutex>
#include <QSqlDatabase>
#include <QString>

class QThread;

// Which QtSql connection a statement runs on. Shared by the database module
// and every query it hands out, so a query that outlives the module fails
// cleanly instead of touching a removed connection.
//
// The module's own connection belongs to the module's thread. Any other
// thread gets a connection of its own to the same file, opened on its first
// statement and removed when the thread ends. When the module reconnects to
// a new file (reinit), the other threads' connections are reopened on their
// next statement.
class TDBConnections
{
public:
    TDBConnections(const QString &mainName, QThread *owner);
    ~TDBConnections();

    QString MainName() const { return FMainName; }
    bool OnOwnerThread() const;

    // The database file that connections of other threads open.
    void SetDatabasePath(const QString &path);
    // Every connection opened from now on is read-only (SQLite refuses any
    // write on it), or read-write again.
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const;
    // The database is in WAL mode: connections opened from now on commit
    // without syncing the disk (synchronous NORMAL; see the module).
    void SetWriteAheadLog(bool on);
    bool WriteAheadLog() const;
    // Options for the module's own connection, or a worker thread's.
    QString ConnectOptions(bool ownerThread) const;
    // Why the module's connection is not open (the text a statement then
    // raises); empty for the plain "not connected".
    void SetUnavailableReason(const QString &reason);
    // Makes other threads reopen their connections on their next statement.
    void InvalidateThreadConnections();
    // The module is going away: its connection is removed, and further
    // statements raise EDatabaseError.
    void Shutdown();

    // The open connection for the calling thread; raises EDatabaseError.
    QSqlDatabase Database();
    // Closes the calling thread's connection now (another thread than the
    // module's), rather than when the thread ends: a thread that is about to
    // end and must not hold the file past that (its end may come after
    // those waiting for it go on).
    void CloseThreadDatabase();

private:
    QSqlDatabase ThreadDatabase();

    const QString FMainName;
    QThread *const FOwner;
    mutable QMutex FLock;
    QString FPath;
    quint64 FGeneration = 1;
    bool FAlive = true;
    bool FReadOnly = false;
    bool FWriteAheadLog = false;
    QString FUnavailableReason;
};

// How long a statement waits for a lock held by another connection. The
// module's own connection belongs to the UI thread, which never waits on a
// lock: a statement there fails at once with SQLITE_BUSY, and the caller
// keeps the action for later (TDBActionQueue). A worker thread's connection
// may wait.
inline constexpr int ZENTRIK_OWNER_BUSY_TIMEOUT_MS = 0;
inline constexpr int ZENTRIK_WORKER_BUSY_TIMEOUT_MS = 5000;

// (Re)opens the named connection on the database file with these QtSql
// connect options; raises EDatabaseError naming the file when it cannot be
// opened.
QSqlDatabase OpenSqliteConnection(const QString &name, const QString &path, const QString &options);
