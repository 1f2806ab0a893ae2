/*
 * Validates the kit's host, reads the kit settings and sends datagrams to the kit over one IPv4
 * UDP socket. open checks the host and takes a literal address or resolves a name. It then creates
 * the socket, permits broadcast, binds the local port and stores the destination in network byte
 * order before publishing the socket handle through an atomic. SendDatagram reads that handle once
 * per call without a lock, and close swaps it out so it is closed once. The host helpers need no
 * socket, so a caller can resolve a name asynchronously and pass the address to open.
 */
#include "KitEndpoint.h"

#include "ZTrikLib.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QSettings>
#include <QUrl>

#include <algorithm>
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

// Value of FSocket meaning closed; the atomic holds POSIX descriptors and Windows SOCKET handles
// alike as intptr_t.
constexpr std::intptr_t NO_SOCKET = -1;

#ifdef _WIN32
using socket_t = SOCKET;

bool StartSockets()
{
    // A function-local static, so WSAStartup runs once per process even across threads; its result
    // is cached and a failure is not retried.
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Must run right after the failing socket call, before CloseSocket or anything else can replace
// the error; that is why open captures it before closing.
QString LastSocketError()
{
    return QCoreApplication::translate("KitEndpoint", "erro de socket %1").arg(WSAGetLastError());
}

void CloseSocket(socket_t s) { closesocket(s); }
#else
using socket_t = int;

bool StartSockets() { return true; }

QString LastSocketError() { return QString::fromLocal8Bit(std::strerror(errno)); }

void CloseSocket(socket_t s) { ::close(s); }
#endif

// A host name as DNS and the hosts file know it: labels of letters, digits
// and hyphens (underscores too, which some local names carry), none empty,
// none longer than 63, none beginning or ending with a hyphen, at most 253
// in all; a name whose last label is all digits is a mistyped address.
bool IsHostName(const QString &host)
{
    // toAce turns an internationalized name into its ASCII form and gives empty for one it cannot
    // encode, so the checks below see only ASCII.
    const QByteArray ace = QUrl::toAce(host);
    if (ace.isEmpty() || ace.size() > 253)
        return false;
    QByteArrayList labels = ace.split('.');
    // A trailing dot, as in "kit.local.", leaves a final empty label that is dropped before the
    // empty-label test.
    if (labels.size() > 1 && labels.constLast().isEmpty())
        labels.removeLast(); // the root's dot
    for (const QByteArray &label : std::as_const(labels)) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (const char c : label) {
            const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                || (c >= '0' && c <= '9') || c == '-' || c == '_';
            if (!allowed)
                return false;
        }
    }
    const QByteArray &last = labels.constLast();
    return !std::all_of(last.begin(), last.end(), [](char c) { return c >= '0' && c <= '9'; });
}

quint16 ReadPort(const QSettings &settings, const char *key, quint16 fallback)
{
    // A missing key or non-numeric text fails toInt and "70000" is out of range; both give the
    // fallback. 0 passes, which the local port takes as any free port.
    bool ok = false;
    const int value = settings.value(QString::fromLatin1(key)).toInt(&ok);
    if (!ok || value < 0 || value > 65535)
        return fallback;
    return static_cast<quint16>(value);
}

} // namespace

// ---------------------------------------------------------------------------

QString KitHostProblem(const QString &host)
{
    if (host.trimmed().isEmpty())
        return QCoreApplication::translate("KitEndpoint", "endereço vazio");
    QHostAddress address;
    // A literal address ends the check either way; an IPv6 literal is rejected rather than being
    // tried as a name.
    if (address.setAddress(host))
        return address.protocol() == QAbstractSocket::IPv4Protocol
            ? QString()
            : QCoreApplication::translate("KitEndpoint", "o kit só fala IPv4");
    if (!IsHostName(host))
        return QCoreApplication::translate("KitEndpoint", "não é um endereço IPv4 nem um nome de máquina");
    return {};
}

QHostAddress KitAddressLiteral(const QString &host)
{
    QHostAddress address;
    if (address.setAddress(host) && address.protocol() == QAbstractSocket::IPv4Protocol)
        return address;
    return {};
}

bool KitAddressFromLookup(const QString &host, const QHostInfo &info, QHostAddress *address,
                          QString *error)
{
    // The first IPv4 address in the answer wins; IPv6 ones are skipped.
    for (const QHostAddress &candidate : info.addresses()) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            *address = candidate;
            return true;
        }
    }
    QString why;
    // A lookup that succeeded with only IPv6 addresses gets its own reason, distinct from an
    // unknown name.
    if (info.error() == QHostInfo::NoError)
        why = QCoreApplication::translate("KitEndpoint", "o nome não tem endereço IPv4");
    else if (info.error() == QHostInfo::HostNotFound)
        why = QCoreApplication::translate("KitEndpoint", "nome desconhecido");
    else
        why = info.errorString();
    *error = QCoreApplication::translate("KitEndpoint", "endereço do kit não encontrado: %1 (%2)").arg(host, why);
    return false;
}

TKitHostLookup SystemKitHostLookup()
{
    return [](const QString &host, QObject *context, std::function<void(const QHostInfo &)> answer) {
        // answer is moved into the callback, so it lives until Qt calls it on context's thread.
        QHostInfo::lookupHost(host, context, [answer = std::move(answer)](const QHostInfo &info) {
            answer(info);
        });
    };
}

