/*
 * Builds the one-line text for a lab event's values in two forms. Stored uses the untranslated
 * source strings and a fixed Brazilian Portuguese locale, so the database text is the same
 * whatever the program's language. Shown translates through tr and formats with the default
 * QLocale. Both switch on the lab and fill a "name (time, third)" pattern. For a programmed move,
 * Stored keeps the raw unit count while Shown gives the real duration from MoveSeconds.
 */
#include "ULabEventDetail.h"

#include "UKitSession.h"
#include "ULabs.h"

#include <QLocale>

#include <array>
#include <chrono>

namespace {

// The colours' names in a detail line (lower-case words, unlike the
// selector's items).
constexpr std::array<const char *, TLabEventEditor::LED_COLORS> LED_COLOR_NAMES = {
    QT_TRANSLATE_NOOP("TLabEventDetail", "Led vermelho"), QT_TRANSLATE_NOOP("TLabEventDetail", "Led verde"),
    QT_TRANSLATE_NOOP("TLabEventDetail", "Led amarelo")};
const char *const BEEP = QT_TRANSLATE_NOOP("TLabEventDetail", "Beep");

// What the database's texts are written in, whatever the program's language.
const QLocale &StoredLocale()
{
    // A function-local static, built on the first call and shared afterwards; it fixes the decimal
    // separator that Blink puts into stored texts.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QString StoredLedColorName(int color)
{
    // The range check also turns NONE (-1), and any odd value a row may hold, into an empty name
    // instead of reading past the array.
    return color >= 0 && color < int(LED_COLOR_NAMES.size())
        ? QString::fromUtf8(LED_COLOR_NAMES[std::size_t(color)]) : QString();
}

QString Milliseconds(int ms)
{
    // QString::number ignores the locale, so 1500 gives "1500ms" in both forms.
    return QString::number(ms) + QStringLiteral("ms");
}

QString NoteHz(int note)
{
    return TLabs::UpdateLbBuzFreq(static_cast<std::uint32_t>(note));
}

QString Blink(int code, const QLocale &locale)
{
    return TLabs::UpdateLbLedFreq(static_cast<std::uint32_t>(code), locale);
}

} // namespace

QString TLabEventDetail::Stored(TLabEventEditor::TLab lab, const TValues &v)
{
    switch (lab) {
    case TLabEventEditor::Buzzer:
        // The name is the untranslated source string, so the stored line never changes with the
        // language.
        return QStringLiteral("%1 (%2, %3)").arg(QString::fromUtf8(BEEP), Milliseconds(v.buzTime), NoteHz(v.buzNote));
    case TLabEventEditor::Led:
        return QStringLiteral("%1 (%2, %3)")
            .arg(StoredLedColorName(v.ledColor), Milliseconds(v.ledTime), Blink(v.ledFreq, StoredLocale()));
    case TLabEventEditor::ProgCar:
        // The unit count, the form every file has always held.
        return QStringLiteral("%1 (%2s)").arg(CarDriveText(v.move)).arg(v.moveTime);
    case TLabEventEditor::NoLab:
        break;
    }
    // Reached for NoLab and for any value outside the enum: the detail is empty.
    return QString();
}

QString TLabEventDetail::Shown(TLabEventEditor::TLab lab, const TValues &v)
{
    switch (lab) {
    case TLabEventEditor::Buzzer:
        // tr looks up BEEP under the TLabEventDetail context that QT_TRANSLATE_NOOP marked it
        // with.
        return QStringLiteral("%1 (%2, %3)").arg(tr(BEEP), Milliseconds(v.buzTime), NoteHz(v.buzNote));
    case TLabEventEditor::Led:
        return QStringLiteral("%1 (%2, %3)")
            .arg(ShownLedColorName(v.ledColor), Milliseconds(v.ledTime), Blink(v.ledFreq, QLocale()));
    case TLabEventEditor::ProgCar:
        // The unit count is the truth; the row says how long the car moves.
        return QStringLiteral("%1 (%2)").arg(CarDriveShownText(v.move), MoveDurationText(v.moveTime));
    case TLabEventEditor::NoLab:
        break;
    }
    return QString();
}

TLabEventDetail::TValues TLabEventDetail::Of(const TLabEventEditor &editor)
{
    // The braces fill TValues in member order (ledColor, ledTime, ledFreq, buzTime, buzNote, move,
    // moveTime). All of them are int, so reordering either side compiles but swaps values
    // silently.
    return {editor.LedColor(), editor.LedTime(), editor.LedFreq(), editor.BuzTime(),
            editor.BuzNote(), editor.Move(), editor.MoveTime()};
}

QString TLabEventDetail::ShownLedColorName(int color)
{
    return color >= 0 && color < int(LED_COLOR_NAMES.size()) ? tr(LED_COLOR_NAMES[std::size_t(color)]) : QString();
}

double TLabEventDetail::MoveSeconds(int units)
{
    // Both terms are chrono durations, added and then read as double seconds; 0 units gives just
    // the send pause.
    return std::chrono::duration<double>(KIT_SEND_PAUSE + PROG_CAR_UNIT * units).count();
}

QString TLabEventDetail::MoveDurationText(int units)
{
    // Two decimals in the default locale, so the decimal separator follows the program's language.
    return QLocale().toString(MoveSeconds(units), 'f', 2) + QStringLiteral("s");
}
