/*
 * Takes one kit datagram apart and renders it as text or JSON. decode checks the size, then the
 * CRC-8, then the channel, then the channel/command pair; the first check that fails sets status
 * and error and ends the decode. Only after all four pass does it cut the command's payload out,
 * turn it into named fields and check the padding. A static table pairs each known channel and
 * command with its name and payload length. toText and toJson read only what decode filled in, so
 * a datagram stopped early shows its raw bytes instead of fields.
 */
#include "KitDecoder.h"

#include <QJsonDocument>
#include <QStringList>

namespace {

// One known command: the channel and command bytes that select it, its printable name and how many
// payload bytes it uses.
struct TCommandInfo {
    std::uint8_t channel;
    std::uint8_t command;
    const char *name;
    int payloadSize;
};

// Each channel/command pair appears once, so FindCommand's first match is the only one; a pair
// absent here makes decode report UnknownCommand.
constexpr TCommandInfo KIT_COMMANDS[] = {
    {KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, "MODULE_SELECT", 1},
    {KIT_CH_SERVO, KIT_CMD_SERVO_1, "SERVO_1", KIT_SIZE_TPACKSERVO},
    {KIT_CH_SERVO, KIT_CMD_SERVO_2, "SERVO_2", KIT_SIZE_TPACKSERVO},
    {KIT_CH_CAR, KIT_CMD_CAR_DRIVE, "CAR_DRIVE", KIT_SIZE_TPACKCAR},
    {KIT_CH_CAR, KIT_CMD_CAR_MODE, "CAR_MODE", 1},
    {KIT_CH_CAR, KIT_CMD_CAR_OFF, "CAR_OFF", 1},
    {KIT_CH_LAB, KIT_CMD_LAB_EVENT, "LAB_EVENT", KIT_SIZE_TLABEVENT},
    {KIT_CH_LAB, KIT_CMD_LAB_STOP, "LAB_STOP", 1},
    {KIT_CH_LAB, KIT_CMD_LAB_MODE, "LAB_MODE", 1},
};

// Linear search that returns a pointer into the static table, valid for the whole run, or null for
// an unknown pair.
const TCommandInfo *FindCommand(std::uint8_t channel, std::uint8_t command)
{
    for (const TCommandInfo &info : KIT_COMMANDS) {
        if (info.channel == channel && info.command == command)
            return &info;
    }
    return nullptr;
}

QString Hex(const QByteArray &bytes)
{
    // Upper-case hex with a space between bytes for error messages, e.g. bytes 0x01 0xAB give "01
    // AB".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString Hex2(std::uint8_t value)
{
    // Two hex digits after a prefix that stays lower-case: 10 gives "0x0A".
    return QStringLiteral("0x") + QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

std::uint8_t U8(const QByteArray &b, int i)
{
    return static_cast<std::uint8_t>(b.at(i));
}

std::uint16_t LE16(const QByteArray &b, int i)
{
    // Little-endian: bytes 0x34 0x12 give 0x1234.
    return static_cast<std::uint16_t>(U8(b, i) | (U8(b, i + 1) << 8));
}

std::uint16_t BE16(const QByteArray &b, int i)
{
    // Big-endian, the order of the lab event's time and frequency: bytes 0x12 0x34 give 0x1234.
    return static_cast<std::uint16_t>((U8(b, i) << 8) | U8(b, i + 1));
}

std::int32_t LE32(const QByteArray &b, int i)
{
    const std::uint32_t v = std::uint32_t(U8(b, i)) | (std::uint32_t(U8(b, i + 1)) << 8)
        | (std::uint32_t(U8(b, i + 2)) << 16) | (std::uint32_t(U8(b, i + 3)) << 24);
    // Assembled unsigned, then reinterpreted as signed, so bytes FF FF FF FF give -1.
    return static_cast<std::int32_t>(v);
}

// Reads the payload at fixed offsets. decode calls it only after the pair was found in
// KIT_COMMANDS, so p holds that command's payload length. Each number that has a name companion is
// stored under a key that FIELD_ORDER places right before the name, so toText can attach the name
// to it.
QVariantMap DecodeFields(std::uint8_t channel, std::uint8_t command, const QByteArray &p)
{
    QVariantMap f;
    switch (channel) {
    case KIT_CH_MODULE:
        f[QStringLiteral("context")] = U8(p, 0);
        f[QStringLiteral("contextName")] = ZTrikContextName(U8(p, 0));
        break;
    case KIT_CH_SERVO:
        f[QStringLiteral("val1")] = LE32(p, 0);
        f[QStringLiteral("val2")] = LE32(p, 4);
        break;
    case KIT_CH_CAR:
        if (command == KIT_CMD_CAR_DRIVE) {
            f[QStringLiteral("command")] = LE16(p, 0);
            f[QStringLiteral("commandName")] = CarDriveText(LE16(p, 0));
            f[QStringLiteral("speed")] = LE16(p, 2);
            f[QStringLiteral("curve")] = LE16(p, 4);
        } else if (command == KIT_CMD_CAR_MODE) {
            f[QStringLiteral("mode")] = U8(p, 0);
            f[QStringLiteral("modeName")] = CarTaskModeName(U8(p, 0));
        } else {
            // Any other car command (in the table only CAR_OFF) keeps its single byte as "value".
            f[QStringLiteral("value")] = U8(p, 0);
        }
        break;
    case KIT_CH_LAB:
        if (command == KIT_CMD_LAB_EVENT) {
            f[QStringLiteral("id")] = U8(p, 0);
            f[QStringLiteral("device")] = U8(p, 1);
            f[QStringLiteral("deviceName")] = LabDeviceName(U8(p, 1));
            f[QStringLiteral("state")] = U8(p, 2);
            f[QStringLiteral("time")] = BE16(p, 3);
            f[QStringLiteral("frequency")] = BE16(p, 5);
        } else {
            // LAB_STOP and LAB_MODE share this branch: one byte read as a lab task mode.
            f[QStringLiteral("mode")] = U8(p, 0);
            f[QStringLiteral("modeName")] = LabTaskModeName(U8(p, 0));
        }
        break;
    default:
        break;
    }
    return f;
}

// The order in which the fields of each payload read best.
const QStringList FIELD_ORDER = {
    QStringLiteral("context"), QStringLiteral("contextName"), QStringLiteral("val1"),
    QStringLiteral("val2"), QStringLiteral("command"), QStringLiteral("commandName"),
    QStringLiteral("speed"), QStringLiteral("curve"), QStringLiteral("mode"),
    QStringLiteral("modeName"), QStringLiteral("value"), QStringLiteral("id"),
    QStringLiteral("device"), QStringLiteral("deviceName"), QStringLiteral("state"),
    QStringLiteral("time"), QStringLiteral("frequency")};

QString OrUnknown(const QString &name)
{
    // Marks a number whose name lookup came back empty, e.g. "mode=12(?)".
    return name.isEmpty() ? QStringLiteral("?") : name;
}

} // namespace

// ---------------------------------------------------------------------------

QString KitStatusName(TKitDecodeStatus status)
{
    switch (status) {
    case TKitDecodeStatus::Ok: return QStringLiteral("ok");
    case TKitDecodeStatus::BadSize: return QStringLiteral("bad-size");
    case TKitDecodeStatus::BadCrc: return QStringLiteral("bad-crc");
    case TKitDecodeStatus::UnknownChannel: return QStringLiteral("unknown-channel");
    case TKitDecodeStatus::UnknownCommand: return QStringLiteral("unknown-command");
    case TKitDecodeStatus::BadPadding: return QStringLiteral("bad-padding");
    }
    // Reached only for a value outside the enumerators, giving an empty name.
    return {};
}

QString KitChannelName(std::uint8_t channel)
{
    switch (channel) {
    case KIT_CH_MODULE: return QStringLiteral("KIT_CH_MODULE");
    case KIT_CH_SERVO: return QStringLiteral("KIT_CH_SERVO");
    case KIT_CH_CAR: return QStringLiteral("KIT_CH_CAR");
    case KIT_CH_LAB: return QStringLiteral("KIT_CH_LAB");
    default: return {};
    }
}

QString KitCommandName(std::uint8_t channel, std::uint8_t command)
{
    const TCommandInfo *info = FindCommand(channel, command);
    return info ? QString::fromLatin1(info->name) : QString();
}

int KitPayloadSize(std::uint8_t channel, std::uint8_t command)
{
    const TCommandInfo *info = FindCommand(channel, command);
    return info ? info->payloadSize : -1;
}

QString ZTrikContextName(std::uint8_t context)
{
    static const char *const names[] = {
        "ZTRIK_RESERVED", "ZTRIK_EXPLORADOR", "ZTRIK_INTELIGENTE", "ZTRIK_SENSECAR",
        "ZTRIK_LABMOTOR", "ZTRIK_LABBUZZER", "ZTRIK_LABLED", "ZTRIK_LABPROG"};
    // The bound keeps the index inside the table; a context above ZTRIK_LABPROG gives an empty
    // name, which toText prints as "?".
    return context <= ZTRIK_LABPROG ? QString::fromLatin1(names[context]) : QString();
}

QString CarTaskModeName(TCarTaskMode mode)
{
    static const char *const names[] = {
        "GRIPPER", "OFF", "MANUAL", "IRD_SEGUE", "IRD_REJEITA", "LDR_SINGLE_SEGUE",
        "LDR_SINGLE_REJEITA", "LDR_DOUBLE_SEGUE", "LDR_DOUBLE_REJEITA", "SMART"};
    return mode <= ZCAR_MODE_LAST ? QString::fromLatin1(names[mode]) : QString();
}

QString LabTaskModeName(std::uint8_t mode)
{
    static const char *const names[] = {"ZLAB_MODE_STANDBY", "ZLAB_MODE_STOP",
                                        "ZLAB_MODE_PLAY_ONCE", "ZLAB_MODE_PLAY_LOOP",
                                        "ZLAB_MODE_LOOP_STOP"};
    return mode <= ZLAB_MODE_LOOP_STOP ? QString::fromLatin1(names[mode]) : QString();
}

QString LabDeviceName(std::uint8_t device)
{
    switch (device) {
    case LAB_DEV_BUZZER: return QStringLiteral("BUZZER");
    case LAB_DEV_LED_RED: return QStringLiteral("LED_RED");
    case LAB_DEV_LED_YELLOW: return QStringLiteral("LED_YELLOW");
    case LAB_DEV_LED_GREEN: return QStringLiteral("LED_GREEN");
    default: return {};
    }
}

// ---------------------------------------------------------------------------

TKitDatagram TKitDatagram::decode(const QByteArray &bytes)
{
    TKitDatagram d;
    d.raw = bytes;

    // Checked first because every later step reads fixed offsets up to the CRC byte; a datagram of
    // the wrong size stops here with only raw set.
    if (bytes.size() != qsizetype(KIT_PACKET_SIZE)) {
        d.status = TKitDecodeStatus::BadSize;
        d.error = QStringLiteral("%1 bytes, expected %2").arg(bytes.size()).arg(KIT_PACKET_SIZE);
        return d;
    }

    // Header bytes and names are filled before the CRC check, so a BadCrc report still shows what
    // the datagram claimed to be.
    d.channel = U8(bytes, 0);
    d.command = U8(bytes, 1);
    d.crc = U8(bytes, KIT_CRC_OFFSET);
    d.channelName = KitChannelName(d.channel);
    d.commandName = KitCommandName(d.channel, d.command);

    // The CRC covers every byte before the CRC offset, header and padding included.
    const std::uint8_t expected = CalcCRC8(
        reinterpret_cast<const std::uint8_t *>(bytes.constData()), KIT_CRC_OFFSET);
    // The CRC is tested before the channel and command, so a corrupted datagram is reported as
    // BadCrc, not as an unknown channel or command.
    if (d.crc != expected) {
        d.status = TKitDecodeStatus::BadCrc;
        d.error = QStringLiteral("CRC %1, expected %2").arg(Hex2(d.crc), Hex2(expected));
        return d;
    }
    if (d.channelName.isEmpty()) {
        d.status = TKitDecodeStatus::UnknownChannel;
        d.error = QStringLiteral("unknown channel %1").arg(d.channel);
        return d;
    }
    const int size = KitPayloadSize(d.channel, d.command);
    if (size < 0) {
        d.status = TKitDecodeStatus::UnknownCommand;
        d.error = QStringLiteral("unknown command %1 on %2").arg(d.command).arg(d.channelName);
        return d;
    }

    // Payload and fields are set before the padding check, so a BadPadding datagram still carries
    // its decoded fields.
    d.payload = bytes.mid(KIT_PAYLOAD_OFFSET, size);
    d.fields = DecodeFields(d.channel, d.command, d.payload);

    // The bytes between the end of this command's payload and the CRC byte, each of which must be
    // zero; a shorter payload leaves more padding.
    const QByteArray padding = bytes.mid(KIT_PAYLOAD_OFFSET + size,
                                         KIT_CRC_OFFSET - KIT_PAYLOAD_OFFSET - size);
    // Every byte must be zero; an empty padding passes because both counts are 0.
    if (padding.count('\0') != padding.size()) {
        d.status = TKitDecodeStatus::BadPadding;
        d.error = QStringLiteral("non-zero bytes after the %1-byte payload").arg(size);
        return d;
    }
    d.status = TKitDecodeStatus::Ok;
    return d;
}

QString TKitDatagram::toText() const
{
    QStringList parts;
    // Time and sender appear only when the receiver set them; a datagram made by decode alone
    // starts with the channel name.
    if (arrivalTime.isValid())
        parts << arrivalTime.toString(Qt::ISODateWithMs);
    if (!sender.isNull())
        parts << QStringLiteral("%1:%2").arg(sender.toString()).arg(senderPort);

    // These statuses stop decode before any fields exist, so only the raw bytes can be shown.
    if (status == TKitDecodeStatus::BadSize || status == TKitDecodeStatus::BadCrc
        || status == TKitDecodeStatus::UnknownChannel
        || status == TKitDecodeStatus::UnknownCommand) {
        parts << QStringLiteral("ERROR %1: %2 [%3]").arg(KitStatusName(status), error, Hex(raw));
        return parts.join(QLatin1Char(' '));
    }

    // BadPadding also takes this path: its fields are printed and the warning follows them.
    parts << channelName << commandName;
    for (const QString &key : FIELD_ORDER) {
        if (!fields.contains(key))
            continue;
        const QString value = fields.value(key).toString();
        // A name is glued to the part before it, the number it names, e.g. "mode=2(MANUAL)".
        if (key.endsWith(QLatin1String("Name")))
            parts.last() += QStringLiteral("(%1)").arg(OrUnknown(value));
        else
            parts << QStringLiteral("%1=%2").arg(key, value);
    }
    if (status != TKitDecodeStatus::Ok)
        parts << QStringLiteral("WARNING %1: %2 [%3]").arg(KitStatusName(status), error, Hex(raw));
    return parts.join(QLatin1Char(' '));
}

QJsonObject TKitDatagram::toJson() const
{
    QJsonObject o;
    if (arrivalTime.isValid())
        o[QStringLiteral("time")] = arrivalTime.toString(Qt::ISODateWithMs);
    if (!sender.isNull())
        o[QStringLiteral("sender")] = QStringLiteral("%1:%2").arg(sender.toString()).arg(senderPort);
    o[QStringLiteral("status")] = KitStatusName(status);
    if (!error.isEmpty())
        o[QStringLiteral("error")] = error;
    // Size and hex are always written, so a BadSize datagram can still be inspected; this hex is
    // lower-case and unspaced, unlike toText's.
    o[QStringLiteral("size")] = int(raw.size());
    o[QStringLiteral("hex")] = QString::fromLatin1(raw.toHex());
    // Header bytes were read only when the size was right; otherwise they are still their defaults
    // of 0.
    if (raw.size() == qsizetype(KIT_PACKET_SIZE)) {
        o[QStringLiteral("channel")] = channel;
        o[QStringLiteral("command")] = command;
        o[QStringLiteral("crc")] = crc;
        if (!channelName.isEmpty())
            o[QStringLiteral("channelName")] = channelName;
        if (!commandName.isEmpty())
            o[QStringLiteral("commandName")] = commandName;
    }
    // Present only for Ok and BadPadding, the two statuses that reach DecodeFields.
    if (!fields.isEmpty())
        o[QStringLiteral("fields")] = QJsonObject::fromVariantMap(fields);
    return o;
}

QByteArray TKitDatagram::toJsonLine() const
{
    // Compact output carries no newline, so a caller writing one object per line adds its own.
    return QJsonDocument(toJson()).toJson(QJsonDocument::Compact);
}
