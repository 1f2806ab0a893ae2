#include "UFirmwareCatalog.h"

#include "UReplyWatch.h"

#include "UFDQuery.h"
#include "UFirmwareView.h"
#include "UFlasher.h"
#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCatalog, "zentrik.firmware.catalog")

namespace {

const QString FIRMWARES_MEMBER = QStringLiteral("firmwares");
const QString FILTERS_MEMBER = QStringLiteral("filters");
const QString FILTERS_VALUE = QStringLiteral("3");

// Data read from the network before the reply stops reading the socket, and
// the largest piece taken at a time: memory stays flat whatever the size.
constexpr qint64 READ_BUFFER_SIZE = 256 * 1024;
constexpr qint64 CHUNK_SIZE = 64 * 1024;
constexpr int MAX_FILE_NAME_LENGTH = 255;

// Text from the catalogue as it may go into the log: no control characters,
// not too long.
QString Printable(const QString &text)
{
    QString shown = text.left(200);
    for (QChar &c : shown) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('?');
    }
    return shown;
}

QString ElementText(const QJsonValue &element)
{
    if (element.isObject())
        return QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact));
    // Not an object: FromJson refuses it whatever its text.
    return QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact));
}

bool IsWindowsDeviceName(const QString &name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
    static const QStringList devices = {
        QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"), QStringLiteral("NUL"),
        QStringLiteral("CONIN$"), QStringLiteral("CONOUT$"),
    };
    if (devices.contains(base))
        return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base.at(3).isDigit();
    return false;
}

// "BOOT_V~1.BIN": a Windows short name, which may stand for another file of
// the folder (an SDK image among them).
bool IsShortNameAlias(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("~\\d"));
    return name.contains(re);
}

bool IsAnswerError(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

TFirmwareCatalog::TFirmwareCatalog(TFrmREST &rest, TDMdatabase &database, const TRestSettings &settings,
                                   IFirmwareView &view, const QString &settingsFilePath)
    : FRest(rest)
    , FDatabase(database)
    , FSettings(settings)
    , FView(view)
    , FSettingsFilePath(settingsFilePath)
{
}

TFirmwareCatalog::~TFirmwareCatalog() = default;

QStringList TFirmwareCatalog::MissingSettings() const
{
    QStringList missing;
    if (FSettings.CatalogueUrl.isEmpty())
        missing << TRestSettings::CatalogueUrlKey;
    if (FSettings.ClientKey.isEmpty())
        missing << TRestSettings::ClientKeyKey;
    if (FSettings.ServiceKey.isEmpty())
        missing << TRestSettings::ServiceKeyKey;
    return missing;
}

void TFirmwareCatalog::Run()
{
    const QStringList missing = MissingSettings();
    if (!missing.isEmpty()) {
        FView.UpdateMemo(ZCatalogTexts::MissingSettings().arg(missing.join(QStringLiteral(", ")),
                                                            QDir::toNativeSeparators(FSettingsFilePath)));
        return;
    }

    // The keys of this check are the settings read for it.
    FRest.SetKeys(FSettings.ClientKey, FSettings.ServiceKey);
    TJSONObject body;
    body.Add(FILTERS_MEMBER, FILTERS_VALUE);
    try {
        FQry = FDatabase.getFDQuery();
        if (!FQry)
            throw ECatalogError(QCoreApplication::translate("TFirmwareCatalog", "Sem consulta ao banco de dados."));
        bool answered = false;
        const int status = FRest.Post(FSettings.CatalogueUrl, body, [&](const QJsonValue &value, int code) {
            answered = code == 200;
            GetFirmwaresCallback(value, code);
        });
        // Not JSON, not the service's key, or a status other than 200: the
        // body is not trusted, so only the status is told.
        if (!answered)
            FView.UpdateMemo(ZCatalogTexts::UnexpectedAnswer().arg(status).arg(QDir::toNativeSeparators(FSettingsFilePath)));
    } catch (const ECatalogFileError &e) {
        // The box says the check failed; the log says why (a full disk is
        // not a communication problem).
        qCWarning(lcCatalog).noquote() << "catalogue check failed:" << e.Message();
        FView.UpdateMemo(e.Message());
        FView.ShowMessageFmw(ZCatalogTexts::CommError());
    } catch (const std::exception &e) {
        qCWarning(lcCatalog) << "catalogue check failed:" << e.what();
        FView.ShowMessageFmw(ZCatalogTexts::CommError());
    } catch (...) {
        qCWarning(lcCatalog) << "catalogue check failed";
        FView.ShowMessageFmw(ZCatalogTexts::CommError());
    }
    if (FQry)
        FQry->Close();
    FQry.reset();
}

void TFirmwareCatalog::GetFirmwaresCallback(const QJsonValue &value, int code)
{
    if (value.isUndefined() || value.isNull() || code != 200)
        return;
    const QJsonValue list = value.toObject().value(FIRMWARES_MEMBER);
    if (list.isNull()) {
        FView.UpdateMemo(ZCatalogTexts::EmptyList());
        return;
    }
    if (!list.isArray())
        throw ECatalogError(ZCatalogTexts::NoFirmwareList());
    if (!FQry)
        FQry = FDatabase.getFDQuery();

    const QString folder = FDatabase.WorkDirFirmwares();
    TZLFirmwares entry;
    for (const QJsonValue &element : list.toArray()) {
        if (!entry.FromJson(ElementText(element)))
            continue;
        const QUrl url(entry.Ffmw_file, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
            || url.host().isEmpty()) {
            FView.UpdateMemo(ZCatalogTexts::InvalidUrl().arg(Printable(entry.Ffmw_file)));
            continue;
        }
        const QString name = FileNameFromUrl(url);
        if (name.isEmpty()) {
            const QString path = url.path(QUrl::FullyEncoded);
            FView.UpdateMemo(ZCatalogTexts::InvalidFileName().arg(Printable(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1))));
            continue;
        }
        if (TFlasher::IsReservedImageName(name)) {
            FView.UpdateMemo(ZCatalogTexts::ReservedName().arg(Printable(name)));
            continue;
        }
        if (FindIdByNumber(*FQry, ZTables::TabFirmwares, ZColumns::Model, entry.Fbrd_model) == 0)
            InsertRow(*FQry, ZTables::TabFirmwares, ZColumns::Model, QString::number(entry.Fbrd_model), true);
        try {
            DownloadFirmware(*FQry, entry, QDir(folder).filePath(name));
        } catch (const EImageTooLarge &e) {
            FQry->Close();
            FView.UpdateMemo(ZCatalogTexts::TooLarge().arg(Printable(name)).arg(e.Size).arg(e.Limit));
        }
    }
    ReportModel();
}

