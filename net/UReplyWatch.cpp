/*
 * Bounds the wait for one QNetworkReply on the calling thread. A single-shot timer aborts the
 * reply if neither the sent request nor any headers show up in time, and a poll aborts it once the
 * owner's flag is set. Cause turns both flags and the reply's error into text.
 */
#include "UReplyWatch.h"

#include <QCoreApplication>
#include <QEventLoop>

TReplyWatch::TReplyWatch(QNetworkReply *reply, int connectMs, const std::atomic<bool> *cancel)
    : FReply(reply), FCancel(cancel)
{
    FConnectTimer.setSingleShot(true);
    // The reply is the context object, so this handler goes away with the reply.
    QObject::connect(&FConnectTimer, &QTimer::timeout, reply, [this] {
        FConnectTimedOut = true;
        FReply->abort();
    });
    // Whichever comes first, the sent request or the first headers, ends the connection phase.
    const auto connected = [this] { FConnectTimer.stop(); };
    QObject::connect(reply, &QNetworkReply::requestSent, &FConnectTimer, connected);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &FConnectTimer, connected);
    QObject::connect(&FCancelPoll, &QTimer::timeout, reply, [this] {
        if (FCancel && FCancel->load() && !FCancelled) {
            FCancelled = true;
            FReply->abort();
        }
    });
    if (FCancel)
        FCancelPoll.start(CANCEL_POLL_MS);
    FConnectTimer.start(connectMs);
}

void TReplyWatch::Wait()
{
    // A finished reply never emits finished again, so the loop would never quit.
    if (FReply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(FReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QString TReplyWatch::Cause() const
{
    // Our own aborts end the connection phase and a cancel; Qt's transfer
    // time-out aborts the same way once data has stopped moving.
    if (FCancelled)
        return QCoreApplication::translate("TReplyWatch", "cancelado");
    if (FConnectTimedOut)
        return QCoreApplication::translate("TReplyWatch", "tempo de conexão esgotado");
    if (FReply->error() == QNetworkReply::OperationCanceledError)
        return QCoreApplication::translate("TReplyWatch", "tempo de transferência esgotado");
    return FReply->errorString();
}
