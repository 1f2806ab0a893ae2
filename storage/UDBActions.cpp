/*
 * Runs the user's write actions, each in its own transaction on the shared connections. When one
 * meets a lock (Busy), it is kept in a deque, and every later action is queued behind it in order.
 * Run either writes at once, refuses, or queues. The first lock in a row starts the timer and
 * emits lockMet. Each tick, Retry lands all kept actions in one transaction with a savepoint per
 * action, or tries them one by one if that transaction fails for another reason than a lock. It
 * then stops the timer and emits released with the count landed. LastTry drains the deque once
 * more with a longer busy timeout.
 */
#include "UDBActions.h"

#include "UDBConnections.h"
#include "UFDQuery.h"
#include "UStorageLog.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

// SQLite's own words follow the Portuguese text of a failed statement.
QString DriverText(const EDatabaseError &error)
{
    // Takes the text after the last ": ", since a failed statement's message is the translated
    // prefix, ": ", then the driver text; e.g. "...comando: database is locked" gives "database is
    // locked", and a message without ": " is returned whole.
    const QString message = error.Message();
    const int colon = message.lastIndexOf(QStringLiteral(": "));
    return colon < 0 ? message : message.mid(colon + 2);
}

} // namespace

TDBActionQueue::TDBActionQueue(std::shared_ptr<TDBConnections> connections, TRefusal refusal,
                               QObject *parent)
    : QObject(parent), FConnections(std::move(connections)), FRefusal(std::move(refusal))
{
    // Only StartWatching starts the timer; the interval just sets how often Retry runs while a
    // lock lasts.
    FTimer.setInterval(RETRY_MS);
    connect(&FTimer, &QTimer::timeout, this, &TDBActionQueue::Retry);
}

TDBActionQueue::~TDBActionQueue() = default;

QString TDBActionQueue::LockedText(const QString &driverText)
{
    return QCoreApplication::translate("TDBActions", "O banco de dados está em uso por outro programa (%1). O Zentrik não espera por ele: "
                          "o que for alterado agora será gravado, e a tela atualizada, assim que ele for liberado.")
        .arg(driverText);
}

void TDBActionQueue::Attempt(const TAction &action)
{
    TFDQuery query(FConnections);
    // If the action or Commit throws, the transaction's destructor rolls back, so nothing of the
    // action stays written and the exception reaches the caller.
    TFDTransaction transaction(query);
    action(query);
    transaction.Commit();
}

TDBActionQueue::TOutcome TDBActionQueue::Run(const QString &what, TAction action, QString *message)
{
    // The refusal is checked before the kept queue, so a read-only or closed database gives Failed
    // even while actions wait; a null refusal allows writes.
    if (const QString refusal = FRefusal ? FRefusal() : QString(); !refusal.isEmpty()) {
        if (message)
            *message = QCoreApplication::translate("TDBActions", "Não foi possível gravar %1: %2").arg(what, refusal);
        return Failed;
    }
    if (!FKept.empty()) {
        // Behind an action that waits for the lock: in order, after it.
        FKept.push_back({what, std::move(action)});
        return Deferred;
    }
    try {
        // By the time a catch below runs, Attempt's transaction has already been rolled back.
        Attempt(action);
        return Done;
    } catch (const EDatabaseError &e) {
        // Only SQLite codes 5 and 6 keep the action; any other error is reported as Failed and the
        // action is dropped.
        if (e.Busy()) {
            qCInfo(lcStorage) << "database locked; kept for later:" << what;
            FKept.push_back({what, std::move(action)});
            // lockMet is emitted only when the timer was not already running.
            StartWatching(e);
            return Deferred;
        }
        if (message)
            *message = QCoreApplication::translate("TDBActions", "Não foi possível gravar %1: %2").arg(what, e.Message());
        return Failed;
    }
}

void TDBActionQueue::NoteLockedRead(const EDatabaseError &error)
{
    // Set so that Retry, even with nothing kept, probes a read before it emits released.
    FReadWaiting = true;
    StartWatching(error);
}

void TDBActionQueue::StartWatching(const EDatabaseError &error)
{
    if (FTimer.isActive())
        return; // the user has been told in this row of locks
    // The count restarts with each row of locks, so released reports only actions landed since
    // this lock.
    FLanded = 0;
    FTimer.start();
    emit lockMet(LockedText(DriverText(error)));
}

