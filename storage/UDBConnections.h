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
    // Makes other threads reopen their connections on their next statement.
    void InvalidateThreadConnections();
    // The module is going away: its connection is removed, and further
    // statements raise EDatabaseError.
    void Shutdown();

    // The open connection for the calling thread; raises EDatabaseError.
    QSqlDatabase Database();

private:
    QSqlDatabase ThreadDatabase();

    const QString FMainName;
    QThread *const FOwner;
    mutable QMutex FLock;
    QString FPath;
    quint64 FGeneration = 1;
    bool FAlive = true;
};

// Options every connection is opened with: wait for a lock held by another
// connection instead of failing at once.
inline const QString ZENTRIK_SQLITE_OPTIONS = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

// (Re)opens the named connection on the database file; raises EDatabaseError
// naming the file when it cannot be opened.
QSqlDatabase OpenSqliteConnection(const QString &name, const QString &path);
