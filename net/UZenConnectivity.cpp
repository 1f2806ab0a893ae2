/*
 * Wraps a platform connectivity service and caches what it last reported: the SSID and the local
 * address under one mutex, the Wi-Fi and ZLINK flags as atomics. Every service call goes through
 * Guarded, so an exception becomes a log line and a default answer. The service's change signal
 * reaches ConnectivityChanged, which refreshes the cache through Check before telling the
 * listener.
 */
#include "UZenConnectivity.h"

#include "NetLog.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <exception>

TIPAddress TIPAddress::FromString(const QString &text)
{
    TIPAddress address;
    address.AsString = text;

    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return address;
    std::uint32_t number = 0;  // first octet most significant
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return address;
        for (const QChar c : part)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return address;
        const uint octet = part.toUInt();
        if (octet > 255)
            return address;
        number = (number << 8) | octet;
    }
    for (int i = 0; i < 4; ++i)
        address.AsArray[i] = std::uint8_t(number >> (8 * (3 - i)));
    // AsValue is rebuilt from the array with the first octet lowest, giving 0x0204A8C0 for the
    // example above; number has that octet highest.
    address.AsValue = std::uint32_t(address.AsArray[0]) | std::uint32_t(address.AsArray[1]) << 8
                      | std::uint32_t(address.AsArray[2]) << 16 | std::uint32_t(address.AsArray[3]) << 24;
    return address;
}

namespace {

// Runs a query of the connectivity service; an error of any kind is logged
// and reported as "no answer" so that nothing escapes the monitor.
template <typename Fn>
bool Guarded(const char *what, Fn &&fn)
{
    try {
        fn();
        return true;
    } catch (const std::exception &e) {
        qCWarning(lcZentrikNet) << what << "failed:" << e.what();
    } catch (...) {
        qCWarning(lcZentrikNet) << what << "failed";
    }
    return false;
}

}  // namespace

TZenConnectivity::TZenConnectivity(std::unique_ptr<TConnectivity> connectivity)
    : FConnectivity(connectivity ? std::move(connectivity) : CreateConnectivity())
{
    // The context object is the service itself: the handler runs on its
    // thread and the connection ends with it.
    QObject::connect(FConnectivity.get(), &TConnectivity::OnConnectivityChange, FConnectivity.get(),
                     [this](bool isConnected) { ConnectivityChanged(isConnected); });
}

TZenConnectivity::~TZenConnectivity()
{
    // Stop notifications before the fields they use go away.
    FConnectivity.reset();
}

void TZenConnectivity::ConnectivityChanged(bool isConnected)
{
    // Runs first so that the listener's reads of SSID() and the flags see the state after the
    // change.
    Check();  // never raises
    // Copied under the lock and called outside it: FLock is not recursive, and a listener that
    // calls SSID() or sets a callback would otherwise block on it.
    const TConnectivityChangeCallback callback = OnConnectivityChangeCallback();
    if (callback)
        Guarded("Connectivity change listener", [&] { callback(isConnected); });
}

void TZenConnectivity::StoreSSID(const QString &ssid)
{
    QMutexLocker lock(&FLock);
    FSSID = ssid;
}

// A failure in GetSSID escapes to the caller's Guarded, which then sets the flags; the stored SSID
// keeps its old value.
void TZenConnectivity::RefreshLink()
{
    GetIPAddress();
    const QString ssid = FConnectivity->GetSSID();
    StoreSSID(ssid);
    FIsWifiConnected = !ssid.isEmpty();
}

void TZenConnectivity::Check()
{
    const bool ok = Guarded("Network check", [&] {
        RefreshLink();
        FIsZenlinkConnection = IsZenlinkNetworkName(SSID());
    });
    // The flags drop to false, while SSID and IPAddress keep their last stored values.
    if (!ok) {
        FIsWifiConnected = false;
        FIsZenlinkConnection = false;
    }
}

bool TZenConnectivity::IsZentrikConnection()
{
    bool kit = false;
    const bool ok = Guarded("Kit network check", [&] {
        RefreshLink();
        kit = IsKitNetworkName(SSID());
    });
    // Unlike Check, this leaves FIsZenlinkConnection untouched.
    if (!ok)
        FIsWifiConnected = false;
    return ok && kit;
}

bool TZenConnectivity::IsConnectedToInternet()
{
    bool connected = false;
    Guarded("Internet check", [&] { connected = FConnectivity->IsConnectedToInternet(); });
    return connected;
}

QString TZenConnectivity::UnknownReason()
{
    QString reason;
    // A failed query yields a non-empty reason, so the caller reads the state as unknown.
    if (!Guarded("Network state check", [&] { reason = FConnectivity->UnknownReason(); }))
        reason = QCoreApplication::translate("TZenConnectivity", "o serviço de rede do sistema falhou");
    return reason;
}

bool TZenConnectivity::IsWifiConnectedAt(const QString &ssid)
{
    bool same = false;
    Guarded("Wi-Fi network check", [&] {
        const QString current = FConnectivity->GetSSID();
        StoreSSID(current);
        // Exact and case-sensitive; an empty name matches whenever the service reports no SSID.
        same = current == ssid;
    });
    return same;
}

TIPAddress TZenConnectivity::GetIPAddress()
{
    // Each step is stored as soon as it is known: after an error the record
    // keeps what was filled in before it.
    Guarded("Local address query", [&] {
        const QString text = FConnectivity->GetIPAddress();
        {
            QMutexLocker lock(&FLock);
            IPAddress.AsString = text;
        }
        const TIPAddress parsed = TIPAddress::FromString(text);
        // Between the two locked writes, another thread may read the new text with the old octets.
        QMutexLocker lock(&FLock);
        IPAddress = parsed;
    });
    return IPAddressValue();
}

QString TZenConnectivity::GetMacAddress()
{
    QString mac;
    Guarded("MAC address query", [&] { mac = FConnectivity->GetMacAddress(); });
    return mac;
}

QString TZenConnectivity::GetSSID()
{
    // On an error the stored SSID stays, so the last known name is returned.
    Guarded("Wi-Fi network query", [&] { StoreSSID(FConnectivity->GetSSID()); });
    return SSID();
}

QString TZenConnectivity::SSID() const
{
    QMutexLocker lock(&FLock);
    return FSSID;
}

TIPAddress TZenConnectivity::IPAddressValue() const
{
    QMutexLocker lock(&FLock);
    return IPAddress;
}

TConnectivityChangeCallback TZenConnectivity::OnConnectivityChangeCallback() const
{
    QMutexLocker lock(&FLock);
    return FConnectivityChangeCallback;
}

void TZenConnectivity::SetOnConnectivityChangeCallback(TConnectivityChangeCallback callback)
{
    QMutexLocker lock(&FLock);
    FConnectivityChangeCallback = std::move(callback);
}

bool TZenConnectivity::IsKitNetworkName(const QString &ssid)
{
    // "ZTRIK-7" matches; "ztrik-7" and an empty name do not.
    return ssid.startsWith(QLatin1String(KIT_SSID_PREFIX), Qt::CaseSensitive);
}

bool TZenConnectivity::IsZenlinkNetworkName(const QString &ssid)
{
    return ssid.startsWith(QLatin1String(ZENLINK_SSID_PREFIX), Qt::CaseSensitive);
}
