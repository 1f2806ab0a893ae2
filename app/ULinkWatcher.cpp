#include "ULinkWatcher.h"

#include "UZenConnectivity.h"

#include <QCoreApplication>
#include <QThread>

TLinkWatcher::TLinkWatcher(QObject *parent) : QObject(parent)
{
}

TLinkWatcher::~TLinkWatcher()
{
    Stop();
}

void TLinkWatcher::Start(TZenConnectivity *connectivity)
{
    if (FThread || !connectivity || !connectivity->Connectivity())
        return;
    FConnectivity = connectivity;
    FThread = new QThread(this);
    FThread->setObjectName(QStringLiteral("link"));
    FThread->start();
    connectivity->Connectivity()->moveToThread(FThread);
}

bool TLinkWatcher::Running() const
{
    return FThread && FThread->isRunning();
}

void TLinkWatcher::Check()
{
    if (!FConnectivity)
        return;
    if (!Running()) {
        CheckHere();
        return;
    }
    // The waiting ask answers for the newest ask merged into it: one made
    // after a Forget must still be answered.
    FAskGeneration = FGeneration.load();
    if (FCheckQueued.exchange(true))
        return; // the waiting ask will read the newest state
    QMetaObject::invokeMethod(FConnectivity->Connectivity(), [this] {
        FCheckQueued = false;
        const int generation = FAskGeneration;
        Report(FConnectivity->IsZentrikConnection(), generation);
    }, Qt::QueuedConnection);
}

void TLinkWatcher::CheckHere()
{
    if (FConnectivity) {
        const int generation = FGeneration;
        Report(FConnectivity->IsZentrikConnection(), generation);
    }
}

void TLinkWatcher::Report(bool kitNetwork, int generation)
{
    // Delivered on the owner's thread; an answer overtaken by Forget is
    // dropped there.
    QMetaObject::invokeMethod(this, [this, kitNetwork, generation] {
        if (generation == FGeneration)
            emit linkChecked(kitNetwork);
    }, Qt::QueuedConnection);
}

void TLinkWatcher::Stop()
{
    if (!FThread)
        return;
    if (FThread->isRunning() && FConnectivity && FConnectivity->Connectivity()) {
        // The service goes home from its own thread as that thread ends
        // (finished is emitted there), so nothing waits on a queued call.
        // An ask still queued is dropped: it would otherwise move along and
        // answer for a watcher that is gone.
        QObject *service = FConnectivity->Connectivity();
        QThread *home = thread();
        connect(FThread, &QThread::finished, service, [service, home] {
            QCoreApplication::removePostedEvents(service, QEvent::MetaCall);
            service->moveToThread(home);
        }, Qt::DirectConnection);
    }
    FThread->quit();
    FThread->wait();
    delete FThread;
    FThread = nullptr;
}
