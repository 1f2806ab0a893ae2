// The kit datagram: layout, checksum, sending rule and payload records, and
// the real UDP endpoint sending to a kit monitor on loopback.

#include "KitMonitor.h"
#include "RecordingEndpoint.h"
#include "ZTrikLib.h"

#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

namespace {

// Turns a spaced hex string such as "02 00 64" into its bytes, so expected datagrams can be
// written the way they read on the wire.
QByteArray Bytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// Views a QByteArray's bytes as the unsigned pointer the packet functions take. The pointer is
// valid only as long as the array it came from.
const std::uint8_t *U8(const QByteArray &b)
{
    return reinterpret_cast<const std::uint8_t *>(b.constData());
}

// One byte of the CRC in its plain bitwise form: XOR the byte in, then shift right eight times,
// folding the constant back in whenever the bit shifted out was 1. crcMatchesBitwiseForm holds
// CalcCRC8 to this.
std::uint8_t BitwiseCrcStep(std::uint8_t crc, std::uint8_t byte)
{
    crc ^= byte;
    for (int i = 0; i < 8; ++i)
        crc = (crc & 1) ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : static_cast<std::uint8_t>(crc >> 1);
    return crc;
}

} // namespace

class TestZTrikLib : public QObject {
    Q_OBJECT

private slots:
    void crcCheckValues();
    void crcMatchesBitwiseForm();
    void fillBytes();

    void workedDatagrams_data();
    void workedDatagrams();
    void payloadLengths_data();
    void payloadLengths();
    void refusedPayloadSendsNothing_data();
    void refusedPayloadSendsNothing();
    void failedSendHasNoPause();
    void sendKitByteIsOneBytePacket();

    void recordWireForms_data();
    void recordWireForms();
    void packCarCopiesFields();
    void driveTexts();

    void settingsFromIni();
    void endpointOpenErrors();
    void closedEndpointRefuses();
    void workedDatagramsOnTheWire();
    void successfulSendPausesTheCaller();
};

void TestZTrikLib::crcCheckValues()
{
    // The nine ASCII digits are the usual check input. The crc starts at 0, so no bytes at all and
    // any run of zero bytes both give 0.
    QCOMPARE(CalcCRC8(QByteArray("123456789")), std::uint8_t(0xA1));
    QCOMPARE(CalcCRC8(nullptr, 0), std::uint8_t(0));
    QCOMPARE(CalcCRC8(QByteArray(11, '\0')), std::uint8_t(0));
    // Only the first count bytes count.
    const QByteArray digits("123456789XYZ");
    QCOMPARE(CalcCRC8(U8(digits), 9), std::uint8_t(0xA1));
}

void TestZTrikLib::crcMatchesBitwiseForm()
{
    // The bytewise step must equal eight rounds of the bitwise form for
    // every crc and every byte. One step from 0 is a bijection over the
    // first byte, so the two-byte runs [p, b] reach every (crc, b) pair.
    for (int p = 0; p < 256; ++p) {
        for (int b = 0; b < 256; ++b) {
            const std::uint8_t run[2] = {std::uint8_t(p), std::uint8_t(b)};
            // Two bitwise steps from a starting crc of 0 give the reference value for the two-byte
            // run.
            const std::uint8_t expected = BitwiseCrcStep(BitwiseCrcStep(0, run[0]), run[1]);
            // QFAIL ends the test at the first pair that differs and names both bytes, rather than
            // logging 65536 compares.
            if (CalcCRC8(run, 2) != expected)
                QFAIL(qPrintable(QStringLiteral("crc mismatch for %1 %2").arg(p).arg(b)));
        }
    }
}

void TestZTrikLib::fillBytes()
{
    std::uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    // Only the first four bytes take the fill value; bytes five and six keep 5 and 6, so FillBytes
    // writes nothing past its count.
    FillBytes(bytes, 4, 0xEE);
    const std::uint8_t expected[6] = {0xEE, 0xEE, 0xEE, 0xEE, 5, 6};
    QVERIFY(std::equal(std::begin(bytes), std::end(bytes), std::begin(expected)));
    // A count of zero writes nothing: byte 0 still holds 0xEE from the fill before, not the 0
    // passed here.
    FillBytes(bytes, 0, 0); // nothing
    QCOMPARE(bytes[0], std::uint8_t(0xEE));
}

