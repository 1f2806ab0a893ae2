#pragma once

// TQuitOnSignals: the signals that ask a program to end quit its event loop
// the Qt way, so the application leaves its activity and closes cleanly
// instead of dying with the kit still driving. On Unix: SIGINT (Ctrl+C),
// SIGTERM (a service manager's stop, kill) and SIGHUP (the terminal closed,
// an SSH session dropped). On Windows: the console's Ctrl+C and Ctrl+Break,
// its close, and the user's logoff or the system's shutdown.
//
// The Unix handler only writes a byte to a socket pair; the event loop reads
// it and quits. Windows runs its handler on a thread of the console's and
// ends the process when a close, logoff or shutdown handler returns, so that
// handler waits (within the system's grace period) until the event loop has
// gone through aboutToQuit, where the activity is left.
//
// The application and the kit tools (zentrik-kitmon, zentrik-kitsim) share
// it. One object at a time, made on the thread that runs the event loop.

#include <QObject>

class QSocketNotifier;

class TQuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit TQuitOnSignals(QObject *parent = nullptr);
    ~TQuitOnSignals() override;

    bool Installed() const { return FInstalled; }

    // For the application: a write to a pipe whose reader is gone fails
    // instead of ending the program (SIGPIPE ignored). Its log may go to a
    // pipe (zentrik 2>&1 | tee log) whose reader ends with the terminal's
    // SIGHUP; the quit's own log line would then kill the program before it
    // left its activity. The kit tools keep the default, so that
    // zentrik-kitmon | head ends with head.
    static void KeepRunningOnBrokenPipe();

signals:
    // A quit signal arrived (before QCoreApplication::quit is called).
    void QuitRequested(int signalNumber);

private:
    void ReadSignal();

    QSocketNotifier *FNotifier = nullptr;
    bool FInstalled = false;
};
