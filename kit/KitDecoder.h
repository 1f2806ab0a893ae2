#pragma once

// TKitDatagram: one received kit datagram taken apart, for the kit monitor
// tool and the tests. Checks the size (exactly 12 bytes) and the CRC-8,
// names the channel and command, and decodes the payload by channel and
// command. A malformed datagram is reported through status, never by a
// crash or an exception.

#include "ZTrikLib.h"

#include <QByteArray>
#include <QDateTime>
#include <QHostAddress>
#include <QJsonObject>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

enum class TKitDecodeStatus {
    Ok,
    BadSize,        // not exactly 12 bytes
    BadCrc,         // byte 11 is not the CRC-8 of bytes 0..10
    UnknownChannel, // byte 0 is not 0..3
    UnknownCommand, // byte 1 is not a command of that channel
    BadPadding      // a byte after the command's payload is not 0
};

struct TKitDatagram {
    // As received.
    QByteArray raw;
    qint64 arrivalNs = 0;    // steady clock, nanoseconds (comparable across threads)
    QDateTime arrivalTime;   // wall clock, for display
    QHostAddress sender;
    quint16 senderPort = 0;

    // Decoded.
    TKitDecodeStatus status = TKitDecodeStatus::BadSize;
    QString error;           // readable reason when status is not Ok
    std::uint8_t channel = 0;
    std::uint8_t command = 0;
    std::uint8_t crc = 0;    // byte 11 as received
    QString channelName;     // "KIT_CH_CAR", ...; empty when unknown
    QString commandName;     // "CAR_DRIVE", "LAB_STOP", ...; empty when unknown
    QByteArray payload;      // the payload bytes of this command (its known length)
    // The decoded payload fields, by channel and command:
    //  module select: "context" (int), "contextName"
    //  servo:         "val1", "val2"
    //  car drive:     "command", "commandName", "speed", "curve"
    //  car mode:      "mode", "modeName"; car off: "value"
    //  lab event:     "id", "device", "deviceName", "state", "time", "frequency"
    //  lab stop/mode: "mode", "modeName"
    QVariantMap fields;

    bool isOk() const { return status == TKitDecodeStatus::Ok; }

    // Decodes 12 bytes; any other size is reported as BadSize.
    static TKitDatagram decode(const QByteArray &bytes);

    // One line: channel, command and payload, or the error with the bytes.
    QString toText() const;
    // The same as a JSON object ("status", "channel", "channelName", ...,
    // "fields", "hex", "time" when arrivalTime is set).
    QJsonObject toJson() const;
    // toJson() as one compact line (no trailing newline).
    QByteArray toJsonLine() const;
};

Q_DECLARE_METATYPE(TKitDatagram)

// Names used by the decoder (and handy elsewhere). Unknown values give an
// empty string.
QString KitStatusName(TKitDecodeStatus status);    // "ok", "bad-size", ...
QString KitChannelName(std::uint8_t channel);      // "KIT_CH_MODULE".."KIT_CH_LAB"
QString KitCommandName(std::uint8_t channel, std::uint8_t command);
// Payload length of a known channel/command, -1 when unknown.
int KitPayloadSize(std::uint8_t channel, std::uint8_t command);
QString ZTrikContextName(std::uint8_t context);    // "ZTRIK_RESERVED".."ZTRIK_LABPROG"
QString CarTaskModeName(TCarTaskMode mode);        // "GRIPPER", "OFF", "MANUAL", ...
QString LabTaskModeName(std::uint8_t mode);        // "ZLAB_MODE_STANDBY".."ZLAB_MODE_LOOP_STOP"
QString LabDeviceName(std::uint8_t device);        // "BUZZER", "LED_RED", ...
