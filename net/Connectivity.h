#pragma once

#include <QMutex>
#include <QObject>
#include <QString>

#include <memory>

// The platform's connectivity service: what the PC's network link looks like
// right now. Implementations: TNMConnectivity (NetworkManager over D-Bus),
// TWinConnectivity (Windows Native Wifi API) and TFixedConnectivity (a
// settable stand-in for demos and tests).
//
// The queries may be called from any thread. They never throw on purpose,
// but callers (TZenConnectivity) still guard them.
class TConnectivity : public QObject
{
    Q_OBJECT
public:
    explicit TConnectivity(QObject *parent = nullptr) : QObject(parent) {}
    ~TConnectivity() override = default;

    // Name of the Wi-Fi network the PC is joined to; empty when none.
    virtual QString GetSSID() = 0;
    // The PC's local IPv4 address as dotted text; empty when there is none.
    virtual QString GetIPAddress() = 0;
    // A network adapter's MAC address as six two-digit hexadecimal groups
    // joined by "-" (the adapter of the address above); empty when unknown.
    virtual QString GetMacAddress() = 0;
    // Whether the system reports full internet connectivity.
    virtual bool IsConnectedToInternet() = 0;
    // Why the network state cannot be read right now (no system bus, no
    // network service): the queries above then answer "none" and "no"
    // without knowing. Empty when the state can be read.
    virtual QString UnknownReason() { return {}; }

signals:
    // Raised when the system reports a network change that matters to the
    // application: the internet state differs from the one last seen, or the
    // Wi-Fi network (the active access point or its name) changed. Emitted on
    // the thread this object lives in.
    void OnConnectivityChange(bool isConnected);
};

// A connectivity service whose answers are set by hand. Used by demos
// (ZENTRIK_CONNECTIVITY=fixed) and by tests; all members are thread-safe.
class TFixedConnectivity : public TConnectivity
{
    Q_OBJECT
public:
    static constexpr const char *DEFAULT_SSID = "ZTRIK_DEMO";
    static constexpr const char *DEFAULT_IP = "192.168.4.2";
    static constexpr const char *DEFAULT_MAC = "02-00-00-00-00-01";

    explicit TFixedConnectivity(const QString &ssid = QString::fromLatin1(DEFAULT_SSID),
                                bool internet = false, QObject *parent = nullptr);

    QString GetSSID() override;
    QString GetIPAddress() override;
    QString GetMacAddress() override;
    bool IsConnectedToInternet() override;

    void SetSSID(const QString &ssid);
    void SetIPAddress(const QString &ip);
    void SetMacAddress(const QString &mac);
    void SetConnectedToInternet(bool connected);

    // Raises OnConnectivityChange with the current internet state, as the
    // system would after a change (always raised, whatever changed).
    void RaiseChange();

private:
    mutable QMutex FLock;
    QString FSSID;
    QString FIPAddress;
    QString FMacAddress;
    bool FInternet;
};

// Environment variables and setting that choose the connectivity service.
inline constexpr const char *CONNECTIVITY_ENV = "ZENTRIK_CONNECTIVITY";      // "fixed", "networkmanager", "windows"
inline constexpr const char *FIXED_SSID_ENV = "ZENTRIK_FIXED_SSID";          // SSID of the fixed service
inline constexpr const char *FIXED_INTERNET_ENV = "ZENTRIK_FIXED_INTERNET";  // "1" = internet reachable
inline constexpr const char *CONNECTIVITY_SETTING = "net/backend";
inline constexpr const char *FIXED_SSID_SETTING = "net/fixed_ssid";

// Creates the connectivity service: the environment variable first, then the
// "net/backend" setting, then the platform's own (NetworkManager on Linux,
// Native Wifi on Windows). Never returns null.
std::unique_ptr<TConnectivity> CreateConnectivity();
