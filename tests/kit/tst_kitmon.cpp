// The zentrik-kitmon program run as a child process on 127.0.0.1: it reports
// the port it bound, prints one line per datagram (JSON or text), reports
// malformed datagrams, and exits after --count datagrams.

#include "ZTrikLib.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QUdpSocket>

namespace {

// Bounds every wait on a child process: its start, the port report, reading its output and its
// exit.
constexpr int WAIT_MS = 15000;

// Starts the monitor on 127.0.0.1 with a port of its own choosing and
// returns that port, read from its "listening on" line (0 on failure).
quint16 StartMonitor(QProcess &process, const QStringList &extra)
{
    // Port 0 lets the monitor pick a free port, so runs never clash on a fixed one; the real port
    // is read back from the line it writes to standard error.
    process.start(QStringLiteral(KITMON_PATH),
                  QStringList{"--listen", "127.0.0.1:0"} + extra);
    if (!process.waitForStarted(WAIT_MS))
        return 0;
    // Standard error is collected across reads, since the "listening on" line may arrive in
    // pieces, and the whole buffer is matched on each pass.
    QByteArray err;
    const QRegularExpression re(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    QElapsedTimer timer;
    timer.start();
    // Polls in steps of up to 200 ms until the port shows up or WAIT_MS has passed.
    while (timer.elapsed() < WAIT_MS) {
        process.waitForReadyRead(200);
        err += process.readAllStandardError();
        const QRegularExpressionMatch m = re.match(QString::fromUtf8(err));
        if (m.hasMatch())
            return quint16(m.captured(1).toUInt());
        // A monitor that has already exited will never print the port, so the loop stops rather
        // than waiting out the full time.
        if (process.state() == QProcess::NotRunning)
            break;
    }
    qWarning() << "no port from zentrik-kitmon:" << err;
    return 0;
}

// Output ending in a newline splits into a trailing empty entry, which is removed so the count
// matches the printed lines: "a\nb\n" gives {"a","b",""} and then {"a","b"}.
QList<QByteArray> Lines(const QByteArray &out)
{
    QList<QByteArray> lines = out.split('\n');
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestKitMon : public QObject {
    Q_OBJECT

private slots:
    void jsonLinesForGoodAndBadDatagrams();
    void textLines();
    void badArguments_data();
    void badArguments();
    void help();
};

void TestKitMon::jsonLinesForGoodAndBadDatagrams()
{
    QProcess process;
    // With --count 3, the monitor exits by itself after the three datagrams sent below, which lets
    // the test wait for it to finish.
    const quint16 port = StartMonitor(process, {"--count", "3", "--json"});
    QVERIFY(port != 0);

    const std::uint8_t mode = ZCAR_MODE_MANUAL;
    const QByteArray good = BuildKitPacket(KIT_CH_CAR, KIT_CMD_CAR_MODE, &mode, 1);
    QByteArray badCrc = good;
    // Flips the top bit of one byte so the packet no longer matches its checksum; the monitor is
    // expected to report this as "bad-crc".
    badCrc[11] = char(badCrc[11] ^ 0x80);
    QUdpSocket peer;
    // The datagrams are a well-formed packet, the corrupted copy and a 2-byte datagram too short
    // to be a packet; each write must send the whole datagram.
    for (const QByteArray &d : {good, badCrc, QByteArray("hi")})
        QCOMPARE(peer.writeDatagram(d, QHostAddress::LocalHost, port), qint64(d.size()));

    QVERIFY(process.waitForFinished(WAIT_MS));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // One line per datagram, in the order sent: good, bad CRC, too short.
    const QList<QByteArray> lines = Lines(process.readAllStandardOutput());
    QCOMPARE(lines.size(), 3);

    QList<QJsonObject> objects;
    for (const QByteArray &line : lines) {
        QJsonParseError error;
        objects.append(QJsonDocument::fromJson(line, &error).object());
        QVERIFY2(error.error == QJsonParseError::NoError, line.constData());
        QVERIFY(objects.last().contains("time"));
    }
    QCOMPARE(objects[0].value("status").toString(), QStringLiteral("ok"));
    QCOMPARE(objects[0].value("channelName").toString(), QStringLiteral("KIT_CH_CAR"));
    QCOMPARE(objects[0].value("commandName").toString(), QStringLiteral("CAR_MODE"));
    QCOMPARE(objects[0].value("fields").toObject().value("modeName").toString(), QStringLiteral("MANUAL"));
    // The first write bound the peer socket, so its local port is known here and must match the
    // sender the monitor reports.
    QCOMPARE(objects[0].value("sender").toString(),
             QStringLiteral("127.0.0.1:%1").arg(peer.localPort()));
    QCOMPARE(objects[1].value("status").toString(), QStringLiteral("bad-crc"));
    QCOMPARE(objects[2].value("status").toString(), QStringLiteral("bad-size"));
    // A "bad-size" report carries the byte count it received: 2 for "hi".
    QCOMPARE(objects[2].value("size").toInt(), 2);
}

void TestKitMon::textLines()
{
    QProcess process;
    // Without --json the monitor prints plain text lines.
    const quint16 port = StartMonitor(process, {"--count", "2"});
    QVERIFY(port != 0);

    TLabEvent event;
    event.id = 1;
    event.device = LAB_DEV_BUZZER;
    event.time = 500;
    event.frequency = 1060;
    const QByteArray payload = event.ToBytes();
    QUdpSocket peer;
    // Only the first 7 bytes of the event's bytes go into the packet payload.
    peer.writeDatagram(BuildKitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT,
                                      reinterpret_cast<const std::uint8_t *>(payload.constData()), 7),
                       QHostAddress::LocalHost, port);
    // Thirteen zero bytes are expected to be rejected as "bad-size".
    peer.writeDatagram(QByteArray(13, '\0'), QHostAddress::LocalHost, port);

    QVERIFY(process.waitForFinished(WAIT_MS));
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> lines = Lines(process.readAllStandardOutput());
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].contains("KIT_CH_LAB LAB_EVENT id=1 device=2(BUZZER) state=0 time=500 frequency=1060"),
             lines[0].constData());
    // Each text line must begin with a local timestamp to the millisecond, followed by a space.
    QVERIFY2(QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3} ")
                 .match(QString::fromUtf8(lines[0])).hasMatch(),
             lines[0].constData());
    QVERIFY2(lines[1].contains("ERROR bad-size"), lines[1].constData());
}

