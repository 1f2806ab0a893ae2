// The port list as comma text, the choice of the kit's port, and the
// monitor that follows ports coming and going.

#include "UCommPortList.h"
#include "UCommPortMonitor.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int WAIT_MS = 10000;

// Ids of 0, the default, stand for ports whose USB ids are not known. The description is left
// empty.
TCommPortRecord Port(const QString &name, quint16 vendor = 0, quint16 product = 0)
{
    return TCommPortRecord{name, vendor, product, QString()};
}

// A port list the test changes at will, counting how often it is read.
struct TFakePorts
{
    // List reads Ports at every call, so a test changes what the monitor sees next by assigning
    // Ports. Reads counts the calls.
    QList<TCommPortRecord> Ports;
    int Reads = 0;

    // The lambda captures this, so the TFakePorts must outlive the monitor that uses the source.
    TCommPortSource Source(const QString &watchFolder, int pollMs = COMM_PORTS_POLL_MS)
    {
        TCommPortSource source;
        source.List = [this] {
            ++Reads;
            return Ports;
        };
        source.WatchFolder = watchFolder;
        source.PollIntervalMs = pollMs;
        return source;
    }
};

// Opening for writing creates an empty file, and the file closes at scope exit. This is how the
// tests make nodes appear in a watched folder.
bool Touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

}  // namespace

class TestCommPortList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void commaTextRoundTrip_data();
    void commaTextRoundTrip();
    void splitSkipsBlanks_data();
    void splitSkipsBlanks();
    void preferredPort_data();
    void preferredPort();

    void monitorFollowsWatchedFolder();
    void monitorPolls_data();
    void monitorPolls();
    void monitorSilentWithoutPorts();

private:
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestCommPortList::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestCommPortList::cleanup()
{
    FDir.reset();
}

void TestCommPortList::commaTextRoundTrip_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");

    // No items and an empty string convert into each other. A single empty item is written as ""
    // so that it differs from no items.
    QTest::newRow("no ports") << QStringList{} << QString();
    QTest::newRow("one port") << QStringList{"COM3"} << "COM3";
    QTest::newRow("Windows ports") << QStringList{"COM3", "COM10"} << "COM3,COM10";
    QTest::newRow("device paths") << QStringList{"/dev/ttyUSB0", "/dev/ttyACM0"}
                                  << "/dev/ttyUSB0,/dev/ttyACM0";
    // An item is quoted when it has a space, tab, comma or quote, blanks at either end, or no
    // text. A quote inside is doubled: say "hi" becomes "say ""hi""".
    QTest::newRow("space") << QStringList{"USB Serial", "COM1"} << "\"USB Serial\",COM1";
    QTest::newRow("blanks at the ends") << QStringList{" COM3 "} << "\" COM3 \"";
    QTest::newRow("tab") << QStringList{"a\tb"} << "\"a\tb\"";
    QTest::newRow("comma") << QStringList{"a,b", "c"} << "\"a,b\",c";
    QTest::newRow("double quotes") << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
    QTest::newRow("only a quote") << QStringList{"\""} << "\"\"\"\"";
    QTest::newRow("one empty item") << QStringList{""} << "\"\"";
    QTest::newRow("empty between") << QStringList{"COM1", "", "COM2"} << "COM1,\"\",COM2";
    QTest::newRow("empty at the end") << QStringList{"COM1", ""} << "COM1,\"\"";
    QTest::newRow("non-ASCII") << QStringList{u"/dev/porta-é"_qs} << u"/dev/porta-é"_qs;
}

void TestCommPortList::commaTextRoundTrip()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);

    QCOMPARE(CommaText(items), text);
    QCOMPARE(SplitCommaText(text), items);
}

void TestCommPortList::splitSkipsBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    // Blanks outside quotes are trimmed, and text made only of blanks gives no items.
    QTest::newRow("only blanks") << "  \t " << QStringList{};
    QTest::newRow("blanks around items") << "  COM1 ,\tCOM2  " << QStringList{"COM1", "COM2"};
    QTest::newRow("blanks around quoted items") << " \"a b\" , c" << QStringList{"a b", "c"};
    // A trailing comma ends in an empty item. This does not round-trip: CommaText would write that
    // item back as "".
    QTest::newRow("trailing comma") << "COM1," << QStringList{"COM1", ""};
}

void TestCommPortList::splitSkipsBlanks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);

    QCOMPARE(SplitCommaText(text), items);
}

void TestCommPortList::preferredPort_data()
{
    QTest::addColumn<QList<TCommPortRecord>>("ports");
    QTest::addColumn<QString>("preferred");

    const TCommPortRecord builtIn = Port("/dev/ttyS0");
    QTest::newRow("no ports") << QList<TCommPortRecord>{} << QString();
    QTest::newRow("no bridge") << QList{builtIn, Port("/dev/ttyACM0", 0x2341, 0x0043)}
                               << QString();
    // A port is preferred only when both vendor and product match a known pair.
    QTest::newRow("CH340 after a built-in port")
        << QList{builtIn, Port("/dev/ttyUSB0", 0x1a86, 0x7523)} << "/dev/ttyUSB0";
    QTest::newRow("CP210x") << QList{Port("COM4", 0x10c4, 0xea60)} << "COM4";
    QTest::newRow("FTDI FT232R") << QList{Port("COM5", 0x0403, 0x6001)} << "COM5";
    // When two ports match, the first in list order wins, whatever their names.
    QTest::newRow("first of two bridges")
        << QList{builtIn, Port("/dev/ttyUSB1", 0x10c4, 0xea60), Port("/dev/ttyUSB0", 0x1a86, 0x7523)}
        << "/dev/ttyUSB1";
    QTest::newRow("bridge vendor, other product") << QList{Port("COM6", 0x1a86, 0x0001)} << QString();
    QTest::newRow("bridge product, other vendor") << QList{Port("COM7", 0x0403, 0x7523)} << QString();
    // A port without known ids (0, 0) is never preferred.
    QTest::newRow("ids not known yet") << QList{Port("/dev/ttyUSB0")} << QString();
}

