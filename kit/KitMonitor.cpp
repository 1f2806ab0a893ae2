#include "KitMonitor.h"

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QNetworkProxy>
#include <QTimer>
#include <QUdpSocket>

#include <chrono>
#include <utility>

TKitMonitor::TKitMonitor(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TKitDatagram>();
}

TKitMonitor::~TKitMonitor() = default;

bool TKitMonitor::listen(const QHostAddress &address, quint16 port, QString *error)
{
    close();
    FSocket = BindKitSocket(this, address, port, error);
    if (!FSocket)
        return false;
    connect(FSocket, &QUdpSocket::readyRead, this, &TKitMonitor::readPending);
    return true;
}

void TKitMonitor::close()
{
    if (FSocket) {
        FSocket->close();
        FSocket->deleteLater();
        FSocket = nullptr;
    }
}

bool TKitMonitor::isListening() const
{
    return FSocket && FSocket->state() == QAbstractSocket::BoundState;
}

QHostAddress TKitMonitor::address() const
{
    return FSocket ? FSocket->localAddress() : QHostAddress();
}

quint16 TKitMonitor::port() const
{
    return FSocket ? FSocket->localPort() : 0;
}

TKitSettings TKitMonitor::endpointSettings() const
{
    TKitSettings settings;
    const QHostAddress bound = address();
    const bool specific = !bound.isNull() && bound != QHostAddress::Any
        && bound != QHostAddress::AnyIPv4 && bound != QHostAddress::AnyIPv6
        && bound.protocol() == QAbstractSocket::IPv4Protocol;
    settings.host = specific ? bound.toString() : QStringLiteral("127.0.0.1");
    settings.port = port();
    settings.localPort = 0;
    return settings;
}

QList<TKitDatagram> TKitMonitor::takeReceived()
{
    return std::exchange(FReceived, {});
}

bool TKitMonitor::waitForCount(int n, int timeoutMs)
{
    if (count() >= n)
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto conn = connect(this, &TKitMonitor::datagramReceived, &loop, [&] {
        if (count() >= n)
            loop.quit();
    });
    timer.start(timeoutMs);
    loop.exec();
    disconnect(conn);
    return count() >= n;
}

void TKitMonitor::readPending()
{
    while (FSocket && FSocket->hasPendingDatagrams()) {
        const TKitDatagram decoded = DecodeArrived(FSocket->receiveDatagram());
        FReceived.append(decoded);
        emit datagramReceived(decoded);
    }
}

bool ParseListenAddress(const QString &text, QHostAddress *address, quint16 *port, QString *error)
{
    QString host = QStringLiteral("0.0.0.0");
    QString portText = text;
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint value = portText.toUInt(&ok);
    if (!ok || value > 65535) {
        *error = QStringLiteral("invalid port in --listen: %1").arg(text);
        return false;
    }
    if (!address->setAddress(host)) {
        *error = QStringLiteral("invalid address in --listen: %1").arg(text);
        return false;
    }
    *port = static_cast<quint16>(value);
    return true;
}

QUdpSocket *BindKitSocket(QObject *owner, const QHostAddress &address, quint16 port, QString *error)
{
    auto *socket = new QUdpSocket(owner);
    // A stand-in for a device on the local network: never through a proxy
    // (and no system proxy look-up at bind).
    socket->setProxy(QNetworkProxy::NoProxy);
    if (!socket->bind(address, port)) {
        if (error)
            *error = socket->errorString();
        delete socket;
        return nullptr;
    }
    return socket;
}

TKitDatagram DecodeArrived(const QNetworkDatagram &datagram)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    TKitDatagram decoded = TKitDatagram::decode(datagram.data());
    decoded.arrivalNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    decoded.arrivalTime = QDateTime::currentDateTime();
    decoded.sender = datagram.senderAddress();
    decoded.senderPort = static_cast<quint16>(datagram.senderPort());
    return decoded;
}
