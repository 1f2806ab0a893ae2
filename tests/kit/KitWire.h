#pragma once

// A kit endpoint wired to a kit monitor on loopback, and a way to collect
// exactly what went out so far: drain() sends a marker datagram through the
// same socket (no pause) and returns everything received before it, so
// "nothing was sent" is checked without waiting for a time-out.

#include "KitMonitor.h"
#include "ZTrikLib.h"

#include <QList>
#include <QTest>

class TKitWire {
public:
    bool open()
    {
        QString error;
        if (!monitor.listen(QHostAddress(QHostAddress::LocalHost), 0, &error)) {
            qWarning() << "monitor:" << error;
            return false;
        }
        if (!endpoint.open(monitor.endpointSettings(), &error)) {
            qWarning() << "endpoint:" << error;
            return false;
        }
        return true;
    }

    QList<TKitDatagram> drain()
    {
        const std::uint8_t seq = ++FMarkerSeq;
        const QByteArray marker = BuildKitPacket(MARKER_CHANNEL, seq, nullptr, 0);
        if (!endpoint.SendDatagram(reinterpret_cast<const std::uint8_t *>(marker.constData()),
                                   std::size_t(marker.size())))
            return {};
        for (int round = 0; round < 100; ++round) {
            for (int i = 0; i < monitor.count(); ++i) {
                if (monitor.received().at(i).raw == marker) {
                    QList<TKitDatagram> all = monitor.takeReceived();
                    return all.mid(0, i);
                }
            }
            monitor.waitForCount(monitor.count() + 1, 100);
        }
        qWarning() << "marker datagram never arrived";
        return {};
    }

    static QList<QByteArray> raw(const QList<TKitDatagram> &datagrams)
    {
        QList<QByteArray> out;
        for (const TKitDatagram &d : datagrams)
            out.append(d.raw);
        return out;
    }

    TKitMonitor monitor;
    TUdpKitEndpoint endpoint;

private:
    static constexpr std::uint8_t MARKER_CHANNEL = 0x7E; // no kit channel
    std::uint8_t FMarkerSeq = 0;
};

inline QByteArray KitPacket(std::uint8_t channel, std::uint8_t command, const QByteArray &payload)
{
    return BuildKitPacket(channel, command, reinterpret_cast<const std::uint8_t *>(payload.constData()),
                          int(payload.size()));
}

inline QByteArray KitPacket(std::uint8_t channel, std::uint8_t command, std::uint8_t value)
{
    return KitPacket(channel, command, QByteArray(1, char(value)));
}
