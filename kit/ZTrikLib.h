#pragma once

// The kit unit: the 12-byte kit datagram (layout, checksum, sending rule),
// the payload records that fill it, the shared enumerations and the
// list-view action holder.
//
// Datagram: byte 0 channel, byte 1 command, bytes 2..10 payload (0 to 9
// bytes, zero padded), byte 11 CRC-8/MAXIM-DOW of bytes 0..10. The link is
// one-way: the application only ever sends.

#include "KitEndpoint.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

class QObject;

Q_DECLARE_LOGGING_CATEGORY(lcKit) // "zentrik.kit"

// ---------------------------------------------------------------------------
// Enumerations (ordinal = position from 0; the ordinal is what travels).

enum TLabTaskMode : std::uint8_t {
    ZLAB_MODE_STANDBY,
    ZLAB_MODE_STOP,
    ZLAB_MODE_PLAY_ONCE,
    ZLAB_MODE_PLAY_LOOP,
    ZLAB_MODE_LOOP_STOP
};

enum TCarType : std::uint8_t {
    ZCAR_TYPE_RESERVED,
    ZCAR_TYPE_2_WHEEL,
    ZCAR_TYPE_4_WHEEL_FRONT_DRIVE,
    ZCAR_TYPE_4_WHEEL_BACK_DRIVE
};

enum TSenseCarType : std::uint8_t {
    SENSE_CAR_LDR,
    SENSE_CAR_IRD
};

enum TLVMngrAction : std::uint8_t {
    LVACT_NONE,
    LVACT_DEL
};

// The active activity; its ordinal is the payload of the activity select.
enum enZTrikContext : std::uint8_t {
    ZTRIK_RESERVED,    // no activity: the menu
    ZTRIK_EXPLORADOR,  // explorer robot (arm and gripper)
    ZTRIK_INTELIGENTE, // smart car and sumo
    ZTRIK_SENSECAR,    // line and light followers
    ZTRIK_LABMOTOR,    // motor lab
    ZTRIK_LABBUZZER,   // buzzer lab
    ZTRIK_LABLED,      // LED lab
    ZTRIK_LABPROG      // programmed-car lab
};

// The car's task mode byte; it travels unchanged in the car-mode datagram.
using TCarTaskMode = std::uint8_t;

inline constexpr TCarTaskMode ZCAR_MODE_GRIPPER = 0;          // arm and gripper follow the sliders
inline constexpr TCarTaskMode ZCAR_MODE_OFF = 1;              // car off
inline constexpr TCarTaskMode ZCAR_MODE_MANUAL = 2;           // manual driving
inline constexpr TCarTaskMode ZCAR_MODE_IRD_SEGUE = 3;        // line follower, follow the line
inline constexpr TCarTaskMode ZCAR_MODE_IRD_REJEITA = 4;      // line follower, reject the line
inline constexpr TCarTaskMode ZCAR_MODE_LDR_SINGLE_SEGUE = 5; // light, single sensor, follow
inline constexpr TCarTaskMode ZCAR_MODE_LDR_SINGLE_REJEITA = 6;
inline constexpr TCarTaskMode ZCAR_MODE_LDR_DOUBLE_SEGUE = 7; // light, double sensor, follow
inline constexpr TCarTaskMode ZCAR_MODE_LDR_DOUBLE_REJEITA = 8;
inline constexpr TCarTaskMode ZCAR_MODE_SMART = 9;            // smart (autonomous) mode
inline constexpr TCarTaskMode ZCAR_MODE_NONE = 255;           // no mode reported yet
inline constexpr TCarTaskMode ZCAR_MODE_LAST = ZCAR_MODE_SMART;

// ---------------------------------------------------------------------------
// Datagram layout, channels and commands.

inline constexpr std::size_t KIT_PACKET_SIZE = 12;
inline constexpr int KIT_MAX_PAYLOAD = 9;       // bytes 2..10
inline constexpr std::size_t KIT_PAYLOAD_OFFSET = 2;
inline constexpr std::size_t KIT_CRC_OFFSET = 11;

