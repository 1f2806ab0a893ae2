#pragma once

// The kit endpoint: where every kit datagram leaves the application.
//
// TKitEndpoint is the interface the senders use (SendKitPacket, TCar, TLabs);
// TUdpKitEndpoint is the real one, a single plain UDP socket that any thread
// may send on without a lock (each call sends one whole datagram and returns
// its result at once). Tests may implement TKitEndpoint as a double.

#include <QHostAddress>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

class QHostInfo;
class QObject;
class QSettings;

// Where the kit is and which local port the endpoint binds. The defaults are
// the kit module's access point; tests point them at 127.0.0.1 and an
// ephemeral port.
struct TKitSettings {
    static constexpr const char *KEY_HOST = "kit/host";
    static constexpr const char *KEY_PORT = "kit/port";
    static constexpr const char *KEY_LOCAL_PORT = "kit/localPort";
    static constexpr const char *DEFAULT_HOST = "192.168.4.1";
    static constexpr quint16 DEFAULT_PORT = 1025;
    static constexpr quint16 DEFAULT_LOCAL_PORT = 1025;

    QString host = QString::fromLatin1(DEFAULT_HOST); // IPv4 address (or host name) of the kit
    quint16 port = DEFAULT_PORT;                      // kit port
    quint16 localPort = DEFAULT_LOCAL_PORT;           // local port bound on all interfaces; 0 = any free one

    // Reads "kit/host", "kit/port" and "kit/localPort"; a missing or invalid
    // value keeps its default.
    static TKitSettings fromSettings(const QSettings &settings);
};

// The kit's host as given (command line, environment, settings):
// KitHostProblem says why it cannot be the kit's address ("" when it can:
// an IPv4 address or a well-formed host name); KitAddressLiteral is the
// address when the host is written as one (null for a name, which must be
// looked up).
QString KitHostProblem(const QString &host);
QHostAddress KitAddressLiteral(const QString &host);

// The kit's address out of a host name lookup's answer (its first IPv4
// address); false with a reason that names the host when there is none.
bool KitAddressFromLookup(const QString &host, const QHostInfo &info, QHostAddress *address,
                          QString *error);

// Looks a host name up without holding the calling thread; answer runs
// later on context's thread (dropped if context is gone by then).
using TKitHostLookup = std::function<void(const QString &host, QObject *context,
                                          std::function<void(const QHostInfo &)> answer)>;
// The system's resolver, on Qt's lookup threads (QHostInfo::lookupHost).
TKitHostLookup SystemKitHostLookup();

class TKitEndpoint {
public:
    virtual ~TKitEndpoint() = default;

    // Sends one whole datagram; true when it was handed to the network.
    // Must be callable from any thread.
    virtual bool SendDatagram(const std::uint8_t *data, std::size_t size) = 0;

    // The pause that follows every successful send (SendKitPacket calls it).
    // Sleeps the calling thread; a test double may record it instead.
    virtual void PauseAfterSend(std::chrono::milliseconds pause);
};

class TUdpKitEndpoint final : public TKitEndpoint {
public:
    TUdpKitEndpoint();
    ~TUdpKitEndpoint() override;
    TUdpKitEndpoint(const TUdpKitEndpoint &) = delete;
    TUdpKitEndpoint &operator=(const TUdpKitEndpoint &) = delete;

    // Opens the socket: broadcast permitted, bound to settings.localPort on
    // all interfaces, destination settings.host:settings.port. Closes a
    // socket opened before. On failure returns false, leaves the endpoint
    // closed and puts a readable reason in *error (and errorString()).
    // A host name is looked up here and holds the caller until the resolver
    // answers: the window's thread uses the form that takes the address.
    bool open(const TKitSettings &settings, QString *error = nullptr);
    // The same with the kit's address already known (destination, port
    // settings.port); settings.host is only remembered.
    bool open(const TKitSettings &settings, const QHostAddress &destination,
              QString *error = nullptr);
    // Close before any thread sends through the endpoint or once none
    // does. An endpoint may be opened while other threads send: the socket
    // is published last, so a sender sees it closed or wholly open.
    void close();

    bool isOpen() const;
    quint16 localPort() const;     // the port actually bound (useful with localPort 0)
    TKitSettings settings() const; // as last given to open()
    QString errorString() const;   // reason of the last failed open

    // One sendto() to the kit; false when closed or when the send fails.
    bool SendDatagram(const std::uint8_t *data, std::size_t size) override;

private:
    std::atomic<std::intptr_t> FSocket;
    quint16 FLocalPort = 0;
    std::uint32_t FDestAddr = 0; // IPv4, network byte order
    std::uint16_t FDestPort = 0; // network byte order
    TKitSettings FSettings;
    QString FError;
};