// Each row gives a channel, a command and a payload, plus the whole 12-byte datagram they must
// make: two header bytes, nine payload bytes with zeros after the payload, and the CRC last.
void TestZTrikLib::workedDatagrams_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");

    TPackCar stop(CAR_DRIVE_PARADO, 100, 100);
    TPackCar forward(CAR_DRIVE_FRENTE, 100, 100);
    const TPackServo servos{90, 90};

    QTest::newRow("select explorer") << int(KIT_CH_MODULE) << int(KIT_CMD_MODULE_SELECT)
        << QByteArray(1, char(ZTRIK_EXPLORADOR)) << Bytes("00 01 01 00 00 00 00 00 00 00 00 6A");
    QTest::newRow("car off") << int(KIT_CH_CAR) << int(KIT_CMD_CAR_OFF) << QByteArray(1, 1)
        << Bytes("02 02 01 00 00 00 00 00 00 00 00 92");
    QTest::newRow("car mode 2") << int(KIT_CH_CAR) << int(KIT_CMD_CAR_MODE)
        << QByteArray(1, char(ZCAR_MODE_MANUAL)) << Bytes("02 01 02 00 00 00 00 00 00 00 00 2C");
    // The six-byte TPackCar record fills payload bytes 2..7, with 100 as 64 00 (least significant
    // byte first). The last three payload bytes stay zero.
    QTest::newRow("drive stop 100 100") << int(KIT_CH_CAR) << int(KIT_CMD_CAR_DRIVE) << stop.ToBytes()
        << Bytes("02 00 00 00 64 00 64 00 00 00 00 61");
    QTest::newRow("drive forward 100 100") << int(KIT_CH_CAR) << int(KIT_CMD_CAR_DRIVE)
        << forward.ToBytes() << Bytes("02 00 02 00 64 00 64 00 00 00 00 30");
    QTest::newRow("lab stop") << int(KIT_CH_LAB) << int(KIT_CMD_LAB_STOP)
        << QByteArray(1, char(ZLAB_MODE_STOP)) << Bytes("03 01 01 00 00 00 00 00 00 00 00 0C");
    // The eight-byte servo record leaves only byte 10 as padding; 90 is 0x5A in each little-endian
    // four-byte value.
    QTest::newRow("servos 90 90") << int(KIT_CH_SERVO) << int(KIT_CMD_SERVO_1) << servos.ToBytes()
        << Bytes("01 00 5A 00 00 00 5A 00 00 00 00 91");
}

void TestZTrikLib::workedDatagrams()
{
    QFETCH(int, channel);
    QFETCH(int, command);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);

    // The bare builder and the send path must produce exactly the same bytes.
    QCOMPARE(BuildKitPacket(std::uint8_t(channel), std::uint8_t(command), U8(payload),
                            int(payload.size())),
             expected);

    // TRecordingEndpoint records each datagram handed to it, each pause asked of it and each send
    // attempt.
    TRecordingEndpoint endpoint;
    QVERIFY(SendKitPacket(endpoint, std::uint8_t(channel), std::uint8_t(command), payload));
    QCOMPARE(endpoint.datagrams, QList<QByteArray>{expected});
    // One successful send leads to exactly one pause of KIT_SEND_PAUSE, and that pause is fixed at
    // 100 ms.
    QCOMPARE(endpoint.pauses, QList<std::chrono::milliseconds>{KIT_SEND_PAUSE});
    QCOMPARE(KIT_SEND_PAUSE, std::chrono::milliseconds(100));
}

void TestZTrikLib::payloadLengths_data()
{
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("servo record") << 8;
    QTest::newRow("nine bytes fill 2..10") << 9;
}

