#pragma once

#include "Connectivity.h"

#include <QMutex>
#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// A local IPv4 address in three forms.
struct TIPAddress
{
    // The four octets laid in memory in dotted order, read as one
    // little-endian value: for 192.168.4.2 the least significant byte is 192.
    std::uint32_t AsValue = 0;
    // The octets in dotted order.
    std::array<std::uint8_t, 4> AsArray{0, 0, 0, 0};
    // The address text as the connectivity service gave it.
    QString AsString;

    // Parses dotted IPv4 text ("192.168.4.2"); anything else gives zeros.
    // AsString keeps the text as given.
    static TIPAddress FromString(const QString &text);
};

// Listener of connectivity changes: the internet state after the change.
using TConnectivityChangeCallback = std::function<void(bool AIsConnected)>;

// Tells the rest of the application whether the PC is joined to a kit's Wi-Fi
// network (its name begins with "ZTRIK") or to a ZLINK network, and whether it
// can reach the internet, and reports network changes to one listener.
//
// No query raises: on an error inside the connectivity service the Boolean
// queries answer false and the string queries keep their last result.
//
// Threads: the queries may be called from any thread; the cached fields are
// guarded. The change callback runs on the thread the connectivity service
// object lives in (with NetworkManager: the thread that created the monitor,
// normally the UI thread; with the Windows service it is re-entered there
// too). Destroy the monitor on that same thread.
class TZenConnectivity
{
public:
    static constexpr const char *KIT_SSID_PREFIX = "ZTRIK";
    static constexpr const char *ZENLINK_SSID_PREFIX = "ZLINK";

    // Takes ownership of the service; null means CreateConnectivity().
    // Makes no network query.
    explicit TZenConnectivity(std::unique_ptr<TConnectivity> connectivity = nullptr);
    ~TZenConnectivity();

    TZenConnectivity(const TZenConnectivity &) = delete;
    TZenConnectivity &operator=(const TZenConnectivity &) = delete;

    // Refreshes IPAddress, SSID, IsWifiConnected and IsZenlinkConnection.
    void Check();
    // Refreshes IPAddress, SSID and IsWifiConnected; whether the SSID begins
    // with "ZTRIK" (exact case).
    bool IsZentrikConnection();
    bool IsConnectedToInternet();
    // Why the service cannot tell the network state ("" when it can): its
    // answers then say "none" and "no" without knowing.
    QString UnknownReason();
    // Reads the SSID; whether it equals the given name.
    bool IsWifiConnectedAt(const QString &ssid);
    TIPAddress GetIPAddress();
    QString GetMacAddress();
    // Reads the SSID and returns it.
    QString GetSSID();

    // Values of the last query.
    QString SSID() const;
    bool IsZenlinkConnection() const { return FIsZenlinkConnection.load(); }
    bool IsWifiConnected() const { return FIsWifiConnected.load(); }
    TIPAddress IPAddressValue() const;

    TConnectivityChangeCallback OnConnectivityChangeCallback() const;
    void SetOnConnectivityChangeCallback(TConnectivityChangeCallback callback);

    // The naming rules, exact and case-sensitive.
    static bool IsKitNetworkName(const QString &ssid);
    static bool IsZenlinkNetworkName(const QString &ssid);

    TConnectivity *Connectivity() const { return FConnectivity.get(); }

    // The local address last read. Written by GetIPAddress, Check and
    // IsZentrikConnection; read it through IPAddressValue() when other
    // threads may be querying at the same time.
    TIPAddress IPAddress;

private:
    void ConnectivityChanged(bool isConnected);
    void RefreshLink();  // steps shared by Check and IsZentrikConnection
    void StoreSSID(const QString &ssid);

    mutable QMutex FLock;  // guards FSSID, IPAddress and the callback
    QString FSSID;
    std::atomic<bool> FIsZenlinkConnection{false};
    std::atomic<bool> FIsWifiConnected{false};
    std::unique_ptr<TConnectivity> FConnectivity;
    TConnectivityChangeCallback FConnectivityChangeCallback;
};
