/*
 * Keeps a serial port list and reports its changes. Start reads the list once, then either watches
 * a folder for tty node changes or falls back to a polling timer. Each folder change restarts a
 * single-shot settle timer, so a burst of changes leads to one FolderSettled call. That call
 * compares the name-sorted tty nodes with the last snapshot and, if they differ, refreshes at once
 * and again after the late timer. Refresh emits Changed only when the comma text or the preferred
 * port differs from the last pair reported.
 */
#include "UCommPortMonitor.h"

#include <QDir>
#include <QFileSystemWatcher>
#include <QTimer>

namespace {

// Serial device nodes: ttyUSB*, ttyACM*, ttyS* and the like, and Bluetooth
// serial links.
const QStringList TTY_NODE_PATTERNS = {QStringLiteral("tty*"), QStringLiteral("rfcomm*")};

}  // namespace

TCommPortSource TCommPortSource::System()
{
    TCommPortSource source;
#ifdef Q_OS_LINUX
    source.WatchFolder = QStringLiteral("/dev");
#endif
    return source;
}

TCommPortMonitor::TCommPortMonitor(TCommPortSource source, QObject *parent)
    : QObject(parent), FSource(std::move(source))
{
}

void TCommPortMonitor::Start()
{
    // Since FPorts and FPreferred start empty, a first read with no ports and no preferred port
    // emits nothing.
    Refresh();
    if (FSource.WatchFolder.isEmpty()) {
        StartPolling();
        return;
    }
    FWatcher = new QFileSystemWatcher(this);
    if (!FWatcher->addPath(FSource.WatchFolder)) {
        StartPolling();
        return;
    }
    // This snapshot is the baseline the first settled folder change is compared against.
    FTtyNodes = TtyNodes();
    FSettle = new QTimer(this);
    FSettle->setSingleShot(true);
    FSettle->setInterval(COMM_PORTS_SETTLE_MS);
    FLate = new QTimer(this);
    FLate->setSingleShot(true);
    FLate->setInterval(COMM_PORTS_LATE_MS);
    connect(FWatcher, &QFileSystemWatcher::directoryChanged, FSettle, qOverload<>(&QTimer::start));
    connect(FSettle, &QTimer::timeout, this, &TCommPortMonitor::FolderSettled);
    connect(FLate, &QTimer::timeout, this, &TCommPortMonitor::Refresh);
}

void TCommPortMonitor::StartPolling()
{
    FPoll = new QTimer(this);
    FPoll->setInterval(FSource.PollIntervalMs);
    connect(FPoll, &QTimer::timeout, this, &TCommPortMonitor::Refresh);
    FPoll->start();
}

void TCommPortMonitor::FolderSettled()
{
    const QStringList nodes = TtyNodes();
    if (nodes == FTtyNodes)
        return;  // some other device came or went
    FTtyNodes = nodes;
    Refresh();
    FLate->start();
}

QStringList TCommPortMonitor::TtyNodes() const
{
    return QDir(FSource.WatchFolder)
        .entryList(TTY_NODE_PATTERNS, QDir::System | QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                   QDir::Name);
}

void TCommPortMonitor::Refresh()
{
    // With no List function set, every read yields an empty list.
    const QList<TCommPortRecord> ports = FSource.List ? FSource.List() : QList<TCommPortRecord>{};
    const QString text = CommaText(CommPortNames(ports));
    const QString preferred = PreferredCommPort(ports);
    if (text == FPorts && preferred == FPreferred)
        return;
    FPorts = text;
    FPreferred = preferred;
    emit Changed(FPorts, FPreferred);
}
