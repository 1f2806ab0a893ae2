#pragma once

// The kit endpoint: where every kit datagram leaves the application.
//
// TKitEndpoint is the interface the senders use (SendKitPacket, TCar, TLabs);
// TUdpKitEndpoint is the real one, a single plain UDP socket that any thread
// may send on without a lock (each call sends one whole datagram and returns
// its result at once). Tests may implement TKitEndpoint as a double.

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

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
    // Open (and close) before any thread sends through the endpoint.
    bool open(const TKitSettings &settings, QString *error = nullptr);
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
