#include "UVirtualKitListener.h"

#include "KitMonitor.h"

#include <QNetworkDatagram>
#include <QUdpSocket>


TVirtualKitListener::TVirtualKitListener(TVirtualKit &kit, QObject *parent)
    : QObject(parent), FKit(kit)
{
    FTimer.setInterval(TICK_MS);
    connect(&FTimer, &QTimer::timeout, this, &TVirtualKitListener::tick);
}

TVirtualKitListener::~TVirtualKitListener() = default;

bool TVirtualKitListener::listen(const QHostAddress &address, quint16 port, QString *error)
{
    close();
    FSocket = BindKitSocket(this, address, port, error);
    if (!FSocket)
        return false;
    connect(FSocket, &QUdpSocket::readyRead, this, &TVirtualKitListener::readPending);
    updateClock();
    return true;
}

void TVirtualKitListener::close()
{
    FTimer.stop();
    if (FSocket) {
        FSocket->close();
        FSocket->deleteLater();
        FSocket = nullptr;
    }
}

bool TVirtualKitListener::isListening() const
{
    return FSocket && FSocket->state() == QAbstractSocket::BoundState;
}

QHostAddress TVirtualKitListener::address() const
{
    return FSocket ? FSocket->localAddress() : QHostAddress();
}

quint16 TVirtualKitListener::port() const
{
    return FSocket ? FSocket->localPort() : 0;
}

void TVirtualKitListener::readPending()
{
    while (FSocket && FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket->receiveDatagram();
        // Bring the kit up to the moment of arrival before it acts; what
        // that changes is drawn with the next tick.
        if (FTimer.isActive()) {
            const qint64 now = FClock.elapsed();
            FKit.CatchUp(now - FLastTickMs);
            FLastTickMs = now;
        }
        FKit.Apply(DecodeArrived(datagram));
    }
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
