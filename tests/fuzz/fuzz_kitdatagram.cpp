// Any bytes as a received kit datagram: decoding and both renderings never
// crash, and an accepted datagram is 12 bytes with its command's payload.

#include "FuzzSupport.h"
#include "KitDecoder.h"

#include <QJsonDocument>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const TKitDatagram d = TKitDatagram::decode(bytes);

    FUZZ_CHECK(d.raw == bytes);
    FUZZ_CHECK(d.isOk() == d.error.isEmpty());
    if (d.isOk()) {
        FUZZ_CHECK(bytes.size() == qsizetype(KIT_PACKET_SIZE));
        FUZZ_CHECK(d.payload.size() == KitPayloadSize(d.channel, d.command));
        FUZZ_CHECK(!d.channelName.isEmpty() && !d.commandName.isEmpty());
        FUZZ_CHECK(!d.fields.isEmpty());
    }
    FUZZ_CHECK(!d.toText().isEmpty());
    const QByteArray line = d.toJsonLine();
    FUZZ_CHECK(!line.contains('\n'));
    FUZZ_CHECK(QJsonDocument::fromJson(line).isObject());
    return 0;
}
