/*
 * Keeps the lab page's editor state for QML: the open lab, whether settings show, and each value
 * of the selected event. Every setter first passes its input through Choice (a list index or NONE)
 * or std::clamp, then emits its change signal only when StoreChanged reports a new value. The
 * gesture methods call the same setters and also emit chosen or released. That lets handlers tell
 * a user's act apart from code filling the editor. Open always hides the settings, and
 * ShowSettings shows them only while a lab is open.
 */
#include "ULabEventEditor.h"

#include "ULabEventDetail.h"
#include "ULabs.h"
#include "UStateChange.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

namespace {

// A choice inside a list of count items, or none.
int Choice(int index, int count)
{
    // Negative or too-large indexes become NONE; Choice(3, LED_COLORS) gives -1.
    return index >= 0 && index < count ? index : TLabEventEditor::NONE;
}

// A slider's position as a whole value (it moves in whole steps; the
// nearest one counts).
int Whole(double value)
{
    // lround rounds halves away from zero (99.5 gives 100). NaN or infinity gives 0, which the
    // setters' clamp raises to CURVE_MIN or SPEED_MIN.
    return std::isfinite(value) ? int(std::lround(value)) : 0;
}

} // namespace

TLabEventEditor::TLabEventEditor(QObject *parent) : QObject(parent) {}

TLabEventEditor::TLab TLabEventEditor::LabOf(enZTrikContext activity)
{
    switch (activity) {
    case ZTRIK_LABBUZZER:
        return Buzzer;
    case ZTRIK_LABLED:
        return Led;
    case ZTRIK_LABPROG:
        return ProgCar;
    default:
        return NoLab;
    }
}

void TLabEventEditor::Open(enZTrikContext lab)
{
    // Runs before the comparison, so reopening the same lab still hides the settings.
    SetSettingsShown(false);
    const TLab open = LabOf(lab);
    if (open == FLab)
        return;
    FLab = open;
    emit labChanged();
}

void TLabEventEditor::ShowSettings()
{
    // With NoLab open this hides the settings rather than showing an empty panel.
    SetSettingsShown(FLab != NoLab);
}

void TLabEventEditor::SetSettingsShown(bool shown)
{
    if (shown == FSettingsShown)
        return;
    FSettingsShown = shown;
    emit settingsShownChanged();
}

void TLabEventEditor::SetAddAvailable(bool available)
{
    if (StoreChanged(FAddAvailable, available))
        emit addAvailableChanged();
}

void TLabEventEditor::SetListOpen(bool open)
{
    if (StoreChanged(FListOpen, open))
        emit listOpenChanged();
}

void TLabEventEditor::ResetChoices()
{
    // Only the choices reset; the times and the blink code keep their values.
    SetLedColor(LED_GREEN);
    SetBuzNote(0);
    SetMove(CAR_DRIVE_PARADO);
    SetCurve(CURVE_STRAIGHT);
    SetSpeed(SPEED_MAX);
}

void TLabEventEditor::SetLedColor(int color)
{
    if (StoreChanged(FLedColor, Choice(color, LED_COLORS)))
        emit ledColorChanged();
}

void TLabEventEditor::SetLedTime(int ms)
{
    if (StoreChanged(FLedTime, std::clamp(ms, LED_TIME_MIN, LED_TIME_MAX)))
        emit ledTimeChanged();
}

void TLabEventEditor::SetLedFreq(int code)
{
    if (StoreChanged(FLedFreq, std::clamp(code, LED_FREQ_MIN, LED_FREQ_MAX)))
        emit ledFreqChanged();
}

void TLabEventEditor::SetBuzTime(int ms)
{
    if (StoreChanged(FBuzTime, std::clamp(ms, BUZ_TIME_MIN, BUZ_TIME_MAX)))
        emit buzTimeChanged();
}

void TLabEventEditor::SetBuzNote(int note)
{
    if (StoreChanged(FBuzNote, Choice(note, BUZ_NOTES)))
        emit buzNoteChanged();
}