// Every successful send pauses the sending thread this long: the only pacing
// of the kit protocol (the control loop takes its rhythm from it).
inline constexpr std::chrono::milliseconds KIT_SEND_PAUSE{100};

inline constexpr std::uint8_t KIT_CH_MODULE = 0; // which activity is active
inline constexpr std::uint8_t KIT_CH_SERVO = 1;  // explorer arm and gripper servos
inline constexpr std::uint8_t KIT_CH_CAR = 2;    // car task mode and drive command
inline constexpr std::uint8_t KIT_CH_LAB = 3;    // lab devices (LEDs, buzzer)

inline constexpr std::uint8_t KIT_CMD_MODULE_SELECT = 1; // 1 byte: enZTrikContext

inline constexpr std::uint8_t KIT_CMD_SERVO_1 = 0; // 8 bytes TPackServo: gripper changed
inline constexpr std::uint8_t KIT_CMD_SERVO_2 = 1; // 8 bytes TPackServo: arm changed

inline constexpr std::uint8_t KIT_CMD_CAR_DRIVE = 0; // 6 bytes TPackCar
inline constexpr std::uint8_t KIT_CMD_CAR_MODE = 1;  // 1 byte: TCarTaskMode other than 1
inline constexpr std::uint8_t KIT_CMD_CAR_OFF = 2;   // 1 byte: always 1

inline constexpr std::uint8_t KIT_CMD_LAB_EVENT = 0; // 7 bytes TLabEvent
inline constexpr std::uint8_t KIT_CMD_LAB_STOP = 1;  // 1 byte: always 1 (ZLAB_MODE_STOP)
inline constexpr std::uint8_t KIT_CMD_LAB_MODE = 2;  // 1 byte: TLabTaskMode other than 1

inline constexpr int KIT_SIZE_TLABEVENT = 7;
inline constexpr int KIT_SIZE_TPACKCAR = 6;
inline constexpr int KIT_SIZE_TPACKSERVO = 8;

// Lab device codes carried in TLabEvent.device.
inline constexpr std::uint8_t LAB_DEV_BUZZER = 2;
inline constexpr std::uint8_t LAB_DEV_LED_RED = 3;
inline constexpr std::uint8_t LAB_DEV_LED_YELLOW = 4;
inline constexpr std::uint8_t LAB_DEV_LED_GREEN = 5;

// ---------------------------------------------------------------------------
// Drive commands carried in TPackCar.command. Their texts (the kit's own
// names, also those of the programmed-car movement list and of the stored
// event details) are named here once; other wordings are indexed by this
// enumeration.

enum TCarDriveCommand : std::uint16_t {
    CAR_DRIVE_PARADO = 0,
    CAR_DRIVE_TRAS = 1,
    CAR_DRIVE_FRENTE = 2,
    CAR_DRIVE_TRAS_ESQUERDA = 3,
    CAR_DRIVE_TRAS_DIREITA = 4,
    CAR_DRIVE_FRENTE_ESQUERDA = 5,
    CAR_DRIVE_FRENTE_DIREITA = 6
};

// Index = command.
inline constexpr std::array<const char *, 7> CAR_DRIVE_TEXTS = {
    "PARADO", "TRAS", "FRENTE", "TRAS_ESQUERDA", "TRAS_DIREITA",
    "FRENTE_ESQUERDA", "FRENTE_DIREITA"};
static_assert(CAR_DRIVE_TEXTS.size() == CAR_DRIVE_FRENTE_DIREITA + 1, "one text per drive command");

// The text of a drive command; empty for a value outside 0..6.
QString CarDriveText(int command);
// Every drive command's text, in command order (the movement selector).
QStringList CarDriveTexts();
// These texts are also the kit's names in the decoder and the detail the
// database keeps for a programmed-car move: they never change with the
// language. What a person reads is the shown text, translated (the same
// in Portuguese); empty outside 0..6.
QString CarDriveShownText(int command);
QStringList CarDriveShownTexts();

// ---------------------------------------------------------------------------
// Payload records. ToBytes returns a fresh byte array of the wire form.

