/*
 * Implements the Windows connectivity service. A WLAN client handle's system callback goes through
 * a mutex-guarded relay and queues OnWlanNotification on this object's thread; reachability
 * changes arrive there too. Both paths end in Reread, which emits OnConnectivityChange only when
 * the SSID or the internet state differs from the last seen. The destructor detaches the relay,
 * closes the handle and frees the relay last.
 */
#include "WinConnectivity.h"

#ifdef Q_OS_WIN

#include "LocalInterface.h"
#include "NetLog.h"

#include <QMetaObject>
#include <QMutexLocker>
#include <QNetworkInformation>
#include <QPointer>

#include <windows.h>
#include <wlanapi.h>

// Holds the target of the WLAN callback. The callback runs on a system
// thread and may race with the destructor, so the target is read under a
// lock and cleared before the handle is closed.
struct TWlanRelay
{
    QMutex lock;
    TWinConnectivity *target = nullptr;
};

namespace {

constexpr DWORD WLAN_CLIENT_VERSION = 2;  // Windows Vista and later

// Passes only events that can change the joined network; scan and signal-quality events are
// dropped before the relay lock is taken.
bool IsLinkNotification(const WLAN_NOTIFICATION_DATA &data)
{
    if (data.NotificationSource == WLAN_NOTIFICATION_SOURCE_ACM) {
        switch (data.NotificationCode) {
        case wlan_notification_acm_connection_complete:
        case wlan_notification_acm_disconnected:
        case wlan_notification_acm_interface_arrival:
        case wlan_notification_acm_interface_removal:
            return true;
        default:
            return false;
        }
    }
    if (data.NotificationSource == WLAN_NOTIFICATION_SOURCE_MSM) {
        switch (data.NotificationCode) {
        case wlan_notification_msm_connected:
        case wlan_notification_msm_disconnected:
        case wlan_notification_msm_roaming_end:
            return true;
        default:
            return false;
        }
    }
    return false;
}

VOID WINAPI WlanCallback(PWLAN_NOTIFICATION_DATA data, PVOID context)
{
    if (!data || !context || !IsLinkNotification(*data))
        return;
    auto *relay = static_cast<TWlanRelay *>(context);
    // The lock is held across the queued call, so the destructor cannot clear target, and go on
    // destroying the object, while the call is being posted.
    QMutexLocker lock(&relay->lock);
    if (!relay->target)
        return;
    // Re-enter Qt on the object's own thread; never call into it from here.
    QMetaObject::invokeMethod(relay->target, "OnWlanNotification", Qt::QueuedConnection);
}

QString DecodeSSID(const DOT11_SSID &ssid)
{
    // Clamps the reported length to the SSID buffer's maximum, so a bad length cannot read past
    // it.
    const auto length = qMin<ULONG>(ssid.uSSIDLength, DOT11_SSID_MAX_LENGTH);
    const QByteArray raw(reinterpret_cast<const char *>(ssid.ucSSID), int(length));
    QString text = QString::fromUtf8(raw);
    // Bytes that are not valid UTF-8 fall back to Latin-1: a lone 0xE9 byte reads as é rather than
    // a replacement mark.
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(raw);
    return text;
}


}  // namespace

TWinConnectivity::TWinConnectivity(QObject *parent) : TConnectivity(parent)
{
    DWORD negotiated = 0;
    HANDLE handle = nullptr;
    // On failure FWlan and FRelay stay null. GetSSID then answers empty and no WLAN events arrive,
    // but the reachability path still works.
    const DWORD opened = WlanOpenHandle(WLAN_CLIENT_VERSION, nullptr, &negotiated, &handle);
    if (opened != ERROR_SUCCESS) {
        qCInfo(lcZentrikNet) << "WlanOpenHandle failed:" << opened << "- no Wi-Fi information";
    } else {
        FWlan = handle;
        FRelay = new TWlanRelay;
        FRelay->target = this;
        const DWORD registered = WlanRegisterNotification(
            handle, WLAN_NOTIFICATION_SOURCE_ACM | WLAN_NOTIFICATION_SOURCE_MSM, TRUE,
            &WlanCallback, FRelay, nullptr, nullptr);
        // Without registration the handle still serves SSID queries; SSID changes are then noticed
        // only when a reachability change runs Reread.
        if (registered != ERROR_SUCCESS)
            qCWarning(lcZentrikNet) << "WlanRegisterNotification failed:" << registered;
    }

    // Internet state and its changes from the network list manager.
    if (QNetworkInformation::load(QNetworkInformation::Feature::Reachability)) {
        connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged, this,
                [this] { Reread(); });
    } else {
        qCWarning(lcZentrikNet) << "No network information backend: internet state unknown";
    }
}

