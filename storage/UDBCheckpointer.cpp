#include "UDBCheckpointer.h"

#include "UDBConnections.h"
#include "UDatabaseError.h"
#include "UStorageLog.h"

#include <QSqlError>
#include <QSqlQuery>

#include <chrono>

TDBCheckpointer::TDBCheckpointer(std::shared_ptr<TDBConnections> connections, int intervalMs)
    : FConnections(std::move(connections)), FIntervalMs(intervalMs)
{
    FThread.reset(QThread::create([this] { Loop(); }));
    FThread->setObjectName(QStringLiteral("zentrik.storage.checkpoint"));
    FThread->start(QThread::LowPriority);
}

TDBCheckpointer::~TDBCheckpointer()
{
    {
        std::lock_guard<std::mutex> locker(FLock);
        FStopping = true;
    }
    FWake.notify_all();
    FThread->wait();
}

void TDBCheckpointer::Loop()
{
    std::unique_lock<std::mutex> locker(FLock);
    while (!FWake.wait_for(locker, std::chrono::milliseconds(FIntervalMs), [this] { return FStopping; })) {
        locker.unlock();
        Checkpoint();
        locker.lock();
    }
    // Closed here, before the thread counts as finished: the module goes on
    // to take the file back to the rollback journal, which needs every other
    // connection closed. Its own connection still holds the database, so
    // this close copies nothing.
    locker.unlock();
    FConnections->CloseThreadDatabase();
}

void TDBCheckpointer::Checkpoint()
{
    try {
        QSqlQuery q(FConnections->Database());
        // Answers busy (1 when another checkpoint ran), frames in the log,
        // frames copied.
        if (!q.exec(QStringLiteral("PRAGMA wal_checkpoint(PASSIVE)")))
            qCDebug(lcStorage) << "checkpoint not run:" << q.lastError().text();
        else if (q.next() && q.value(2).toInt() < q.value(1).toInt())
            qCDebug(lcStorage) << "checkpoint copied" << q.value(2).toInt() << "of" << q.value(1).toInt()
                               << "frames (a reader holds the rest)";
    } catch (const EDatabaseError &e) {
        qCDebug(lcStorage) << "checkpoint not run:" << e.Message();
    }
}
