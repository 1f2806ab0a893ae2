/*
 * Implements the NetworkManager-backed connectivity service. A settle timer folds D-Bus change
 * signals into one Reread, which reads the SSID and the internet state under a shared deadline and
 * emits OnConnectivityChange when either differs from the last pair. Every query first asks the
 * bus whether NetworkManager owns its name, then reads properties one Get call at a time, each
 * call bounded by what is left of the deadline. The public getters run the same reads with a fresh
 * budget and leave the cached pair alone, while the addresses come from LocalInterface instead of
 * D-Bus.
 */
#include "NMConnectivity.h"

#include "LocalInterface.h"
#include "NetLog.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusVariant>

namespace {

const QString NM_SERVICE = QStringLiteral("org.freedesktop.NetworkManager");
const QString NM_PATH = QStringLiteral("/org/freedesktop/NetworkManager");
const QString NM_IFACE = QStringLiteral("org.freedesktop.NetworkManager");
const QString NM_DEVICE_IFACE = QStringLiteral("org.freedesktop.NetworkManager.Device");
const QString NM_WIRELESS_IFACE = QStringLiteral("org.freedesktop.NetworkManager.Device.Wireless");
const QString NM_AP_IFACE = QStringLiteral("org.freedesktop.NetworkManager.AccessPoint");
const QString DBUS_SERVICE = QStringLiteral("org.freedesktop.DBus");
const QString DBUS_PATH = QStringLiteral("/org/freedesktop/DBus");
const QString DBUS_IFACE = QStringLiteral("org.freedesktop.DBus");
const QString PROPERTIES_IFACE = QStringLiteral("org.freedesktop.DBus.Properties");

// Numeric codes of NetworkManager's DeviceType, Connectivity and State properties that the reads
// compare against.
constexpr uint NM_DEVICE_TYPE_WIFI = 2;
constexpr uint NM_CONNECTIVITY_UNKNOWN = 0;
constexpr uint NM_CONNECTIVITY_FULL = 4;
constexpr uint NM_STATE_CONNECTED_GLOBAL = 70;

// Properties whose change can alter the SSID or the internet state. Others
// (signal strength of every access point in range, counters) are ignored, so
// a busy radio does not make us re-read all the time.
const QStringList RELEVANT_PROPERTIES = {
    QStringLiteral("State"),           QStringLiteral("Connectivity"),
    QStringLiteral("PrimaryConnection"), QStringLiteral("ActiveConnections"),
    QStringLiteral("Devices"),         QStringLiteral("ActiveConnection"),
    QStringLiteral("ActiveAccessPoint"), QStringLiteral("Ssid"),
};

// True when any name is one of RELEVANT_PROPERTIES; an empty list gives false, so a signal
// carrying only ignored properties schedules nothing.
bool AnyRelevant(const QStringList &names)
{
    for (const QString &name : names)
        if (RELEVANT_PROPERTIES.contains(name))
            return true;
    return false;
}

// Properties.Get wraps its answer in a D-Bus variant, which may itself hold a variant; the loop
// peels every layer so callers see the plain value.
QVariant Unwrap(QVariant value)
{
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// An array of object paths may arrive still marshalled as a QDBusArgument, which qdbus_cast
// decodes; an already converted list is taken as is, and any other type gives an empty list.
QList<QDBusObjectPath> ToPathList(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusArgument>())
        return qdbus_cast<QList<QDBusObjectPath>>(value.value<QDBusArgument>());
    return value.value<QList<QDBusObjectPath>>();
}

// Anything that is not an object path gives an empty text, which IsNullPath then treats like "/".
QString ToObjectPath(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return {};
}

bool IsNullPath(const QString &path)
{
    return path.isEmpty() || path == QLatin1String("/");
}

// The SSID is raw bytes; most are UTF-8, some older access points use
// Latin-1. Decode as UTF-8 when valid, else byte by byte.
QString DecodeSSID(const QByteArray &raw)
{
    QString text = QString::fromUtf8(raw);
    if (text.contains(QChar::ReplacementCharacter))
        text = QString::fromLatin1(raw);
    return text;
}

// Turns what is left of a query's budget into one call's timeout. With 2400 ms left it gives 1500
// (the cap), with 300 it gives 300, and an expired deadline gives 1 rather than 0. A negative
// remaining time, which QDeadlineTimer reports for a deadline that never expires, gives the full
// CALL_TIMEOUT_MS.
int Remaining(const QDeadlineTimer &deadline)
{
    // QtDBus reads 0 or -1 as "its default" (25 s): never pass those.
    const qint64 left = deadline.remainingTime();
    if (left < 0)
        return TNMConnectivity::CALL_TIMEOUT_MS;
    return int(qBound(qint64(1), left, qint64(TNMConnectivity::CALL_TIMEOUT_MS)));
}


}  // namespace

