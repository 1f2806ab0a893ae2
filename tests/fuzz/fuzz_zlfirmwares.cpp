// Any text as a catalogue entry: FromJson never crashes, leaves the entry
// as it was when it refuses the text, and what it takes survives ToJson.

#include "FuzzSupport.h"
#include "UZLFirmwares.h"

static bool SameEntry(const TZLFirmwares &a, const TZLFirmwares &b)
{
    return a.Fbrd_model == b.Fbrd_model && a.Ffmw_version == b.Ffmw_version
        && a.Ffmw_file == b.Ffmw_file && a.Ffmw_date == b.Ffmw_date;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TZLFirmwares before;
    before.Fbrd_model = 7;
    before.Ffmw_version = 9;
    before.Ffmw_file = QStringLiteral("http://127.0.0.1/keep.bin");
    before.Ffmw_date = QStringLiteral("keep");

    TZLFirmwares entry = before;
    if (!entry.FromJson(text)) {
        FUZZ_CHECK(SameEntry(entry, before));
        return 0;
    }
    TZLFirmwares again = before;
    FUZZ_CHECK(again.FromJson(entry.ToJson()));
    // JSON text may spell a lone surrogate, which UTF-8 cannot carry: such a
    // string comes back with a replacement character, as Qt writes it.
    if (entry.Ffmw_file.isValidUtf16() && entry.Ffmw_date.isValidUtf16())
        FUZZ_CHECK(SameEntry(again, entry));
    else
        FUZZ_CHECK(again.Fbrd_model == entry.Fbrd_model && again.Ffmw_version == entry.Ffmw_version);
    return 0;
}
