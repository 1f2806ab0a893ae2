/*
 * Wraps a QUdpSocket that is bound before the wrapper exists, so a TKitReceiveSocket is only ever
 * built around a bound socket. The constructor makes the socket a child and connects its readyRead
 * to ReadPending. ReadPending drains every waiting datagram, decodes each one, and stamps it with
 * a steady-clock nanosecond count, a wall time from the optional clock, and the sender. It then
 * emits the result as received.
 */
#include "UKitReceiveSocket.h"

#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QUdpSocket>

#include <chrono>

std::unique_ptr<TKitReceiveSocket> TKitReceiveSocket::Bind(const QHostAddress &address, quint16 port, QString *error,
                                                           TClock clock)
{
    auto socket = std::make_unique<QUdpSocket>();
    // A stand-in for a device on the local network: never through a proxy
    // (and no system proxy look-up at bind).
    socket->setProxy(QNetworkProxy::NoProxy);
    if (!socket->bind(address, port)) {
        if (error)
            *error = socket->errorString();
        return nullptr;
    }
    // Ownership moves to Qt's parent-child tree through setParent in the constructor, which is why
    // the unique_ptr is released here.
    return std::unique_ptr<TKitReceiveSocket>(new TKitReceiveSocket(socket.release(), std::move(clock)));
}

TKitReceiveSocket::TKitReceiveSocket(QUdpSocket *socket, TClock clock) : FSocket(socket), FClock(std::move(clock))
{
    // Registration lets TKitDatagram pass through queued connections when the receiver lives on
    // another thread.
    qRegisterMetaType<TKitDatagram>();
    FSocket->setParent(this);
    connect(FSocket, &QUdpSocket::readyRead, this, &TKitReceiveSocket::ReadPending);
}

TKitReceiveSocket::~TKitReceiveSocket() = default;

bool TKitReceiveSocket::IsBound() const
{
    return FSocket->state() == QAbstractSocket::BoundState;
}

QHostAddress TKitReceiveSocket::Address() const
{
    return FSocket->localAddress();
}

quint16 TKitReceiveSocket::Port() const
{
    return FSocket->localPort();
}

void TKitReceiveSocket::Close()
{
    FSocket->close();
}

void TKitReceiveSocket::ReadPending()
{
    // Draining in a loop takes every waiting datagram, because readyRead is not raised again for
    // datagrams that were already pending.
    while (FSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FSocket->receiveDatagram();
        // The steady clock is read right after receiving, so the time spent decoding does not
        // shift the arrival stamp.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        TKitDatagram decoded = TKitDatagram::decode(datagram.data());
        decoded.arrivalNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        decoded.arrivalTime = FClock ? FClock() : QDateTime::currentDateTime();
        decoded.sender = datagram.senderAddress();
        decoded.senderPort = static_cast<quint16>(datagram.senderPort());
        emit received(decoded);
    }
}
