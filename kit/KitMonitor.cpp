/*
 * Collects every datagram that reaches a bound UDP socket and lets a caller block until enough
 * have arrived. listen swaps in a fresh TKitReceiveSocket and routes its received signal to
 * arrived, which appends to FReceived before re-emitting datagramReceived, so every listener sees
 * the list already counting the new datagram. waitForCount runs a local event loop that quits on
 * that signal or on a single-shot timer. ParseListenAddress turns command-line text into a host
 * and a port.
 */
#include "KitMonitor.h"

#include "UKitReceiveSocket.h"

#include <QEventLoop>
#include <QTimer>

#include <utility>

TKitMonitor::TKitMonitor(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<TKitDatagram>();
}

TKitMonitor::~TKitMonitor() = default;

bool TKitMonitor::listen(const QHostAddress &address, quint16 port, QString *error)
{
    // A second listen first drops the old socket, so only one socket ever feeds FReceived; if the
    // new bind fails, no socket is left.
    close();
    FSocket = TKitReceiveSocket::Bind(address, port, error);
    if (!FSocket)
        return false;
    connect(FSocket.get(), &TKitReceiveSocket::received, this, &TKitMonitor::arrived);
    return true;
}

void TKitMonitor::close()
{
    if (FSocket) {
        // Freed once back in the event loop: close() may come from a
        // handler of the socket's own datagram.
        FSocket->Close();
        // The socket is released from the unique_ptr before deleteLater, so the pointer no longer
        // owns it and it is deleted only once.
        FSocket.release()->deleteLater();
    }
}

bool TKitMonitor::isListening() const
{
    return FSocket && FSocket->IsBound();
}

QHostAddress TKitMonitor::address() const
{
    return FSocket ? FSocket->Address() : QHostAddress();
}

quint16 TKitMonitor::port() const
{
    return FSocket ? FSocket->Port() : 0;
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
    // arrived has already appended when this fires, so count() includes the datagram that
    // triggered it.
    const auto conn = connect(this, &TKitMonitor::datagramReceived, &loop, [&] {
        if (count() >= n)
            loop.quit();
    });
    timer.start(timeoutMs);
    loop.exec();
    // The lambda captures loop and n by reference, which end at return, so the connection must not
    // outlive this call.
    disconnect(conn);
    return count() >= n;
}

void TKitMonitor::arrived(const TKitDatagram &datagram)
{
    FReceived.append(datagram);
    emit datagramReceived(datagram);
}

bool ParseListenAddress(const QString &text, QHostAddress *address, quint16 *port, QString *error)
{
    QString host = QStringLiteral("0.0.0.0");
    QString portText = text;
    // Splitting at the last colon keeps an IPv6 host whole: "[::1]:5000" gives host "::1" and port
    // 5000, while "5000" alone keeps host 0.0.0.0.
    const int colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
            host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint value = portText.toUInt(&ok);
    // toUInt fails on empty text such as "host:"; values above 65535 are rejected before the
    // narrowing cast below.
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
