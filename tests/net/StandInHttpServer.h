#pragma once

// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) that stands in for
// the maker's web service in tests and benchmarks. It runs in a thread of its
// own, so a client that blocks its thread while waiting for an answer still
// gets one.
//
// Each path answers as its route says: a status and a body, after a delay if
// asked, cut off or stalled after some body bytes, chunked, or a large body
// made as it is sent (never held whole in memory). Every request is recorded
// with its method, headers, body and arrival time.
//
// Every answer carries "Connection: close", so one connection serves one
// request.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QWaitCondition>

#include <algorithm>
#include <chrono>
#include <optional>

struct TStandInRoute
{
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "application/json";
    int DelayMs = 0;            // wait this long before answering
    qint64 GeneratedSize = -1;  // >= 0: the body is this many bytes of GeneratedByte()
    qint64 CutAfter = -1;       // >= 0: close the connection after this many body bytes
    qint64 StallAfter = -1;     // >= 0: send this many body bytes, then nothing more
    bool Chunked = false;       // chunked transfer coding instead of Content-Length
};

struct TStandInRequest
{
    QByteArray Method;
    QByteArray Path;    // without the query
    QByteArray Target;  // as it came in the request line
    QMap<QByteArray, QByteArray> Headers;  // names in lower case
    QByteArray Body;
    std::chrono::steady_clock::time_point Arrived;
};

class TStandInHttpServer
{
public:
    static char GeneratedByte(qint64 index) { return char((index * 131 + (index >> 12) + 7) & 0xff); }

    static QByteArray GeneratedBody(qint64 offset, qint64 size)
    {
        QByteArray piece(size, Qt::Uninitialized);
        for (qint64 i = 0; i < size; ++i)
            piece[i] = GeneratedByte(offset + i);
        return piece;
    }

    TStandInHttpServer() = default;
    ~TStandInHttpServer() { Stop(); }
    TStandInHttpServer(const TStandInHttpServer &) = delete;
    TStandInHttpServer &operator=(const TStandInHttpServer &) = delete;

    bool Start()
    {
        FThread.start();
        FServer = new QTcpServer;
        FServer->moveToThread(&FThread);
        bool listening = false;
        QMetaObject::invokeMethod(
            FServer,
            [this, &listening] {
                QObject::connect(FServer, &QTcpServer::newConnection, FServer, [this] { Accept(); });
                listening = FServer->listen(QHostAddress::LocalHost, 0);
                FPort = FServer->serverPort();
            },
            Qt::BlockingQueuedConnection);
        return listening;
    }

    void Stop()
    {
        if (!FServer)
            return;
        QMetaObject::invokeMethod(
            FServer,
            [this] {
                const QList<QTcpSocket *> sockets = FConnections.keys();
                FConnections.clear();
                for (QTcpSocket *socket : sockets) {
                    socket->disconnect();
                    socket->abort();
                    delete socket;
                }
                FServer->close();
                delete FServer;
            },
            Qt::BlockingQueuedConnection);
        FServer = nullptr;
        FThread.quit();
        FThread.wait();
    }

    quint16 Port() const { return FPort; }
    QString Url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path);
    }

    void SetRoute(const QByteArray &path, const TStandInRoute &route)
    {
        QMutexLocker lock(&FLock);
        FRoutes.insert(path, route);
    }
    void SetAnswer(const QByteArray &path, int status, const QByteArray &body,
                   const QByteArray &contentType = "application/json")
    {
        TStandInRoute route;
        route.Status = status;
        route.Body = body;
        route.ContentType = contentType;
        SetRoute(path, route);
    }
    // The answer for paths that have no route of their own (404 when unset).
    void SetFallback(const TStandInRoute &route)
    {
        QMutexLocker lock(&FLock);
        FFallback = route;
    }

    QList<TStandInRequest> Requests() const
    {
        QMutexLocker lock(&FLock);
        return FRequests;
    }
    QList<TStandInRequest> RequestsTo(const QByteArray &path) const
    {
        QList<TStandInRequest> found;
        for (const TStandInRequest &r : Requests()) {
            if (r.Path == path)
                found << r;
        }
        return found;
    }
    int RequestCount() const
    {
        QMutexLocker lock(&FLock);
        return int(FRequests.size());
    }
    void ClearRequests()
    {
        QMutexLocker lock(&FLock);
        FRequests.clear();
    }
    // Waits until at least count requests have arrived in all.
    bool WaitForRequests(int count, int timeoutMs)
    {
        QDeadlineTimer deadline(timeoutMs);
        QMutexLocker lock(&FLock);
        while (FRequests.size() < count) {
            if (!FArrived.wait(&FLock, deadline))
                return FRequests.size() >= count;
        }
        return true;
    }