TWinConnectivity::~TWinConnectivity()
{
    if (FRelay) {
        // Once target is cleared under the lock, a callback already holding the lock has finished
        // its post, and any later one returns at once.
        QMutexLocker lock(&FRelay->lock);
        FRelay->target = nullptr;
    }
    if (FWlan) {
        HANDLE handle = static_cast<HANDLE>(FWlan);
        WlanRegisterNotification(handle, WLAN_NOTIFICATION_SOURCE_NONE, TRUE, nullptr, nullptr,
                                 nullptr, nullptr);
        WlanCloseHandle(handle, nullptr);  // no callback runs after this returns
    }
    // Freed only after the handle is closed, because a callback in flight may still lock the relay
    // until then.
    delete FRelay;
}

// Invoked by name from the WLAN callback through a queued call.
void TWinConnectivity::OnWlanNotification()
{
    Reread();
}

void TWinConnectivity::Reread()
{
    const QString ssid = GetSSID();
    const bool internet = IsConnectedToInternet();
    // Both last values start as empty optionals, so the first Reread always counts as a change and
    // emits.
    const bool changed = FLastInternet != internet || FLastSSID != ssid;
    FLastInternet = internet;
    FLastSSID = ssid;
    if (changed) {
        qCInfo(lcZentrikNet) << "Network changed: Wi-Fi" << (ssid.isEmpty() ? QStringLiteral("(none)") : ssid)
                             << "internet" << internet;
        emit OnConnectivityChange(internet);
    }
}

QString TWinConnectivity::GetSSID()
{
    QMutexLocker lock(&FLock);
    if (!FWlan)
        return {};
    HANDLE handle = static_cast<HANDLE>(FWlan);

    PWLAN_INTERFACE_INFO_LIST interfaces = nullptr;
    // No handle, a failed enumeration or a null list each give an empty SSID, the same as no
    // joined network.
    if (WlanEnumInterfaces(handle, nullptr, &interfaces) != ERROR_SUCCESS || !interfaces)
        return {};

    QString ssid;
    // Stops at the first connected interface whose name could be read.
    for (DWORD i = 0; i < interfaces->dwNumberOfItems && ssid.isEmpty(); ++i) {
        const WLAN_INTERFACE_INFO &info = interfaces->InterfaceInfo[i];
        if (info.isState != wlan_interface_state_connected)
            continue;
        DWORD size = 0;
        PVOID data = nullptr;
        WLAN_OPCODE_VALUE_TYPE valueType = wlan_opcode_value_type_invalid;
        const DWORD queried = WlanQueryInterface(handle, &info.InterfaceGuid,
                                                 wlan_intf_opcode_current_connection, nullptr,
                                                 &size, &data, &valueType);
        // Logged once per object, so a missing permission does not repeat on every query.
        if (queried == ERROR_ACCESS_DENIED && !FDeniedLogged) {
            FDeniedLogged = true;
            qCWarning(lcZentrikNet) << "Windows refused the Wi-Fi network name"
                                       " (location permission off?)";
        }
        if (queried != ERROR_SUCCESS || !data)
            continue;
        // The size check keeps the cast from reading a buffer shorter than the attributes record.
        if (size >= sizeof(WLAN_CONNECTION_ATTRIBUTES)) {
            const auto *attributes = static_cast<const WLAN_CONNECTION_ATTRIBUTES *>(data);
            if (attributes->isState == wlan_interface_state_connected)
                ssid = DecodeSSID(attributes->wlanAssociationAttributes.dot11Ssid);
        }
        WlanFreeMemory(data);
    }
    WlanFreeMemory(interfaces);
    return ssid;
}

bool TWinConnectivity::IsConnectedToInternet()
{
    const QNetworkInformation *info = QNetworkInformation::instance();
    // No loaded backend counts as offline, and so do Local and Site reachability.
    return info && info->reachability() == QNetworkInformation::Reachability::Online;
}

QString TWinConnectivity::GetIPAddress()
{
    return LocalIPv4Address();
}

QString TWinConnectivity::GetMacAddress()
{
    return LocalMacAddress();
}

#endif
