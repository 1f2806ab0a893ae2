/*
 * Runs a private dbus-daemon with python3-dbusmock's NetworkManager template on it, so tests can
 * drive a fake NetworkManager over D-Bus. StartBus writes a bus config into a temporary folder,
 * starts the daemon, reads the address it prints and opens a Qt connection under a name unique
 * within the process. StartMock uses that folder and that address, so it must come after StartBus.
 * The Add and Set helpers send the template's Mock interface methods through Call, which keeps the
 * failure text in FError for LastError. Teardown runs in reverse order: the mock first, then the
 * connection, then the daemon.
 */
#include "NMMockBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <sys/types.h>

namespace {

const QString NM_SERVICE = QStringLiteral("org.freedesktop.NetworkManager");
const QString MOCK_MAIN = QStringLiteral("/org/freedesktop");
const QString MOCK_IFACE = QStringLiteral("org.freedesktop.DBus.Mock");
const QString NM_PATH = QStringLiteral("/org/freedesktop/NetworkManager");
const QString WIRELESS_IFACE = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString AP_IFACE = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
constexpr int DEVICE_STATE_ACTIVATED = 100;

// A bus of our own: no service activation, anyone may own any name.
const char *BUS_CONFIG = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

// Ends a child process and drops it; an empty pointer is a no-op. The process is first asked to
// terminate and given up to 5 s to exit, then killed and given another 5 s.
void Stop(std::unique_ptr<QProcess> &process)
{
    if (!process)
        return;
    if (process->state() != QProcess::NotRunning) {
        ::kill(pid_t(process->processId()), SIGCONT);  // a paused process cannot end
        process->terminate();
        if (!process->waitForFinished(5000)) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    // After this the caller's pointer is empty, whether or not the process had been running.
    process.reset();
}

}  // namespace

TNMMockBus::~TNMMockBus()
{
    // The mock goes first because StopMock waits, through the connection, for its name to drop.
    // The daemon goes last because the connection lives on it.
    StopMock();
    if (!FConnectionName.isEmpty())
        QDBusConnection::disconnectFromBus(FConnectionName);
    Stop(FDaemon);
}

QString TNMMockBus::MissingTools()
{
    // The checks run in order and only the first reason found is returned, so a missing daemon is
    // reported before a missing Python.
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        return QStringLiteral("dbus-daemon not found (Debian package dbus)");
    if (!QFileInfo::exists(QString::fromLatin1(PYTHON)))
        return QStringLiteral("%1 not found").arg(QString::fromLatin1(PYTHON));
    QProcess probe;
    // The test is importing the module in a child Python: exit code 0 within 30 s means dbusmock
    // is usable.
    probe.start(QString::fromLatin1(PYTHON), {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return QStringLiteral("python3-dbusmock not importable by %1").arg(QString::fromLatin1(PYTHON));
    return {};
}

bool TNMMockBus::StartBus()
{
    FDir = std::make_unique<QTemporaryDir>();
    if (!FDir->isValid()) {
        FError = QStringLiteral("no temporary folder");
        return false;
    }
    const QString config = FDir->filePath(QStringLiteral("bus.conf"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        FError = file.errorString();
        return false;
    }
    // The listen path is a socket inside the temporary folder, so it goes away with the folder.
    file.write(QString::fromLatin1(BUS_CONFIG).arg(FDir->filePath(QStringLiteral("bus"))).toUtf8());
    file.close();

    FDaemon = std::make_unique<QProcess>();
    FDaemon->setProcessChannelMode(QProcess::SeparateChannels);
    // stderr goes to a file so that its text can be shown if the daemon never prints an address.
    FDaemon->setStandardErrorFile(FDir->filePath(QStringLiteral("daemon.err")));
    // --nofork keeps the daemon as this QProcess's own child, so Stop can end it.
    // --print-address=1 writes the address to stdout.
    FDaemon->start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!FDaemon->waitForStarted(START_TIMEOUT_MS)) {
        FError = QStringLiteral("dbus-daemon did not start: ") + FDaemon->errorString();
        return false;
    }
    // The daemon prints its address once it listens.
    if (!QTest::qWaitFor([&] { return FDaemon->canReadLine() || FDaemon->state() != QProcess::Running; },
                         START_TIMEOUT_MS)
        || !FDaemon->canReadLine()) {
        QFile err(FDir->filePath(QStringLiteral("daemon.err")));
        FError = QStringLiteral("dbus-daemon gave no address: ")
                 + (err.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(err.readAll()) : QString());
        return false;
    }
    FAddress = QString::fromLatin1(FDaemon->readLine()).trimmed();
    // Qt keys connections by name across the whole process. The counter gives each instance its
    // own name, so connectToBus does not hand back an older connection.
    static int counter = 0;
    FConnectionName = QStringLiteral("nm-mock-bus-%1").arg(++counter);
    const QDBusConnection bus = QDBusConnection::connectToBus(FAddress, FConnectionName);
    if (!bus.isConnected()) {
        FError = QStringLiteral("cannot connect to the private bus: ") + bus.lastError().message();
        return false;
    }
    return true;
}

QDBusConnection TNMMockBus::Bus() const
{
    // A lookup by name; before StartBus has connected, this yields a connection that is not
    // connected.
    return QDBusConnection(FConnectionName);
}

bool TNMMockBus::NameOwned() const
{
    const QDBusMessage reply = Bus().call(
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
            << NM_SERVICE,
        QDBus::Block, CALL_TIMEOUT_MS);
    // Any error reply counts as not owned, so a call to a dead bus reads as false.
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool TNMMockBus::StartMock()
{
    // Only one mock runs at a time: any earlier one is stopped and its name released first.
    StopMock();
    FMock = std::make_unique<QProcess>();
    // The mock logs every call. Into a pipe that only an event loop drains,
    // a run of blocking calls would fill it and freeze the mock: use files.
    const QString log = FDir->filePath(QStringLiteral("mock.log"));
    const QString output = FDir->filePath(QStringLiteral("mock.out"));
    FMock->setStandardOutputFile(output);
    FMock->setStandardErrorFile(output);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The template lives on the "system" bus: make that ours.
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), FAddress);
    // The session address is set as well, so neither bus address the child looks up points at a
    // real bus.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), FAddress);
    FMock->setProcessEnvironment(env);
    FMock->start(QString::fromLatin1(PYTHON),
                 {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--logfile"), log,
                  QStringLiteral("--template"), QStringLiteral("networkmanager")});
    if (!FMock->waitForStarted(START_TIMEOUT_MS)) {
        FError = QStringLiteral("dbusmock did not start: ") + FMock->errorString();
        return false;
    }
    // A started process is not enough. The mock is ready only once it owns the NetworkManager
    // name, or it has died; the final NameOwned check tells which.
    if (!QTest::qWaitFor([&] { return NameOwned() || FMock->state() != QProcess::Running; },
                         START_TIMEOUT_MS)
        || !NameOwned()) {
        // The mock's stdout and stderr share this file, and its text becomes the reported reason.
        QFile out(output);
        FError = QStringLiteral("dbusmock did not take the NetworkManager name: ")
                 + (out.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(out.readAll()) : QString());
        return false;
    }
    return true;
}

void TNMMockBus::StopMock()
{
    Stop(FMock);
    // Wait until the bus has dropped the name, so the next test starts clean.
    if (FDaemon && !FConnectionName.isEmpty())
        (void)QTest::qWaitFor([&] { return !NameOwned(); }, START_TIMEOUT_MS);
}

bool TNMMockBus::PauseMock(bool paused)
{
    if (!FMock || FMock->state() != QProcess::Running)
        return false;
    // SIGSTOP freezes the process, so calls to it get no reply and run into CALL_TIMEOUT_MS.
    // Returns false if no mock is running or the signal cannot be sent.
    return ::kill(pid_t(FMock->processId()), paused ? SIGSTOP : SIGCONT) == 0;
}

bool TNMMockBus::Call(const QString &path, const QString &method, const QVariantList &args,
                      QVariant *result)
{
    // Every helper calls the template's Mock interface on the NetworkManager name, either at the
    // main mock object or at a device path.
    QDBusMessage call = QDBusMessage::createMethodCall(NM_SERVICE, path, MOCK_IFACE, method);
    call.setArguments(args);
    const QDBusMessage reply = Bus().call(call, QDBus::Block, CALL_TIMEOUT_MS);
    // Anything other than a method reply fails, whether an error or a timeout, and leaves "method:
    // error name message" in FError.
    if (reply.type() != QDBusMessage::ReplyMessage) {
        FError = method + QStringLiteral(": ") + reply.errorName() + QStringLiteral(" ")
                 + reply.errorMessage();
        return false;
    }
    if (result)
        *result = reply.arguments().value(0);
    return true;
}

QString TNMMockBus::AddWiFiDevice(const QString &name, const QString &iface)
{
    QVariant path;
    // DEVICE_STATE_ACTIVATED (100) is passed as the new device's state. The reply's first argument
    // is the device's object path; the result is empty on failure.
    return Call(MOCK_MAIN, QStringLiteral("AddWiFiDevice"), {name, iface, DEVICE_STATE_ACTIVATED}, &path)
               ? path.toString()
               : QString();
}

QString TNMMockBus::AddEthernetDevice(const QString &name, const QString &iface)
{
    QVariant path;
    return Call(MOCK_MAIN, QStringLiteral("AddEthernetDevice"), {name, iface, DEVICE_STATE_ACTIVATED}, &path)
               ? path.toString()
               : QString();
}

QString TNMMockBus::AddAccessPoint(const QString &device, const QString &apName, const QString &ssid)
{
    QVariant path;
    // Every value after ssid is the same for every access point. The casts and fromValue keep
    // their D-Bus types, since QVariant has no uchar constructor and a plain uchar would go in as
    // an int.
    const QVariantList args = {device, apName, ssid, QStringLiteral("00:23:F8:7E:12:BB"),
                               uint(2), uint(2412), uint(54000), QVariant::fromValue(uchar(80)), uint(0)};
    return Call(MOCK_MAIN, QStringLiteral("AddAccessPoint"), args, &path) ? path.toString() : QString();
}

bool TNMMockBus::AddActiveAccessPoint(const QString &device, const QString &apPath)
{
    // The property is added on the device object itself. The path is wrapped as an object path
    // inside a D-Bus variant so that it keeps that type.
    return Call(device, QStringLiteral("AddProperty"),
                {WIRELESS_IFACE, QStringLiteral("ActiveAccessPoint"),
                 QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(apPath))))});
}

