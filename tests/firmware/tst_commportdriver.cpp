// TCommPortDriver against a real pseudo-terminal: the driver opens the
// slave side as the kit's serial port, the test plays the kit on the master
// side.

#include "UCommPortDriver.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSerialPort>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Each wait gives up after this many milliseconds. A passing test returns as soon as the awaited
// event comes.
constexpr int WAIT_MS = 10000;

// A pseudo-terminal pair. The test keeps the slave side open until it calls
// ReleaseSlave, so that the line stays configured while the driver opens it.
class TPty
{
public:
    // If openpty fails, both descriptors stay -1 and the path stays empty, so IsOpen is false.
    // Every test checks IsOpen first.
    TPty()
    {
        char name[128] = {};
        if (::openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0)
            return;
        // Raw mode is set on the slave side: no echo, no line buffering and no newline
        // translation, so bytes pass through unchanged in both directions.
        termios raw{};
        ::tcgetattr(FSlave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(FSlave, TCSANOW, &raw);
        FPath = QString::fromLocal8Bit(name);
    }
    ~TPty()
    {
        CloseMaster();
        ReleaseSlave();
    }
    TPty(const TPty &) = delete;
    TPty &operator=(const TPty &) = delete;

    // All three are needed because the driver opens the pty by its path while the test uses the
    // master descriptor.
    bool IsOpen() const { return FMaster >= 0 && FSlave >= 0 && !FPath.isEmpty(); }
    QString Path() const { return FPath; }
    int SlaveFd() const { return FSlave; }

    // From here on only the driver holds the slave side, so WaitHangUp tells
    // when it has closed the port.
    void ReleaseSlave()
    {
        if (FSlave >= 0)
            ::close(FSlave);
        // The descriptor is reset to -1 so that the destructor does not close it a second time.
        FSlave = -1;
    }
    // The device goes away under the driver.
    void CloseMaster()
    {
        if (FMaster >= 0)
            ::close(FMaster);
        FMaster = -1;
    }

    bool Write(const QByteArray &bytes) const
    {
        // A short write counts as failure, so the whole buffer must go in with one write call.
        return ::write(FMaster, bytes.constData(), size_t(bytes.size())) == bytes.size();
    }

    // Reads until `count` bytes have arrived from the driver or the time is up.
    QByteArray Read(qsizetype count, int timeoutMs = WAIT_MS) const
    {
        QByteArray bytes;
        QDeadlineTimer deadline(timeoutMs);
        // The loop ends when count bytes have arrived or the time is up. It can return fewer
        // bytes, which callers catch by comparing with what they expect.
        while (bytes.size() < count && !deadline.hasExpired()) {
            pollfd p{FMaster, POLLIN, 0};
            // The poll timeout is the time left on the deadline. When nothing is readable, the
            // loop goes back to the deadline check.
            if (::poll(&p, 1, int(deadline.remainingTime())) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[256];
            // A single read takes up to 256 bytes, so the result can hold more than count when
            // more was waiting.
            const ssize_t n = ::read(FMaster, buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, n);
        }
        return bytes;
    }

    // Whether nobody holds the slave side open any more.
    bool HungUp() const
    {
        // The zero timeout only checks the present state. It is used right after the driver is
        // deleted, when the port must already be closed.
        pollfd p{FMaster, POLLIN, 0};
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
    }

    // Waits until nobody holds the slave side open any more.
    bool WaitHangUp(int timeoutMs = WAIT_MS) const
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            pollfd p{FMaster, POLLIN, 0};
            // POLLHUP on the master means that no descriptor holds the slave side. Data that was
            // merely readable is drained so that poll does not keep waking on the same bytes.
            if (::poll(&p, 1, int(deadline.remainingTime())) > 0) {
                if (p.revents & POLLHUP)
                    return true;
                char buffer[256];
                (void)::read(FMaster, buffer, sizeof buffer);  // drain, look again
            }
        }
        return false;
    }

private:
    // -1 means closed, the same convention as the failed-open case in the constructor.
    int FMaster = -1;
    int FSlave = -1;
    QString FPath;
};

