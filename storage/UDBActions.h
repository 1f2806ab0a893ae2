#pragma once

#include "UDatabaseError.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class TDBConnections;
class TFDQuery;

// The user's writes to the database, each one transaction, on the module's
// connection (the UI thread's), which never waits on a lock.
//
// Run() tries an action at once, inside a transaction: the whole action is
// written, or (on any failure between its statements) none of it. When the
// action meets a lock held by another connection (SQLITE_BUSY), it is rolled
// back and kept, and so is every later action while one is kept, in order.
// The first lock met in a row gives lockMet() with the message to show. A
// timer tries the kept actions again every RETRY_MS, first to last, in one
// transaction (one commit however many were kept), each in a savepoint of
// its own; once the lock has gone, released() says how many landed, so the
// window shows the database again. A kept action that then fails for
// another reason is undone alone and dropped; failed() says which and why.
//
// A read that meets a lock (NoteLockedRead) also gives lockMet() (once per
// row) and asks for released() once the database can be read again. With
// the write-ahead log (TDMdatabase) only another writer holds a lock that
// stops a write, and no lock stops a read; a read meets one only where the
// rollback journal is kept.
//
// Actions are pure database work on the values they captured: one kept for
// later must not refer to a window that may be gone by then. The queue is
// used on the module's thread only.
class TDBActionQueue : public QObject
{
    Q_OBJECT

public:
    enum TOutcome { Done, Deferred, Failed };
    using TAction = std::function<void(TFDQuery &query)>;
    // Why nothing may be written now (read-only, not open); empty when
    // writes can be tried.
    using TRefusal = std::function<QString()>;

    static constexpr int RETRY_MS = 200;
    // At the end, kept actions get one more try that may wait this long.
    static constexpr int LAST_TRY_WAIT_MS = 2000;

    TDBActionQueue(std::shared_ptr<TDBConnections> connections, TRefusal refusal,
                   QObject *parent = nullptr);
    ~TDBActionQueue() override;

    // what names the action in messages ("o novo evento"). On Failed,
    // *message (when given) is the text to show; on Deferred, the action is
    // kept and lands later.
    TOutcome Run(const QString &what, TAction action, QString *message = nullptr);

    // A read on the module's connection met a lock: tells the user (once per
    // row of locks) and watches for the lock to go.
    void NoteLockedRead(const EDatabaseError &error);

    int Pending() const { return int(FKept.size()); }
    bool Waiting() const { return FTimer.isActive(); }

    // Tries the kept actions once more, waiting up to waitMs for the lock;
    // logs what did not land. Called before the module closes.
    void LastTry(int waitMs = LAST_TRY_WAIT_MS);

    // The text shown when a lock is met (driverText: SQLite's words).
    static QString LockedText(const QString &driverText);

signals:
    void lockMet(const QString &message);
    void released(int landed);
    void failed(const QString &message);

private:
    struct TKept {
        QString what;
        TAction action;
    };
    // Runs one action in a transaction; raises what it met.
    void Attempt(const TAction &action);
    void StartWatching(const EDatabaseError &error);
    void Retry();

    std::shared_ptr<TDBConnections> FConnections;
    TRefusal FRefusal;
    std::deque<TKept> FKept;
    QTimer FTimer;
    bool FReadWaiting = false; // a read met the lock: released() when it goes
    int FLanded = 0;           // kept actions written since the lock was met
};
