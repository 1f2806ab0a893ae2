#include "KitEndpoint.h"

#include "ZTrikLib.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QSettings>

#include <cerrno>
#include <cstring>
#include <thread>

#ifdef _WIN32
#  include <winsock2.h>
#  include <ws2tcpip.h>
#else
#  include <arpa/inet.h>
#  include <netinet/in.h>
#  include <sys/socket.h>
#  include <unistd.h>
#endif

namespace {

constexpr std::intptr_t NO_SOCKET = -1;

#ifdef _WIN32
using socket_t = SOCKET;

bool StartSockets()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

QString LastSocketError()
{
    return QStringLiteral("erro de socket %1").arg(WSAGetLastError());
}

void CloseSocket(socket_t s) { closesocket(s); }
#else
using socket_t = int;

bool StartSockets() { return true; }

QString LastSocketError() { return QString::fromLocal8Bit(std::strerror(errno)); }

void CloseSocket(socket_t s) { ::close(s); }
#endif

// The kit speaks IPv4; a host name is looked up once, at open.
bool ResolveIPv4(const QString &host, QHostAddress *out, QString *error)
{
    QHostAddress address;
    if (address.setAddress(host)) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol) {
            *error = QStringLiteral("endereço do kit não é IPv4: %1").arg(host);
            return false;
        }
        *out = address;
        return true;
    }
    const QHostInfo info = QHostInfo::fromName(host);
    for (const QHostAddress &candidate : info.addresses()) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            *out = candidate;
            return true;
        }
    }
    *error = QStringLiteral("endereço do kit inválido: %1").arg(host);
    return false;
}

quint16 ReadPort(const QSettings &settings, const char *key, quint16 fallback)
{
    bool ok = false;
    const int value = settings.value(QString::fromLatin1(key)).toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        return fallback;
    return static_cast<quint16>(value);
}

} // namespace

// ---------------------------------------------------------------------------

TKitSettings TKitSettings::fromSettings(const QSettings &settings)
{
    TKitSettings result;
    const QString host = settings.value(QString::fromLatin1(KEY_HOST)).toString().trimmed();
    if (!host.isEmpty())
        result.host = host;
    result.port = ReadPort(settings, KEY_PORT, DEFAULT_PORT);
    // The kit port 0 cannot be sent to; keep the default instead.
    if (result.port == 0)
        result.port = DEFAULT_PORT;
    result.localPort = ReadPort(settings, KEY_LOCAL_PORT, DEFAULT_LOCAL_PORT);
    return result;
}

void TKitEndpoint::PauseAfterSend(std::chrono::milliseconds pause)
{
    std::this_thread::sleep_for(pause);
}

// ---------------------------------------------------------------------------

TUdpKitEndpoint::TUdpKitEndpoint() : FSocket(NO_SOCKET) {}

TUdpKitEndpoint::~TUdpKitEndpoint()
{
    close();
}

bool TUdpKitEndpoint::open(const TKitSettings &settings, QString *error)
{
    close();
    FSettings = settings;
    FError.clear();

    auto fail = [&](const QString &reason) {
        FError = reason;
        if (error)
            *error = reason;
        qCWarning(lcKit) << "kit endpoint not opened:" << reason;
        return false;
    };

    if (settings.port == 0)
        return fail(QStringLiteral("porta do kit inválida: 0"));
    QHostAddress destination;
    QString reason;
    if (!ResolveIPv4(settings.host, &destination, &reason))
        return fail(reason);
    if (!StartSockets())
        return fail(QStringLiteral("rede indisponível"));

    const socket_t s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
#ifdef _WIN32
    if (s == INVALID_SOCKET)
#else
    if (s < 0)
#endif
        return fail(QStringLiteral("não foi possível criar o socket: %1").arg(LastSocketError()));

    const int on = 1;
    if (::setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on), sizeof on) != 0) {
        const QString why = LastSocketError();
        CloseSocket(s);
        return fail(QStringLiteral("permissão de broadcast recusada: %1").arg(why));
    }

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(settings.localPort);
    if (::bind(s, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const QString why = LastSocketError();
        CloseSocket(s);
        return fail(QStringLiteral("não foi possível usar a porta local %1: %2")
                        .arg(settings.localPort)
                        .arg(why));
    }

    sockaddr_in bound{};
#ifdef _WIN32
    int boundSize = sizeof bound;
#else
    socklen_t boundSize = sizeof bound;
#endif
    if (::getsockname(s, reinterpret_cast<sockaddr *>(&bound), &boundSize) == 0)
        FLocalPort = ntohs(bound.sin_port);
    else
        FLocalPort = settings.localPort;

    FDestAddr = htonl(destination.toIPv4Address());
    FDestPort = htons(settings.port);
    FSocket.store(static_cast<std::intptr_t>(s));
    qCDebug(lcKit) << "kit endpoint on local port" << FLocalPort << "to"
                   << destination.toString() << settings.port;
    return true;
}

void TUdpKitEndpoint::close()
{
    const std::intptr_t s = FSocket.exchange(NO_SOCKET);
    if (s != NO_SOCKET)
        CloseSocket(static_cast<socket_t>(s));
    FLocalPort = 0;
}

bool TUdpKitEndpoint::isOpen() const
{
    return FSocket.load() != NO_SOCKET;
}

quint16 TUdpKitEndpoint::localPort() const
{
    return isOpen() ? FLocalPort : 0;
}

TKitSettings TUdpKitEndpoint::settings() const
{
    return FSettings;
}

QString TUdpKitEndpoint::errorString() const
{
    return FError;
}

bool TUdpKitEndpoint::SendDatagram(const std::uint8_t *data, std::size_t size)
{
    const std::intptr_t s = FSocket.load();
    if (s == NO_SOCKET || data == nullptr || size == 0)
        return false;

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = FDestAddr;
    to.sin_port = FDestPort;

    for (;;) {
#ifdef _WIN32
        const int sent = ::sendto(static_cast<socket_t>(s), reinterpret_cast<const char *>(data),
                                  static_cast<int>(size), 0,
                                  reinterpret_cast<const sockaddr *>(&to), sizeof to);
#else
        const ssize_t sent = ::sendto(static_cast<socket_t>(s), data, size, 0,
                                      reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (sent < 0 && errno == EINTR)
            continue;
#endif
        if (sent >= 0 && static_cast<std::size_t>(sent) == size)
            return true;
        qCDebug(lcKit) << "kit datagram not sent:" << LastSocketError();
        return false;
    }
}