// One lab event; wire form 7 bytes, 16-bit fields big-endian.
struct TLabEvent {
    std::uint8_t id = 0;         // event number within its list
    std::uint8_t device = 0;     // LAB_DEV_*
    std::uint8_t state = 0;      // always left 0
    std::uint16_t time = 0;      // duration in milliseconds
    std::uint16_t frequency = 0; // blink code or tone frequency

    QByteArray ToBytes() const;
};

// The drive payload; wire form 6 bytes, 16-bit fields little-endian.
// Each field is atomic on its own, so the UI thread, the kit control thread
// and the programmed-car playback may read and write it without a lock.
class TPackCar {
public:
    TPackCar() = default;
    TPackCar(std::uint16_t command, std::uint16_t speed, std::uint16_t curve);
    TPackCar(const TPackCar &other);
    TPackCar &operator=(const TPackCar &other);

    std::uint16_t command() const { return Fcommand.load(); }
    void setCommand(std::uint16_t value) { Fcommand.store(value); }
    std::uint16_t speed() const { return Fspeed.load(); }
    void setSpeed(std::uint16_t value) { Fspeed.store(value); }
    std::uint16_t curve() const { return Fcurve.load(); }
    void setCurve(std::uint16_t value) { Fcurve.store(value); }

    QByteArray ToBytes() const;

private:
    std::atomic<std::uint16_t> Fcommand{0}; // drive command 0..6 (motor lab: 1 anticlockwise, 2 clockwise)
    std::atomic<std::uint16_t> Fspeed{0};   // 1..100 (motor lab 5..100)
    std::atomic<std::uint16_t> Fcurve{0};   // 50..200, 100 = the middle
};

// Both servo positions; wire form 8 bytes, two 32-bit little-endian values.
struct TPackServo {
    std::int32_t val1 = 0; // gripper servo position
    std::int32_t val2 = 0; // arm servo position

    QByteArray ToBytes() const;
    bool operator==(const TPackServo &) const = default;
};

// A pending action on a list view: the Delete key removes row ID of LV when
// action is LVACT_DEL. Used on the UI thread only.
class TLVMngr {
public:
    TLVMngr() = default;

    QObject *LV = nullptr;        // the list view (or its model)
    std::int32_t ID = 0;          // the row's identifier
    TLVMngrAction action = LVACT_NONE;
};

// ---------------------------------------------------------------------------
// Checksum and sending.

// CRC-8/MAXIM-DOW (Dallas/Maxim 1-Wire) of the first count bytes: poly
// x^8+x^5+x^4+1 reflected, init 0, no final XOR; 0xA1 over "123456789".
std::uint8_t CalcCRC8(const std::uint8_t *bytes, std::size_t count);
std::uint8_t CalcCRC8(const QByteArray &bytes);

// Sets the first count bytes to value.
void FillBytes(std::uint8_t *bytes, std::size_t count, std::uint8_t value);

// The 12 bytes of a datagram with the first count bytes of payload; empty
// when count is negative or 10 or more (nothing can be built).
QByteArray BuildKitPacket(std::uint8_t channel, std::uint8_t command,
                          const std::uint8_t *payload, int count);

// Builds one datagram with the first count bytes of payload and hands it to
// the endpoint. count 10 or more (or negative): false at once, nothing sent,
// no pause. A failed send: false at once, no pause. Success: the calling
// thread pauses KIT_SEND_PAUSE (through endpoint.PauseAfterSend), then true.
// Never throws; safe to call from any thread without a lock.
bool SendKitPacket(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                   const std::uint8_t *payload, int count);
// As above with the first count bytes of payload; count larger than the
// array is refused like count 10.
bool SendKitPacket(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                   const QByteArray &payload, int count);
// As above with the whole array as payload.
bool SendKitPacket(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                   const QByteArray &payload);

// SendKitPacket with the one-byte payload value.
bool SendKitByte(TKitEndpoint &endpoint, std::uint8_t channel, std::uint8_t command,
                 std::uint8_t value);