void TFirmwareCatalog::ReportModel()
{
    try {
        if (FindIdByNumber(*FQry, ZTables::TabFirmwares, ZColumns::Model, CATALOGUE_MODEL) > 0) {
            const QString data = FQry->AsString(ZColumns::Data).trimmed();
            FQry->Close();
            if (data.isEmpty() || data == QLatin1String("null")) {
                FView.UpdateMemo(ZCatalogTexts::NoFirmware());
                FView.SetRecordEnabled(false);
            } else {
                TZLFirmwares stored;
                if (stored.FromJson(data)) {
                    FView.UpdateMemo(ZCatalogTexts::FirmwarePrefix() + QString::number(stored.Ffmw_version));
                    FView.UpdateMemo(ZCatalogTexts::DatePrefix() + stored.Ffmw_date);
                    FView.SetRecordEnabled(true);
                }
            }
        }
    } catch (const std::exception &e) {
        qCWarning(lcCatalog) << "reading the stored firmware failed:" << e.what();
    }
    FQry->Close();
}

void TFirmwareCatalog::DownloadFirmware(TFDQuery &query, const TZLFirmwares &entry, const QString &localPath)
{
    if (localPath.isEmpty())
        return;
    const QString path = QFileInfo(localPath).absoluteFilePath();
    const QString fileName = QFileInfo(path).fileName();
    const int status = FetchToFile(QUrl(entry.Ffmw_file, QUrl::StrictMode), path, fileName,
                                   MaxImageBytes(entry.Fbrd_model));
    if (status != 200) {
        query.Close();
        FView.UpdateMemo(ZCatalogTexts::NotDelivered().arg(Printable(fileName)).arg(status));
        return;
    }

    query.Edit();
    query.SetField(ZColumns::Version, entry.Ffmw_version);
    query.SetField(ZColumns::Data, entry.ToJson());
    query.SetField(ZColumns::filepath, fileName);
    query.Post();
    query.Close();

    // Model 3's version is told once, when the check ends.
    if (entry.Fbrd_model != CATALOGUE_MODEL)
        FView.UpdateMemo(ZCatalogTexts::OtherAvailable().arg(entry.Ffmw_version)
                             .arg(entry.Fbrd_model)
                             .arg(Printable(entry.Ffmw_date)));
}

qint64 TFirmwareCatalog::MaxImageBytes(int model)
{
    // The window writes model 3's image at 0x01000, below the blank sector
    // at 0x7E000; anything larger cannot be written and must not replace
    // one that can.
    return model == CATALOGUE_MODEL ? TFlasher::MAX_IMAGE_BYTES : MAX_DOWNLOAD_BYTES;
}