private:
    struct TConnection
    {
        QByteArray Buffer;
        bool Answered = false;
        bool HeadersSent = false;
        bool Done = false;
        TStandInRoute Route;
        qint64 Total = 0;  // size of the whole body
        qint64 Limit = 0;  // how much of it is sent
        qint64 Sent = 0;
    };

    static constexpr qint64 PIECE = 64 * 1024;
    static constexpr qint64 MAX_QUEUED = 256 * 1024;

    void Accept()
    {
        while (FServer->hasPendingConnections()) {
            QTcpSocket *socket = FServer->nextPendingConnection();
            FConnections.insert(socket, TConnection());
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Read(socket); });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket] { Pump(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                FConnections.remove(socket);
                socket->deleteLater();
            });
        }
    }

    void Read(QTcpSocket *socket)
    {
        auto it = FConnections.find(socket);
        if (it == FConnections.end())
            return;
        TConnection &c = *it;
        c.Buffer += socket->readAll();
        if (c.Answered)
            return;
        const qsizetype headerEnd = c.Buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;

        TStandInRequest request;
        const QList<QByteArray> lines = c.Buffer.left(headerEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.Method = requestLine.value(0);
        request.Target = requestLine.value(1);
        request.Path = request.Target.left(request.Target.indexOf('?') < 0 ? request.Target.size()
                                                                          : request.Target.indexOf('?'));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                request.Headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        const qint64 length = request.Headers.value("content-length", "0").toLongLong();
        if (c.Buffer.size() < headerEnd + 4 + length)
            return;
        request.Body = c.Buffer.mid(headerEnd + 4, length);
        request.Arrived = std::chrono::steady_clock::now();
        c.Answered = true;

        {
            QMutexLocker lock(&FLock);
            c.Route = FRoutes.contains(request.Path) ? FRoutes.value(request.Path) : FFallback.value_or(NotFound());
            FRequests << request;
            FArrived.wakeAll();
        }
        if (c.Route.DelayMs > 0)
            QTimer::singleShot(c.Route.DelayMs, socket, [this, socket] { Answer(socket); });
        else
            Answer(socket);
    }

    static TStandInRoute NotFound()
    {
        TStandInRoute route;
        route.Status = 404;
        route.Body = "no such path";
        route.ContentType = "text/plain";
        return route;
    }

    void Answer(QTcpSocket *socket)
    {
        auto it = FConnections.find(socket);
        if (it == FConnections.end())
            return;
        TConnection &c = *it;
        const TStandInRoute &route = c.Route;
        c.Total = route.GeneratedSize >= 0 ? route.GeneratedSize : route.Body.size();
        c.Limit = c.Total;
        if (route.CutAfter >= 0)
            c.Limit = std::min(c.Limit, route.CutAfter);
        if (route.StallAfter >= 0)
            c.Limit = std::min(c.Limit, route.StallAfter);

        QByteArray head = "HTTP/1.1 " + QByteArray::number(route.Status) + " Stand-in\r\n";
        if (!route.ContentType.isEmpty())
            head += "Content-Type: " + route.ContentType + "\r\n";
        if (route.Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else
            head += "Content-Length: " + QByteArray::number(c.Total) + "\r\n";
        head += "Connection: close\r\n\r\n";
        socket->write(head);
        c.HeadersSent = true;
        Pump(socket);
    }

    void Pump(QTcpSocket *socket)
    {
        auto it = FConnections.find(socket);
        if (it == FConnections.end())
            return;
        TConnection &c = *it;
        if (!c.HeadersSent || c.Done)
            return;
        while (c.Sent < c.Limit && socket->bytesToWrite() < MAX_QUEUED) {
            const qint64 n = std::min(PIECE, c.Limit - c.Sent);
            const QByteArray piece = c.Route.GeneratedSize >= 0 ? GeneratedBody(c.Sent, n)
                                                                : c.Route.Body.mid(c.Sent, n);
            if (c.Route.Chunked)
                socket->write(QByteArray::number(n, 16) + "\r\n" + piece + "\r\n");
            else
                socket->write(piece);
            c.Sent += n;
        }
        if (c.Sent < c.Limit)
            return;
        if (c.Sent == c.Total) {
            c.Done = true;
            if (c.Route.Chunked)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
        } else if (c.Route.CutAfter >= 0 && c.Sent >= c.Route.CutAfter) {
            c.Done = true;
            socket->disconnectFromHost();  // after what is queued: the client sees a short body
        }
        // A stall keeps the connection open and sends nothing more.
    }

    QThread FThread;
    QTcpServer *FServer = nullptr;
    quint16 FPort = 0;
    QHash<QTcpSocket *, TConnection> FConnections;  // server thread only

    mutable QMutex FLock;  // guards what follows
    QWaitCondition FArrived;
    QMap<QByteArray, TStandInRoute> FRoutes;
    std::optional<TStandInRoute> FFallback;
    QList<TStandInRequest> FRequests;
};
