/*
 * Answers Qt's translation lookups from a fixed table: a lookup whose context and source text both
 * match an entry byte for byte gets that entry's Portuguese text, and anything else gets an empty
 * string.
 */
#include "UQtTextGaps.h"

#include <cstring>

namespace {

struct TGap {
    const char *context;
    const char *source;
    const char *portuguese;
};

// The file dialog's form descriptions (their context is the file's name).
constexpr TGap GAPS[] = {
    {"FileDialog", "File name", "Nome do arquivo"},
    {"FileDialog", "Filter", "Filtro"},
};

} // namespace

QString TQtTextGaps::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return {};
    for (const TGap &gap : GAPS) {
        if (std::strcmp(context, gap.context) == 0 && std::strcmp(sourceText, gap.source) == 0)
            return QString::fromUtf8(gap.portuguese);
    }
    return {};
}
