#include "UAudioOutput.h"

#include <QAudioSink>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcAudio, "zentrik.app.audio")
constexpr int MIN_SAMPLE_RATE = 8000;
constexpr int MAX_SAMPLE_RATE = 192000;
} // namespace

TSystemAudioOutput::TSystemAudioOutput(QObject *parent)
    : TAudioOutput(parent), FDevice(QMediaDevices::defaultAudioOutput()), FSinkOwner(std::make_unique<QObject>())
{
    // The rate is chosen once: the stream's reader is made for it, and a
    // device plugged in later resamples.
    const int preferred = FDevice.preferredFormat().sampleRate();
    FSampleRate = preferred >= MIN_SAMPLE_RATE && preferred <= MAX_SAMPLE_RATE ? preferred : FALLBACK_SAMPLE_RATE;
    FThread.setObjectName(QStringLiteral("audio"));
    FSinkOwner->moveToThread(&FThread);
    FThread.start();
    connect(&FDevices, &QMediaDevices::audioOutputsChanged, this, &TSystemAudioOutput::OnOutputsChanged);
}

TSystemAudioOutput::~TSystemAudioOutput()
{
    // The sink goes on its own thread (its timers live there), as that
    // thread ends (finished is emitted there), so nothing waits on a queued
    // call; a start or stop still queued then is dropped with the owner.
    connect(&FThread, &QThread::finished, FSinkOwner.get(), [this] {
        delete FSink;
        FSink = nullptr;
    }, Qt::DirectConnection);
    FThread.quit();
    FThread.wait();
}

bool TSystemAudioOutput::IsAvailable() const
{
    return !FDevice.isNull();
}

QAudioFormat TSystemAudioOutput::Format() const
{
    QAudioFormat format;
    format.setSampleFormat(QAudioFormat::Int16);
    format.setChannelCount(1);
    format.setSampleRate(FSampleRate);
    return format;
}

void TSystemAudioOutput::Start(QIODevice *source)
{
    if (FPlaying || !IsAvailable())
        return;
    FPlaying = true;
    const QAudioDevice device = FDevice;
    const QAudioFormat format = Format();
    if (!device.isFormatSupported(format))
        qCInfo(lcAudio) << "the output does not list" << format << "; trying it all the same";
    QMetaObject::invokeMethod(FSinkOwner.get(), [this, device, format, source] {
        FSink = new QAudioSink(device, format, FSinkOwner.get());
        FSink->start(source);
        if (FSink->error() != QAudio::NoError)
            qCWarning(lcAudio) << "cannot play on" << device.description() << FSink->error();
    }, Qt::QueuedConnection);
}

void TSystemAudioOutput::Stop()
{
    if (!FPlaying)
        return;
    FPlaying = false;
    QMetaObject::invokeMethod(FSinkOwner.get(), [this] {
        if (!FSink)
            return;
        FSink->stop();
        delete FSink;
        FSink = nullptr;
    }, Qt::QueuedConnection);
}

void TSystemAudioOutput::OnOutputsChanged()
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device == FDevice)
        return;
    // Whatever played went to the old device: it starts again on the new
    // one when asked.
    Stop();
    FDevice = device;
    emit availableChanged();
}
