#pragma once

// A kit endpoint double: keeps every datagram handed to it and every pause
// asked for, and can be told to fail its sends.

#include "KitEndpoint.h"

#include <QByteArray>
#include <QList>

#include <chrono>

class TRecordingEndpoint : public TKitEndpoint {
public:
    bool SendDatagram(const std::uint8_t *data, std::size_t size) override
    {
        ++attempts;
        if (failSends)
            return false;
        datagrams.append(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        return true;
    }

    void PauseAfterSend(std::chrono::milliseconds pause) override { pauses.append(pause); }

    bool failSends = false;
    int attempts = 0;
    QList<QByteArray> datagrams;
    QList<std::chrono::milliseconds> pauses;
};
