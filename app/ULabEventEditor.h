#pragma once

// TLabEventEditor: the events editor of a lab file's page, as the page shows
// it: which lab the open file belongs to (its settings are the buzzer's, the
// LED's or a programmed move's, and only the programmed car records a drive),
// whether the selected event's settings are shown (from the first selection
// or addition on; a page just entered shows none), the selected event's
// values, and whether "Adicionar" may add now.
//
// Every value is clamped to its range; a choice outside its list is no
// choice (-1), as a row written by another program may hold one. Each setter
// tells its change only when the value really changes, whoever made it (the
// form's handlers follow the changes of the times and the blink code, so an
// edit made while the editor is filled is told too). The choices, the
// sliders' releases and leaving the move time are the user's gestures and
// are told apart (chosen, released, moveTimeLeft).

#include "UDriveRecording.h"
#include "ZTrikLib.h"

#include <QObject>
#include <QStringList>

class TLabEventEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TLab lab READ Lab NOTIFY labChanged)
    Q_PROPERTY(bool settingsShown READ SettingsShown NOTIFY settingsShownChanged)
    // "Adicionar" adds an event now (not while the file is locked by a
    // programmed run or a recording).
    Q_PROPERTY(bool addAvailable READ AddAvailable NOTIFY addAvailableChanged)
    // One of the selectors has its list open (it takes Escape).
    Q_PROPERTY(bool listOpen READ ListOpen WRITE SetListOpen NOTIFY listOpenChanged)

    // The LED: its colour (-1 none, 0 red, 1 green, 2 yellow), its time in
    // ms and its blink code.
    Q_PROPERTY(int ledColor READ LedColor NOTIFY ledColorChanged)
    Q_PROPERTY(int ledTime READ LedTime WRITE SetLedTime NOTIFY ledTimeChanged)
    Q_PROPERTY(int ledFreq READ LedFreq WRITE SetLedFreq NOTIFY ledFreqChanged)
    // The buzzer: its time in ms and its note (-1 none, 0 "(1)DÓ" .. 23).
    Q_PROPERTY(int buzTime READ BuzTime WRITE SetBuzTime NOTIFY buzTimeChanged)
    Q_PROPERTY(int buzNote READ BuzNote NOTIFY buzNoteChanged)
    // The note's frequency in Hz (0: no note).
    Q_PROPERTY(int buzNoteHz READ BuzNoteHz NOTIFY buzNoteChanged)
    // A programmed move: its drive command (-1 none), its time in units,
    // its curve and speed.
    Q_PROPERTY(int move READ Move NOTIFY moveChanged)
    Q_PROPERTY(int moveTime READ MoveTime WRITE SetMoveTime NOTIFY moveTimeChanged)
    // How long the car really moves for the move time, in seconds.
    Q_PROPERTY(double moveSeconds READ MoveSeconds NOTIFY moveTimeChanged)
    Q_PROPERTY(int curve READ Curve NOTIFY curveChanged)
    Q_PROPERTY(int speed READ Speed NOTIFY speedChanged)

    // The choices as a person reads them, in the program's language.
    Q_PROPERTY(QStringList ledColorNames READ LedColorNames CONSTANT)
    Q_PROPERTY(QStringList buzNoteNames READ BuzNoteNames CONSTANT)
    Q_PROPERTY(QStringList moveNames READ MoveNames CONSTANT)

    Q_PROPERTY(int ledTimeMin READ LedTimeMin CONSTANT)
    Q_PROPERTY(int ledTimeMax READ LedTimeMax CONSTANT)
    Q_PROPERTY(int ledTimeStep READ LedTimeStep CONSTANT)
    Q_PROPERTY(int ledFreqMin READ LedFreqMin CONSTANT)
    Q_PROPERTY(int ledFreqMax READ LedFreqMax CONSTANT)
    Q_PROPERTY(int buzTimeMin READ BuzTimeMin CONSTANT)
    Q_PROPERTY(int buzTimeMax READ BuzTimeMax CONSTANT)
    Q_PROPERTY(int buzTimeStep READ BuzTimeStep CONSTANT)
    Q_PROPERTY(int moveTimeMin READ MoveTimeMin CONSTANT)
    Q_PROPERTY(int moveTimeMax READ MoveTimeMax CONSTANT)
    Q_PROPERTY(int curveMin READ CurveMin CONSTANT)
    Q_PROPERTY(int curveMax READ CurveMax CONSTANT)
    Q_PROPERTY(int curveStraight READ CurveStraight CONSTANT)
    Q_PROPERTY(int speedMin READ SpeedMin CONSTANT)
    Q_PROPERTY(int speedMax READ SpeedMax CONSTANT)