TNMConnectivity::TNMConnectivity(QObject *parent)
    : TNMConnectivity(QDBusConnection::systemBus(), parent)
{
}

TNMConnectivity::TNMConnectivity(const QDBusConnection &bus, QObject *parent)
    : TConnectivity(parent), FBus(bus)
{
    // A child, so that it moves with the service when the service is run
    // on a thread of its own (the application does so).
    FSettle.setParent(this);
    // Single-shot, so one burst of notifications yields one Reread; ScheduleReread starts it again
    // only after it has fired.
    FSettle.setSingleShot(true);
    FSettle.setInterval(CHANGE_SETTLE_MS);
    connect(&FSettle, &QTimer::timeout, this, &TNMConnectivity::Reread);
    Subscribe();
}

// Each disconnect repeats the exact service, path, interface, signal and slot used in Subscribe,
// because a match is removed only when all of them agree. With no bus, Subscribe connected
// nothing, hence the early return.
TNMConnectivity::~TNMConnectivity()
{
    if (!FBus.isConnected())
        return;
    FBus.disconnect(NM_SERVICE, QString(), PROPERTIES_IFACE, QStringLiteral("PropertiesChanged"),
                    this, SLOT(StandardPropertiesChanged(QString, QVariantMap, QStringList)));
    FBus.disconnect(NM_SERVICE, QString(), QString(), QStringLiteral("PropertiesChanged"),
                    this, SLOT(LegacyPropertiesChanged(QVariantMap)));
    FBus.disconnect(NM_SERVICE, NM_PATH, NM_IFACE, QStringLiteral("StateChanged"),
                    this, SLOT(ManagerStateChanged(uint)));
}

void TNMConnectivity::Subscribe()
{
    if (!FBus.isConnected()) {
        qCInfo(lcZentrikNet) << "No D-Bus system bus:" << FBus.lastError().message()
                             << "- no Wi-Fi information";
        return;
    }
    // Matching on the service name keeps following NetworkManager when it
    // starts later or restarts.
    bool ok = FBus.connect(NM_SERVICE, QString(), PROPERTIES_IFACE, QStringLiteral("PropertiesChanged"),
                           this, SLOT(StandardPropertiesChanged(QString, QVariantMap, QStringList)));
    // NetworkManager before 1.x, and mocks of it, also send the older
    // per-interface PropertiesChanged(a{sv}).
    ok = FBus.connect(NM_SERVICE, QString(), QString(), QStringLiteral("PropertiesChanged"),
                      this, SLOT(LegacyPropertiesChanged(QVariantMap))) && ok;
    // Each connect is written before "&& ok" so it is still attempted after an earlier one failed;
    // ok ends true only when all three matches were registered.
    ok = FBus.connect(NM_SERVICE, NM_PATH, NM_IFACE, QStringLiteral("StateChanged"),
                      this, SLOT(ManagerStateChanged(uint))) && ok;
    if (!ok)
        qCWarning(lcZentrikNet) << "Could not watch NetworkManager:" << FBus.lastError().message();
}

void TNMConnectivity::StandardPropertiesChanged(const QString &interface, const QVariantMap &changed,
                                                const QStringList &invalidated)
{
    Q_UNUSED(interface);
    // Both the changed map and the invalidated names count, since a property may be announced as
    // invalidated without its new value.
    if (AnyRelevant(changed.keys()) || AnyRelevant(invalidated))
        ScheduleReread();
}