void TestKitMon::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("port not a number") << QStringList{"--listen", "127.0.0.1:abc"} << "invalid port";
    // 70000 is beyond the largest UDP port, 65535.
    QTest::newRow("port too large") << QStringList{"--listen", "127.0.0.1:70000"} << "invalid port";
    QTest::newRow("bad address") << QStringList{"--listen", "nowhere:1025"} << "invalid address";
    // A negative count must be rejected even when the listen address is valid.
    QTest::newRow("bad count") << QStringList{"--listen", "127.0.0.1:0", "--count", "-3"} << "invalid --count";
}

void TestKitMon::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QProcess process;
    process.start(QStringLiteral(KITMON_PATH), arguments);
    QVERIFY(process.waitForFinished(WAIT_MS));
    // Argument errors must end the monitor with exit code 2 and name the problem on standard
    // error.
    QCOMPARE(process.exitCode(), 2);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(err.contains(message), qPrintable(err));
}

void TestKitMon::help()
{
    QProcess process;
    process.start(QStringLiteral(KITMON_PATH), {"--help"});
    // Help exits with code 0 and lists all three options on standard output.
    QVERIFY(process.waitForFinished(WAIT_MS));
    QCOMPARE(process.exitCode(), 0);
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY(out.contains("--listen"));
    QVERIFY(out.contains("--json"));
    QVERIFY(out.contains("--count"));
}

QTEST_GUILESS_MAIN(TestKitMon)
#include "tst_kitmon.moc"