// Records what the receive event delivers, and on which thread.
struct TReceiveLog
{
    // The handler runs on the port thread, so this lock guards both lists. Tests that read the
    // lists directly take the lock themselves.
    mutable QMutex Lock;
    QList<QByteArray> Bursts;
    QList<QThread *> Threads;

    TReceiveDataEvent Handler()
    {
        // size bytes are copied from data into a new QByteArray, and the calling thread is stored
        // beside them.
        return [this](TCommPortDriver *, const void *data, quint32 size) {
            QMutexLocker lock(&Lock);
            Bursts << QByteArray(static_cast<const char *>(data), qsizetype(size));
            Threads << QThread::currentThread();
        };
    }
    qsizetype Count() const
    {
        QMutexLocker lock(&Lock);
        return Bursts.size();
    }
};

// A port source with no ports, so that the tests never read the system's.
TCommPortSource NoPorts()
{
    // With an empty list, the driver sees no real ports. The 60 s interval keeps re-listing out of
    // a test's run.
    TCommPortSource source;
    source.List = [] { return QList<TCommPortRecord>{}; };
    source.PollIntervalMs = 60000;
    return source;
}

}  // namespace

class TestCommPortDriver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void openReceivesBurstByBurst();
    void sendsReachTheDevice();
    void disconnectStopsReceiving();
    void disconnectFromReceiveEvent();
    void disconnectWhileOpening();
    void portNameFixedWhileOpen();
    void openFailure_data();
    void openFailure();
    void openFailureSaidInPortuguese_data();
    void openFailureSaidInPortuguese();
    void deviceVanishing();
    void destructionWhileOpen_data();
    void destructionWhileOpen();
    void portListFromSource();

private:
    // Opens the pty on the driver and waits until it is connected.
    bool Open(TCommPortDriver &driver, const TPty &pty);

    // Each test function gets a fresh folder, made in init and removed in cleanup. openFailure
    // uses it for a path that does not exist.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestCommPortDriver::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

void TestCommPortDriver::cleanup()
{
    FDir.reset();
}

// The spies are attached before Connect so that a signal sent during Connect is not missed. Open
// fails if Connect refuses, if no ConnectedChanged comes in time (any ConnectFailed arguments are
// logged), or if the first report is not a single true.
bool TestCommPortDriver::Open(TCommPortDriver &driver, const TPty &pty)
{
    QSignalSpy connected(&driver, &TCommPortDriver::ConnectedChanged);
    QSignalSpy failed(&driver, &TCommPortDriver::ConnectFailed);
    driver.SetPortName(pty.Path());
    if (!driver.Connect())
        return false;
    if (!connected.wait(WAIT_MS)) {
        qWarning() << "open failed:" << failed;
        return false;
    }
    return connected.size() == 1 && connected.at(0).at(0).toBool() && driver.Connected();
}

void TestCommPortDriver::openReceivesBurstByBurst()
{
    TPty pty;
    QVERIFY(pty.IsOpen());
    TCommPortDriver driver(NoPorts(), nullptr);
    TReceiveLog log;
    driver.SetOnReceiveData(log.Handler());
    QSignalSpy received(&driver, &TCommPortDriver::DataReceived);

    QVERIFY(!driver.Connected());
    QVERIFY(Open(driver, pty));
    QVERIFY(!driver.Connecting());

    const QByteArray first("hello kit");
    // The length 11 is given explicitly because the bytes start with a NUL, which would end a
    // plain C-string literal: 4 raw bytes plus " second" makes 11.
    const QByteArray second("\x00\x01\xfe\xff second", 11);
    QVERIFY(pty.Write(first));
    // The test waits for the first delivery before writing the second, so the two arrive as
    // separate bursts instead of one merged read.
    QVERIFY(received.wait(WAIT_MS));
    QVERIFY(pty.Write(second));
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, WAIT_MS);

    QCOMPARE(received.at(0).at(0).toByteArray(), first);
    QCOMPARE(received.at(1).at(0).toByteArray(), second);
    // The lock is held during the comparison because the port thread could still append.
    QMutexLocker lock(&log.Lock);
    QCOMPARE(log.Bursts, (QList<QByteArray>{first, second}));
    // The event runs on the port thread, never on the caller's.
    for (QThread *thread : std::as_const(log.Threads))
        QVERIFY(thread != QThread::currentThread());
}