void TNMConnectivity::LegacyPropertiesChanged(const QVariantMap &changed)
{
    if (AnyRelevant(changed.keys()))
        ScheduleReread();
}

void TNMConnectivity::ManagerStateChanged(uint state)
{
    // The new state is not used, because the re-read asks for Connectivity and State itself.
    Q_UNUSED(state);
    ScheduleReread();
}

void TNMConnectivity::ScheduleReread()
{
    // Leaving an active timer alone keeps the read at a fixed delay after the first notification.
    // Signals at 0, 40 and 90 ms give one Reread at 100 ms, and a signal at 130 ms starts a new
    // timer that fires at 230 ms.
    if (!FSettle.isActive())
        FSettle.start();
}

void TNMConnectivity::Reread()
{
    // One budget covers both reads, so the whole re-read is bounded by QUERY_BUDGET_MS rather than
    // by CALL_TIMEOUT_MS per call.
    const QDeadlineTimer deadline(QUERY_BUDGET_MS);
    const QString ssid = ReadSSID(deadline);
    const bool internet = ReadInternet(deadline);
    // FLastInternet and FLastSSID start empty, so the first Reread always counts as a change and
    // emits. Afterwards an SSID change alone also emits, carrying the unchanged internet state.
    const bool changed = FLastInternet != internet || FLastSSID != ssid;
    FLastInternet = internet;
    FLastSSID = ssid;
    if (!changed)
        return;
    qCInfo(lcZentrikNet) << "Network changed: Wi-Fi" << (ssid.isEmpty() ? QStringLiteral("(none)") : ssid)
                         << "internet" << internet;
    emit OnConnectivityChange(internet);
}

bool TNMConnectivity::NetworkManagerPresent(const QDeadlineTimer &deadline) const
{
    // An expired deadline answers "not present" without a call, so a read that starts after the
    // budget is spent gives up at once.
    if (!FBus.isConnected() || deadline.hasExpired())
        return false;
    // Ask the bus rather than NetworkManager itself, so a bus that would
    // start it on demand does not make us wait for it.
    QDBusMessage ask = QDBusMessage::createMethodCall(DBUS_SERVICE, DBUS_PATH, DBUS_IFACE,
                                                      QStringLiteral("NameHasOwner"));
    ask << NM_SERVICE;
    const QDBusMessage reply = FBus.call(ask, QDBus::Block, Remaining(deadline));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcZentrikNet) << "NameHasOwner failed:" << reply.errorMessage();
        return false;
    }
    // NameHasOwner answers a boolean; true means some connection currently owns NetworkManager's
    // name.
    return reply.arguments().constFirst().toBool();
}

std::optional<QVariant> TNMConnectivity::GetProperty(const QString &path, const QString &interface,
                                                     const QString &name,
                                                     const QDeadlineTimer &deadline,
                                                     bool *timedOut) const
{
    // timedOut is cleared first so a caller reading it after a success or an early return never
    // sees a stale true.
    if (timedOut)
        *timedOut = false;
    if (deadline.hasExpired())
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(NM_SERVICE, path, PROPERTIES_IFACE,
                                                      QStringLiteral("Get"));
    get << interface << name;
    const QDBusMessage reply = FBus.call(get, QDBus::Block, Remaining(deadline));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        qCDebug(lcZentrikNet) << "Get" << path << interface << name << "failed:" << reply.errorMessage();
        // Only NoReply and Timeout count as timed out. An error answer such as an unknown property
        // leaves it false, which lets ReadInternet try its State fallback.
        if (timedOut)
            *timedOut = reply.errorName() == QDBusError::errorString(QDBusError::NoReply)
                        || reply.errorName() == QDBusError::errorString(QDBusError::Timeout);
        return std::nullopt;
    }
    return Unwrap(reply.arguments().constFirst());
}

