#pragma once

// Follows the PC's serial ports while devices are plugged in and out.
//
// On Linux the device folder (/dev) is watched: a tty node that appears or
// goes away makes the monitor read the port list again, once the folder has
// been quiet for COMM_PORTS_SETTLE_MS and once more COMM_PORTS_LATE_MS later,
// because the system fills in a new device's USB identifiers a little after
// its node appears. Watching costs nothing while no device changes. Where no
// folder can be watched (other systems, or the watch is refused) the list is
// read every COMM_PORTS_POLL_MS instead.
//
// The list is read on the monitor's own thread, never on the UI thread;
// Changed is emitted only when the port names or the preferred port differ
// from the last ones reported.

#include "UCommPortList.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QFileSystemWatcher;
class QTimer;

inline constexpr int COMM_PORTS_SETTLE_MS = 300;
inline constexpr int COMM_PORTS_LATE_MS = 2000;
inline constexpr int COMM_PORTS_POLL_MS = 2000;

// Where the port list comes from and how its changes are noticed.
struct TCommPortSource
{
    // Reads the list; called on the monitor's thread only.
    std::function<QList<TCommPortRecord>()> List = SystemCommPorts;
    // The device folder to watch for tty nodes; empty: read the list every
    // PollIntervalMs.
    QString WatchFolder;
    int PollIntervalMs = COMM_PORTS_POLL_MS;

    // The system's ports, watched through /dev on Linux, polled elsewhere.
    static TCommPortSource System();
};

class TCommPortMonitor : public QObject
{
    Q_OBJECT

public:
    explicit TCommPortMonitor(TCommPortSource source, QObject *parent = nullptr);

    // Reads the list for the first time and starts following it. Call on
    // the thread the monitor lives in.
    void Start();

signals:
    // The ports as comma text and the preferred kit port (may be empty).
    void Changed(const QString &ports, const QString &preferred);

private:
    void Refresh();
    void FolderSettled();
    QStringList TtyNodes() const;
    void StartPolling();

    TCommPortSource FSource;
    QFileSystemWatcher *FWatcher = nullptr;
    QTimer *FSettle = nullptr;
    QTimer *FLate = nullptr;
    QTimer *FPoll = nullptr;
    QStringList FTtyNodes;
    QString FPorts;
    QString FPreferred;
};
