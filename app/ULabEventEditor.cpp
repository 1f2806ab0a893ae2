#include "ULabEventEditor.h"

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
    SetSettingsShown(false);
    const TLab open = LabOf(lab);
    if (open == FLab)
        return;
    FLab = open;
    emit labChanged();
}

void TLabEventEditor::ShowSettings()
{
    SetSettingsShown(FLab != NoLab);
}

void TLabEventEditor::SetSettingsShown(bool shown)
{
    if (shown == FSettingsShown)
        return;
    FSettingsShown = shown;
    emit settingsShownChanged();
}
