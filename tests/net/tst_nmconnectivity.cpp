// The NetworkManager connectivity service and the monitor over it, against
// python3-dbusmock's NetworkManager template on a private bus.
#include <QtTest>

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include "NMConnectivity.h"
#include "NMMockBus.h"
#include "NetworkReport.h"
#include "UZenConnectivity.h"

namespace {

// Starts one private D-Bus bus for the whole run and points DBUS_SYSTEM_BUS_ADDRESS at it. Each
// test then brings up a fresh dbusmock NetworkManager with START_MOCK, and cleanup stops it.
// NewMonitor wraps a TNMConnectivity on that bus in a TZenConnectivity, which owns it. Tests shape
// devices, access points and manager states through FMock, then either query the monitor directly
// or wait with QTRY for its change callback. Elapsed-time bounds check that queries give up on
// their own when NetworkManager is missing or silent. WAIT_MS bounds every wait for something the
// separate mock process must do.
constexpr int WAIT_MS = 15000;  // generous: python and two processes on a busy machine
// QtDBus waits 25 s for a reply unless told otherwise. A query that returns
// well before that was bounded by the service, however loaded the machine.
constexpr qint64 UNBOUNDED_CALL_MS = 20000;
// NetworkManager's connectivity values (1 none, 4 full) and manager states (20 disconnected, 70
// connected globally), as used by internetChangeRaisesEvent.
constexpr uint NM_CONNECTIVITY_NONE = 1;
constexpr uint NM_CONNECTIVITY_FULL = 4;
constexpr uint NM_STATE_DISCONNECTED = 20;
constexpr uint NM_STATE_CONNECTED_GLOBAL = 70;

}  // namespace

// A failed mock call fails the test with FMock.LastError, so the report says why the setup went
// wrong.
#define START_MOCK() QVERIFY2(FMock.StartMock(), qPrintable(FMock.LastError()))
#define MOCK(call) QVERIFY2(call, qPrintable(FMock.LastError()))

class TstNMConnectivity : public QObject
{
    Q_OBJECT

    TNMMockBus FMock;

