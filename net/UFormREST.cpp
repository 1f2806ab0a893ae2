/*
 * Implements a blocking JSON-over-HTTP client. TJSONObject keeps members in insertion order and
 * writes them as compact JSON. Post, Get, Put and Delete serialise it and call Execute, which
 * sends one request through its own QNetworkAccessManager, waits on a TReplyWatch and raises
 * ERestError for transport failures, cancellation, oversized or truncated bodies and 5xx statuses.
 * Post and Get pass the answer to their callback only when it is a JSON object whose appkey
 * matches the service key. Keys, timeouts and the cancel flag sit under FLock, so another thread
 * may change them between calls.
 */
#include "UFormREST.h"

#include "UReplyWatch.h"

#include "NetLog.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSemaphoreReleaser>
#include <QSettings>
#include <QUrl>

namespace {

// The largest answer taken (the catalogue's list is a few kilobytes).
constexpr qint64 MAX_ANSWER_BYTES = 4 * 1024 * 1024;

const QString APIKEY_MEMBER = QStringLiteral("apikey");
const QString APPKEY_MEMBER = QStringLiteral("appkey");

// A value's compact JSON text. QJsonDocument only writes objects and arrays,
// so a lone value is written as a one-element array and unwrapped.
QByteArray ValueText(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // The string ab becomes ["ab"], and dropping the first and last byte leaves "ab" with its
    // quotes; the number 5 becomes [5] and then 5.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return wrapped.mid(1, wrapped.size() - 2);
}

// Errors of the HTTP answer itself (a status the server chose), as opposed to
// failures of the transport.
bool IsAnswerError(QNetworkReply::NetworkError error)
{
    // True for NoError and for the content (HTTP 4xx) and server (HTTP 5xx) ranges of
    // QNetworkReply's errors, so Execute passes those on to the status checks. Any other code,
    // such as a refused connection or a timeout, is treated as a transport failure.
    return error == QNetworkReply::NoError
        || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

TRestSettings TRestSettings::Read(const QSettings &settings)
{
    TRestSettings s;
    // Each setting is trimmed; a missing key reads as an empty text.
    s.CatalogueUrl = settings.value(CatalogueUrlKey).toString().trimmed();
    s.ClientKey = settings.value(ClientKeyKey).toString().trimmed();
    s.ServiceKey = settings.value(ServiceKeyKey).toString().trimmed();
    return s;
}

TJSONObject::TJSONObject(std::initializer_list<QPair<QString, QJsonValue>> members)
{
    for (const auto &m : members)
        Add(m.first, m.second);
}

void TJSONObject::Add(const QString &name, const QJsonValue &value)
{
    // Adding an existing name replaces its value in place and keeps its position, so names stay
    // unique and in first-added order.
    for (auto &m : FMembers) {
        if (m.first == name) {
            m.second = value;
            return;
        }
    }
    FMembers.append({name, value});
}

void TJSONObject::Remove(const QString &name)
{
    // Removes every member with that name; Post relies on this to move apikey to the end by
    // removing it and adding it again.
    FMembers.removeIf([&name](const QPair<QString, QJsonValue> &m) { return m.first == name; });
}

QJsonValue TJSONObject::Value(const QString &name) const
{
    for (const auto &m : FMembers) {
        if (m.first == name)
            return m.second;
    }
    // Undefined rather than Null, so a missing member can be told apart from an explicit null.
    return QJsonValue(QJsonValue::Undefined);
}

QStringList TJSONObject::Names() const
{
    QStringList names;
    for (const auto &m : FMembers)
        names << m.first;
    return names;
}

QByteArray TJSONObject::ToJson() const
{
    QByteArray text = "{";
    for (qsizetype i = 0; i < FMembers.size(); ++i) {
        if (i > 0)
            text += ',';
        // Names also go through ValueText, so they are quoted and escaped like any JSON string: a
        // member a with value 1 is written {"a":1}.
        text += ValueText(FMembers.at(i).first);
        text += ':';
        text += ValueText(FMembers.at(i).second);
    }
    text += '}';
    return text;
}

TFrmREST::TFrmREST(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("FrmREST"));
}

TFrmREST::~TFrmREST() = default;

void TFrmREST::SetKeys(const QString &clientKey, const QString &serviceKey)
{
    QMutexLocker lock(&FLock);
    FClientKey = clientKey;
    FServiceKey = serviceKey;
}

void TFrmREST::SetTimeouts(int connectMs, int transferMs)
{
    QMutexLocker lock(&FLock);
    FConnectTimeoutMs = connectMs;
    FTransferTimeoutMs = transferMs;
}

void TFrmREST::SetCancelFlag(const std::atomic<bool> *flag)
{
    QMutexLocker lock(&FLock);
    FCancel = flag;
}

int TFrmREST::Post(const QString &AURL, TJSONObject &ABody, const TJSONCallback &callback)
{
    // Post, Put and Delete each hold FSemaphore for the whole request; the releaser gives it back
    // on every exit, including an ERestError thrown by Execute.
    FSemaphore.acquire();
    const QSemaphoreReleaser release(FSemaphore);

    QString clientKey;
    QString serviceKey;
    {
        // Keys are copied under FLock and then used without it, so a SetKeys from another thread
        // cannot change them in the middle of a request.
        QMutexLocker lock(&FLock);
        clientKey = FClientKey;
        serviceKey = FServiceKey;
    }
    // The key always goes last, behind whatever the caller put in.
    ABody.Remove(APIKEY_MEMBER);
    ABody.Add(APIKEY_MEMBER, clientKey);
    const QByteArray body = ABody.ToJson();
    const TAnswer answer = Execute("POST", AURL, &body);

    // The status is returned even when the answer fails the appkey check; only the callback is
    // withheld.
    const QJsonValue value = AcceptedJson(answer.Body, serviceKey);
    if (!value.isUndefined() && callback)
        callback(value, answer.Status);
    return answer.Status;
}

void TFrmREST::Get(const QString &AURL, const TJSONObject *ABody, const TBytesCallback &callback)
{
    QString serviceKey;
    {
        QMutexLocker lock(&FLock);
        serviceKey = FServiceKey;
    }
    const QByteArray body = ABody ? ABody->ToJson() : QByteArray();
    // A null ABody sends no body and no Content-Type header.
    const TAnswer answer = Execute("GET", AURL, ABody ? &body : nullptr);

    // The callback receives the raw body rather than the parsed object, but only after the same
    // appkey check that Post applies.
    if (AcceptedJson(answer.Body, serviceKey).isUndefined() || !callback)
        return;
    callback(answer.Body, answer.Status);
}

void TFrmREST::Put(const QString &AURL, const TJSONObject *ABody)
{
    FSemaphore.acquire();
    const QSemaphoreReleaser release(FSemaphore);
    const QByteArray body = ABody ? ABody->ToJson() : QByteArray();
    // The answer to a PUT or DELETE is discarded; failure is reported only through Execute's
    // exceptions.
    Execute("PUT", AURL, ABody ? &body : nullptr);
}

void TFrmREST::Delete(const QString &AURL, const TJSONObject *ABody)
{
    FSemaphore.acquire();
    const QSemaphoreReleaser release(FSemaphore);
    const QByteArray body = ABody ? ABody->ToJson() : QByteArray();
    Execute("DELETE", AURL, ABody ? &body : nullptr);
}

QJsonValue TFrmREST::AcceptedJson(const QByteArray &body, const QString &serviceKey)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    // Anything other than a JSON object, such as an array, a bare value, or an empty or broken
    // body, is rejected as Undefined.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return QJsonValue(QJsonValue::Undefined);
    const QJsonValue appkey = doc.object().value(APPKEY_MEMBER);
    // An empty service key accepts nothing: an unset setting must not let
    // every answer through.
    if (!appkey.isString() || serviceKey.isEmpty() || appkey.toString() != serviceKey)
        return QJsonValue(QJsonValue::Undefined);
    return doc.object();
}