QString TNMConnectivity::ReadSSID(const QDeadlineTimer &deadline) const
{
    if (!NetworkManagerPresent(deadline))
        return {};
    const auto devices = GetProperty(NM_PATH, NM_IFACE, QStringLiteral("Devices"), deadline);
    if (!devices)
        return {};
    // Devices are tried in the order NetworkManager lists them, all sharing one deadline. Once it
    // expires, GetProperty returns nothing without calling, so the rest of the list is skipped
    // quickly and the SSID comes back empty.
    for (const QDBusObjectPath &device : ToPathList(*devices)) {
        const auto type = GetProperty(device.path(), NM_DEVICE_IFACE, QStringLiteral("DeviceType"), deadline);
        if (!type || type->toUInt() != NM_DEVICE_TYPE_WIFI)
            continue;
        const auto ap = GetProperty(device.path(), NM_WIRELESS_IFACE,
                                    QStringLiteral("ActiveAccessPoint"), deadline);
        if (!ap)
            continue;
        const QString apPath = ToObjectPath(*ap);
        // A Wi-Fi device with no associated access point reports "/" and is passed over.
        if (IsNullPath(apPath))
            continue;
        const auto ssid = GetProperty(apPath, NM_AP_IFACE, QStringLiteral("Ssid"), deadline);
        if (!ssid)
            continue;
        const QString name = DecodeSSID(ssid->toByteArray());
        // An empty decoded name, as from a hidden network, moves on to the next Wi-Fi device
        // instead of ending the search.
        if (!name.isEmpty())
            return name;
    }
    return {};
}

bool TNMConnectivity::ReadInternet(const QDeadlineTimer &deadline) const
{
    if (!NetworkManagerPresent(deadline))
        return false;
    bool timedOut = false;
    const auto connectivity = GetProperty(NM_PATH, NM_IFACE, QStringLiteral("Connectivity"), deadline, &timedOut);
    // A known Connectivity decides alone: 4 gives true and any other nonzero value, such as 2,
    // gives false. Only 0 or a failed read goes on to the fallback.
    if (connectivity && connectivity->toUInt() != NM_CONNECTIVITY_UNKNOWN)
        return connectivity->toUInt() == NM_CONNECTIVITY_FULL;
    if (timedOut)
        return false;  // NetworkManager does not answer: asking again would only wait again
    // Connectivity checking is off (or too old a NetworkManager): fall back
    // on its own verdict of a global connection.
    const auto state = GetProperty(NM_PATH, NM_IFACE, QStringLiteral("State"), deadline);
    // Without an answer the State check gives false, so a failed read never reports internet.
    return state && state->toUInt() == NM_STATE_CONNECTED_GLOBAL;
}

QString TNMConnectivity::GetSSID()
{
    // Each public getter runs its own read with a fresh budget and neither uses nor updates the
    // pair that Reread compares.
    return ReadSSID(QDeadlineTimer(QUERY_BUDGET_MS));
}

bool TNMConnectivity::IsConnectedToInternet()
{
    return ReadInternet(QDeadlineTimer(QUERY_BUDGET_MS));
}

// Empty only when the bus is connected and NetworkManager owns its name; NetworkReport takes a
// non-empty text to mean its answers could not be determined.
QString TNMConnectivity::UnknownReason()
{
    if (!FBus.isConnected()) {
        const QString detail = FBus.lastError().message();
        return detail.isEmpty()
            ? QCoreApplication::translate("TNMConnectivity", "sem o barramento D-Bus do sistema")
            : QCoreApplication::translate("TNMConnectivity", "sem o barramento D-Bus do sistema: %1").arg(detail);
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(DBUS_SERVICE, DBUS_PATH, DBUS_IFACE,
                                                      QStringLiteral("NameHasOwner"));
    ask << NM_SERVICE;
    // A plain CALL_TIMEOUT_MS is used here, since this is the only call and there is no query
    // budget to share.
    const QDBusMessage reply = FBus.call(ask, QDBus::Block, CALL_TIMEOUT_MS);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QCoreApplication::translate("TNMConnectivity", "o barramento D-Bus do sistema não respondeu: %1").arg(reply.errorMessage());
    if (!reply.arguments().constFirst().toBool())
        return QCoreApplication::translate("TNMConnectivity", "o NetworkManager não está em execução");
    return {};
}

// Addresses come from Qt's interface list, not from NetworkManager, so they are available even
// without a bus.
QString TNMConnectivity::GetIPAddress()
{
    return LocalIPv4Address();
}

QString TNMConnectivity::GetMacAddress()
{
    return LocalMacAddress();
}