    // The returned monitor owns the service. A pointer handed out through service stays valid only
    // while that monitor lives.
    std::unique_ptr<TZenConnectivity> NewMonitor(TNMConnectivity **service = nullptr)
    {
        auto nm = std::make_unique<TNMConnectivity>(FMock.Bus());
        if (service)
            *service = nm.get();
        return std::make_unique<TZenConnectivity>(std::move(nm));
    }

private slots:
    void initTestCase()
    {
        // A non-empty list of missing tools skips every test in the class, not just one.
        const QString missing = TNMMockBus::MissingTools();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("NetworkManager stand-in unavailable: ") + missing));
        // The bus is started once here. Only the NetworkManager mock on it is restarted per test.
        QVERIFY2(FMock.StartBus(), qPrintable(FMock.LastError()));
        // Before anything opens the system bus: this process's "system bus"
        // is the private one.
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", FMock.Address().toLocal8Bit());
        // Clears whatever CONNECTIVITY_ENV names, so no test sees a value left over in the
        // environment.
        qunsetenv(CONNECTIVITY_ENV);
    }

    // Only the mock is stopped. The private bus and the environment stay in place for the next
    // test.
    void cleanup() { FMock.StopMock(); }

    // kit is true only when the name starts with ZTRIK, and zenlink only when it starts with
    // ZLINK, both case-sensitive. So MY_ZTRIK, which contains the prefix but does not start with
    // it, is neither.
    void recognisesNetworkNames_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("kit");
        QTest::addColumn<bool>("zenlink");
        QTest::newRow("kit") << "ZTRIK_1234" << true << false;
        QTest::newRow("prefix only") << "ZTRIK" << true << false;
        QTest::newRow("lower case") << "ztrik_1234" << false << false;
        QTest::newRow("prefix inside") << "MY_ZTRIK" << false << false;
        QTest::newRow("zlink") << "ZLINK-A" << false << true;
        QTest::newRow("zlink lower case") << "zlink-a" << false << false;
        QTest::newRow("utf-8 name") << QStringLiteral("ZTRIK_Ção") << true << false;
    }
    void recognisesNetworkNames()
    {
        QFETCH(QString, ssid);
        QFETCH(bool, kit);
        QFETCH(bool, zenlink);
        START_MOCK();
        // JoinWifi returns the device path, and an empty path means the mock failed.
        MOCK(!FMock.JoinWifi(QStringLiteral("wlan0"), ssid).isEmpty());

        auto monitor = NewMonitor();
        QCOMPARE(monitor->IsZentrikConnection(), kit);
        QCOMPARE(monitor->SSID(), ssid);
        QVERIFY(monitor->IsWifiConnected());
        // IsZentrikConnection answers at once, but IsZenlinkConnection stays false until Check has
        // run.
        QVERIFY(!monitor->IsZenlinkConnection());  // only Check sets it
        monitor->Check();
        QCOMPARE(monitor->IsZenlinkConnection(), zenlink);
        QVERIFY(monitor->IsWifiConnectedAt(ssid));
        // IsWifiConnectedAt matches case-sensitively. The lower-cased name matches only when it is
        // unchanged, as in the "lower case" row.
        QCOMPARE(monitor->IsWifiConnectedAt(ssid.toLower()), ssid == ssid.toLower());
    }

    void noWifiNetwork_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::newRow("no device") << "none";
        QTest::newRow("wired only") << "wired";
        // Differs from notjoined: here the device has no ActiveAccessPoint property at all, while
        // notjoined has one set to the root path "/".
        QTest::newRow("Wi-Fi device lacking ActiveAccessPoint") << "noproperty";
        QTest::newRow("Wi-Fi device not joined") << "notjoined";
        QTest::newRow("Wi-Fi network left") << "left";
    }
    void noWifiNetwork()
    {
        QFETCH(QString, setup);
        START_MOCK();
        auto monitor = NewMonitor();
        if (setup == QLatin1String("wired")) {
            MOCK(!FMock.AddEthernetDevice(QStringLiteral("eth0"), QStringLiteral("eth0")).isEmpty());
        } else if (setup == QLatin1String("noproperty")) {
            const QString dev = FMock.AddWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
            MOCK(!dev.isEmpty());
            MOCK(!FMock.AddAccessPoint(dev, QStringLiteral("ap"), QStringLiteral("ZTRIK_1")).isEmpty());
        } else if (setup == QLatin1String("notjoined")) {
            const QString dev = FMock.AddWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
            MOCK(!dev.isEmpty());
            MOCK(!FMock.AddAccessPoint(dev, QStringLiteral("ap"), QStringLiteral("ZTRIK_1")).isEmpty());
            // "/" as an object path stands for no access point.
            MOCK(FMock.AddActiveAccessPoint(dev, QStringLiteral("/")));
        } else if (setup == QLatin1String("left")) {
            const QString dev = FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("ZLINK-B"));
            MOCK(!dev.isEmpty());
            // First confirms the network was seen as joined. The Check after the access point goes
            // to "/" must then clear that state, not merely start out empty.
            monitor->Check();
            QVERIFY(monitor->IsWifiConnected());
            QVERIFY(monitor->IsZenlinkConnection());
            MOCK(FMock.SetActiveAccessPoint(dev, QStringLiteral("/")));
        }

        monitor->Check();
        QCOMPARE(monitor->SSID(), QString());
        QVERIFY(!monitor->IsWifiConnected());
        QVERIFY(!monitor->IsZenlinkConnection());
        QVERIFY(!monitor->IsZentrikConnection());
        // SSID and GetSSID must both come back empty.
        QCOMPARE(monitor->GetSSID(), QString());
    }

    void findsTheJoinedOfSeveralDevices()
    {
        START_MOCK();
        // The idle Wi-Fi device and the wired device come first. The monitor must look past both
        // to reach wlan1.
        const QString idle = FMock.AddWiFiDevice(QStringLiteral("wlan0"), QStringLiteral("wlan0"));
        MOCK(!idle.isEmpty());
        MOCK(FMock.AddActiveAccessPoint(idle, QStringLiteral("/")));
        MOCK(!FMock.AddEthernetDevice(QStringLiteral("eth0"), QStringLiteral("eth0")).isEmpty());
        MOCK(!FMock.JoinWifi(QStringLiteral("wlan1"), QStringLiteral("ZTRIK_9")).isEmpty());

        auto monitor = NewMonitor();
        QVERIFY(monitor->IsZentrikConnection());
        QCOMPARE(monitor->SSID(), QStringLiteral("ZTRIK_9"));
    }

    void decodesNonUtf8Names()
    {
        START_MOCK();
        const QString dev = FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("x"));
        MOCK(!dev.isEmpty());
        // The fourth byte is not valid UTF-8. The expected "Café" shows the bytes are read as
        // Latin-1 when UTF-8 fails.
        MOCK(FMock.SetAccessPointSsid(QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/wlan0_ap"),
                                      QByteArray("Caf\xe9")));
        auto monitor = NewMonitor();
        QCOMPARE(monitor->GetSSID(), QStringLiteral("Café"));
    }

    // The firmware window asks from a worker thread while the UI thread may
    // be asking too.
    void queriesFromSeveralThreads()
    {
        START_MOCK();
        MOCK(!FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("ZTRIK_1234")).isEmpty());
        auto monitor = NewMonitor();
        std::atomic<int> kitAnswers{0};
        std::atomic<int> internetAnswers{0};
        constexpr int ROUNDS = 20;
        // Each thread asks ROUNDS times. The totals reach 2 * ROUNDS only if every answer on both
        // threads was true.
        auto ask = [&] {
            for (int i = 0; i < ROUNDS; ++i) {
                kitAnswers += monitor->IsZentrikConnection() ? 1 : 0;
                internetAnswers += monitor->IsConnectedToInternet() ? 1 : 0;
            }
        };
        std::unique_ptr<QThread> worker(QThread::create(ask));
        worker->start();
        ask();
        // The worker gets twice WAIT_MS, since it runs its 20 rounds alongside this thread's.
        QVERIFY(worker->wait(WAIT_MS * 2));
        QCOMPARE(kitAnswers.load(), 2 * ROUNDS);
        QCOMPARE(internetAnswers.load(), 2 * ROUNDS);
        QCOMPARE(monitor->SSID(), QStringLiteral("ZTRIK_1234"));
    }

    // A connectivity of 0 is the "check off" case, where the manager's state decides. In those
    // rows only 70 counts as internet, so 50 gives false.
    void internetState_data()
    {
        QTest::addColumn<uint>("connectivity");
        QTest::addColumn<uint>("state");
        QTest::addColumn<bool>("internet");
        QTest::newRow("full") << 4u << 70u << true;
        QTest::newRow("none") << 1u << 20u << false;
        QTest::newRow("captive portal") << 2u << 70u << false;
        QTest::newRow("limited") << 3u << 60u << false;
        QTest::newRow("check off, connected globally") << 0u << 70u << true;
        QTest::newRow("check off, local only") << 0u << 50u << false;
    }
    void internetState()
    {
        QFETCH(uint, connectivity);
        QFETCH(uint, state);
        QFETCH(bool, internet);
        START_MOCK();
        MOCK(FMock.SetGlobalState(state));
        MOCK(FMock.SetConnectivity(connectivity));
        auto monitor = NewMonitor();
        QCOMPARE(monitor->IsConnectedToInternet(), internet);
        // NetworkManager answers: its "no" is a real no.
        QCOMPARE(monitor->UnknownReason(), QString());
        // The report's internet line follows the answer exactly, with no "could not determine"
        // wording.
        QVERIFY(NetworkReportText(*monitor).contains(
            internet ? QStringLiteral("Internet: sim\n") : QStringLiteral("Internet: não\n")));
    }

    // The main window's flow: on every reported change it asks
    // IsZentrikConnection again from inside the callback.
    void accessPointChangeReachesCallback()
    {
        START_MOCK();
        const QString dev = FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("ZTRIK_1234"));
        MOCK(!dev.isEmpty());
        const QString home = FMock.AddAccessPoint(dev, QStringLiteral("home"), QStringLiteral("HomeNet"));
        MOCK(!home.isEmpty());
        const QString kitAp = QStringLiteral("/org/freedesktop/NetworkManager/AccessPoint/wlan0_ap");

        auto monitor = NewMonitor();
        QVERIFY(monitor->IsZentrikConnection());
        // Each entry records the callback's argument, the kit answer and SSID read inside the
        // callback, and the thread that ran it.
        struct Seen { bool argument; bool kit; QString ssid; QThread *thread; };
        QList<Seen> seen;
        monitor->SetOnConnectivityChangeCallback([&](bool isConnected) {
            const QString ssidAfterCheck = monitor->SSID();
            seen.append({isConnected, monitor->IsZentrikConnection(), ssidAfterCheck, QThread::currentThread()});
        });

        MOCK(FMock.SetActiveAccessPoint(dev, home));
        // QTRY spins this thread's event loop so the D-Bus change can be delivered. The thread
        // check below shows that the callback runs here.
        QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty() && seen.last().ssid == QLatin1String("HomeNet"), WAIT_MS);
        QVERIFY(!seen.last().kit);
        QVERIFY(seen.last().argument);  // the mock's internet stays full
        QCOMPARE(seen.last().thread, QThread::currentThread());
        QVERIFY(monitor->IsWifiConnected());

        MOCK(FMock.SetActiveAccessPoint(dev, kitAp));
        // Back to the kit's access point: the re-read inside the callback must see the kit again.
        QTRY_VERIFY_WITH_TIMEOUT(seen.last().ssid == QLatin1String("ZTRIK_1234"), WAIT_MS);
        QVERIFY(seen.last().kit);

        MOCK(FMock.SetActiveAccessPoint(dev, QStringLiteral("/")));
        // Leaving every access point must reach the callback with an empty SSID.
        QTRY_VERIFY_WITH_TIMEOUT(seen.last().ssid.isEmpty(), WAIT_MS);
        QVERIFY(!seen.last().kit);
        QVERIFY(!monitor->IsWifiConnected());
    }

    // The application runs the service on a thread of its own: the change
    // notifications, the re-reads and the callback all happen there.
    void followsChangesOnItsOwnThread()
    {
        START_MOCK();
        const QString dev = FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("ZTRIK_1234"));
        MOCK(!dev.isEmpty());
        const QString home = FMock.AddAccessPoint(dev, QStringLiteral("home"), QStringLiteral("HomeNet"));
        MOCK(!home.isEmpty());
        TNMConnectivity *service = nullptr;
        auto monitor = NewMonitor(&service);
        QThread link;
        link.start();
        // The service lives on link from here on, so its D-Bus notifications and re-reads are
        // handled on that thread.
        service->moveToThread(&link);
        QMutex lock;
        QList<QPair<bool, QThread *>> seen;
        // The callback runs on link, so seen is guarded by lock. The test thread locks it too when
        // reading.
        monitor->SetOnConnectivityChangeCallback([&](bool) {
            const bool kit = monitor->IsZentrikConnection();
            QMutexLocker locker(&lock);
            seen.append({kit, QThread::currentThread()});
        });

        MOCK(FMock.SetActiveAccessPoint(dev, home));
        QTRY_VERIFY_WITH_TIMEOUT([&] { QMutexLocker locker(&lock); return !seen.isEmpty(); }(), WAIT_MS);
        {
            QMutexLocker locker(&lock);
            QVERIFY(!seen.last().first);
            QCOMPARE(seen.last().second, &link);
        }
        // Cleared first, so no later notification touches seen or lock while they go out of scope.
        monitor->SetOnConnectivityChangeCallback(nullptr);
        // moveToThread must be called from the thread the object lives on. So the move runs on
        // link, and this thread blocks until the service is back here, before link quits and the
        // monitor destroys the service.
        QMetaObject::invokeMethod(service, [service, home = thread()] { service->moveToThread(home); },
                                  Qt::BlockingQueuedConnection);
        link.quit();
        link.wait();
    }

    void internetChangeRaisesEvent()
    {
        START_MOCK();
        MOCK(!FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("HomeNet")).isEmpty());
        TNMConnectivity *service = nullptr;
        auto monitor = NewMonitor(&service);
        QList<bool> heard;
        monitor->SetOnConnectivityChangeCallback([&](bool isConnected) { heard.append(isConnected); });
        // The spy watches the service's own signal, while heard sees the callback the monitor
        // passes it on to.
        QSignalSpy raised(service, &TNMConnectivity::OnConnectivityChange);

        MOCK(FMock.SetConnectivity(NM_CONNECTIVITY_NONE));
        QTRY_VERIFY_WITH_TIMEOUT(!raised.isEmpty() && !raised.last().at(0).toBool(), WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(!heard.isEmpty() && !heard.last(), WAIT_MS);

        MOCK(FMock.SetConnectivity(NM_CONNECTIVITY_FULL));
        QTRY_VERIFY_WITH_TIMEOUT(raised.last().at(0).toBool(), WAIT_MS);
        QTRY_VERIFY_WITH_TIMEOUT(heard.last(), WAIT_MS);

        // With the connectivity check off, the manager's state decides.
        MOCK(FMock.SetConnectivity(0));
        // With connectivity at 0, the state alone now drives the signal: 20 gives false and 70
        // gives true.
        MOCK(FMock.SetGlobalState(NM_STATE_DISCONNECTED));
        QTRY_VERIFY_WITH_TIMEOUT(!raised.last().at(0).toBool(), WAIT_MS);
        MOCK(FMock.SetGlobalState(NM_STATE_CONNECTED_GLOBAL));
        QTRY_VERIFY_WITH_TIMEOUT(raised.last().at(0).toBool(), WAIT_MS);
    }

    // The application may start before NetworkManager does.
    void followsNetworkManagerStartingLater()
    {
        // No mock is running yet, so at first nothing on the bus owns the NetworkManager name.
        auto monitor = NewMonitor();
        QVERIFY(!monitor->IsZentrikConnection());
        int calls = 0;
        monitor->SetOnConnectivityChangeCallback([&](bool) { ++calls; });

        START_MOCK();
        MOCK(!FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("ZTRIK_1234")).isEmpty());
        // The monitor must notice the name appearing and re-read on its own, without a Check.
        QTRY_VERIFY_WITH_TIMEOUT(calls > 0 && monitor->SSID() == QLatin1String("ZTRIK_1234"), WAIT_MS);
        QVERIFY(monitor->IsZentrikConnection());
    }

    void networkManagerAbsent_data()
    {
        QTest::addColumn<bool>("busUp");
        QTest::addColumn<QString>("reason");
        // The reason text is the leading part of UnknownReason, and the report quotes it in
        // parentheses.
        QTest::newRow("bus without NetworkManager") << true << "o NetworkManager não está em execução";
        QTest::newRow("no bus at all") << false << "sem o barramento D-Bus do sistema";
    }
    void networkManagerAbsent()
    {
        QFETCH(bool, busUp);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // Without a bus, the connection targets a socket path inside an empty temporary directory,
        // so it can never connect.
        const QDBusConnection bus = busUp
            ? FMock.Bus()
            : QDBusConnection::connectToBus(QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("none")),
                                            QStringLiteral("no-bus"));
        QCOMPARE(bus.isConnected(), busUp);

        QElapsedTimer clock;
        // The clock starts before construction, so any wait inside the constructor counts too.
        clock.start();
        TZenConnectivity monitor(std::make_unique<TNMConnectivity>(bus));
        QVERIFY(!monitor.IsZentrikConnection());
        QVERIFY(!monitor.IsConnectedToInternet());
        QCOMPARE(monitor.GetSSID(), QString());
        monitor.Check();
        QVERIFY(!monitor.IsWifiConnected());
        QVERIFY(!monitor.IsZenlinkConnection());
        // The report does not take "no answer" for "no internet".
        QVERIFY2(monitor.UnknownReason().startsWith(reason), qPrintable(monitor.UnknownReason()));
        const QString report = NetworkReportText(monitor);
        QVERIFY2(report.contains(QStringLiteral("Internet: não foi possível determinar (") + reason), qPrintable(report));
        QVERIFY(!report.contains(QStringLiteral("Internet: não\n")));
        // Nothing waited for QtDBus's own 25 s default.
        QVERIFY2(clock.elapsed() < UNBOUNDED_CALL_MS, qPrintable(QString::number(clock.elapsed())));
        // Drops the named connection, so the next row can open it again under the same name.
        if (!busUp)
            QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
    }

    // A NetworkManager that takes the name but never answers must not hold
    // the caller (the UI thread) longer than the query budget.
    void hungNetworkManagerDoesNotBlock()
    {
        START_MOCK();
        MOCK(!FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("ZTRIK_1234")).isEmpty());
        auto monitor = NewMonitor();
        // From here the mock keeps its bus name but stops answering calls.
        QVERIFY(FMock.PauseMock(true));

        // Each query gives up on its own instead of waiting for QtDBus's
        // 25 s per call.
        const qint64 bound = UNBOUNDED_CALL_MS;
        QElapsedTimer clock;
        clock.start();
        // Each query gives no answer here, and each must come back as false.
        QVERIFY(!monitor->IsZentrikConnection());
        QVERIFY(!monitor->IsWifiConnected());
        QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));
        clock.restart();
        QVERIFY(!monitor->IsConnectedToInternet());
        QVERIFY2(clock.elapsed() < bound, qPrintable(QString::number(clock.elapsed())));

        QVERIFY(FMock.PauseMock(false));
        // Once answers resume, the monitor must see the kit again without being rebuilt.
        QTRY_VERIFY_WITH_TIMEOUT(monitor->IsZentrikConnection(), WAIT_MS);
    }

    // Without a service given, the platform's own is used, on the system
    // bus this process was pointed at.
    void defaultServiceUsesSystemBus()
    {
        START_MOCK();
        MOCK(!FMock.JoinWifi(QStringLiteral("wlan0"), QStringLiteral("ZTRIK_77")).isEmpty());
        // Built with no service given.
        TZenConnectivity monitor;
        QVERIFY(qobject_cast<TNMConnectivity *>(monitor.Connectivity()));
        QVERIFY(monitor.IsZentrikConnection());
        QCOMPARE(monitor.SSID(), QStringLiteral("ZTRIK_77"));
    }
};

int main(int argc, char **argv)
{
    // Until initTestCase points it at the private bus, the system bus is
    // nowhere: no test may reach the real one.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zentrik-test-bus");
    // A QCoreApplication is enough: QtDBus needs an event loop, not a GUI.
    QCoreApplication app(argc, argv);
    TstNMConnectivity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nmconnectivity.moc"
