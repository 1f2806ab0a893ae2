/*
 * Implements the hand-set connectivity service and the factory that picks a service. Each
 * TFixedConnectivity getter and setter locks FLock for its one field, so values read through
 * separate calls may come from different moments. CreateConnectivity takes the backend name from
 * the environment, then from the settings, trimmed and lower-cased. "fixed" builds the hand-set
 * service with its own SSID and internet lookups; every other name gets the service chosen when
 * the program is compiled.
 */
#include "Connectivity.h"

#include "NetLog.h"

#include <QMutexLocker>
#include <QSettings>

#ifdef Q_OS_WIN
#include "WinConnectivity.h"
#else
#include "NMConnectivity.h"
#endif

TFixedConnectivity::TFixedConnectivity(const QString &ssid, bool internet, QObject *parent)
    : TConnectivity(parent),
      FSSID(ssid),
      FIPAddress(QString::fromLatin1(DEFAULT_IP)),
      FMacAddress(QString::fromLatin1(DEFAULT_MAC)),
      FInternet(internet)
{
}

QString TFixedConnectivity::GetSSID()
{
    QMutexLocker lock(&FLock);
    return FSSID;
}

QString TFixedConnectivity::GetIPAddress()
{
    QMutexLocker lock(&FLock);
    return FIPAddress;
}

QString TFixedConnectivity::GetMacAddress()
{
    QMutexLocker lock(&FLock);
    return FMacAddress;
}

bool TFixedConnectivity::IsConnectedToInternet()
{
    QMutexLocker lock(&FLock);
    return FInternet;
}

void TFixedConnectivity::SetSSID(const QString &ssid)
{
    QMutexLocker lock(&FLock);
    FSSID = ssid;
}

void TFixedConnectivity::SetIPAddress(const QString &ip)
{
    QMutexLocker lock(&FLock);
    FIPAddress = ip;
}

void TFixedConnectivity::SetMacAddress(const QString &mac)
{
    QMutexLocker lock(&FLock);
    FMacAddress = mac;
}

void TFixedConnectivity::SetConnectedToInternet(bool connected)
{
    QMutexLocker lock(&FLock);
    FInternet = connected;
}

void TFixedConnectivity::RaiseChange()
{
    // The state is read through the locking getter, which releases FLock before the emit, so a
    // directly connected slot can call the setters without deadlocking on the non-recursive mutex.
    emit OnConnectivityChange(IsConnectedToInternet());
}

namespace {

std::unique_ptr<TConnectivity> CreateFixed()
{
    QString ssid = qEnvironmentVariable(FIXED_SSID_ENV);
    // The environment variable wins whenever it is set, even if empty, so an empty value yields an
    // empty SSID rather than the setting.
    if (!qEnvironmentVariableIsSet(FIXED_SSID_ENV))
        ssid = QSettings().value(QString::fromLatin1(FIXED_SSID_SETTING),
                                 QString::fromLatin1(TFixedConnectivity::DEFAULT_SSID)).toString();
    // Only the exact text "1" means internet; "true" or an unset variable gives false, and no
    // setting is consulted.
    const bool internet = qEnvironmentVariable(FIXED_INTERNET_ENV) == QLatin1String("1");
    qCInfo(lcZentrikNet) << "Using the fixed connectivity service, SSID" << ssid
                         << "internet" << internet;
    return std::make_unique<TFixedConnectivity>(ssid, internet);
}

std::unique_ptr<TConnectivity> CreatePlatform()
{
#ifdef Q_OS_WIN
    return std::make_unique<TWinConnectivity>();
#else
    return std::make_unique<TNMConnectivity>();
#endif
}

}  // namespace

std::unique_ptr<TConnectivity> CreateConnectivity()
{
    // " Fixed " from the environment becomes "fixed"; the setting is read only when the variable
    // is empty after trimming.
    QString backend = qEnvironmentVariable(CONNECTIVITY_ENV).trimmed().toLower();
    if (backend.isEmpty())
        backend = QSettings().value(QString::fromLatin1(CONNECTIVITY_SETTING)).toString().trimmed().toLower();

    if (backend == QLatin1String("fixed"))
        return CreateFixed();
    // "networkmanager", "windows" and "system" all select the compiled-in platform service, so
    // "windows" on Linux still gets the NetworkManager one; any other name warns first.
    if (!backend.isEmpty() && backend != QLatin1String("networkmanager")
        && backend != QLatin1String("windows") && backend != QLatin1String("system"))
        qCWarning(lcZentrikNet) << "Unknown connectivity backend" << backend
                                << "- using the system's";
    return CreatePlatform();
}