void TestCommPortDriver::sendsReachTheDevice()
{
    TPty pty;
    QVERIFY(pty.IsOpen());
    TCommPortDriver driver(NoPorts(), nullptr);

    const QByteArray bytes("\x00\x10\x7f\x80\xff", 5);
    // Before the port is open, no byte is taken, and the result is 0.
    QCOMPARE(driver.SendData(bytes.constData(), quint32(bytes.size())), 0u);  // not open

    QVERIFY(Open(driver, pty));
    QCOMPARE(driver.SendData(bytes.constData(), quint32(bytes.size())), quint32(bytes.size()));
    const QString text = QStringLiteral("AT+GMR\r\n");
    // The count is in local 8-bit bytes: "AT+GMR\r\n" is 8.
    QCOMPARE(driver.SendString(text), quint32(text.toLocal8Bit().size()));

    const QByteArray expected = bytes + text.toLocal8Bit();
    // Both sends arrive in order as one stream, 5 + 8 = 13 bytes.
    QCOMPARE(pty.Read(expected.size()), expected);

    // What was sent before Disconnect still goes out.
    QCOMPARE(driver.SendString(QStringLiteral("bye")), 3u);
    driver.Disconnect();
    QCOMPARE(pty.Read(3), QByteArray("bye"));
}

void TestCommPortDriver::disconnectStopsReceiving()
{
    TPty pty;
    QVERIFY(pty.IsOpen());
    TCommPortDriver driver(NoPorts(), nullptr);
    TReceiveLog log;
    driver.SetOnReceiveData(log.Handler());
    QSignalSpy received(&driver, &TCommPortDriver::DataReceived);
    QVERIFY(Open(driver, pty));
    // From here on only the driver holds the slave, so WaitHangUp below tells when the driver's
    // port has really closed.
    pty.ReleaseSlave();

    QVERIFY(pty.Write("before"));
    QVERIFY(received.wait(WAIT_MS));
    QCOMPARE(log.Count(), 1);

    // Bytes on their way while Disconnect runs may still reach the receive
    // event before it returns, but nothing reaches either afterwards, not
    // even what the port thread had read already.
    QSignalSpy connected(&driver, &TCommPortDriver::ConnectedChanged);
    QVERIFY(pty.Write("racing"));
    driver.Disconnect();
    // The count is taken right after Disconnect returns. Any delivery after this point would break
    // the comparison further down.
    const qsizetype delivered = log.Count();
    QVERIFY(!driver.Connected());
    QCOMPARE(connected.size(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), false);

    // The port may still be open on its thread for a moment.
    QVERIFY(pty.Write("after"));
    QVERIFY(pty.WaitHangUp());
    // Flushing posted events means that a DataReceived queued before the close would be delivered
    // now, and caught by the checks below.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(log.Count(), delivered);
    QCOMPARE(received.size(), 1);
    QCOMPARE(driver.SendString(QStringLiteral("x")), 0u);

    driver.Disconnect();  // again: nothing happens
    // A second Disconnect sends no further ConnectedChanged.
    QCOMPARE(connected.size(), 1);
}

void TestCommPortDriver::disconnectFromReceiveEvent()
{
    TPty pty;
    QVERIFY(pty.IsOpen());
    TCommPortDriver driver(NoPorts(), nullptr);
    // The counter is atomic because the handler runs on the port thread, not the test's.
    std::atomic<int> calls{0};
    driver.SetOnReceiveData([&calls](TCommPortDriver *sender, const void *, quint32) {
        ++calls;
        // Disconnect is called from inside the receive event itself, on the port thread. The test
        // checks that the port still closes and that the event ran only once.
        sender->Disconnect();
    });
    QVERIFY(Open(driver, pty));
    pty.ReleaseSlave();

    QVERIFY(pty.Write("bye"));
    QTRY_VERIFY_WITH_TIMEOUT(!driver.Connected(), WAIT_MS);
    QVERIFY(pty.WaitHangUp());
    QCOMPARE(calls.load(), 1);

    // The driver opens again afterwards.
    TPty other;
    QVERIFY(other.IsOpen());
    // A fresh pty opens on the same driver, which shows that a disconnect from inside the event
    // leaves the driver usable.
    QVERIFY(Open(driver, other));
}

