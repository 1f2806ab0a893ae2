#pragma once

// TVirtualKitListener: puts a TVirtualKit on a UDP port. Every datagram that
// arrives is decoded (with its arrival time and sender, as the kit monitor
// does) and applied to the kit; while the kit has something moving (the car,
// the motor's wheel, a lab run) a timer advances it about 30 times a second
// by the time that really passed, and rests otherwise.
//
//     TVirtualKit kit;
//     TVirtualKitListener listener(kit);
//     listener.listen(QHostAddress::LocalHost, 0);   // a free port: port()
//
// Lives on the kit's thread and needs that thread's event loop.

#include "UVirtualKit.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>

class QUdpSocket;

class TVirtualKitListener : public QObject {
    Q_OBJECT
public:
    // Period of the simulation clock while the kit is animating.
    static constexpr int TICK_MS = 33;

    // The kit is not owned and must outlive the listener.
    explicit TVirtualKitListener(TVirtualKit &kit, QObject *parent = nullptr);
    ~TVirtualKitListener() override;

    // Binds address:port (port 0 = any free port, read it with port()).
    // Returns false and puts the reason in *error when the bind fails.
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                quint16 port = 0, QString *error = nullptr);
    void close();
    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;

    TVirtualKit &kit() const { return FKit; }
    bool isTicking() const { return FTimer.isActive(); }

private:
    void readPending();
    void tick();
    // Starts the clock when the kit has begun to animate, stops it when the
    // kit has come to rest.
    void updateClock();

    TVirtualKit &FKit;
    QUdpSocket *FSocket = nullptr;
    QTimer FTimer;
    QElapsedTimer FClock;
    qint64 FLastTickMs = 0;
};
