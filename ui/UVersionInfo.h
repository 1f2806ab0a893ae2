#pragma once

#include <QString>
#include <cstdint>

// The program's own version text, "major.minor.release.build", as the build
// stamped it into the program file; "?" when it cannot be read.
QString GetAppVersion();

// The file version of a version resource: the high and low 16-bit halves of
// the most significant word, then those of the least significant word.
QString FormatFileVersion(std::uint32_t versionMS, std::uint32_t versionLS);

// Checks a version text of the form major.minor.release.build (each part a
// 16-bit decimal number) and returns it in canonical form, or "?" when it is
// not one.
QString NormalizeVersionText(const QString &text);
