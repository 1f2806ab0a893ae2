/*
 * Holds the state shared by every query of one database module (path, read-only and WAL flags,
 * unavailable reason, alive flag) under one mutex, and hands each thread its QtSql connection. The
 * owner thread uses the named main connection, which the module must already have opened. Each
 * other thread gets its own connection, named from the main name and a per-thread serial. That
 * connection is recorded in a thread-local list with the generation it was opened at. Changing the
 * path or read-only flag, or InvalidateThreadConnections, bumps the generation, so each worker
 * reopens on its next statement. The list's destructor removes what is left when the thread ends.
 */
#include "UDBConnections.h"

#include "UDatabaseError.h"
#include "UStorageLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <atomic>

namespace {

// The connections a thread has opened for modules that do not live on it.
// Removed when the thread ends, on that thread, as QtSql requires.
struct TThreadConnectionList
{
    QHash<QString, quint64> generations; // connection name -> generation opened

    ~TThreadConnectionList()
    {
        for (auto it = generations.cbegin(); it != generations.cend(); ++it) {
            {
                // The handle is scoped so no copy is alive when removeDatabase runs, which QtSql
                // expects.
                QSqlDatabase db = QSqlDatabase::database(it.key(), false);
                db.close();
            }
            QSqlDatabase::removeDatabase(it.key());
        }
    }
};

// One list per thread, destroyed when that thread exits.
thread_local TThreadConnectionList tlsConnections;

std::atomic<quint64> threadSerialCounter{0};
// Taken once per thread from the shared counter, so no two threads get the same connection name.
thread_local const quint64 tlsThreadSerial = ++threadSerialCounter;

} // namespace

TDBConnections::TDBConnections(const QString &mainName, QThread *owner)
    : FMainName(mainName), FOwner(owner)
{
}

TDBConnections::~TDBConnections()
{
    // Normally Shutdown() has already run; this covers a module whose
    // construction failed before any query was made.
    if (QThread::currentThread() == FOwner && QSqlDatabase::contains(FMainName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(FMainName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FMainName);
    }
}

bool TDBConnections::OnOwnerThread() const
{
    return QThread::currentThread() == FOwner;
}

void TDBConnections::SetDatabasePath(const QString &path)
{
    QMutexLocker locker(&FLock);
    // Only a real change bumps the generation; setting the same path again leaves worker
    // connections open.
    if (FPath != path) {
        FPath = path;
        ++FGeneration;
    }
}

void TDBConnections::SetReadOnly(bool readOnly)
{
    QMutexLocker locker(&FLock);
    if (FReadOnly != readOnly) {
        FReadOnly = readOnly;
        ++FGeneration;
    }
}

bool TDBConnections::ReadOnly() const
{
    QMutexLocker locker(&FLock);
    return FReadOnly;
}

void TDBConnections::SetWriteAheadLog(bool on)
{
    QMutexLocker locker(&FLock);
    FWriteAheadLog = on;
}

bool TDBConnections::WriteAheadLog() const
{
    QMutexLocker locker(&FLock);
    return FWriteAheadLog;
}

QString TDBConnections::ConnectOptions(bool ownerThread) const
{
    // E.g. a worker while read-only gets "QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY", and
    // the owner "QSQLITE_BUSY_TIMEOUT=0".
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1")
                          .arg(ownerThread ? ZENTRIK_OWNER_BUSY_TIMEOUT_MS : ZENTRIK_WORKER_BUSY_TIMEOUT_MS);
    // ReadOnly() takes FLock itself, and QMutex is not recursive, so this must not be called with
    // FLock held.
    if (ReadOnly())
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    return options;
}

void TDBConnections::SetUnavailableReason(const QString &reason)
{
    QMutexLocker locker(&FLock);
    FUnavailableReason = reason;
}

void TDBConnections::InvalidateThreadConnections()
{
    QMutexLocker locker(&FLock);
    ++FGeneration;
}

void TDBConnections::Shutdown()
{
    {
        QMutexLocker locker(&FLock);
        // Cleared under the lock first, so any thread's next Database() raises even before the
        // main connection is removed.
        FAlive = false;
    }
    if (QSqlDatabase::contains(FMainName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(FMainName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(FMainName);
    }
}

QSqlDatabase TDBConnections::Database()
{
    {
        QMutexLocker locker(&FLock);
        if (!FAlive)
            throw EDatabaseError(QCoreApplication::translate("TDBConnections", "O banco de dados não está mais disponível."));
    }
    if (QThread::currentThread() != FOwner)
        return ThreadDatabase();

    QSqlDatabase db = QSqlDatabase::database(FMainName, false);
    // The main connection is never opened here; when it is closed, the stored reason (or the
    // generic text when empty) is raised.
    if (!db.isOpen()) {
        QMutexLocker locker(&FLock);
        throw EDatabaseError(FUnavailableReason.isEmpty()
                                 ? QCoreApplication::translate("TDBConnections", "O banco de dados não está conectado.")
                                 : FUnavailableReason);
    }
    return db;
}

QSqlDatabase TDBConnections::ThreadDatabase()
{
    QString path;
    quint64 generation;
    {
        // Path and generation are read together under one lock, so the connection opened matches
        // the generation recorded for it.
        QMutexLocker locker(&FLock);
        path = FPath;
        generation = FGeneration;
    }
    const QString name = FMainName + QStringLiteral(".thread") + QString::number(tlsThreadSerial);

    auto known = tlsConnections.generations.find(name);
    // Reused only when opened at the current generation and still open; e.g. after SetDatabasePath
    // bumps 1 to 2, a connection recorded at 1 is reopened on the new path.
    if (known != tlsConnections.generations.end() && *known == generation) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isOpen())
            return db;
    }

    // Recorded before opening: if the open throws, the entry stays, and the next call still
    // reopens because the connection is not open.
    tlsConnections.generations.insert(name, generation);
    QSqlDatabase db = OpenSqliteConnection(name, path, ConnectOptions(false));
    if (WriteAheadLog()) {
        // The setting is the connection's own; the module's says why.
        QSqlQuery synchronous(db);
        if (!synchronous.exec(QStringLiteral("PRAGMA synchronous = NORMAL")))
            qCDebug(lcStorage) << "synchronous NORMAL not set on" << name << synchronous.lastError().text();
    }
    qCDebug(lcStorage) << "opened connection" << name << "for a worker thread";
    return db;
}

void TDBConnections::CloseThreadDatabase()
{
    // The owner's main connection is left to Shutdown.
    if (QThread::currentThread() == FOwner)
        return;
    const QString name = FMainName + QStringLiteral(".thread") + QString::number(tlsThreadSerial);
    // A thread that never opened one returns here; removing the entry also keeps the thread-local
    // destructor from closing it again.
    if (!tlsConnections.generations.remove(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase OpenSqliteConnection(const QString &name, const QString &path, const QString &options)
{
    // A connection of that name is reused but closed first, so the new path and options apply on
    // open.
    QSqlDatabase db = QSqlDatabase::contains(name)
        ? QSqlDatabase::database(name, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.close();
    db.setDatabaseName(path);
    db.setConnectOptions(options);
    if (!db.open()) {
        // The low byte of SQLite's native code goes in the error, so Busy() also recognises a lock
        // met while opening.
        throw EDatabaseError(QCoreApplication::translate("TDBConnections", "Não foi possível abrir o banco de dados \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(path), db.lastError().text().trimmed()),
                             db.lastError().nativeErrorCode().toInt() & 0xff);
    }
    return db;
}
