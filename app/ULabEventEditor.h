#pragma once

// TLabEventEditor: the events editor of a lab file's page, as the page shows
// it: which lab the open file belongs to (its settings are the buzzer's, the
// LED's or a programmed move's, and only the programmed car records a drive)
// and whether the selected event's settings are shown (from the first
// selection or addition on; a page just entered shows none).

#include "ZTrikLib.h"

#include <QObject>

class TLabEventEditor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(TLab lab READ Lab NOTIFY labChanged)
    Q_PROPERTY(bool settingsShown READ SettingsShown NOTIFY settingsShownChanged)

public:
    enum TLab { NoLab, Buzzer, Led, ProgCar };
    Q_ENUM(TLab)

    explicit TLabEventEditor(QObject *parent = nullptr);

    TLab Lab() const { return FLab; }
    bool SettingsShown() const { return FSettingsShown; }

    // A file of the lab (an activity) is opened: no settings shown yet.
    void Open(enZTrikContext lab);
    // An event is selected or added: its settings show.
    void ShowSettings();
    static TLab LabOf(enZTrikContext activity);

signals:
    void labChanged();
    void settingsShownChanged();

private:
    void SetSettingsShown(bool shown);

    TLab FLab = NoLab;
    bool FSettingsShown = false;
};
