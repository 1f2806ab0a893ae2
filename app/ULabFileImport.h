#pragma once

// What importing a .zlab means, whichever way it comes in (the lab files
// page, a file opened from the desktop, --import-lab): the file read and
// checked, the event detail texts the list shows, and the texts that tell
// the outcome.

#include "ULabFileFormat.h"

#include <QString>

// The detail line of an event, as the events editor writes it.
QString LabEventDetail(int tipo, const TLabFileEvent &event);

// The lab's name as the menu shows it ("LAB LED").
QString LabMenuName(int tipo);

// "Não foi possível importar "file": reason."
QString LabImportRefusedText(const QString &path, const QString &reason);