void TestCommPortDriver::disconnectWhileOpening()
{
    TPty pty;
    QVERIFY(pty.IsOpen());
    TCommPortDriver driver(NoPorts(), nullptr);
    QSignalSpy connected(&driver, &TCommPortDriver::ConnectedChanged);
    QSignalSpy failed(&driver, &TCommPortDriver::ConnectFailed);

    driver.SetPortName(pty.Path());
    QVERIFY(driver.Connect());
    // Connect may already have finished or may still be opening at this point, so either state
    // passes.
    QVERIFY(driver.Connecting() || driver.Connected());
    driver.Disconnect();
    QVERIFY(!driver.Connecting());
    QVERIFY(!driver.Connected());

    // The open that was under way ends with the port closed again and
    // without announcing anything.
    pty.ReleaseSlave();
    // The hang-up shows that the open that was under way closed the port again.
    QVERIFY(pty.WaitHangUp());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QVERIFY(!driver.Connected());
    QCOMPARE(connected.size(), 0);
    QCOMPARE(failed.size(), 0);
}

void TestCommPortDriver::portNameFixedWhileOpen()
{
    TPty first;
    TPty second;
    QVERIFY(first.IsOpen());
    QVERIFY(second.IsOpen());
    TCommPortDriver driver(NoPorts(), nullptr);
    QSignalSpy received(&driver, &TCommPortDriver::DataReceived);
    QVERIFY(Open(driver, first));

    QSignalSpy nameChanged(&driver, &TCommPortDriver::PortNameChanged);
    driver.SetPortName(second.Path());
    // While the port is open, SetPortName is ignored: the name stays and PortNameChanged is not
    // sent.
    QCOMPARE(driver.PortName(), first.Path());
    QCOMPARE(nameChanged.size(), 0);
    QVERIFY(driver.Connect());  // already open: stays on the first port
    QVERIFY(first.Write("one"));
    QVERIFY(received.wait(WAIT_MS));
    QCOMPARE(received.at(0).at(0).toByteArray(), QByteArray("one"));

    driver.Disconnect();
    driver.SetPortName(second.Path());
    QCOMPARE(driver.PortName(), second.Path());
    // After Disconnect the same call takes effect and announces it once.
    QCOMPARE(nameChanged.size(), 1);

    QVERIFY(Open(driver, second));
    QVERIFY(second.Write("two"));
    // The count of 2 includes "one", received on the first port.
    QTRY_COMPARE_WITH_TIMEOUT(received.size(), 2, WAIT_MS);
    QCOMPARE(received.at(1).at(0).toByteArray(), QByteArray("two"));
}

// These are the ways the port is made unavailable: a path that does not exist, another QSerialPort
// holding it, TIOCEXCL on the slave, or a device node with mode 0.
enum class THolder { Missing, OtherPortObject, ExclusiveOpen, NoAccess };
Q_DECLARE_METATYPE(THolder)

void TestCommPortDriver::openFailure_data()
{
    QTest::addColumn<THolder>("holder");
    QTest::addColumn<QString>("expected");  // part of the user's message

    QTest::newRow("missing port") << THolder::Missing << QStringLiteral("não foi encontrada");
    QTest::newRow("held by another serial port object")
        << THolder::OtherPortObject << QStringLiteral("em uso por outro programa");
    QTest::newRow("held exclusively") << THolder::ExclusiveOpen
                                      << QStringLiteral("em uso por outro programa");
    QTest::newRow("no access to the device node") << THolder::NoAccess
                                                  << QStringLiteral("grupo dialout");
}