int TLabEventEditor::BuzNoteHz() const
{
    // A NONE note gives 0 instead of casting -1 to a huge unsigned value. buzNoteHz shares
    // buzNoteChanged as its notify signal.
    return FBuzNote < 0 ? 0 : int(TLabs::CalcBuzFreq(std::uint32_t(FBuzNote)));
}

void TLabEventEditor::SetMove(int command)
{
    if (StoreChanged(FMove, Choice(command, MOVES)))
        emit moveChanged();
}

void TLabEventEditor::SetMoveTime(int units)
{
    if (StoreChanged(FMoveTime, std::clamp(units, MOVE_TIME_MIN, MOVE_TIME_MAX)))
        emit moveTimeChanged();
}

double TLabEventEditor::MoveSeconds() const
{
    // Delegating keeps the page's seconds equal to those in the events list's detail line.
    return TLabEventDetail::MoveSeconds(FMoveTime);
}

void TLabEventEditor::SetCurve(int curve)
{
    if (StoreChanged(FCurve, std::clamp(curve, CURVE_MIN, CURVE_MAX)))
        emit curveChanged();
}

void TLabEventEditor::SetSpeed(int speed)
{
    if (StoreChanged(FSpeed, std::clamp(speed, SPEED_MIN, SPEED_MAX)))
        emit speedChanged();
}

void TLabEventEditor::ChooseLedColor(int color)
{
    SetLedColor(color);
    // chosen is emitted even when SetLedColor changed nothing, because picking the current item is
    // still a gesture.
    emit chosen(LedColorField);
}

void TLabEventEditor::ChooseBuzNote(int note)
{
    SetBuzNote(note);
    emit chosen(BuzNoteField);
}

void TLabEventEditor::ChooseMove(int command)
{
    SetMove(command);
    emit chosen(MoveField);
}

void TLabEventEditor::MoveCurve(double curve)
{
    // before detects whether the rounded, clamped value really changed. During a drag nothing is
    // emitted here; the release does it. A key step from 100 to 101 emits released(CurveField),
    // but a step past 200 that stays at 200 does not.
    const int before = FCurve;
    SetCurve(Whole(curve));
    if (!FCurvePressed && FCurve != before)
        emit released(CurveField);
}

void TLabEventEditor::MoveSpeed(double speed)
{
    const int before = FSpeed;
    SetSpeed(Whole(speed));
    // Same rule as MoveCurve, for the speed slider.
    if (!FSpeedPressed && FSpeed != before)
        emit released(SpeedField);
}

void TLabEventEditor::SetCurvePressed(bool pressed)
{
    // released fires only when the press state goes from true to false; a repeated false is
    // ignored.
    if (StoreChanged(FCurvePressed, pressed) && !pressed)
        emit released(CurveField);
}

void TLabEventEditor::SetSpeedPressed(bool pressed)
{
    if (StoreChanged(FSpeedPressed, pressed) && !pressed)
        emit released(SpeedField);
}

QString TLabEventEditor::LedFreqText(int code) const
{
    // Negative codes become 0 before the unsigned cast.
    return TLabs::UpdateLbLedFreq(static_cast<std::uint32_t>(std::max(code, 0)));
}

QStringList TLabEventEditor::LedColorNames()
{
    // The selector's items ("LED Vermelho"), not the detail line's names.
    static constexpr const char *items[] = {QT_TRANSLATE_NOOP("TFMain", "LED Vermelho"),
                                            QT_TRANSLATE_NOOP("TFMain", "LED Verde"),
                                            QT_TRANSLATE_NOOP("TFMain", "LED Amarelo")};
    QStringList names;
    // Translated at call time under the TFMain context, which must match the QT_TRANSLATE_NOOP
    // context above or the lookup finds nothing.
    for (const char *item : items)
        names << QCoreApplication::translate("TFMain", item);
    return names;
}

QStringList TLabEventEditor::BuzNoteNames()
{
    QStringList names;
    // Note names are translated under the BuzzerNote context, in BUZ_NOTE_NAMES order, so index i
    // matches note i.
    for (const char *note : BUZ_NOTE_NAMES)
        names << QCoreApplication::translate("BuzzerNote", note);
    return names;
}

QStringList TLabEventEditor::MoveNames()
{
    return CarDriveShownTexts();
}
