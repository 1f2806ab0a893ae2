#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <stdexcept>

class QSettings;

// Where the maker's catalogue service is and the two keys that go with it.
// Only the settings file holds them; they are never logged or shown.
struct TRestSettings
{
    QString CatalogueUrl;
    QString ClientKey;   // sent as "apikey" in every posted body
    QString ServiceKey;  // an answer must carry it as "appkey"

    static inline const QString CatalogueUrlKey = QStringLiteral("firmware/catalogueUrl");
    static inline const QString ClientKeyKey = QStringLiteral("firmware/clientKey");
    static inline const QString ServiceKeyKey = QStringLiteral("firmware/serviceKey");

    // Reads the three keys above; each missing one reads as empty.
    static TRestSettings Read(const QSettings &settings);
};

// A JSON object that keeps its members in the order they were added.
// QJsonObject sorts its keys, but the service (and the catalogue entries
// stored in the database) expect the members in a given order: the caller's
// members first, "apikey" last.
class TJSONObject
{
public:
    TJSONObject() = default;
    TJSONObject(std::initializer_list<QPair<QString, QJsonValue>> members);

    // Appends a member; a member of the same name is replaced in place.
    void Add(const QString &name, const QJsonValue &value);
    void Remove(const QString &name);
    QJsonValue Value(const QString &name) const;
    QStringList Names() const;
    int Count() const { return int(FMembers.size()); }

    // Compact JSON text, members in order, UTF-8.
    QByteArray ToJson() const;

private:
    QList<QPair<QString, QJsonValue>> FMembers;
};

// Raised by the request operations of TFrmREST for a transport failure
// (refused, unreachable, time-out, cut off) or an answer with status 500 or
// above. The message names the URL and the cause, never a key.
class ERestError : public std::runtime_error
{
public:
    explicit ERestError(const QString &message)
        : std::runtime_error(message.toStdString()), FMessage(message)
    {
    }

    QString Message() const { return FMessage; }

private:
    QString FMessage;
};

// value: the whole answer body as JSON; code: the HTTP status.
using TJSONCallback = std::function<void(const QJsonValue &value, int code)>;
// value: the raw answer body; code: the HTTP status.
using TBytesCallback = std::function<void(const QByteArray &value, int code)>;

// The application's client for the maker's JSON web service.
//
// Every operation is synchronous on the calling thread: it makes its own
// QNetworkAccessManager there, runs a local event loop until the answer is
// in, runs the callback on that same thread and returns. Call it from a
// worker thread, never from the UI thread (the UI would stop for the length
// of the request).
//
// An answer reaches a callback only when its body is a JSON object whose
// member "appkey" equals the service key exactly (case included); anything
// else is dropped silently, whatever the status, so a caller must not wait
// for its callback. Otherwise the callback gets every status, 404 included.
// Transport failures and status >= 500 raise ERestError instead.
//
// Post, Put and Delete run one at a time (a binary semaphore, released on
// every path); a second caller waits until the first has returned, its
// callback included. Get takes no lock. A callback must not start another
// request of this client: the semaphore is not re-entrant.
class TFrmREST : public QObject
{
    Q_OBJECT

public:
    // Bounds of one request. The connection time-out runs from the start
    // until the request has gone out; the transfer time-out is the longest
    // pause with no data moving once it is under way.
    static constexpr int DEFAULT_CONNECT_TIMEOUT_MS = 7000;
    static constexpr int DEFAULT_TRANSFER_TIMEOUT_MS = 30000;
    static inline const QByteArray USER_AGENT = QByteArrayLiteral("Zentrik Client 1.0");

    explicit TFrmREST(QObject *parent = nullptr);
    ~TFrmREST() override;

    // The keys the next requests use (the settings file's values). Safe to
    // call from any thread; a request under way keeps the keys it started with.
    void SetKeys(const QString &clientKey, const QString &serviceKey);
    void SetTimeouts(int connectMs, int transferMs);
    // A flag that, once set, makes a request under way (and every later one)
    // end at once with ERestError: the owner's way to end a worker that is
    // waiting on the network, when the application closes. May be null.
    void SetCancelFlag(const std::atomic<bool> *flag);

    // POST: appends "apikey" (the client key) as the last member of ABody,
    // sends it as application/json and hands an accepted answer to callback.
    // Answers the HTTP status, so that a caller whose callback did not run
    // can say the service did not answer as expected (without its body,
    // which is not trusted).
    int Post(const QString &AURL, TJSONObject &ABody, const TJSONCallback &callback);
    // GET, with an optional body; an accepted answer goes to callback raw.
    void Get(const QString &AURL, const TJSONObject *ABody, const TBytesCallback &callback);
    // PUT and DELETE, with an optional body; no callback is ever called.
    void Put(const QString &AURL, const TJSONObject *ABody = nullptr);
    void Delete(const QString &AURL, const TJSONObject *ABody = nullptr);


    // The answer's JSON when its "appkey" is the service key, else
    // undefined. Public so that the answer check can be tested on any bytes
    // without a server.
    static QJsonValue AcceptedJson(const QByteArray &body, const QString &serviceKey);

private:
    struct TAnswer
    {
        int Status = 0;
        QByteArray Body;
    };

    TAnswer Execute(const QByteArray &verb, const QString &url, const QByteArray *body) const;

    QSemaphore FSemaphore{1};

    mutable QMutex FLock;  // guards the keys, the time-outs and the cancel flag
    const std::atomic<bool> *FCancel = nullptr;
    QString FClientKey;
    QString FServiceKey;
    int FConnectTimeoutMs = DEFAULT_CONNECT_TIMEOUT_MS;
    int FTransferTimeoutMs = DEFAULT_TRANSFER_TIMEOUT_MS;
};
