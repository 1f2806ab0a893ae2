#pragma once

// TToneGenerator: the virtual kit's buzzer as an endless stream of 16-bit
// mono samples that an audio sink pulls. It plays a soft square wave (the
// first two terms of a square wave's series, so a buzzer's timbre without
// its harsh edges) at the frequency last set, and silence at 0.
//
// The wave never jumps: the phase runs on across frequency changes, and a
// note fades in and out over a few milliseconds, so notes change without
// clicks. A new note after silence starts at phase 0.
//
// SetFrequency may be called from any thread; the samples are read by one
// thread at a time (the audio sink's).

#include <QIODevice>

#include <atomic>

class TToneGenerator : public QIODevice
{
    Q_OBJECT

public:
    // Peak level of the wave, a fraction of full scale: a modest volume.
    static constexpr double AMPLITUDE = 0.25;
    // A note reaches full level (or silence) over this time.
    static constexpr double FADE_SECONDS = 0.005;
    static constexpr int BYTES_PER_SAMPLE = sizeof(qint16);

    // Opens for reading at once.
    explicit TToneGenerator(int sampleRate, QObject *parent = nullptr);

    int SampleRate() const { return FSampleRate; }
    // Hz; 0 (or less) = silence. Frequencies at or above half the sample
    // rate cannot be played and are held just under it.
    void SetFrequency(int hz);
    int Frequency() const { return FTargetHz.load(std::memory_order_relaxed); }

    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // The wave at phase (radians), between -1 and 1.
    static double Wave(double phase);

    const int FSampleRate;
    std::atomic<int> FTargetHz{0};
    // The reading thread's own: where the wave is and how loud.
    double FPhase = 0;
    double FGain = 0;
    int FSoundingHz = 0; // kept while a finished note fades out
};
