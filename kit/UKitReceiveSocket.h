#pragma once

// TKitReceiveSocket: a UDP socket bound where a kit would listen (never
// through a proxy), which takes every datagram as it arrives, decodes it,
// stamps it with its arrival (steady and wall clock) and its sender, and
// emits it. The kit monitor reads one on its own thread; the virtual kit's
// listener moves one to a receiving thread of its own, so a busy window does
// not shift the arrival times.
//
//     QString error;
//     auto socket = TKitReceiveSocket::Bind(QHostAddress::LocalHost, 0, &error);
//     connect(socket.get(), &TKitReceiveSocket::received, ...);

#include "KitDecoder.h"

#include <QDateTime>
#include <QHostAddress>
#include <QObject>

#include <functional>
#include <memory>

class QUdpSocket;

class TKitReceiveSocket : public QObject {
    Q_OBJECT
public:
    // The wall clock read as each datagram arrives (on the socket's thread).
    using TClock = std::function<QDateTime()>;

    // Bound to address:port (port 0: any free port); null with the reason
    // in *error when the address cannot be bound. Without a clock the
    // arrival time is the system's.
    static std::unique_ptr<TKitReceiveSocket> Bind(const QHostAddress &address, quint16 port, QString *error,
                                                   TClock clock = {});
    ~TKitReceiveSocket() override;

    bool IsBound() const;
    QHostAddress Address() const;
    quint16 Port() const;
    // No more datagrams (the address is free again).
    void Close();
    // Takes every datagram waiting now (the socket does so by itself as
    // they arrive; this catches one that came before it moved threads).
    void ReadPending();

signals:
    void received(const TKitDatagram &datagram);

private:
    explicit TKitReceiveSocket(QUdpSocket *socket, TClock clock);

    QUdpSocket *FSocket; // a child
    TClock FClock;
};
