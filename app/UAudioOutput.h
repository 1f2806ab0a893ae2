#pragma once

// The PC's sound output as the virtual kit needs it: whether there is one,
// the sample rate it wants, and playing a pull-mode stream of 16-bit mono
// samples. TAudioOutput is the interface (tests use a double);
// TSystemAudioOutput plays on the default audio output through a
// QAudioSink that lives on its own thread, so opening the device or feeding
// it never holds the window.

#include <QAudioDevice>
#include <QAudioFormat>
#include <QMediaDevices>
#include <QObject>
#include <QThread>

#include <memory>

class QAudioSink;
class QIODevice;

class TAudioOutput : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the PC lists an audio output at all.
    virtual bool IsAvailable() const = 0;
    // The rate the samples handed to Start must have; it never changes.
    virtual int SampleRate() const = 0;
    // Plays source (16-bit mono at SampleRate) until Stop; the output reads
    // it from its own thread. source must outlive the playing. A start
    // while playing is ignored.
    virtual void Start(QIODevice *source) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() const = 0;

signals:
    // The list of outputs changed (one plugged in or taken away).
    void availableChanged();
};

class TSystemAudioOutput : public TAudioOutput
{
    Q_OBJECT

public:
    // Used when the device prefers no rate of its own.
    static constexpr int FALLBACK_SAMPLE_RATE = 48000;

    explicit TSystemAudioOutput(QObject *parent = nullptr);
    // Stops the playing and ends the audio thread (waits for both).
    ~TSystemAudioOutput() override;

    bool IsAvailable() const override;
    int SampleRate() const override { return FSampleRate; }
    void Start(QIODevice *source) override;
    void Stop() override;
    bool IsPlaying() const override { return FPlaying; }

private:
    void OnOutputsChanged();
    QAudioFormat Format() const;

    QMediaDevices FDevices;
    QAudioDevice FDevice; // the default output, null when there is none
    int FSampleRate = FALLBACK_SAMPLE_RATE;
    QThread FThread;
    // Lives on FThread and is the parent of the sink there.
    std::unique_ptr<QObject> FSinkOwner;
    QAudioSink *FSink = nullptr; // touched on FThread only
    bool FPlaying = false;
};
