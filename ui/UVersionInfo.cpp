/*
 * Turns version numbers into dotted text: FormatFileVersion splits two 32-bit words into four
 * 16-bit parts, NormalizeVersionText checks a dotted text and re-renders it through
 * FormatFileVersion, and GetAppVersion reads the program's version from its Windows resource or a
 * build constant, keeping "?" on any failure.
 */
#include "UVersionInfo.h"

#include <QStringList>

#ifdef Q_OS_WIN
#include <QCoreApplication>
#include <QDir>
#include <qt_windows.h>
#include <vector>
#endif

namespace {
const QString kUnknownVersion = QStringLiteral("?");
}

QString FormatFileVersion(std::uint32_t versionMS, std::uint32_t versionLS)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(versionMS >> 16)
        .arg(versionMS & 0xFFFFu)
        .arg(versionLS >> 16)
        .arg(versionLS & 0xFFFFu);
}

QString NormalizeVersionText(const QString &text)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return kUnknownVersion;
    std::uint32_t values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        const uint value = parts[i].toUInt(&ok, 10);
        // An empty part fails toUInt, and a value above 65535 would not fit its 16-bit half.
        if (!ok || value > 0xFFFFu)
            return kUnknownVersion;
        values[i] = value;
    }
    return FormatFileVersion((values[0] << 16) | values[1], (values[2] << 16) | values[3]);
}

QString GetAppVersion()
{
    QString result = kUnknownVersion;
#ifdef Q_OS_WIN
    // Windows: the fixed file information of the program file's version resource.
    try {
        const std::wstring path =
            QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdWString();
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
        if (size == 0)
            return result;
        std::vector<char> buffer(size);
        if (!GetFileVersionInfoW(path.c_str(), 0, size, buffer.data()))
            return result;
        VS_FIXEDFILEINFO *info = nullptr;
        UINT length = 0;
        // The root path "\\" selects the VS_FIXEDFILEINFO block.
        if (!VerQueryValueW(buffer.data(), L"\\", reinterpret_cast<void **>(&info), &length) || !info)
            return result;
        result = FormatFileVersion(info->dwFileVersionMS, info->dwFileVersionLS);
    } catch (...) {
    }
#else
    // Elsewhere there is no per-file version resource: the build stamps the
    // same four numbers into the program as a constant.
#ifdef ZENTRIK_FILE_VERSION
    result = NormalizeVersionText(QStringLiteral(ZENTRIK_FILE_VERSION));
#endif
#endif
    return result;
}
