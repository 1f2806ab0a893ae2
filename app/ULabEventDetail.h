#pragma once

// TLabEventDetail: the detail line of a lab event, built from its values.
// Two forms: the one the database keeps (Portuguese and the same in every
// language, byte for byte as files have always held it: the names, the
// Brazilian decimal comma, a move's time as its unit count) and the one the
// events list shows (in the program's language; a move says how long the
// car really moves). In Portuguese the two are the same for the LED and the
// buzzer.

#include "ULabEventEditor.h"
#include "UTableNames.h"

#include <QCoreApplication>
#include <QString>

class TLabEventDetail
{
    Q_DECLARE_TR_FUNCTIONS(TLabEventDetail)

public:
    // An event's values as the editor or a row holds them (a row may hold
    // anything: a name outside its list is empty).
    struct TValues {
        int ledColor = TLabEventEditor::NONE;
        int ledTime = 0;
        int ledFreq = 0;
        int buzTime = 0;
        int buzNote = TLabEventEditor::NONE;
        int move = TLabEventEditor::NONE;
        int moveTime = 0;
    };

    static QString Stored(TLabEventEditor::TLab lab, const TValues &values);
    static QString Shown(TLabEventEditor::TLab lab, const TValues &values);
    // The editor's values now.
    static TValues Of(const TLabEventEditor &editor);
    // A stored event's values, column reads column's value (the events
    // table's column names).
    template <class TColumnReader>
    static TValues FromColumns(TColumnReader column);

    // A LED colour's name in the program's language, empty outside 0..2.
    static QString ShownLedColorName(int color);
    // How long the car moves for a move of units: its drive command's send
    // pause, then the units.
    static double MoveSeconds(int units);
    // The same to the hundredth in the program's locale ("0,96s").
    static QString MoveDurationText(int units);
};

template <class TColumnReader>
TLabEventDetail::TValues TLabEventDetail::FromColumns(TColumnReader column)
{
    TValues values;
    values.ledColor = column(ZColumns::LedColor);
    values.ledTime = column(ZColumns::LedTime);
    values.ledFreq = column(ZColumns::LedFreq);
    values.buzTime = column(ZColumns::BuzTime);
    values.buzNote = column(ZColumns::BuzFreq);
    values.move = column(ZColumns::PgCarMov);
    values.moveTime = column(ZColumns::PgCarTime);
    return values;
}