void TestZTrikLib::payloadLengths()
{
    QFETCH(int, count);
    // Eleven distinct bytes, so a byte copied from the wrong position or from beyond count shows
    // up as a mismatch.
    const QByteArray payload = Bytes("A1 B2 C3 D4 E5 F6 07 18 29 3A 4B"); // more than ever sent
    TRecordingEndpoint endpoint;
    // This overload takes an explicit count and sends only the first count bytes of the array.
    QVERIFY(SendKitPacket(endpoint, 7, 9, payload, count));
    QCOMPARE(endpoint.datagrams.size(), 1);
    const QByteArray d = endpoint.datagrams.first();
    // Every datagram is 12 bytes whatever the count. With count 0, bytes 2..10 are all zero; with
    // count 9 they are all payload and there is no padding.
    QCOMPARE(d.size(), 12);
    QCOMPARE(quint8(d[0]), quint8(7));
    QCOMPARE(quint8(d[1]), quint8(9));
    QCOMPARE(d.mid(2, count), payload.left(count));
    // With count 9 this compares two empty arrays, since 2 + 9 = 11 is where the CRC starts.
    QCOMPARE(d.mid(2 + count, 9 - count), QByteArray(9 - count, '\0')); // zero padding
    // The CRC is computed over all 11 bytes before it, header and zero padding included.
    QCOMPARE(quint8(d[11]), CalcCRC8(U8(d), 11));                     // covers the padding
}

void TestZTrikLib::refusedPayloadSendsNothing_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("available");
    // Counts of 10 and 11 exceed the nine payload bytes, -1 is invalid, and 5 asks for more than
    // the 4 bytes the array holds.
    QTest::newRow("ten bytes") << 10 << 10;
    QTest::newRow("eleven bytes") << 11 << 11;
    QTest::newRow("negative count") << -1 << 4;
    QTest::newRow("count past the array") << 5 << 4;
}

void TestZTrikLib::refusedPayloadSendsNothing()
{
    QFETCH(int, count);
    QFETCH(int, available);
    TRecordingEndpoint endpoint;
    // A refused payload is caught before the endpoint is touched: no send attempt and no pause.
    QVERIFY(!SendKitPacket(endpoint, KIT_CH_LAB, KIT_CMD_LAB_EVENT, QByteArray(available, 'x'), count));
    QCOMPARE(endpoint.attempts, 0);
    QVERIFY(endpoint.pauses.isEmpty());
    // BuildKitPacket sees only a pointer and a count, so it is checked only for counts outside
    // 0..9. The 16-byte buffer covers counts 10 and 11.
    if (count > 9 || count < 0)
        QVERIFY(BuildKitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT, U8(QByteArray(16, 'x')), count).isEmpty());
}

void TestZTrikLib::failedSendHasNoPause()
{
    TRecordingEndpoint endpoint;
    // failSends makes the endpoint report failure. The one attempt is counted but no pause
    // follows, so a pause follows only a send that succeeded.
    endpoint.failSends = true;
    QVERIFY(!SendKitByte(endpoint, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1));
    QCOMPARE(endpoint.attempts, 1);
    QVERIFY(endpoint.pauses.isEmpty());
}

void TestZTrikLib::sendKitByteIsOneBytePacket()
{
    TRecordingEndpoint endpoint;
    QVERIFY(SendKitByte(endpoint, KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_LOOP));
    const std::uint8_t value = ZLAB_MODE_PLAY_LOOP;
    // SendKitByte is the one-byte case of the builder: it sends the same datagram as
    // BuildKitPacket with a single payload byte.
    QCOMPARE(endpoint.datagrams, QList<QByteArray>{BuildKitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, &value, 1)});
}

void TestZTrikLib::recordWireForms_data()
{
    QTest::addColumn<QByteArray>("wire");
    QTest::addColumn<QByteArray>("expected");

    TLabEvent event;
    event.id = 1;
    event.device = LAB_DEV_BUZZER;
    event.time = 500;
    event.frequency = 1060;
    // TLabEvent writes its numbers most significant byte first: 500 appears as 01 F4 and 1060 as
    // 04 24.
    QTest::newRow("lab event big-endian") << event.ToBytes() << Bytes("01 02 00 01 F4 04 24");

    // TPackCar writes three 16-bit fields least significant byte first: 100 as 64 00 and 0x1234 as
    // 34 12.
    QTest::newRow("car little-endian") << TPackCar(CAR_DRIVE_FRENTE_DIREITA, 100, 0x1234).ToBytes()
                                       << Bytes("06 00 64 00 34 12");
    // TPackServo writes two 32-bit fields least significant byte first: 300 is 0x12C, so it
    // appears as 2C 01 00 00.
    QTest::newRow("servo little-endian") << TPackServo{300, 85}.ToBytes()
                                         << Bytes("2C 01 00 00 55 00 00 00");
    // A negative value goes out in two's complement, so -1 becomes four FF bytes.
    QTest::newRow("servo negative") << TPackServo{-1, 0x01020304}.ToBytes()
                                    << Bytes("FF FF FF FF 04 03 02 01");
}

