#pragma once

// What the files of TFMain share and nobody else needs.

#include "UMain.h"

#include "KitEndpoint.h"

#include <atomic>

// The window's kit endpoint: the UDP socket, counting the datagrams that
// went out so the control loop knows whether a pass sent anything.
class TFMain::TFormEndpoint final : public TKitEndpoint
{
public:
    bool SendDatagram(const std::uint8_t *data, std::size_t size) override
    {
        const bool ok = Udp.SendDatagram(data, size);
        if (ok)
            Sent.fetch_add(1);
        return ok;
    }

    TUdpKitEndpoint Udp;
    std::atomic<std::uint64_t> Sent{0};
};

// The activities the car controller works for.
inline bool IsCarActivity(enZTrikContext context)
{
    switch (context) {
    case ZTRIK_EXPLORADOR:
    case ZTRIK_INTELIGENTE:
    case ZTRIK_SENSECAR:
    case ZTRIK_LABMOTOR:
    case ZTRIK_LABPROG:
        return true;
    default:
        return false;
    }
}

// The activities the lab player works for.
inline bool IsLabActivity(enZTrikContext context)
{
    return context == ZTRIK_LABBUZZER || context == ZTRIK_LABLED;
}
