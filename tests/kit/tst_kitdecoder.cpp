// The kit datagram decoder and the kit monitor: every command the
// application sends, and malformed input (wrong size, bad CRC, unknown
// channel or command, dirty padding) reported as a status, never a crash.

#include "KitMonitor.h"
#include "ZTrikLib.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QUdpSocket>

namespace {

// Builds a complete 12-byte datagram through BuildKitPacket, the same way the rows' valid commands
// are built.
QByteArray Packet(std::uint8_t channel, std::uint8_t command, const QByteArray &payload)
{
    return BuildKitPacket(channel, command, reinterpret_cast<const std::uint8_t *>(payload.constData()),
                          int(payload.size()));
}

// A 12-byte datagram with a correct CRC over whatever bytes 0..10 hold.
QByteArray WithCrc(QByteArray eleven)
{
    // Truncates or extends the bytes to 11, then appends the CRC of those 11 as byte 11. A row
    // built this way fails only the check it is meant to reach, not the CRC check.
    eleven.resize(11);
    eleven.append(char(CalcCRC8(eleven)));
    return eleven;
}

} // namespace

class TestKitDecoder : public QObject {
    Q_OBJECT

private slots:
    void decodesEveryCommand_data();
    void decodesEveryCommand();
    void reportsMalformed_data();
    void reportsMalformed();
    void unknownValuesStillDecode();
    void jsonForm();
    void monitorRecordsMalformedDatagrams();
    void monitorEndpointSettings();
};

// Each row holds a datagram built the way the application builds it, the channel and command
// names, the decoded fields, and the one-line text form.
void TestKitDecoder::decodesEveryCommand_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("channelName");
    QTest::addColumn<QString>("commandName");
    QTest::addColumn<QVariantMap>("fields");
    QTest::addColumn<QString>("text");

    // state is left unset; the row expects it to decode as 0.
    TLabEvent event;
    event.id = 7;
    event.device = LAB_DEV_LED_GREEN;
    event.time = 500;
    event.frequency = 1060;

    QTest::newRow("module select")
        << Packet(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, QByteArray(1, char(ZTRIK_LABPROG)))
        << "KIT_CH_MODULE" << "MODULE_SELECT"
        << QVariantMap{{"context", 7}, {"contextName", "ZTRIK_LABPROG"}}
        << "KIT_CH_MODULE MODULE_SELECT context=7(ZTRIK_LABPROG)";
    QTest::newRow("servo 1")
        << Packet(KIT_CH_SERVO, KIT_CMD_SERVO_1, TPackServo{120, 200}.ToBytes())
        << "KIT_CH_SERVO" << "SERVO_1" << QVariantMap{{"val1", 120}, {"val2", 200}}
        << "KIT_CH_SERVO SERVO_1 val1=120 val2=200";
    // A negative angle comes back as -5, so the servo payload keeps the sign.
    QTest::newRow("servo 2")
        << Packet(KIT_CH_SERVO, KIT_CMD_SERVO_2, TPackServo{-5, 15}.ToBytes())
        << "KIT_CH_SERVO" << "SERVO_2" << QVariantMap{{"val1", -5}, {"val2", 15}}
        << "KIT_CH_SERVO SERVO_2 val1=-5 val2=15";
    QTest::newRow("drive")
        << Packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(CAR_DRIVE_FRENTE_ESQUERDA, 42, 175).ToBytes())
        << "KIT_CH_CAR" << "CAR_DRIVE"
        << QVariantMap{{"command", 5}, {"commandName", "FRENTE_ESQUERDA"}, {"speed", 42}, {"curve", 175}}
        << "KIT_CH_CAR CAR_DRIVE command=5(FRENTE_ESQUERDA) speed=42 curve=175";
    QTest::newRow("car mode")
        << Packet(KIT_CH_CAR, KIT_CMD_CAR_MODE, QByteArray(1, char(ZCAR_MODE_LDR_SINGLE_REJEITA)))
        << "KIT_CH_CAR" << "CAR_MODE" << QVariantMap{{"mode", 6}, {"modeName", "LDR_SINGLE_REJEITA"}}
        << "KIT_CH_CAR CAR_MODE mode=6(LDR_SINGLE_REJEITA)";
    QTest::newRow("car off") << Packet(KIT_CH_CAR, KIT_CMD_CAR_OFF, QByteArray(1, 1)) << "KIT_CH_CAR"
                             << "CAR_OFF" << QVariantMap{{"value", 1}} << "KIT_CH_CAR CAR_OFF value=1";
    QTest::newRow("lab event")
        << Packet(KIT_CH_LAB, KIT_CMD_LAB_EVENT, event.ToBytes()) << "KIT_CH_LAB" << "LAB_EVENT"
        << QVariantMap{{"id", 7}, {"device", 5}, {"deviceName", "LED_GREEN"}, {"state", 0},
                       {"time", 500}, {"frequency", 1060}}
        << "KIT_CH_LAB LAB_EVENT id=7 device=5(LED_GREEN) state=0 time=500 frequency=1060";
    QTest::newRow("lab stop")
        << Packet(KIT_CH_LAB, KIT_CMD_LAB_STOP, QByteArray(1, char(ZLAB_MODE_STOP))) << "KIT_CH_LAB"
        << "LAB_STOP" << QVariantMap{{"mode", 1}, {"modeName", "ZLAB_MODE_STOP"}}
        << "KIT_CH_LAB LAB_STOP mode=1(ZLAB_MODE_STOP)";
    QTest::newRow("lab mode")
        << Packet(KIT_CH_LAB, KIT_CMD_LAB_MODE, QByteArray(1, char(ZLAB_MODE_PLAY_LOOP)))
        << "KIT_CH_LAB" << "LAB_MODE" << QVariantMap{{"mode", 3}, {"modeName", "ZLAB_MODE_PLAY_LOOP"}}
        << "KIT_CH_LAB LAB_MODE mode=3(ZLAB_MODE_PLAY_LOOP)";
}