void TestZTrikLib::recordWireForms()
{
    QFETCH(QByteArray, wire);
    QFETCH(QByteArray, expected);
    // The bytes are compared as spaced hex text so that a failure prints both sequences readably.
    QCOMPARE(wire.toHex(' '), expected.toHex(' '));
}

void TestZTrikLib::packCarCopiesFields()
{
    TPackCar a(CAR_DRIVE_TRAS, 55, 150);
    // b is copied and c assigned from a before a changes. Both must keep the old speed 55 and
    // match a freshly built record byte for byte.
    TPackCar b(a);
    TPackCar c;
    c = a;
    a.setSpeed(1);
    QCOMPARE(b.speed(), std::uint16_t(55));
    QCOMPARE(c.ToBytes(), TPackCar(CAR_DRIVE_TRAS, 55, 150).ToBytes());
    // A default TPackCar is six zero bytes.
    QCOMPARE(TPackCar().ToBytes(), QByteArray(6, '\0'));
}

void TestZTrikLib::driveTexts()
{
    const QStringList expected = {"PARADO", "TRAS", "FRENTE", "TRAS_ESQUERDA", "TRAS_DIREITA",
                                  "FRENTE_ESQUERDA", "FRENTE_DIREITA"};
    // The texts are indexed by drive value 0..6 in this order, and CarDriveTexts returns the same
    // list.
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(CarDriveText(i), expected.at(i));
    QCOMPARE(CarDriveTexts(), expected);
    QCOMPARE(CarDriveText(CAR_DRIVE_FRENTE_ESQUERDA), QStringLiteral("FRENTE_ESQUERDA"));
    // Outside the commands (a stored row may hold any number): no text,
    // never a wrapped-around one.
    for (int outside : {7, -1, 65536 + CAR_DRIVE_FRENTE})
        QVERIFY2(CarDriveText(outside).isEmpty(), qPrintable(QString::number(outside)));
}

void TestZTrikLib::settingsFromIni()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("zentrik.ini"));

    {
        QSettings empty(path, QSettings::IniFormat);
        const TKitSettings s = TKitSettings::fromSettings(empty);
        QCOMPARE(s.host, QStringLiteral("192.168.4.1"));
        QCOMPARE(s.port, quint16(1025));
        QCOMPARE(s.localPort, quint16(1025));
    }
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue("kit/host", "127.0.0.1");
        ini.setValue("kit/port", 40000);
        ini.setValue("kit/localPort", 0);
        // sync writes the values to the file before the next QSettings opens it.
        ini.sync();
    }
    {
        QSettings ini(path, QSettings::IniFormat);
        const TKitSettings s = TKitSettings::fromSettings(ini);
        QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
        QCOMPARE(s.port, quint16(40000));
        // A local port of 0 is kept as set, not replaced by the default.
        QCOMPARE(s.localPort, quint16(0));
    }
    {
        QSettings ini(path, QSettings::IniFormat);
        // These values are read back through the same QSettings object, so no sync is needed. Text
        // that is not a number, and 70000, which is above the 65535 a port can hold, both fall
        // back to 1025.
        ini.setValue("kit/port", "abc");
        ini.setValue("kit/localPort", 70000);
        const TKitSettings s = TKitSettings::fromSettings(ini);
        QCOMPARE(s.port, quint16(1025));
        QCOMPARE(s.localPort, quint16(1025));
    }
}

