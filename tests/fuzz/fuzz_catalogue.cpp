// Any bytes as the catalogue's answer body, handed to
// TFirmwareCatalog::GetFirmwaresCallback with a real database in a
// temporary folder and a view that records what the window would show.
//
// An entry that names a fetchable image would start a download from
// whatever host the input names; inputs with such an entry are passed over
// (the file name and URL checks that decide it have their own targets), and
// every connection Qt would still make goes to a closed port on loopback.

#include "FuzzSupport.h"
#include "UFirmwareCatalog.h"
#include "UFirmwareView.h"
#include "UFormDatabase.h"
#include "UFormREST.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkProxy>
#include <QTemporaryDir>

#include <memory>

namespace {

class TFuzzView : public IFirmwareView
{
public:
    void UpdateMemo(const QString &msg) override { Memo << msg; }
    void ClearMemo() override { Memo.clear(); }
    void ShowMessageFmw(const QString &msg) override { Messages << msg; }
    void SetRecordEnabled(bool) override {}
    void ShowProgress(int, const QString &) override { FUZZ_CHECK(false && "no download runs here"); }
    void ClearProgress() override {}

    QStringList Memo;
    QStringList Messages;
};

struct TFixture
{
    QTemporaryDir Dir;
    std::unique_ptr<TDMdatabase> Db;
    TFrmREST Rest;
};

TFixture *Fixture = nullptr;

bool WouldDownload(const QJsonValue &value)
{
    const QJsonValue list = value.toObject().value(QStringLiteral("firmwares"));
    if (!list.isArray())
        return false;
    for (const QJsonValue &element : list.toArray()) {
        TZLFirmwares entry;
        if (!element.isObject()
            || !entry.FromJson(QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact))))
            continue;
        const QUrl url(entry.Ffmw_file, QUrl::StrictMode);
        if (url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            && !url.host().isEmpty() && !TFirmwareCatalog::FileNameFromUrl(url).isEmpty())
            return true;
    }
    return false;
}

bool Printable(const QString &line)
{
    for (const QChar c : line) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));
    QNetworkProxyFactory::setUseSystemConfiguration(false);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    Fixture = new TFixture;
    const QString work = Fixture->Dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    QString error;
    Fixture->Db = TDMdatabase::Create(work, &error);
    FUZZ_CHECK(Fixture->Db);
    Fixture->Db->init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // First byte: the status; the rest: the body.
    const int code = data[0] < 0xF0 ? 200 : 400 + data[0] - 0xF0;
    const QByteArray body(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue value = doc.isObject() ? QJsonValue(doc.object())
        : doc.isArray()                     ? QJsonValue(doc.array())
                                            : QJsonValue(QJsonValue::Undefined);
    if (WouldDownload(value))
        return 0;

    TFuzzView view;
    TRestSettings settings{QStringLiteral("http://127.0.0.1:9/"), QStringLiteral("c"), QStringLiteral("s")};
    TFirmwareCatalog catalogue(Fixture->Rest, *Fixture->Db, settings, view, QString());
    try {
        catalogue.GetFirmwaresCallback(value, code);
    } catch (const ECatalogError &e) {
        // Only an answer whose list is not a list ends the check here.
        FUZZ_CHECK(e.Message() == ZCatalogTexts::NoFirmwareList());
    }
    for (const QString &line : view.Memo)
        FUZZ_CHECK(Printable(line));
    return 0;
}
