#include "UVirtualKitListener.h"

#include "KitMonitor.h"

#include <QNetworkDatagram>
#include <QUdpSocket>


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
    QUdpSocket *socket = BindKitSocket(nullptr, address, port, error);
    if (!socket)
        return false;
    FAddress = socket->localAddress();
    FPort = socket->localPort();
    if (!FReceiving.isRunning())
        FReceiving.start();
    const TClock clock = FArrivalClock;
    connect(socket, &QUdpSocket::readyRead, socket, [socket, clock, this] {
        while (socket->hasPendingDatagrams()) {
            TKitDatagram decoded = DecodeArrived(socket->receiveDatagram());
            if (clock)
                decoded.arrivalTime = clock();
            QMetaObject::invokeMethod(this, [this, decoded] { arrived(decoded); }, Qt::QueuedConnection);
        }
    });
    socket->moveToThread(&FReceiving);
    FSocket = socket;
    // A datagram that came before the socket moved is read there.
    QMetaObject::invokeMethod(socket, &QUdpSocket::readyRead, Qt::QueuedConnection);
    updateClock();
    return true;
}

void TVirtualKitListener::close()
{
    FTimer.stop();
    if (FSocket) {
        // Closed and freed on its own thread; datagrams it has already
        // handed over may still arrive here and are applied.
        QMetaObject::invokeMethod(FSocket, &QUdpSocket::close, Qt::QueuedConnection);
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