// The kept actions land together: one transaction (one flush to disk, so
// the lock's end costs the window one commit however many were kept), each
// action inside a savepoint of its own, so one that fails is undone alone
// and reported, and the others land whole.
void TDBActionQueue::Retry()
{
    if (!FKept.empty()) {
        QStringList failures;
        int written = 0;
        try {
            TFDQuery query(FConnections);
            TFDTransaction transaction(query);
            for (const TKept &kept : FKept) {
                query.ExecSQL(QStringLiteral("SAVEPOINT kept_action"));
                try {
                    kept.action(query);
                    query.ExecSQL(QStringLiteral("RELEASE kept_action"));
                    ++written;
                } catch (const EDatabaseError &e) {
                    // A lock mid-batch goes to the outer catch, which returns with FKept intact;
                    // the whole transaction rolls back, including actions already released, and
                    // the local count is discarded, so nothing is counted twice.
                    if (e.Busy())
                        throw;
                    // Undoing to the savepoint and releasing it drops only this action's
                    // statements and keeps the outer transaction open.
                    query.ExecSQL(QStringLiteral("ROLLBACK TO kept_action"));
                    query.ExecSQL(QStringLiteral("RELEASE kept_action"));
                    failures << QCoreApplication::translate("TDBActions", "Uma alteração que esperava o banco de dados ser liberado "
                                               "não foi gravada (%1): %2")
                                    .arg(kept.what, e.Message());
                }
            }
            transaction.Commit();
        } catch (const EDatabaseError &e) {
            if (e.Busy())
                return; // still locked: everything is tried again on the next tick
            // The transaction itself failed: each action is tried alone.
            failures.clear();
            written = 0;
            // The deque is drained here, so a Busy error on a single action is reported as a
            // failure and that action is dropped rather than kept.
            while (!FKept.empty()) {
                const TKept head = std::move(FKept.front());
                FKept.pop_front();
                try {
                    Attempt(head.action);
                    ++written;
                } catch (const EDatabaseError &alone) {
                    failures << QCoreApplication::translate("TDBActions", "Uma alteração que esperava o banco de dados ser liberado "
                                               "não foi gravada (%1): %2")
                                    .arg(head.what, alone.Message());
                }
            }
        }
        // After the batch path FKept still holds every action, landed or failed, so it is emptied
        // here; after the fallback it is already empty.
        FKept.clear();
        FLanded += written;
        qCInfo(lcStorage) << written << "kept actions written";
        for (const QString &text : std::as_const(failures)) {
            qCWarning(lcStorage) << text;
            emit failed(text);
        }
    }
    // Also reached when nothing was kept and only a read was waiting.
    if (FReadWaiting) {
        // Nothing kept: is the database readable again?
        try {
            TFDQuery probe(FConnections);
            probe.Open(QStringLiteral("SELECT COUNT(*) AS n FROM sqlite_master"));
            probe.Close();
        } catch (const EDatabaseError &e) {
            if (e.Busy())
                return;
            // A non-busy error still ends the wait: it is logged, and released follows.
            qCWarning(lcStorage) << "database unreadable after a lock:" << e.Message();
        }
    }
    FTimer.stop();
    FReadWaiting = false;
    // Reports and resets in one step; e.g. if 3 actions landed on one tick but the read probe was
    // still busy, the next tick's release reports 3.
    emit released(std::exchange(FLanded, 0));
}

void TDBActionQueue::LastTry(int waitMs)
{
    // Stopped first so no tick runs Retry during or after this last try.
    FTimer.stop();
    if (FKept.empty())
        return;
    try {
        // Raises this connection's busy timeout so each Attempt below may wait up to waitMs
        // instead of failing at once; Database() may throw, hence the empty catch.
        QSqlQuery wait(FConnections->Database());
        wait.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(waitMs));
    } catch (const EDatabaseError &) {
    }
    while (!FKept.empty()) {
        const TKept head = std::move(FKept.front());
        FKept.pop_front();
        try {
            Attempt(head.action);
        } catch (const EDatabaseError &e) {
            qCWarning(lcStorage) << "not written:" << head.what << e.Message();
            // Once one action still finds the lock, the rest are logged and dropped without
            // trying, so the wait for the lock is paid once, not per action.
            if (e.Busy()) {
                for (const TKept &left : FKept)
                    qCWarning(lcStorage) << "not written, the database stayed locked:" << left.what;
                FKept.clear();
            }
        }
    }
}
