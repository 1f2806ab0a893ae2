#pragma once

// Waits for a network reply on the calling (worker) thread and ends it when
// it cannot go on: no connection within the connection time-out (the
// transfer time-out of the request covers a stalled transfer), or the
// owner's cancel flag set. Shared by the REST client and the firmware
// downloads.

#include <QNetworkReply>
#include <QString>
#include <QTimer>

#include <atomic>

class TReplyWatch
{
public:
    // How often a reply under way looks at its cancel flag.
    static constexpr int CANCEL_POLL_MS = 50;

    TReplyWatch(QNetworkReply *reply, int connectMs, const std::atomic<bool> *cancel);

    // Runs an event loop until the reply has finished.
    void Wait();

    // Ends the reply for a reason of the caller's (the reply's error is then
    // OperationCanceledError).
    void Abort() { FReply->abort(); }

    bool ConnectTimedOut() const { return FConnectTimedOut; }
    bool Cancelled() const { return FCancelled; }
    // Why the reply failed, in the user's words, for the causes this watch
    // knows; the reply's own text otherwise.
    QString Cause() const;

private:
    QNetworkReply *FReply;
    const std::atomic<bool> *FCancel;
    QTimer FConnectTimer;
    QTimer FCancelPoll;
    bool FConnectTimedOut = false;
    bool FCancelled = false;
};
