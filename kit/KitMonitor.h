#pragma once

// TKitMonitor: a stand-in for the kit on a UDP port. Receives every
// datagram, decodes it (TKitDatagram) with its arrival time, keeps the list
// and emits datagramReceived. The zentrik-kitmon tool and the tests use it
// as the kit's peer on loopback:
//
//     TKitMonitor monitor;
//     QVERIFY(monitor.listen());                 // 127.0.0.1, a free port
//     TUdpKitEndpoint endpoint;
//     QVERIFY(endpoint.open(monitor.endpointSettings()));
//     SendKitByte(endpoint, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1);
//     QVERIFY(monitor.waitForCount(1));
//     QCOMPARE(monitor.received().at(0).commandName, "CAR_OFF");
//
// Lives on the thread that created it (it needs that thread's event loop:
// waitForCount runs one).

#include "KitDecoder.h"
#include "KitEndpoint.h"

#include <QHostAddress>
#include <QList>
#include <QObject>

#include <memory>

class TKitReceiveSocket;

class TKitMonitor : public QObject {
    Q_OBJECT
public:
    explicit TKitMonitor(QObject *parent = nullptr);
    ~TKitMonitor() override;

    // Binds address:port (port 0 = any free port, read it with port()).
    // Returns false and puts the reason in *error when the bind fails.
    bool listen(const QHostAddress &address = QHostAddress(QHostAddress::LocalHost),
                quint16 port = 0, QString *error = nullptr);
    void close();
    bool isListening() const;
    QHostAddress address() const;
    quint16 port() const;

    // Settings that point a TUdpKitEndpoint at this monitor: host 127.0.0.1
    // (or the bound address when it is a specific one), port = port(), and
    // localPort 0 so parallel tests never share a port.
    TKitSettings endpointSettings() const;

    // Everything received so far, in arrival order.
    const QList<TKitDatagram> &received() const { return FReceived; }
    int count() const { return FReceived.size(); }
    void clear() { FReceived.clear(); }
    QList<TKitDatagram> takeReceived();

    // Runs the event loop until count() >= n or timeoutMs has passed;
    // returns count() >= n.
    bool waitForCount(int n, int timeoutMs = 10000);

signals:
    void datagramReceived(const TKitDatagram &datagram);

private:
    void arrived(const TKitDatagram &datagram);

    std::unique_ptr<TKitReceiveSocket> FSocket;
    QList<TKitDatagram> FReceived;
};

// Parses the --listen text of the kit tools: "ADDR:PORT", "[IPv6]:PORT" or a
// bare port (every IPv4 address). False with *error for a malformed text.
bool ParseListenAddress(const QString &text, QHostAddress *address, quint16 *port, QString *error);
