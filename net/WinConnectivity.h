#pragma once

#include "Connectivity.h"

#ifdef Q_OS_WIN

#include <QMutex>

#include <optional>

struct TWlanRelay;

// Connectivity service on Windows: the Native Wifi API for the SSID and its
// change notifications, QNetworkInformation (network list manager) for the
// internet state, QNetworkInterface for the IPv4 and MAC addresses.
//
// WLAN notifications arrive on a thread of the system's; they are re-entered
// into this object's thread with a queued call, so OnConnectivityChange is
// emitted on the thread this object lives in (normally the UI thread).
//
// Newer Windows versions answer "access denied" to the SSID query while the
// app lacks location permission: the SSID is then empty.
class TWinConnectivity : public TConnectivity
{
    Q_OBJECT
public:
    explicit TWinConnectivity(QObject *parent = nullptr);
    ~TWinConnectivity() override;

    QString GetSSID() override;
    QString GetIPAddress() override;
    QString GetMacAddress() override;
    bool IsConnectedToInternet() override;

private slots:
    void OnWlanNotification();

private:
    void Reread();

    QMutex FLock;                 // guards the WLAN handle during queries
    void *FWlan = nullptr;        // HANDLE of WlanOpenHandle
    TWlanRelay *FRelay = nullptr; // target of the system's callback
    bool FDeniedLogged = false;
    std::optional<bool> FLastInternet;
    std::optional<QString> FLastSSID;
};

#endif