int TFirmwareCatalog::FetchToFile(const QUrl &url, const QString &path, const QString &label, qint64 maxBytes)
{
    // The temporary file lies beside the image; the image is replaced only
    // by commit(), and the destructor throws the temporary away otherwise.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ECatalogFileError(ZCatalogTexts::FileNotCreated().arg(QDir::toNativeSeparators(path)));

    QNetworkRequest request(url);
    request.setRawHeader("Accept", DOWNLOAD_ACCEPT);
    request.setHeader(QNetworkRequest::ContentTypeHeader, DOWNLOAD_CONTENT_TYPE);
    request.setHeader(QNetworkRequest::UserAgentHeader, TFrmREST::USER_AGENT);
    // No compression: the bytes counted are then the bytes the length announces.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(FTimeouts.TransferMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(request);
    reply->setReadBufferSize(READ_BUFFER_SIZE);
    const auto status = [reply] { return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(); };

    bool refused = false;       // an answer other than 200: its body is not wanted
    bool tooBig = false;        // no length, or more than any image can be
    qint64 oversize = -1;       // the length announced, when more than maxBytes
    bool writeFailed = false;
    int shownPercent = -2;
    bool progressShown = false;

    const auto drain = [&] {
        while (!writeFailed && reply->bytesAvailable() > 0) {
            const QByteArray chunk = reply->read(CHUNK_SIZE);
            if (file.write(chunk) != chunk.size())
                writeFailed = true;
        }
    };

    TReplyWatch watch(reply, FTimeouts.ConnectMs, FCancel);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (refused || writeFailed || tooBig)
            return;
        if (status() != 200) {
            refused = true;
            reply->abort();
            return;
        }
        // An image larger than any the module can hold, or one without a
        // length (never accepted anyway), is not streamed to the end: a
        // server sending without end would fill the disk.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > maxBytes) {
            oversize = announced.toLongLong();
            reply->abort();
            return;
        }
        if (!announced.isValid() || file.size() + reply->bytesAvailable() > maxBytes) {
            tooBig = true;
            reply->abort();
            return;
        }
        drain();
        if (writeFailed)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (refused || writeFailed || oversize >= 0 || total > maxBytes || status() != 200)
            return;
        const int percent = total > 0 ? int(std::clamp<qint64>(received * 100 / total, 0, 100)) : -1;
        if (percent != shownPercent) {
            shownPercent = percent;
            progressShown = true;
            FView.ShowProgress(percent, label);
        }
    });
    watch.Wait();

    if (progressShown)
        FView.ClearProgress();

    const int code = status();
    const QNetworkReply::NetworkError error = reply->error();
    const QString cause = watch.Cause();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (!refused && error == QNetworkReply::NoError && code == 200)
        drain();
    delete reply;

    const QString shownUrl = url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    if (writeFailed)
        throw ECatalogFileError(ZCatalogTexts::FileNotWritten().arg(QDir::toNativeSeparators(path)));
    if (oversize >= 0) {
        qCWarning(lcCatalog).noquote() << "image" << shownUrl << "announced" << oversize << "bytes, more than"
                                       << maxBytes << "- kept the stored file";
        throw EImageTooLarge(oversize, maxBytes);
    }
    if (tooBig) {
        qCWarning(lcCatalog).noquote() << "image" << shownUrl << "refused: no length or larger than"
                                       << maxBytes << "bytes";
        throw ECatalogError(ZCatalogTexts::DownloadFailed().arg(shownUrl, QCoreApplication::translate("TFirmwareCatalog", "tamanho inválido")));
    }
    if (refused || (error != QNetworkReply::NoError && code != 0 && code != 200 && IsAnswerError(error))) {
        qCInfo(lcCatalog).noquote() << "image" << shownUrl << "answered" << code << "- kept the stored file";
        return code;
    }
    if (error != QNetworkReply::NoError) {
        qCWarning(lcCatalog).noquote() << "image" << shownUrl << "failed:" << cause;
        throw ECatalogError(ZCatalogTexts::DownloadFailed().arg(shownUrl, cause));
    }
    if (code != 200)
        return code;
    // Qt 6.4 may end a reply without an error when the server closes the
    // connection early, chunked answers included; only a length known in
    // advance tells a whole image from a cut one.
    if (!length.isValid())
        throw ECatalogError(ZCatalogTexts::DownloadFailed().arg(shownUrl, QCoreApplication::translate("TFirmwareCatalog", "tamanho desconhecido")));
    if (file.size() != length.toLongLong()) {
        qCWarning(lcCatalog).noquote() << "image" << shownUrl << "ended after" << file.size() << "of"
                                       << length.toLongLong() << "bytes";
        throw ECatalogError(ZCatalogTexts::DownloadFailed().arg(shownUrl, QCoreApplication::translate("TFirmwareCatalog", "transferência incompleta")));
    }
    if (!file.commit())
        throw ECatalogFileError(ZCatalogTexts::FileNotWritten().arg(QDir::toNativeSeparators(path)));
    return code;
}

bool TFirmwareCatalog::IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name.size() > MAX_FILE_NAME_LENGTH || name == QLatin1String(".")
        || name == QLatin1String(".."))
        return false;
    static const QString forbidden = QStringLiteral("/\\:<>\"|?*");
    for (const QChar c : name) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            return false;
    }
    // Windows drops a trailing dot or space, and opens a device for names
    // such as NUL or COM1 in any folder.
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return false;
    return !IsWindowsDeviceName(name) && !IsShortNameAlias(name);
}

QString TFirmwareCatalog::FileNameFromUrl(const QUrl &url)
{
    // Split the still-encoded path, so that an encoded "/" stays inside its
    // segment and is then refused, rather than cutting a new segment.
    const QString path = url.path(QUrl::FullyEncoded);
    const QString segment = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const QString name = QUrl::fromPercentEncoding(segment.toUtf8());
    return IsPlainFileName(name) ? name : QString();
}
