#pragma once

// TVirtualKitListener: puts a TVirtualKit on a UDP port. The socket lives on
// a receiving thread of its own, which takes every datagram as it arrives,
// stamps it with the time of arrival (a busy window does not shift it) and
// decodes it (with its sender, as the kit monitor does); the datagram is
// then handed to the kit's thread, which applies it. While the kit has
// something moving (the car, the motor's wheel, a lab run) a timer on the
// kit's thread advances it 25 times a second by the time that really
// passed, and rests otherwise.
//
//     TVirtualKit kit;
//     TVirtualKitListener listener(kit);
//     listener.listen(QHostAddress::LocalHost, 0);   // a free port: port()
//
// Lives on the kit's thread and needs that thread's event loop.

#include "UVirtualKit.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <functional>

class TKitReceiveSocket;

class TVirtualKitListener : public QObject {
    Q_OBJECT
public:
    // Period of the simulation clock while the kit is animating.
    static constexpr int TICK_MS = 40;
    // The wall clock read on the receiving thread as each datagram arrives.
    using TClock = std::function<QDateTime()>;

    // The kit is not owned and must outlive the listener.
    explicit TVirtualKitListener(TVirtualKit &kit, QObject *parent = nullptr);
    ~TVirtualKitListener() override;

    // Another wall clock for the arrival times (before listen; called on
    // the receiving thread).
    void setClock(TClock clock) { FArrivalClock = std::move(clock); }

    // Binds address:port (port 0 = any free port, read it with port()).
    // Returns false and puts the reason in *error when the bind fails.
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                quint16 port = 0, QString *error = nullptr);
    void close();
    bool isListening() const { return FSocket != nullptr; }
    QHostAddress address() const { return FAddress; }
    quint16 port() const { return FPort; }

    TVirtualKit &kit() const { return FKit; }
    bool isTicking() const { return FTimer.isActive(); }

private:
    // On the kit's thread: one datagram from the receiving thread.
    void arrived(const TKitDatagram &datagram);
    void tick();
    // Starts the clock when the kit has begun to animate, stops it when the
    // kit has come to rest.
    void updateClock();

    TVirtualKit &FKit;
    TClock FArrivalClock;
    QThread FReceiving;
    TKitReceiveSocket *FSocket = nullptr; // lives on FReceiving
    QHostAddress FAddress;
    quint16 FPort = 0;
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLastTickMs = 0;
};