public:
    enum TLab { NoLab, Buzzer, Led, ProgCar };
    Q_ENUM(TLab)
    // The values a gesture changes (what a handler writes).
    enum TField { LedColorField, LedTimeField, LedFreqField, BuzTimeField, BuzNoteField,
                  MoveField, MoveTimeField, CurveField, SpeedField };
    Q_ENUM(TField)

    static constexpr int NONE = -1; // no choice
    static constexpr int LED_COLORS = 3;
    static constexpr int LED_GREEN = 1;
    static constexpr int LED_TIME_MIN = 500;
    static constexpr int LED_TIME_MAX = 10000;
    static constexpr int LED_TIME_STEP = 250;
    static constexpr int LED_FREQ_MIN = 0;
    static constexpr int LED_FREQ_MAX = 16;
    static constexpr int BUZ_TIME_MIN = 0;
    static constexpr int BUZ_TIME_MAX = 3000;
    static constexpr int BUZ_TIME_STEP = 100;
    static constexpr int BUZ_NOTES = 24;
    static constexpr int MOVES = CAR_DRIVE_FRENTE_DIREITA + 1;
    static constexpr int MOVE_TIME_MIN = 1;
    static constexpr int MOVE_TIME_MAX = PROG_CAR_MAX_UNITS;
    static constexpr int CURVE_MIN = 50;
    static constexpr int CURVE_MAX = 200;
    static constexpr int CURVE_STRAIGHT = 100;
    static constexpr int SPEED_MIN = 1;
    static constexpr int SPEED_MAX = 100;
    // What a fresh page holds before the first event is loaded, so a new
    // event plays something: the LED steadily on, a 500 ms beep.
    static constexpr int LED_FREQ_NEW_EVENT = 16;
    static constexpr int BUZ_TIME_NEW_EVENT_MS = 500;

    explicit TLabEventEditor(QObject *parent = nullptr);

    TLab Lab() const { return FLab; }
    bool SettingsShown() const { return FSettingsShown; }
    bool AddAvailable() const { return FAddAvailable; }
    void SetAddAvailable(bool available);
    bool ListOpen() const { return FListOpen; }
    void SetListOpen(bool open);

    // A file of the lab (an activity) is opened: no settings shown yet.
    void Open(enZTrikContext lab);
    // An event is selected or added: its settings show.
    void ShowSettings();
    static TLab LabOf(enZTrikContext activity);

    // A new event's choices: the green LED, the first note, standing still,
    // straight at full speed. The times and the blink code stay as they
    // are (a new event starts from the last one shown).
    void ResetChoices();

    // ---- The values (code or user alike).
    int LedColor() const { return FLedColor; }
    void SetLedColor(int color);
    int LedTime() const { return FLedTime; }
    void SetLedTime(int ms);
    int LedFreq() const { return FLedFreq; }
    void SetLedFreq(int code);
    int BuzTime() const { return FBuzTime; }
    void SetBuzTime(int ms);
    int BuzNote() const { return FBuzNote; }
    void SetBuzNote(int note);
    int BuzNoteHz() const;
    int Move() const { return FMove; }
    void SetMove(int command);
    int MoveTime() const { return FMoveTime; }
    void SetMoveTime(int units);
    double MoveSeconds() const;
    int Curve() const { return FCurve; }
    void SetCurve(int curve);
    int Speed() const { return FSpeed; }
    void SetSpeed(int speed);

    // ---- The user's gestures.
    // A choice in a selector's list, even of the item chosen already.
    Q_INVOKABLE void ChooseLedColor(int color);
    Q_INVOKABLE void ChooseBuzNote(int note);
    Q_INVOKABLE void ChooseMove(int command);
    // A slider moved (drag, keys, accessibility); a move made without a
    // held pointer is a whole gesture (released), a drag ends with its
    // release.
    Q_INVOKABLE void MoveCurve(double curve);
    Q_INVOKABLE void MoveSpeed(double speed);
    Q_INVOKABLE void SetCurvePressed(bool pressed);
    Q_INVOKABLE void SetSpeedPressed(bool pressed);
    // The move time's box lost the focus.
    Q_INVOKABLE void LeaveMoveTime() { emit moveTimeLeft(); }

    // The blink code as the page shows it ("OFF", "0,5Hz" in the program's
    // locale, "ON").
    Q_INVOKABLE QString LedFreqText(int code) const;

    static QStringList LedColorNames();
    static QStringList BuzNoteNames();
    static QStringList MoveNames();
    static int LedTimeMin() { return LED_TIME_MIN; }
    static int LedTimeMax() { return LED_TIME_MAX; }
    static int LedTimeStep() { return LED_TIME_STEP; }
    static int LedFreqMin() { return LED_FREQ_MIN; }
    static int LedFreqMax() { return LED_FREQ_MAX; }
    static int BuzTimeMin() { return BUZ_TIME_MIN; }
    static int BuzTimeMax() { return BUZ_TIME_MAX; }
    static int BuzTimeStep() { return BUZ_TIME_STEP; }
    static int MoveTimeMin() { return MOVE_TIME_MIN; }
    static int MoveTimeMax() { return MOVE_TIME_MAX; }
    static int CurveMin() { return CURVE_MIN; }
    static int CurveMax() { return CURVE_MAX; }
    static int CurveStraight() { return CURVE_STRAIGHT; }
    static int SpeedMin() { return SPEED_MIN; }
    static int SpeedMax() { return SPEED_MAX; }

signals:
    void labChanged();
    void settingsShownChanged();
    void addAvailableChanged();
    void listOpenChanged();
    void ledColorChanged();
    void ledTimeChanged();
    void ledFreqChanged();
    void buzTimeChanged();
    void buzNoteChanged();
    void moveChanged();
    void moveTimeChanged();
    void curveChanged();
    void speedChanged();
    // The user's gestures: a choice made (its list closes), a slider let
    // go, the move time's box left.
    void chosen(TLabEventEditor::TField field);
    void released(TLabEventEditor::TField field);
    void moveTimeLeft();

private:
    void SetSettingsShown(bool shown);

    TLab FLab = NoLab;
    bool FSettingsShown = false;
    bool FAddAvailable = true;
    bool FListOpen = false;
    int FLedColor = NONE;
    int FLedTime = LED_TIME_MIN;
    int FLedFreq = LED_FREQ_NEW_EVENT;
    int FBuzTime = BUZ_TIME_NEW_EVENT_MS;
    int FBuzNote = 0;
    int FMove = NONE;
    int FMoveTime = MOVE_TIME_MIN;
    int FCurve = CURVE_STRAIGHT;
    int FSpeed = SPEED_MAX;
    bool FCurvePressed = false;
    bool FSpeedPressed = false;
};
