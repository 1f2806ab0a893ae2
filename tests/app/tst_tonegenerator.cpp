// The buzzer's tone as an audio sink reads it: silence without a note, the
// note's period in the samples, and no jump in the wave when the note
// changes, starts or stops.

#include "ULabs.h"
#include "UToneGenerator.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr int RATE = 48000;
const double PEAK = TToneGenerator::AMPLITUDE * 32767;
const int FADE_SAMPLES = int(std::ceil(TToneGenerator::FADE_SECONDS * RATE));

QList<qint16> Read(TToneGenerator &tone, int count)
{
    const QByteArray bytes = tone.read(qint64(count) * TToneGenerator::BYTES_PER_SAMPLE);
    QList<qint16> samples(bytes.size() / TToneGenerator::BYTES_PER_SAMPLE);
    std::memcpy(samples.data(), bytes.constData(), size_t(bytes.size()));
    return samples;
}

// Where the wave rises through zero, in samples (between two samples by
// straight-line interpolation).
QList<double> RisingCrossings(const QList<qint16> &s)
{
    QList<double> at;
    for (int i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0 && s[i] >= 0)
            at.append(i - 1 + double(-s[i - 1]) / (s[i] - s[i - 1]));
    }
    return at;
}

int LargestStep(const QList<qint16> &s)
{
    int largest = 0;
    for (int i = 1; i < s.size(); ++i)
        largest = std::max(largest, std::abs(s[i] - s[i - 1]));
    return largest;
}

int LargestValue(const QList<qint16> &s)
{
    int largest = 0;
    for (qint16 v : s)
        largest = std::max(largest, std::abs(int(v)));
    return largest;
}

bool AllSilent(const QList<qint16> &s)
{
    return std::all_of(s.begin(), s.end(), [](qint16 v) { return v == 0; });
}

} // namespace

class TstToneGenerator : public QObject
{
    Q_OBJECT

private slots:
    void silenceAroundANote();
    void periodMatchesTheNote_data();
    void periodMatchesTheNote();
    void changesWithoutAJump_data();
    void changesWithoutAJump();
};

void TstToneGenerator::silenceAroundANote()
{
    TToneGenerator tone(RATE);
    const QList<qint16> before = Read(tone, RATE / 10);
    QCOMPARE(before.size(), RATE / 10);
    QVERIFY(AllSilent(before));

    tone.SetFrequency(880);
    const QList<qint16> note = Read(tone, RATE / 10);
    // A modest volume: the wave reaches its peak level and never more.
    QVERIFY(LargestValue(note) <= PEAK + 1);
    QVERIFY(LargestValue(note) >= PEAK * 0.98);

    tone.SetFrequency(0);
    const QList<qint16> after = Read(tone, 2 * FADE_SAMPLES + RATE / 10);
    QVERIFY(!AllSilent(after.mid(0, FADE_SAMPLES / 2))); // it fades, not cuts
    QVERIFY(AllSilent(after.mid(FADE_SAMPLES + 1)));
}

void TstToneGenerator::periodMatchesTheNote_data()
{
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("hz");
    // The buzzer lab's lowest, a middle and its highest note, at the two
    // usual device rates, and a low tone.
    for (int rate : {48000, 44100}) {
        for (std::uint32_t note : {0u, 11u, 23u}) {
            const int hz = int(TLabs::CalcBuzFreq(note));
            QTest::addRow("%s at %d Hz", BUZ_NOTE_NAMES[note], rate) << rate << hz;
        }
    }
    QTest::addRow("100 Hz") << 48000 << 100;
}

void TstToneGenerator::periodMatchesTheNote()
{
    QFETCH(int, rate);
    QFETCH(int, hz);
    TToneGenerator tone(rate);
    tone.SetFrequency(hz);
    const QList<double> crossings = RisingCrossings(Read(tone, rate / 2));

    // Half a second holds hz / 2 periods, give or take the one cut off.
    QVERIFY2(std::abs(crossings.size() - hz / 2) <= 1, qPrintable(QString::number(crossings.size())));
    const double period = double(rate) / hz;
    for (int i = 1; i < crossings.size(); ++i) {
        const double measured = crossings[i] - crossings[i - 1];
        QVERIFY2(std::abs(measured - period) < 1.0,
                 qPrintable(QStringLiteral("period %1 at crossing %2, want %3").arg(measured).arg(i).arg(period)));
    }
    const double mean = (crossings.last() - crossings.first()) / (crossings.size() - 1);
    QVERIFY2(std::abs(mean - period) < 0.05, qPrintable(QString::number(mean)));
}

void TstToneGenerator::changesWithoutAJump_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::newRow("up an octave") << 440 << 880;
    QTest::newRow("highest note to lowest") << int(TLabs::CalcBuzFreq(23)) << int(TLabs::CalcBuzFreq(0));
    QTest::newRow("note ends") << 880 << 0;
    QTest::newRow("note starts") << 0 << 880;
}

void TstToneGenerator::changesWithoutAJump()
{
    QFETCH(int, from);
    QFETCH(int, to);
    // One step: the largest change between two samples of a steady tone at
    // the higher of the two frequencies.
    TToneGenerator steady(RATE);
    steady.SetFrequency(std::max(from, to));
    const int step = LargestStep(Read(steady, RATE / 10).mid(FADE_SAMPLES + 1));

    TToneGenerator tone(RATE);
    tone.SetFrequency(from);
    // The last sample before the change lies an eighth of a period past a
    // rising zero crossing, at the wave's peak, where starting the wave
    // again would jump most.
    const int first = from > 0 ? int(std::lround(RATE * 20.125 / from)) + 1 : RATE / 100;
    QList<qint16> samples = Read(tone, first);
    if (from > 0)
        QVERIFY2(std::abs(samples.last()) > 1.5 * step, "the change must fall away from a zero crossing");
    tone.SetFrequency(to);
    samples += Read(tone, RATE / 10);

    QVERIFY2(LargestStep(samples) <= step + 1,
             qPrintable(QStringLiteral("jump of %1, one step is %2").arg(LargestStep(samples)).arg(step)));
    if (to > 0)
        QVERIFY(LargestValue(samples.mid(first + FADE_SAMPLES)) >= PEAK * 0.98);
    else
        QVERIFY(AllSilent(samples.mid(first + FADE_SAMPLES + 1)));
}

QTEST_GUILESS_MAIN(TstToneGenerator)
#include "tst_tonegenerator.moc"
