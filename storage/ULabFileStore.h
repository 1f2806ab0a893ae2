#pragma once

// Lab files as wholes in the database: read one for export, add one that
// was imported, duplicate one with its events, rename one. Each runs on the
// query it is given, inside the caller's transaction (a TDBActionQueue
// action, or a TFDTransaction where no window runs), so a failure half-way
// leaves nothing behind. Errors raise EDatabaseError; a refused rename
// raises it with the reason for the user.

#include "UFDQuery.h"
#include "ULabFileFormat.h"

#include <functional>

// The detail text the events list shows for an event of a lab.
using TLabEventDetail = std::function<QString(int tipo, const TLabFileEvent &event)>;

// Lab file id: its lab, name and events in order (ascending ID). A value
// outside the editor's range is brought into it, as the editor shows it,
// so what is exported can always be imported. Raises when there is no such
// file, or it belongs to no lab.
TLabFileData ReadLabFileData(TFDQuery &query, int id);

// name when no file of lab tipo (other than exceptId) has it, else the
// first free of "name (2)", "name (3)", ...
QString FreeLabFileName(TFDQuery &query, int tipo, const QString &name, int exceptId = 0);

// Adds data as a new file of its lab under a free name (*storedName), its
// events numbered 1..N with their detail texts; the columns of the other
// labs get the editor's initial values. Returns the new file's ID.
int AddLabFileData(TFDQuery &query, const TLabFileData &data, const TLabEventDetail &detail,
                   QString *storedName = nullptr);

// A copy of file id, events and all, under a free name of the same lab.
// Returns the copy's ID.
int DuplicateLabFile(TFDQuery &query, int id, QString *storedName = nullptr);

// Why file id cannot be called name: empty (or only spaces), too long, a
// control character, or the name of another file of its lab. Empty when
// it can.
QString LabFileRenameProblem(TFDQuery &query, int id, const QString &name);

// Renames file id to name (stored as typed); raises with the reason when
// LabFileRenameProblem finds one.
void RenameLabFile(TFDQuery &query, int id, const QString &name);
