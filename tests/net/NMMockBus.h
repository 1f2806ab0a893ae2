#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>

#include <memory>

// A private D-Bus daemon with python3-dbusmock's NetworkManager template on
// it, standing in for the system bus. Nothing here touches the real buses.
class TNMMockBus
{
public:
    static constexpr const char *PYTHON = "/usr/bin/python3";  // Debian's, with dbusmock
    static constexpr int START_TIMEOUT_MS = 20000;
    static constexpr int CALL_TIMEOUT_MS = 10000;

    TNMMockBus() = default;
    ~TNMMockBus();

    // Why these tests cannot run here (dbus-daemon or dbusmock missing), or
    // empty when they can.
    static QString MissingTools();

    bool StartBus();
    bool StartMock();
    void StopMock();
    // Suspends / resumes the mock process, to stand for a hung NetworkManager.
    bool PauseMock(bool paused);

    QString Address() const { return FAddress; }
    QDBusConnection Bus() const;
    QString LastError() const { return FError; }

    // The template's own calls (empty result or false on failure, see LastError).
    QString AddWiFiDevice(const QString &name, const QString &iface);
    QString AddEthernetDevice(const QString &name, const QString &iface);
    QString AddAccessPoint(const QString &device, const QString &apName, const QString &ssid);
    // The template's Wi-Fi devices lack ActiveAccessPoint: add it, then change it.
    bool AddActiveAccessPoint(const QString &device, const QString &apPath);
    bool SetActiveAccessPoint(const QString &device, const QString &apPath);
    bool SetConnectivity(uint connectivity);
    bool SetGlobalState(uint state);
    bool SetAccessPointStrength(const QString &apPath, uchar strength);
    // Raw SSID bytes (the template itself only takes UTF-8 text).
    bool SetAccessPointSsid(const QString &apPath, const QByteArray &ssid);

    // A Wi-Fi device joined to a network of the given name; the device path.
    QString JoinWifi(const QString &device, const QString &ssid);

private:
    bool Call(const QString &path, const QString &method, const QVariantList &args,
              QVariant *result = nullptr);
    bool NameOwned() const;

    std::unique_ptr<QTemporaryDir> FDir;
    std::unique_ptr<QProcess> FDaemon;
    std::unique_ptr<QProcess> FMock;
    QString FAddress;
    QString FConnectionName;
    QString FError;
};
