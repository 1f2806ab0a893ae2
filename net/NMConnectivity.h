#pragma once

#include "Connectivity.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// Connectivity service on Linux: NetworkManager over D-Bus.
//
// SSID: the manager's Devices, the first Wi-Fi device (DeviceType 2) whose
// ActiveAccessPoint is set, that access point's Ssid. Internet: the manager's
// Connectivity (4 = full), or its State (70 = connected globally) when the
// connectivity check is off. IPv4 and MAC come from QNetworkInterface.
//
// Every D-Bus call is bounded (CALL_TIMEOUT_MS each, QUERY_BUDGET_MS for a
// whole query); a missing bus or a missing NetworkManager answers an empty
// SSID and no internet at once, and UnknownReason says which is missing.
//
// Change notifications (PropertiesChanged of any NetworkManager object,
// standard and per-interface forms, and the manager's StateChanged) arrive on
// the thread this object lives in. Bursts are folded into one re-read; the
// change event is raised when the internet state or the SSID differs from
// the last one seen.
class TNMConnectivity : public TConnectivity
{
    Q_OBJECT
public:
    static constexpr int CALL_TIMEOUT_MS = 1500;
    static constexpr int QUERY_BUDGET_MS = 3000;
    static constexpr int CHANGE_SETTLE_MS = 100;

    explicit TNMConnectivity(QObject *parent = nullptr);  // the system bus
    explicit TNMConnectivity(const QDBusConnection &bus, QObject *parent = nullptr);
    ~TNMConnectivity() override;

    QString GetSSID() override;
    QString GetIPAddress() override;
    QString GetMacAddress() override;
    bool IsConnectedToInternet() override;
    QString UnknownReason() override;

private slots:
    void StandardPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                   const QStringList &invalidated);
    void LegacyPropertiesChanged(const QVariantMap &changed);
    void ManagerStateChanged(uint state);

private:
    void Subscribe();
    void ScheduleReread();
    void Reread();
    bool NetworkManagerPresent(const QDeadlineTimer &deadline) const;
    std::optional<QVariant> GetProperty(const QString &path, const QString &interface,
                                        const QString &name, const QDeadlineTimer &deadline,
                                        bool *timedOut = nullptr) const;
    QString ReadSSID(const QDeadlineTimer &deadline) const;
    bool ReadInternet(const QDeadlineTimer &deadline) const;

    QDBusConnection FBus;
    QTimer FSettle;                        // folds a burst of notifications
    std::optional<bool> FLastInternet;     // last state seen by Reread (thread of this object)
    std::optional<QString> FLastSSID;
};
