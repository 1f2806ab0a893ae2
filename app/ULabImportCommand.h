#pragma once

// zentrik --import-lab FILE...: imports .zlab files into the work folder's
// database and ends, with no window (a school's deployment script runs it
// on every PC). Each file is one transaction of its own, on a thread whose
// connection waits for a lock another program holds (the program itself,
// open on that PC, for example).

#include <QString>
#include <QStringList>

#include <cstdio>

// Exit codes: every file imported; some refused (each told on err); the
// database could not be used (nothing imported).
inline constexpr int LAB_IMPORT_OK = 0;
inline constexpr int LAB_IMPORT_REFUSED = 1;
inline constexpr int LAB_IMPORT_NO_DATABASE = 2;

// Imports files into workDir's database; one line per file imported on
// out, one per file refused on err. Returns one of the codes above.
int RunLabImportCommand(const QString &workDir, const QStringList &files, std::FILE *out, std::FILE *err);