void TestCommPortList::preferredPort()
{
    QFETCH(QList<TCommPortRecord>, ports);
    QFETCH(QString, preferred);

    QCOMPARE(PreferredCommPort(ports), preferred);
}

void TestCommPortList::monitorFollowsWatchedFolder()
{
    const QDir dev(FDir->path());
    const QString builtIn = dev.filePath("ttyS0");
    const QString usb = dev.filePath("ttyUSB0");
    QVERIFY(Touch(builtIn));
    TFakePorts fake;
    fake.Ports = {Port(builtIn)};
    TCommPortMonitor monitor(fake.Source(dev.path()));
    QSignalSpy changed(&monitor, &TCommPortMonitor::Changed);

    monitor.Start();
    // Start reports the first list before it returns, as the comma text and then the preferred
    // port.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0), (QVariantList{builtIn, QString()}));

    // Plugged in: the node appears before the system knows the USB ids...
    fake.Ports = {Port(builtIn), Port(usb)};
    // The new file in the watched folder makes the monitor read the list again.
    QVERIFY(Touch(usb));
    QVERIFY(changed.wait(WAIT_MS));
    QCOMPARE(changed.at(1), (QVariantList{builtIn + ',' + usb, QString()}));

    // ...and the later second look finds the kit's bridge, with no further
    // change in the folder.
    fake.Ports = {Port(builtIn), Port(usb, 0x1a86, 0x7523)};
    // Here nothing changes in the folder. The monitor reads the list again later on its own, and
    // that read finds the ids.
    QVERIFY(changed.wait(WAIT_MS));
    QCOMPARE(changed.at(2), (QVariantList{builtIn + ',' + usb, usb}));

    // A new tty node whose port list stays the same reports nothing.
    const int reads = fake.Reads;
    QVERIFY(Touch(dev.filePath("ttyACM9")));
    // The test waits for a read caused by the new node. The list it finds is unchanged, so no
    // signal may follow.
    QTRY_VERIFY_WITH_TIMEOUT(fake.Reads > reads, WAIT_MS);
    QCOMPARE(changed.size(), 3);

    // Unplugged.
    fake.Ports = {Port(builtIn)};
    QVERIFY(QFile::remove(usb));
    QVERIFY(changed.wait(WAIT_MS));
    QCOMPARE(changed.size(), 4);
    QCOMPARE(changed.at(3), (QVariantList{builtIn, QString()}));
}

void TestCommPortList::monitorPolls_data()
{
    QTest::addColumn<QString>("watchFolder");
    QTest::newRow("no folder to watch") << QString();
    // A folder that does not exist cannot be watched, so this row, like the empty one, must still
    // see changes by polling.
    QTest::newRow("folder cannot be watched") << QStringLiteral("missing");
}

void TestCommPortList::monitorPolls()
{
    QFETCH(QString, watchFolder);
    if (!watchFolder.isEmpty())
        watchFolder = FDir->filePath(watchFolder);

    TFakePorts fake;
    fake.Ports = {Port("COM1")};
    // The 20 ms interval makes the polled reads come quickly.
    TCommPortMonitor monitor(fake.Source(watchFolder, 20));
    QSignalSpy changed(&monitor, &TCommPortMonitor::Changed);
    monitor.Start();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0), (QVariantList{"COM1", QString()}));

    // Reads that find the same list report nothing.
    const int reads = fake.Reads;
    // Three further reads, all finding COM1 alone, must add no signal.
    QTRY_VERIFY_WITH_TIMEOUT(fake.Reads >= reads + 3, WAIT_MS);
    QCOMPARE(changed.size(), 1);

    fake.Ports = {Port("COM1"), Port("COM4", 0x10c4, 0xea60)};
    QVERIFY(changed.wait(WAIT_MS));
    QCOMPARE(changed.at(1), (QVariantList{"COM1,COM4", "COM4"}));

    fake.Ports = {};
    QVERIFY(changed.wait(WAIT_MS));
    // Going from some ports to none is reported with two empty strings.
    QCOMPARE(changed.at(2), (QVariantList{QString(), QString()}));
}

void TestCommPortList::monitorSilentWithoutPorts()
{
    // A PC without serial ports: nothing to announce, the list stays empty.
    TFakePorts fake;
    TCommPortMonitor monitor(fake.Source(QString(), 20));
    QSignalSpy changed(&monitor, &TCommPortMonitor::Changed);
    monitor.Start();
    // Start announced COM1 in monitorPolls, but a list that is empty from the start is never
    // announced, even after several reads.
    QTRY_VERIFY_WITH_TIMEOUT(fake.Reads >= 3, WAIT_MS);
    QCOMPARE(changed.size(), 0);
}

QTEST_GUILESS_MAIN(TestCommPortList)
#include "tst_commportlist.moc"