void TestKitDecoder::decodesEveryCommand()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, channelName);
    QFETCH(QString, commandName);
    QFETCH(QVariantMap, fields);
    QFETCH(QString, text);

    const TKitDatagram d = TKitDatagram::decode(bytes);
    QCOMPARE(d.status, TKitDecodeStatus::Ok);
    QVERIFY(d.error.isEmpty());
    QCOMPARE(d.channelName, channelName);
    QCOMPARE(d.commandName, commandName);
    QCOMPARE(d.payload.size(), KitPayloadSize(d.channel, d.command));
    // Comparing the key lists first catches an extra or a missing field. Each value is then
    // compared as text, so numbers and names are checked the same way.
    QCOMPARE(d.fields.keys(), fields.keys());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        QCOMPARE(d.fields.value(it.key()).toString(), it.value().toString());
    QCOMPARE(d.toText(), text);
}

// Bad inputs, each with the status it must give. In the size rows only exactly 12 bytes pass: 0,
// 1, 11, 13 and 1400 bytes all give BadSize, so the 1400 bytes of 0xFF never reach the CRC check.
void TestKitDecoder::reportsMalformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TKitDecodeStatus>("status");

    const QByteArray good = Packet(KIT_CH_CAR, KIT_CMD_CAR_OFF, QByteArray(1, 1));
    QByteArray badCrc = good;
    // XOR with 0x01 flips only the lowest bit of the CRC byte.
    badCrc[11] = char(badCrc[11] ^ 0x01);
    QByteArray flipped = good;
    // Byte 5 becomes 0x10 while byte 11 keeps the CRC of the original bytes.
    flipped[5] = char(0x10); // a payload bit changed in transit

    QTest::newRow("empty") << QByteArray() << TKitDecodeStatus::BadSize;
    QTest::newRow("one byte") << QByteArray(1, 2) << TKitDecodeStatus::BadSize;
    QTest::newRow("short") << good.left(11) << TKitDecodeStatus::BadSize;
    QTest::newRow("long") << good + QByteArray(1, 0) << TKitDecodeStatus::BadSize;
    QTest::newRow("jumbo") << QByteArray(1400, char(0xFF)) << TKitDecodeStatus::BadSize;
    QTest::newRow("bad crc byte") << badCrc << TKitDecodeStatus::BadCrc;
    QTest::newRow("payload corrupted") << flipped << TKitDecodeStatus::BadCrc;
    // These rows carry a correct CRC, so they get past the size and CRC checks and fail on the
    // channel or the command.
    QTest::newRow("unknown channel") << WithCrc(QByteArray::fromHex("0401")) << TKitDecodeStatus::UnknownChannel;
    QTest::newRow("channel 255") << WithCrc(QByteArray::fromHex("ff00")) << TKitDecodeStatus::UnknownChannel;
    QTest::newRow("module command 0") << WithCrc(QByteArray::fromHex("000001")) << TKitDecodeStatus::UnknownCommand;
    QTest::newRow("car command 3") << WithCrc(QByteArray::fromHex("0203")) << TKitDecodeStatus::UnknownCommand;
    QTest::newRow("servo command 2") << WithCrc(QByteArray::fromHex("0102")) << TKitDecodeStatus::UnknownCommand;
    // Size and CRC are right; byte 10 is 1 where the decoder expects padding.
    QTest::newRow("dirty padding") << WithCrc(QByteArray::fromHex("0202010000000000000001"))
                                   << TKitDecodeStatus::BadPadding;
}