bool TNMMockBus::SetActiveAccessPoint(const QString &device, const QString &apPath)
{
    // Changing the property goes through the main mock object, with the device path as the first
    // argument.
    return Call(MOCK_MAIN, QStringLiteral("SetProperty"),
                {device, WIRELESS_IFACE, QStringLiteral("ActiveAccessPoint"),
                 QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusObjectPath(apPath))))});
}

bool TNMMockBus::SetConnectivity(uint connectivity)
{
    return Call(MOCK_MAIN, QStringLiteral("SetConnectivity"), {connectivity});
}

bool TNMMockBus::SetGlobalState(uint state)
{
    return Call(MOCK_MAIN, QStringLiteral("SetGlobalConnectionState"), {state});
}

bool TNMMockBus::SetAccessPointStrength(const QString &apPath, uchar strength)
{
    return Call(MOCK_MAIN, QStringLiteral("SetProperty"),
                {apPath, AP_IFACE, QStringLiteral("Strength"),
                 QVariant::fromValue(QDBusVariant(QVariant::fromValue(strength)))});
}

bool TNMMockBus::SetAccessPointSsid(const QString &apPath, const QByteArray &ssid)
{
    return Call(MOCK_MAIN, QStringLiteral("SetProperty"),
                {apPath, AP_IFACE, QStringLiteral("Ssid"), QVariant::fromValue(QDBusVariant(ssid))});
}

QString TNMMockBus::JoinWifi(const QString &device, const QString &ssid)
{
    // The same text names both the device and its interface, and the access point is named from it
    // with "_ap" appended.
    const QString dev = AddWiFiDevice(device, device);
    if (dev.isEmpty())
        return {};
    const QString ap = AddAccessPoint(dev, device + QStringLiteral("_ap"), ssid);
    // A failed step returns empty and leaves on the mock whatever earlier steps had added.
    if (ap.isEmpty() || !AddActiveAccessPoint(dev, ap))
        return {};
    return dev;
}