// ---------------------------------------------------------------------------

TKitSettings TKitSettings::fromSettings(const QSettings &settings)
{
    TKitSettings result;
    // Surrounding spaces are removed; an empty value keeps the default host.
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
    // To an absolute deadline: a sleep cut short by a signal ends on time.
    std::this_thread::sleep_until(std::chrono::steady_clock::now() + pause);
}

// ---------------------------------------------------------------------------

TUdpKitEndpoint::TUdpKitEndpoint() : FSocket(NO_SOCKET) {}

TUdpKitEndpoint::~TUdpKitEndpoint()
{
    close();
}

bool TUdpKitEndpoint::open(const TKitSettings &settings, QString *error)
{
    // An empty reason means the host is usable; a literal address skips the resolver, while a name
    // blocks in QHostInfo::fromName.
    QString reason = KitHostProblem(settings.host);
    if (reason.isEmpty()) {
        QHostAddress destination = KitAddressLiteral(settings.host);
        // On success the address form does the rest, including closing any earlier socket and
        // storing the settings.
        if (!destination.isNull()
            || KitAddressFromLookup(settings.host, QHostInfo::fromName(settings.host), &destination,
                                    &reason))
            return open(settings, destination, error);
    } else {
        // Only KitHostProblem's reason is wrapped with the host here; KitAddressFromLookup already
        // names it.
        reason = QCoreApplication::translate("KitEndpoint", "endereço do kit inválido: %1 (%2)").arg(settings.host, reason);
    }
    // Like the address form, a failure leaves the endpoint closed, with settings and reason kept
    // for settings() and errorString().
    close();
    FSettings = settings;
    FError = reason;
    if (error)
        *error = reason;
    qCWarning(lcKit) << "kit endpoint not opened:" << reason;
    return false;
}

bool TUdpKitEndpoint::open(const TKitSettings &settings, const QHostAddress &destination,
                           QString *error)
{
    // Closing first means every failure below leaves the endpoint closed, not still sending to the
    // old destination.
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
        return fail(QCoreApplication::translate("KitEndpoint", "porta do kit inválida: 0"));
    if (destination.protocol() != QAbstractSocket::IPv4Protocol)
        return fail(QCoreApplication::translate("KitEndpoint", "endereço do kit não é IPv4: %1").arg(destination.toString()));
    if (!StartSockets())
        return fail(QCoreApplication::translate("KitEndpoint", "rede indisponível"));

    const socket_t s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
#ifdef _WIN32
    if (s == INVALID_SOCKET)
#else
    if (s < 0)
#endif
        return fail(QCoreApplication::translate("KitEndpoint", "não foi possível criar o socket: %1").arg(LastSocketError()));

    const int on = 1;
    // Broadcast permission lets the destination be a broadcast address, which sendto would
    // otherwise refuse.
    if (::setsockopt(s, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char *>(&on), sizeof on) != 0) {
        const QString why = LastSocketError();
        CloseSocket(s);
        return fail(QCoreApplication::translate("KitEndpoint", "permissão de broadcast recusada: %1").arg(why));
    }

    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(settings.localPort);
    // Binding to INADDR_ANY receives on every interface; a local port already in use fails here.
    if (::bind(s, reinterpret_cast<const sockaddr *>(&local), sizeof local) != 0) {
        const QString why = LastSocketError();
        CloseSocket(s);
        return fail(QCoreApplication::translate("KitEndpoint", "não foi possível usar a porta local %1: %2")
                        .arg(settings.localPort)
                        .arg(why));
    }

    sockaddr_in bound{};
#ifdef _WIN32
    int boundSize = sizeof bound;
#else
    socklen_t boundSize = sizeof bound;
#endif
    // Asks which port bind chose, which is needed when localPort is 0; if that query fails, the
    // requested port is kept.
    if (::getsockname(s, reinterpret_cast<sockaddr *>(&bound), &boundSize) == 0)
        FLocalPort = ntohs(bound.sin_port);
    else
        FLocalPort = settings.localPort;

    // Stored in network byte order once, so SendDatagram copies them without converting.
    FDestAddr = htonl(destination.toIPv4Address());
    FDestPort = htons(settings.port);
    // Published last: with the default sequentially consistent atomics, a thread that loads this
    // handle also sees the destination fields written above.
    FSocket.store(static_cast<std::intptr_t>(s));
    qCDebug(lcKit) << "kit endpoint on local port" << FLocalPort << "to"
                   << destination.toString() << settings.port;
    return true;
}

void TUdpKitEndpoint::close()
{
    // exchange hands the handle to exactly one caller, so two closes cannot both close it.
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
    // Read once, so the checks and sendto use the same handle value.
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
        // A send interrupted by a signal is retried; the retry exists only on POSIX.
        if (sent < 0 && errno == EINTR)
            continue;
#endif
        // A datagram counts as sent only when all of it went; on Windows SOCKET_ERROR is negative
        // and fails this test.
        if (sent >= 0 && static_cast<std::size_t>(sent) == size)
            return true;
        qCDebug(lcKit) << "kit datagram not sent:" << LastSocketError();
        return false;
    }
}