// A refused datagram still keeps its raw bytes and an error text. Both renderings name the status,
// and the JSON one also gives the received size.
void TestKitDecoder::reportsMalformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TKitDecodeStatus, status);

    const TKitDatagram d = TKitDatagram::decode(bytes);
    QCOMPARE(d.status, status);
    QVERIFY(!d.isOk());
    QVERIFY(!d.error.isEmpty());
    QCOMPARE(d.raw, bytes);
    const QString text = d.toText();
    QVERIFY2(text.contains(KitStatusName(status)), qPrintable(text));
    const QJsonObject json = QJsonDocument::fromJson(d.toJsonLine()).object();
    QCOMPARE(json.value("status").toString(), KitStatusName(status));
    QCOMPARE(json.value("size").toInt(), int(bytes.size()));
}

// Command 77 is outside the drive table. The datagram is still Ok, the field keeps 77, and the
// text shows "(?)" for the name.
void TestKitDecoder::unknownValuesStillDecode()
{
    // Values outside the known tables are shown, not refused.
    const TKitDatagram d = TKitDatagram::decode(
        Packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(77, 1, 50).ToBytes()));
    QVERIFY(d.isOk());
    QCOMPARE(d.fields.value("command").toInt(), 77);
    QCOMPARE(d.toText(), QStringLiteral("KIT_CH_CAR CAR_DRIVE command=77(?) speed=1 curve=50"));
}