TFrmREST::TAnswer TFrmREST::Execute(const QByteArray &verb, const QString &url,
                                    const QByteArray *body) const
{
    int connectMs = 0;
    int transferMs = 0;
    const std::atomic<bool> *cancel = nullptr;
    {
        // Settings are copied once under FLock, so the whole request uses one set of timeouts and
        // one cancel flag.
        QMutexLocker lock(&FLock);
        connectMs = FConnectTimeoutMs;
        transferMs = FTransferTimeoutMs;
        cancel = FCancel;
    }
    // A cancellation that is already requested throws before anything is sent.
    if (cancel && cancel->load())
        throw ERestError(QCoreApplication::translate("TFrmREST", "Operação cancelada"));

    const QUrl target(url);
    // Only absolute http and https URLs are accepted; a relative address or another scheme throws
    // before any request is built.
    if (!target.isValid() || (target.scheme() != QLatin1String("http") && target.scheme() != QLatin1String("https")))
        throw ERestError(QCoreApplication::translate("TFrmREST", "Endereço inválido: %1").arg(url));

    QNetworkRequest request(target);
    // transferMs bounds a stall during the transfer, while connectMs is handed to TReplyWatch
    // below.
    request.setTransferTimeout(transferMs);
    // The service is addressed exactly; a redirect must not carry the keys
    // somewhere else.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, USER_AGENT);
    request.setRawHeader("Accept", "application/json");
    // No compression: the body read is then the body whose length is announced.
    request.setRawHeader("Accept-Encoding", "identity");
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json; charset=utf-8"));

    // The manager is local to this call; the reply is deleted explicitly below, before the manager
    // goes out of scope.
    QNetworkAccessManager manager;
    QNetworkReply *reply = body ? manager.sendCustomRequest(request, verb, *body)
                                : manager.sendCustomRequest(request, verb);

    TReplyWatch watch(reply, connectMs, cancel);
    // An answer is a small JSON text; a server that sends without end is
    // cut off before it fills the memory.
    bool tooBig = false;
    // total is -1 while the length is unknown, so an endless body is caught by received; an
    // announced length over 4 MiB aborts at the first progress report. tooBig makes Abort run only
    // once.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [&](qint64 received, qint64 total) {
        if (!tooBig && (received > MAX_ANSWER_BYTES || total > MAX_ANSWER_BYTES)) {
            tooBig = true;
            watch.Abort();
        }
    });
    watch.Wait();

    TAnswer answer;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    // The cause is taken before the reply is deleted, and an oversized answer replaces whatever
    // TReplyWatch reports for the abort.
    QString cause = tooBig ? QCoreApplication::translate("TFrmREST", "resposta grande demais") : watch.Cause();
    const bool cancelled = watch.Cancelled();
    // The body is read only from an open reply; a closed one leaves Body empty.
    if (reply->isOpen())
        answer.Body = reply->readAll();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    delete reply;

    // Qt 6.4 may end a reply without an error when the server closes the
    // connection early; a body shorter than announced is a cut answer.
    const bool shortBody = error == QNetworkReply::NoError && length.isValid()
        && answer.Body.size() != length.toLongLong();
    // For example, a Content-Length of 1200 with 800 bytes read and no error marks the answer as
    // incomplete; without a Content-Length header this check is skipped.
    if (shortBody)
        cause = QCoreApplication::translate("TFrmREST", "resposta incompleta");
    // A missing HTTP status, as when no answer arrived, throws, as do transport errors, short or
    // oversized bodies and cancellation. The address that is logged and thrown omits user info and
    // query, so credentials or keys in them are not shown.
    if (!status.isValid() || !IsAnswerError(error) || shortBody || tooBig || cancelled) {
        qCWarning(lcZentrikNet).noquote() << verb << target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                          << "failed:" << cause;
        throw ERestError(QCoreApplication::translate("TFrmREST", "Falha de comunicação com %1: %2")
                             .arg(target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery), cause));
    }
    answer.Status = status.toInt();
    // A 4xx status is returned to the caller as its status and only 5xx throws; a 503, for
    // example, passes IsAnswerError above and is stopped here.
    if (answer.Status >= 500) {
        qCWarning(lcZentrikNet).noquote() << verb << target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)
                                          << "answered" << answer.Status;
        throw ERestError(QCoreApplication::translate("TFrmREST", "O servidor respondeu %1 (%2)")
                             .arg(answer.Status)
                             .arg(target.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
    }
    return answer;
}