void TestCommPortDriver::openFailureSaidInPortuguese_data()
{
    QTest::addColumn<QSerialPort::SerialPortError>("error");
    QTest::addColumn<QString>("systemText");
    QTest::addColumn<QString>("expected");
    const QString silent = QStringLiteral("não respondeu (erro de entrada e saída)");
    // Both the UnknownError row with I/O text and the ResourceError row must give the same
    // message.
    QTest::newRow("input/output error") << QSerialPort::UnknownError << QStringLiteral("Input/output error") << silent;
    QTest::newRow("resource error") << QSerialPort::ResourceError << QStringLiteral("Input/output error") << silent;
    QTest::newRow("not a serial port") << QSerialPort::UnsupportedOperationError
                                       << QStringLiteral("Inappropriate ioctl for device")
                                       << QStringLiteral("não aceita as configurações de uma porta serial");
    // Text that is not recognised is kept, quoted after "o sistema informou".
    QTest::newRow("anything else") << QSerialPort::UnknownError << QStringLiteral("Unknown error 4242")
                                   << QStringLiteral("(o sistema informou: Unknown error 4242)");
}

// The system's English is not what the user reads: the known causes are
// said in Portuguese, with what to do.
void TestCommPortDriver::openFailureSaidInPortuguese()
{
    QFETCH(QSerialPort::SerialPortError, error);
    QFETCH(QString, systemText);
    QFETCH(QString, expected);
    const QString message = OpenFailureMessage(QStringLiteral("/dev/ttyUSB7"), error, systemText, false);
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("/dev/ttyUSB7")), qPrintable(message));
    // The English system text must be absent in every row except "anything else" (UnknownError
    // with other text). That row does not reach the check: UnknownError with "Unknown error 4242"
    // makes both parts false.
    if (error != QSerialPort::UnknownError || systemText.contains(QStringLiteral("Input/output")))
        QVERIFY2(!message.contains(systemText), qPrintable(message));
}

void TestCommPortDriver::openFailure()
{
    QFETCH(THolder, holder);
    QFETCH(QString, expected);

    TPty pty;
    QVERIFY(pty.IsOpen());
    QString port = pty.Path();
    QSerialPort other;
    switch (holder) {
    case THolder::Missing:
        // This file is never created in the fresh folder, so the path does not exist.
        port = FDir->filePath(QStringLiteral("ttyUSB7"));
        break;
    case THolder::OtherPortObject:
        other.setPortName(port);
        QVERIFY2(other.open(QIODevice::ReadWrite), qPrintable(other.errorString()));
        break;
    case THolder::ExclusiveOpen:
        // Root can open a tty despite TIOCEXCL, so the case cannot fail for root and is skipped.
        if (::geteuid() == 0)
            QSKIP("the superuser opens a port held exclusively");
        // TIOCEXCL on the slave makes further opens of the tty fail for other users.
        QCOMPARE(::ioctl(pty.SlaveFd(), TIOCEXCL), 0);
        break;
    case THolder::NoAccess:
        if (::geteuid() == 0)
            QSKIP("the superuser opens any device node");
        // Mode 0 takes every permission off the pty's device node.
        QCOMPARE(::chmod(QFile::encodeName(port).constData(), 0), 0);
        break;
    }

    TCommPortDriver driver(NoPorts(), nullptr);
    QSignalSpy connected(&driver, &TCommPortDriver::ConnectedChanged);
    QSignalSpy failed(&driver, &TCommPortDriver::ConnectFailed);
    driver.SetPortName(port);
    QVERIFY(driver.Connect());
    // Connect itself returns true. The failure is reported afterwards through ConnectFailed.
    QVERIFY(failed.wait(WAIT_MS));

    QCOMPARE(failed.size(), 1);
    // The arguments are the port name and then the user's message.
    QCOMPARE(failed.at(0).at(0).toString(), port);
    const QString message = failed.at(0).at(1).toString();
    QVERIFY2(message.contains(expected), qPrintable(message));
    QVERIFY2(message.contains(port), qPrintable(message));
    QVERIFY(!driver.Connected());
    QVERIFY(!driver.Connecting());
    QCOMPARE(connected.size(), 0);
    QCOMPARE(driver.SendString(QStringLiteral("x")), 0u);

    // Once the port is free the same driver opens it.
    if (holder == THolder::OtherPortObject) {
        other.close();
        QVERIFY(Open(driver, pty));
    }
}