void TestKitDecoder::jsonForm()
{
    TKitDatagram d = TKitDatagram::decode(
        Packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(CAR_DRIVE_FRENTE, 100, 100).ToBytes()));
    // Set by hand so that the JSON line carries a "time" key.
    d.arrivalTime = QDateTime::currentDateTime();
    const QByteArray line = d.toJsonLine();
    // The JSON form is one object per line, so the line must hold no newline.
    QVERIFY(!line.contains('\n'));
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(line, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(o.value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(o.value("channel").toInt(), 2);
    QCOMPARE(o.value("channelName").toString(), QStringLiteral("KIT_CH_CAR"));
    QCOMPARE(o.value("commandName").toString(), QStringLiteral("CAR_DRIVE"));
    // hex spells out all 12 bytes, CRC included, as 24 lower-case digits.
    QCOMPARE(o.value("hex").toString(), QStringLiteral("020002006400640000000030"));
    QCOMPARE(o.value("fields").toObject().value("commandName").toString(), QStringLiteral("FRENTE"));
    QCOMPARE(o.value("fields").toObject().value("speed").toInt(), 100);
    QVERIFY(o.contains("time"));
}

// Five datagrams from one socket: a 5-byte one, a good datagram with "extra" appended (17 bytes),
// one with every CRC bit inverted, an empty one and a good one. The monitor must keep each in
// order, with its status, sender and arrival time.
void TestKitDecoder::monitorRecordsMalformedDatagrams()
{
    TKitMonitor monitor;
    QString error;
    // Port 0 lets the system choose the port; port() then gives the real one.
    QVERIFY2(monitor.listen(QHostAddress(QHostAddress::LocalHost), 0, &error), qPrintable(error));
    QVERIFY(monitor.isListening());
    QVERIFY(monitor.port() != 0);
    QSignalSpy spy(&monitor, &TKitMonitor::datagramReceived);

    const QByteArray good = Packet(KIT_CH_LAB, KIT_CMD_LAB_STOP, QByteArray(1, 1));
    QByteArray badCrc = good;
    badCrc[11] = char(~badCrc[11]);
    const QList<QByteArray> sent = {QByteArray(5, 'x'), good + "extra", badCrc, QByteArray(), good};

    QUdpSocket peer;
    for (const QByteArray &bytes : sent)
        QCOMPARE(peer.writeDatagram(bytes, QHostAddress::LocalHost, monitor.port()), qint64(bytes.size()));

    // waitForCount blocks until five datagrams are held. The spy shows that datagramReceived fired
    // for each one, malformed ones included.
    QVERIFY(monitor.waitForCount(int(sent.size())));
    QCOMPARE(spy.size(), sent.size());
    const QList<TKitDecodeStatus> expected = {TKitDecodeStatus::BadSize, TKitDecodeStatus::BadSize,
                                              TKitDecodeStatus::BadCrc, TKitDecodeStatus::BadSize,
                                              TKitDecodeStatus::Ok};
    for (int i = 0; i < sent.size(); ++i) {
        const TKitDatagram &d = monitor.received().at(i);
        QCOMPARE(d.raw, sent.at(i));
        QCOMPARE(d.status, expected.at(i));
        QCOMPARE(d.sender, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(d.senderPort, peer.localPort());
        QVERIFY(d.arrivalTime.isValid());
        // arrivalNs may repeat, but it never goes back between datagrams in arrival order.
        if (i > 0)
            QVERIFY(d.arrivalNs >= monitor.received().at(i - 1).arrivalNs);
    }
    // The last signal's datagram is the good LAB_STOP, read back through the signal's argument.
    QCOMPARE(spy.last().first().value<TKitDatagram>().commandName, QStringLiteral("LAB_STOP"));

    // takeReceived hands over every held datagram and empties the monitor, so the count drops to 0
    // and a 50 ms wait for one more fails.
    QCOMPARE(monitor.takeReceived().size(), sent.size());
    QCOMPARE(monitor.count(), 0);
    QVERIFY(!monitor.waitForCount(1, 50)); // nothing more comes
}

void TestKitDecoder::monitorEndpointSettings()
{
    TKitMonitor monitor;
    QVERIFY(monitor.listen());
    const TKitSettings s = monitor.endpointSettings();
    QCOMPARE(s.host, QStringLiteral("127.0.0.1"));
    QCOMPARE(s.port, monitor.port());
    QCOMPARE(s.localPort, quint16(0));

    // A second monitor on the same port is refused with a reason.
    TKitMonitor other;
    QString error;
    // Listening on a port that a listening monitor already holds fails, fills in error and leaves
    // the second monitor not listening.
    QVERIFY(!other.listen(QHostAddress(QHostAddress::LocalHost), monitor.port(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!other.isListening());
}

QTEST_GUILESS_MAIN(TestKitDecoder)
#include "tst_kitdecoder.moc"
