#pragma once

// One run of the firmware window's work on a worker thread (a catalogue
// check, an erase, a write), as the window sees it: what the worker says
// comes out as signals, which reach the window by queued connections, so
// the worker never waits for the window and the window never waits for the
// worker. The window connects them for this run only; when it no longer
// listens (closed, or gone at exit) the worker's words go nowhere.
//
// Cancel() may be called from any thread; the worker's network requests and
// the flashing tool look at CancelFlag() and end at once.

#include "UFirmwareView.h"

#include <QObject>
#include <QString>

#include <atomic>

class TFirmwareJob : public QObject, public IFirmwareView
{
    Q_OBJECT

public:
    explicit TFirmwareJob(QObject *parent = nullptr) : QObject(parent) {}

    void Cancel() { FCancelled = true; }
    bool IsCancelled() const { return FCancelled.load(); }
    const std::atomic<bool> *CancelFlag() const { return &FCancelled; }

    // IFirmwareView, from the worker: each call is a signal.
    void UpdateMemo(const QString &msg) override { emit memoLine(msg); }
    void ClearMemo() override { emit memoCleared(); }
    void ShowMessageFmw(const QString &msg) override { emit message(msg); }
    void SetRecordEnabled(bool enabled) override { emit recordEnabled(enabled); }
    void ShowProgress(int percent, const QString &text) override { emit progress(percent, text); }
    void ClearProgress() override { emit progressCleared(); }
    // The check may run (not on a kit's network, internet reachable).
    void CheckStarted() { emit checkStarted(); }

signals:
    void memoLine(const QString &line);
    void memoCleared();
    void message(const QString &text);
    void recordEnabled(bool enabled);
    void progress(int percent, const QString &text);
    void progressCleared();
    void checkStarted();

private:
    std::atomic<bool> FCancelled{false};
};
