/*
 * Implements the kit datagram: drive-command texts, the byte layout of the three payload records,
 * the CRC-8 and the path from payload to endpoint. Every send ends in the pointer overload of
 * SendKitPacket, whose BuildInto checks the count, zeroes all 12 bytes, writes channel, command
 * and payload, then puts the CRC of bytes 0..10 in byte 11. The endpoint then gets the packet and,
 * only after a successful send, the pause. Refusals, failed sends and exceptions from the endpoint
 * are logged under lcKit and come back as false. Each build uses its own local array.
 */
#include "ZTrikLib.h"

#include <QCoreApplication>

#include <array>
#include <cstring>
#include <exception>

Q_LOGGING_CATEGORY(lcKit, "zentrik.kit")

QString CarDriveText(int command)
{
    // Both ends are checked before indexing, so CAR_DRIVE_TEXTS is never read out of range: 7 or
    // -1 gives an empty text.
    if (command < 0 || command >= int(CAR_DRIVE_TEXTS.size()))
        return {};
    return QString::fromLatin1(CAR_DRIVE_TEXTS[std::size_t(command)]);
}

QStringList CarDriveTexts()
{
    QStringList texts;
    for (const char *text : CAR_DRIVE_TEXTS)
        texts << QString::fromLatin1(text);
    return texts;
}

namespace {

// The same names as shown to a person, in the program's language.
constexpr std::array<const char *, 7> CAR_DRIVE_SHOWN = {
    QT_TRANSLATE_NOOP("CarDrive", "PARADO"), QT_TRANSLATE_NOOP("CarDrive", "TRAS"),
    QT_TRANSLATE_NOOP("CarDrive", "FRENTE"), QT_TRANSLATE_NOOP("CarDrive", "TRAS_ESQUERDA"),
    QT_TRANSLATE_NOOP("CarDrive", "TRAS_DIREITA"), QT_TRANSLATE_NOOP("CarDrive", "FRENTE_ESQUERDA"),
    QT_TRANSLATE_NOOP("CarDrive", "FRENTE_DIREITA")};
static_assert(CAR_DRIVE_SHOWN.size() == CAR_DRIVE_TEXTS.size(), "one shown name per drive command");

} // namespace

QString CarDriveShownText(int command)
{
    if (command < 0 || command >= int(CAR_DRIVE_SHOWN.size()))
        return {};
    // The array holds only the source strings marked by QT_TRANSLATE_NOOP; translation happens
    // here, so the result follows whatever translator is installed at the time of the call.
    return QCoreApplication::translate("CarDrive", CAR_DRIVE_SHOWN[std::size_t(command)]);
}

QStringList CarDriveShownTexts()
{
    QStringList texts;
    // Goes through CarDriveShownText, so the list and the single text are always translated the
    // same way.
    for (int command = 0; command < int(CAR_DRIVE_SHOWN.size()); ++command)
        texts << CarDriveShownText(command);
    return texts;
}

// ---------------------------------------------------------------------------
// Payload records

namespace {

// 1000 (0x03E8) is appended as 0x03 then 0xE8.
void AppendBigEndian16(QByteArray &out, std::uint16_t value)
{
    out.append(static_cast<char>(value >> 8));
    out.append(static_cast<char>(value & 0xFF));
}

// 1000 (0x03E8) is appended as 0xE8 then 0x03.
void AppendLittleEndian16(QByteArray &out, std::uint16_t value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

void AppendLittleEndian32(QByteArray &out, std::int32_t value)
{
    // Shifting the unsigned copy gives the two's-complement bytes, low byte first: -1 becomes four
    // 0xFF bytes.
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.append(static_cast<char>((bits >> shift) & 0xFF));
}

} // namespace

QByteArray TLabEvent::ToBytes() const
{
    QByteArray out;
    out.reserve(KIT_SIZE_TLABEVENT);
    // One byte each for id, device and state, then two big-endian 16-bit fields: 3 + 2 + 2 =
    // KIT_SIZE_TLABEVENT.
    out.append(static_cast<char>(id));
    out.append(static_cast<char>(device));
    out.append(static_cast<char>(state));
    AppendBigEndian16(out, time);
    AppendBigEndian16(out, frequency);
    return out;
}

TPackCar::TPackCar(std::uint16_t command, std::uint16_t speed, std::uint16_t curve)
    : Fcommand(command), Fspeed(speed), Fcurve(curve)
{
}

// std::atomic cannot be copied, so each field is loaded and stored on its own; the three values
// are not taken as one snapshot.
TPackCar::TPackCar(const TPackCar &other)
    : Fcommand(other.command()), Fspeed(other.speed()), Fcurve(other.curve())
{
}

TPackCar &TPackCar::operator=(const TPackCar &other)
{
    setCommand(other.command());
    setSpeed(other.speed());
    setCurve(other.curve());
    return *this;
}

QByteArray TPackCar::ToBytes() const
{
    QByteArray out;
    out.reserve(KIT_SIZE_TPACKCAR);
    // Command, speed, curve, low byte first: speed 100 becomes 0x64 0x00.
    AppendLittleEndian16(out, command());
    AppendLittleEndian16(out, speed());
    AppendLittleEndian16(out, curve());
    return out;
}

QByteArray TPackServo::ToBytes() const
{
    QByteArray out;
    out.reserve(KIT_SIZE_TPACKSERVO);
    // val1 (gripper) fills bytes 0..3 and val2 (arm) bytes 4..7.
    AppendLittleEndian32(out, val1);
    AppendLittleEndian32(out, val2);
    return out;
}

// ---------------------------------------------------------------------------
// Checksum

std::uint8_t CalcCRC8(const std::uint8_t *bytes, std::size_t count)
{
    // Bytewise form of the reflected 0x8C polynomial, no table; every
    // intermediate result is kept to 8 bits.
    std::uint8_t crc = 0;
    // Count 0 returns the initial 0.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t x = crc ^ bytes[i];
        // The uint8_t casts drop every bit shifted above bit 7, and the result depends on that
        // truncation at each step.
        const std::uint8_t t = static_cast<std::uint8_t>(x ^ (x << 3) ^ (x << 4) ^ (x << 6));
        crc = static_cast<std::uint8_t>(t ^ (t >> 4) ^ (t >> 5));
    }
    return crc;
}

