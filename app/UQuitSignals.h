#pragma once

// TQuitOnSignals: SIGINT and SIGTERM (Ctrl+C in a terminal, a service
// manager's stop; the console's close and Ctrl+C on Windows) quit the event
// loop the Qt way, so the application leaves its activity and closes cleanly
// instead of dying with the kit still driving. The signal handler only
// writes a byte to a socket pair; the event loop reads it and quits.

#include <QObject>

class QSocketNotifier;

class TQuitOnSignals : public QObject
{
    Q_OBJECT

public:
    explicit TQuitOnSignals(QObject *parent = nullptr);
    ~TQuitOnSignals() override;

    bool Installed() const { return FInstalled; }

signals:
    // A quit signal arrived (before QCoreApplication::quit is called).
    void QuitRequested(int signalNumber);

private:
    void ReadSignal();

    QSocketNotifier *FNotifier = nullptr;
    bool FInstalled = false;
};
