#include "UToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {
constexpr double TWO_PI = 2 * std::numbers::pi;
// The peak of sin x + sin 3x / 3 (at x = pi/4 and its mirror images),
// so Wave stays within -1..1.
const double SOFT_SQUARE_PEAK = 2 * std::numbers::sqrt2 / 3;
// How much a pull-mode sink may ask for at once: the device never runs dry,
// so it simply says a generous amount is ready.
constexpr qint64 READY_BYTES = 1 << 16;
} // namespace

TToneGenerator::TToneGenerator(int sampleRate, QObject *parent)
    : QIODevice(parent), FSampleRate(sampleRate)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void TToneGenerator::SetFrequency(int hz)
{
    const int highest = (FSampleRate - 1) / 2;
    FTargetHz.store(std::clamp(hz, 0, highest), std::memory_order_relaxed);
}

qint64 TToneGenerator::bytesAvailable() const
{
    return READY_BYTES + QIODevice::bytesAvailable();
}

double TToneGenerator::Wave(double phase)
{
    // The third harmonic never adds a zero crossing: sin x + sin 3x / 3 =
    // sin x (2 - 4/3 sin^2 x), and the second factor stays above 2/3.
    return (std::sin(phase) + std::sin(3 * phase) / 3) / SOFT_SQUARE_PEAK;
}

qint64 TToneGenerator::readData(char *data, qint64 maxSize)
{
    const qint64 samples = maxSize / BYTES_PER_SAMPLE;
    const int target = FTargetHz.load(std::memory_order_relaxed);
    if (target > 0)
        FSoundingHz = target;
    const double targetGain = target > 0 ? 1.0 : 0.0;
    const double gainStep = 1.0 / (FADE_SECONDS * FSampleRate);
    const double phaseStep = TWO_PI * FSoundingHz / FSampleRate;
    const double scale = AMPLITUDE * std::numeric_limits<qint16>::max();

    for (qint64 i = 0; i < samples; ++i) {
        qint16 sample = 0;
        if (FGain < targetGain)
            FGain = std::min(targetGain, FGain + gainStep);
        else if (FGain > targetGain)
            FGain = std::max(targetGain, FGain - gainStep);
        if (FGain > 0) {
            sample = qint16(std::lround(scale * FGain * Wave(FPhase)));
            FPhase = std::fmod(FPhase + phaseStep, TWO_PI);
        } else {
            FPhase = 0; // the next note starts from its zero crossing
        }
        // Qt's audio formats hold samples in the machine's byte order.
        std::memcpy(data + i * BYTES_PER_SAMPLE, &sample, sizeof sample);
    }
    return samples * BYTES_PER_SAMPLE;
}

qint64 TToneGenerator::writeData(const char *, qint64)
{
    return -1;
}