void TestZTrikLib::endpointOpenErrors()
{
    TUdpKitEndpoint endpoint;
    QString error;

    // A host that does not parse as an address makes open fail and sets the error text.
    TKitSettings badHost{QStringLiteral("not an address!"), 1025, 0};
    QVERIFY(!endpoint.open(badHost, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!endpoint.isOpen());

    // An IPv6 loopback address is refused too.
    TKitSettings ipv6{QStringLiteral("::1"), 1025, 0};
    QVERIFY(!endpoint.open(ipv6, &error));
    QVERIFY(!endpoint.isOpen());

    // The local port taken by someone else.
    QUdpSocket holder;
    // Port 0 lets the system pick a free port, and holder keeps it bound for the rest of the test.
    QVERIFY(holder.bind(QHostAddress::AnyIPv4, 0));
    // Asking for the very port holder took must fail. The error names the port, matches
    // errorString(), and localPort() stays 0.
    TKitSettings taken{QStringLiteral("127.0.0.1"), 9, holder.localPort()};
    error.clear();
    QVERIFY(!endpoint.open(taken, &error));
    QVERIFY2(error.contains(QString::number(holder.localPort())), qPrintable(error));
    QCOMPARE(endpoint.errorString(), error);
    QVERIFY(!endpoint.isOpen());
    QCOMPARE(endpoint.localPort(), quint16(0));
}

void TestZTrikLib::closedEndpointRefuses()
{
    TUdpKitEndpoint endpoint;
    // A never-opened endpoint refuses to send.
    QVERIFY(!SendKitByte(endpoint, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1));

    TKitMonitor monitor;
    QVERIFY(monitor.listen());
    QVERIFY(endpoint.open(monitor.endpointSettings()));
    // After open, the endpoint has a bound local port.
    QVERIFY(endpoint.localPort() != 0);
    endpoint.close();
    QVERIFY(!endpoint.isOpen());
    // Once closed, the endpoint refuses to send again.
    QVERIFY(!SendKitByte(endpoint, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1));
}

void TestZTrikLib::workedDatagramsOnTheWire()
{
    TKitMonitor monitor;
    QVERIFY(monitor.listen());
    TUdpKitEndpoint endpoint;
    QString error;
    // If open fails, the error text is printed to show why.
    QVERIFY2(endpoint.open(monitor.endpointSettings(), &error), qPrintable(error));

    const TPackServo servos{90, 90};
    QVERIFY(SendKitByte(endpoint, KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, ZTRIK_EXPLORADOR));
    QVERIFY(SendKitPacket(endpoint, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(CAR_DRIVE_FRENTE, 100, 100).ToBytes()));
    QVERIFY(SendKitPacket(endpoint, KIT_CH_SERVO, KIT_CMD_SERVO_1, servos.ToBytes()));
    // Ten bytes is over the nine-byte limit, so the send is refused and nothing must reach the
    // monitor.
    QVERIFY(!SendKitPacket(endpoint, KIT_CH_LAB, KIT_CMD_LAB_EVENT, QByteArray(10, 'x')));

    // Only the three accepted datagrams are expected, in send order. Each must come from the
    // endpoint's own local port and pass the monitor's isOk check.
    QVERIFY(monitor.waitForCount(3));
    const QList<QByteArray> expected = {Bytes("00 01 01 00 00 00 00 00 00 00 00 6A"),
                                        Bytes("02 00 02 00 64 00 64 00 00 00 00 30"),
                                        Bytes("01 00 5A 00 00 00 5A 00 00 00 00 91")};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(monitor.received().at(i).raw, expected.at(i));
        QVERIFY(monitor.received().at(i).isOk());
        QCOMPARE(monitor.received().at(i).senderPort, endpoint.localPort());
    }
    // The refused one never arrives: a marker sent after it is the next.
    QVERIFY(SendKitByte(endpoint, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP));
    // Had the refused datagram gone out, the fourth one received would be it rather than LAB_STOP.
    QVERIFY(monitor.waitForCount(4));
    QCOMPARE(monitor.received().at(3).commandName, QStringLiteral("LAB_STOP"));
}

void TestZTrikLib::successfulSendPausesTheCaller()
{
    TKitMonitor monitor;
    QVERIFY(monitor.listen());
    TUdpKitEndpoint endpoint;
    QVERIFY(endpoint.open(monitor.endpointSettings()));

    QElapsedTimer timer;
    timer.start();
    // SendKitByte returns only after its pause, so the time measured includes that pause.
    QVERIFY(SendKitByte(endpoint, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1));
    QVERIFY(timer.elapsed() >= 100); // a lower bound: the pause is a sleep of at least 100 ms
    // The datagram still arrives at the monitor.
    QVERIFY(monitor.waitForCount(1));
}

QTEST_GUILESS_MAIN(TestZTrikLib)
#include "tst_ztriklib.moc"
