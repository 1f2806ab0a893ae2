#include "UVirtualKitListener.h"

#include "UKitReceiveSocket.h"

TVirtualKitListener::TVirtualKitListener(TVirtualKit &kit, QObject *parent)
    : QObject(parent), FKit(kit)
{
    qRegisterMetaType<TKitDatagram>();
    FReceiving.setObjectName(QStringLiteral("virtual kit receiving"));
    FTimer.setInterval(TICK_MS);
    connect(&FTimer, &QTimer::timeout, this, &TVirtualKitListener::tick);
}

TVirtualKitListener::~TVirtualKitListener()
{
    close();
    FReceiving.quit();
    FReceiving.wait();
}

bool TVirtualKitListener::listen(const QHostAddress &address, quint16 port, QString *error)
{
    close();
    // Bound here (so the port is known at once), then handed to the
    // receiving thread, which reads it from then on.
    TKitReceiveSocket *socket = TKitReceiveSocket::Bind(address, port, error, FArrivalClock).release();
    if (!socket)
        return false;
    FAddress = socket->Address();
    FPort = socket->Port();
    if (!FReceiving.isRunning())
        FReceiving.start();
    connect(socket, &TKitReceiveSocket::received, this, &TVirtualKitListener::arrived, Qt::QueuedConnection);
    socket->moveToThread(&FReceiving);
    FSocket = socket;
    // A datagram that came before the socket moved is read there.
    QMetaObject::invokeMethod(socket, &TKitReceiveSocket::ReadPending, Qt::QueuedConnection);
    updateClock();
    return true;
}

void TVirtualKitListener::close()
{
    FTimer.stop();
    if (FSocket) {
        // Closed and freed on its own thread; datagrams it has already
        // handed over may still arrive here and are applied.
        QMetaObject::invokeMethod(FSocket, &TKitReceiveSocket::Close, Qt::QueuedConnection);
        FSocket->deleteLater();
        FSocket = nullptr;
    }
    FAddress = QHostAddress();
    FPort = 0;
}

void TVirtualKitListener::arrived(const TKitDatagram &datagram)
{
    // Bring the kit up to now before it acts; what that changes is drawn
    // with the next tick.
    if (FTimer.isActive()) {
        const qint64 now = FClock.elapsed();
        FKit.CatchUp(now - FLastTickMs);
        FLastTickMs = now;
    }
    FKit.Apply(datagram);
    updateClock();
}

void TVirtualKitListener::tick()
{
    const qint64 now = FClock.elapsed();
    FKit.Advance(now - FLastTickMs);
    FLastTickMs = now;
    updateClock();
}

void TVirtualKitListener::updateClock()
{
    const bool animating = FSocket && FKit.IsAnimating();
    if (animating && !FTimer.isActive()) {
        FClock.start();
        FLastTickMs = 0;
        FTimer.start();
    } else if (!animating && FTimer.isActive()) {
        FTimer.stop();
    }
}