void TestCommPortDriver::deviceVanishing()
{
    TPty pty;
    QVERIFY(pty.IsOpen());
    TCommPortDriver driver(NoPorts(), nullptr);
    QVERIFY(Open(driver, pty));
    pty.ReleaseSlave();

    QSignalSpy connected(&driver, &TCommPortDriver::ConnectedChanged);
    QSignalSpy lost(&driver, &TCommPortDriver::ConnectionLost);
    pty.CloseMaster();
    // With the master closed, the driver must find out on its own and report ConnectionLost,
    // without any call from the test.
    QVERIFY(lost.wait(WAIT_MS));

    QCOMPARE(lost.size(), 1);
    QCOMPARE(lost.at(0).at(0).toString(), driver.PortName());
    QVERIFY(lost.at(0).at(1).toString().contains(driver.PortName()));
    QVERIFY(!driver.Connected());
    QCOMPARE(connected.size(), 1);
    QCOMPARE(connected.at(0).at(0).toBool(), false);

    // Closed now: the name may change and another port opens.
    TPty next;
    QVERIFY(next.IsOpen());
    QVERIFY(Open(driver, next));
}

void TestCommPortDriver::destructionWhileOpen_data()
{
    QTest::addColumn<bool>("waitForOpen");
    QTest::newRow("open") << true;
    QTest::newRow("still opening") << false;
}

void TestCommPortDriver::destructionWhileOpen()
{
    QFETCH(bool, waitForOpen);

    TPty pty;
    QVERIFY(pty.IsOpen());
    QObject owner;
    // QPointer goes null when the driver is deleted, which confirms below that the delete ran.
    // owner is only its parent.
    QPointer<TCommPortDriver> driver = new TCommPortDriver(NoPorts(), &owner);
    TReceiveLog log;
    driver->SetOnReceiveData(log.Handler());
    if (waitForOpen) {
        QVERIFY(Open(*driver, pty));
        // The send comes right before the delete, so the check further down shows that destruction
        // still lets queued output go out.
        QVERIFY(driver->SendString(QStringLiteral("last words")) > 0);
        QVERIFY(pty.Write("in flight"));
    } else {
        driver->SetPortName(pty.Path());
        QVERIFY(driver->Connect());
    }
    pty.ReleaseSlave();

    // In the "still opening" row, the delete follows Connect at once, while the open may still be
    // under way.
    delete driver.data();
    QVERIFY(driver.isNull());
    // The port is closed by the time the driver is gone, and what was sent
    // has gone out.
    QVERIFY(pty.HungUp());
    if (waitForOpen)
        QCOMPARE(pty.Read(10), QByteArray("last words"));
    const qsizetype delivered = log.Count();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCOMPARE(log.Count(), delivered);
}

void TestCommPortDriver::portListFromSource()
{
    // Each record holds the name, vendor id, product id and description.
    const QList<TCommPortRecord> ports{
        {QStringLiteral("/dev/ttyS0"), 0, 0, QStringLiteral("ttyS0")},
        {QStringLiteral("/dev/ttyUSB0"), 0x1a86, 0x7523, QStringLiteral("USB Serial")},
    };
    TCommPortSource source;
    source.List = [ports] { return ports; };
    source.PollIntervalMs = 60000;

    TCommPortDriver driver(source, nullptr);
    QSignalSpy changed(&driver, &TCommPortDriver::CommPortsChanged);
    // A spy made after construction still sees the first list, so the list is announced after the
    // constructor returns.
    QVERIFY(changed.wait(WAIT_MS));
    // The names are joined with commas. The preferred port is the one with the 0x1a86/0x7523 ids.
    QCOMPARE(changed.at(0).at(0).toString(), QStringLiteral("/dev/ttyS0,/dev/ttyUSB0"));
    QCOMPARE(changed.at(0).at(1).toString(), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(driver.GetCommPorts(), QStringLiteral("/dev/ttyS0,/dev/ttyUSB0"));
    QCOMPARE(driver.GetPreferredCommPort(), QStringLiteral("/dev/ttyUSB0"));
}

QTEST_GUILESS_MAIN(TestCommPortDriver)
#include "tst_commportdriver.moc"
