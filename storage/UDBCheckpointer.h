#pragma once

#include <QThread>

#include <condition_variable>
#include <memory>
#include <mutex>

class TDBConnections;

// Copies the write-ahead log of the database into the database file, on a
// thread of its own with a connection of that thread.
//
// The module's connection (the UI thread's) commits into the log without
// waiting for the disk and never copies the log itself (its automatic
// checkpoint is off): the disk syncs of a checkpoint (the log, then the
// file) happen here, every INTERVAL_MS. A passive checkpoint waits for no
// reader and no writer, so the UI thread's writes go on meanwhile; one with
// nothing new to copy touches neither file.
//
// Made when the module opens a database in WAL mode; destroying it ends the
// thread after the checkpoint in progress, if any.
class TDBCheckpointer
{
public:
    static constexpr int INTERVAL_MS = 1000;

    explicit TDBCheckpointer(std::shared_ptr<TDBConnections> connections, int intervalMs = INTERVAL_MS);
    ~TDBCheckpointer();
    TDBCheckpointer(const TDBCheckpointer &) = delete;
    TDBCheckpointer &operator=(const TDBCheckpointer &) = delete;

private:
    void Loop();
    void Checkpoint();

    const std::shared_ptr<TDBConnections> FConnections;
    const int FIntervalMs;
    std::mutex FLock;
    std::condition_variable FWake;
    bool FStopping = false; // under FLock
    std::unique_ptr<QThread> FThread;
};
