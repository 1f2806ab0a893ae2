// Any text as a catalogue URL or as the file name taken from it: a name that
// passes IsPlainFileName stays inside the folder it is joined to, and
// FileNameFromUrl answers such a name or nothing.

#include "FuzzSupport.h"
#include "UFirmwareCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

static const QString FOLDER = QStringLiteral("/work/Firmwares");

static void CheckPlain(const QString &name)
{
    if (!TFirmwareCatalog::IsPlainFileName(name))
        return;
    FUZZ_CHECK(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')));
    FUZZ_CHECK(name != QLatin1String(".") && name != QLatin1String(".."));
    const QFileInfo joined(QDir(FOLDER).filePath(name));
    FUZZ_CHECK(joined.absolutePath() == FOLDER);
    FUZZ_CHECK(joined.fileName() == name);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    CheckPlain(text);

    for (const QUrl::ParsingMode mode : {QUrl::StrictMode, QUrl::TolerantMode}) {
        const QString name = TFirmwareCatalog::FileNameFromUrl(QUrl(text, mode));
        FUZZ_CHECK(name.isEmpty() || TFirmwareCatalog::IsPlainFileName(name));
        CheckPlain(name);
    }
    return 0;
}