std::uint8_t CalcCRC8(const QByteArray &bytes)
{
    return CalcCRC8(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()));
}

void FillBytes(std::uint8_t *bytes, std::size_t count, std::uint8_t value)
{
    // With count 0 memset is never called, so a null bytes pointer is harmless then.
    if (count > 0)
        std::memset(bytes, value, count);
}

// ---------------------------------------------------------------------------
// Building and sending

namespace {

bool BuildInto(std::array<std::uint8_t, KIT_PACKET_SIZE> &packet, std::uint8_t channel,
               std::uint8_t command, const std::uint8_t *payload, int count)
{
    // Accepts 0..9 payload bytes, and a null payload only when count is 0: count 10 returns false
    // before the packet is touched.
    if (count < 0 || count > KIT_MAX_PAYLOAD || (count > 0 && payload == nullptr))
        return false;
    // Zeroing the whole array makes unused payload bytes zero padding, whatever the caller's array
    // held.
    FillBytes(packet.data(), packet.size(), 0);
    packet[0] = channel;
    packet[1] = command;
    if (count > 0)
        std::memcpy(packet.data() + KIT_PAYLOAD_OFFSET, payload, static_cast<std::size_t>(count));
    // The CRC covers bytes 0..10 (KIT_CRC_OFFSET = 11 bytes), so it must be computed after the
    // payload is copied in.
    packet[KIT_CRC_OFFSET] = CalcCRC8(packet.data(), KIT_CRC_OFFSET);
    return true;
}

} // namespace

QByteArray BuildKitPacket(std::uint8_t channel, std::uint8_t command,
                          const std::uint8_t *payload, int count)
{
    std::array<std::uint8_t, KIT_PACKET_SIZE> packet{};
    if (!BuildInto(packet, channel, command, payload, count))
        return {};
    // On success the array is always exactly 12 bytes; a refused build gives an empty array
    // instead.
    return QByteArray(reinterpret_cast<const char *>(packet.data()), KIT_PACKET_SIZE);
}

bool SendKitPacket(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                   const std::uint8_t *payload, int count)
{
    std::array<std::uint8_t, KIT_PACKET_SIZE> packet{};
    // A refused build returns before any send, so no pause is taken.
    if (!BuildInto(packet, channel, command, payload, count)) {
        qCWarning(lcKit) << "kit datagram refused: payload of" << count << "bytes on channel"
                         << channel << "command" << command;
        return false;
    }
    try {
        // A send the endpoint reports as failed returns without the pause.
        if (!endpoint.SendDatagram(packet.data(), packet.size()))
            return false;
        // The pause sits inside the try, so an exception from PauseAfterSend also turns into
        // false.
        endpoint.PauseAfterSend(KIT_SEND_PAUSE);
    } catch (const std::exception &e) {
        qCWarning(lcKit) << "kit send failed:" << e.what();
        return false;
    } catch (...) {
        qCWarning(lcKit) << "kit send failed";
        return false;
    }
    return true;
}

bool SendKitPacket(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                   const QByteArray &payload, int count)
{
    // Reading past the array would send bytes that were never given.
    if (count > payload.size()) {
        qCWarning(lcKit) << "kit datagram refused:" << count << "bytes asked of a payload of"
                         << payload.size();
        return false;
    }
    // A negative count passes this check and is refused by BuildInto.
    return SendKitPacket(endpoint, channel, command,
                         reinterpret_cast<const std::uint8_t *>(payload.constData()), count);
}

bool SendKitPacket(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                   const QByteArray &payload)
{
    // A payload of more than 9 bytes is refused downstream rather than cut short.
    return SendKitPacket(endpoint, channel, command, payload, static_cast<int>(payload.size()));
}

bool SendKitByte(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                 std::uint8_t value)
{
    // The address of the local value stays valid because the send runs to completion inside this
    // call.
    return SendKitPacket(endpoint, channel, command, &value, 1);
}
