#pragma once

// Whether the PC is on a kit's network, asked off the UI thread. Reading the
// network name can take seconds when the system's network service is slow or
// hangs; the window must stay responsive meanwhile. The watcher runs the
// connectivity service on a thread of its own: the service's change
// notifications and every kit-network query happen there, and the answers
// come back to the owner's thread as signals.

#include <QObject>

#include <atomic>

class QThread;
class TZenConnectivity;

class TLinkWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TLinkWatcher(QObject *parent = nullptr);
    ~TLinkWatcher() override;

    // Moves the connectivity service onto the watcher's thread.
    void Start(TZenConnectivity *connectivity);
    // Asks whether the PC is on a kit's network; the answer arrives as
    // linkChecked. Asks made while one is still waiting to run are merged.
    void Check();
    // Runs the check on the calling thread (the watcher's, from a change
    // notification) and reports it.
    void CheckHere();
    // Answers to asks made before now are dropped (the link was switched
    // off in between, for instance when the window lost the focus).
    void Forget() { ++FGeneration; }
    // Brings the service back to the owner's thread and ends the watcher's
    // thread; call before the service is destroyed.
    void Stop();

    bool Running() const;

signals:
    void linkChecked(bool kitNetwork);

private:
    void Report(bool kitNetwork, int generation);

    QThread *FThread = nullptr;
    TZenConnectivity *FConnectivity = nullptr;
    std::atomic<bool> FCheckQueued{false};
    std::atomic<int> FGeneration{0};
    std::atomic<int> FAskGeneration{0}; // the generation of the newest ask
};
