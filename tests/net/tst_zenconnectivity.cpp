// The connectivity monitor's rules, address record, error suppression,
// change handling and report, over the fixed and a failing service; the
// choice of service.
#include <QtTest>

#include <QRegularExpression>
#include <QSettings>
#include <QThread>

#include <stdexcept>

#include "Connectivity.h"
#include "LocalInterface.h"
#include "NetworkReport.h"
#include "UZenConnectivity.h"

namespace {

// Upper bound, in milliseconds, on how long the cross-thread test waits for the notifier thread to
// end and then for the listener to run.
constexpr int WAIT_MS = 10000;

// A service that answers like the fixed one until told to fail, then throws
// from every query.
class TFailingConnectivity : public TFixedConnectivity
{
public:
    using TFixedConnectivity::TFixedConnectivity;
    // Set by the test between calls; while it is true, each overridden query throws before it
    // reaches the fixed answer.
    std::atomic<bool> failing{false};

    // Each query checks the flag first and otherwise answers exactly as the fixed service would.
    QString GetSSID() override { Fail(); return TFixedConnectivity::GetSSID(); }
    QString GetIPAddress() override { Fail(); return TFixedConnectivity::GetIPAddress(); }
    QString GetMacAddress() override { Fail(); return TFixedConnectivity::GetMacAddress(); }
    bool IsConnectedToInternet() override { Fail(); return TFixedConnectivity::IsConnectedToInternet(); }

private:
    void Fail()
    {
        // The exception leaves the query uncaught here, so the monitor is the only place it can be
        // stopped.
        if (failing)
            throw std::runtime_error("network list service failed");
    }
};

// A service that cannot read the network state, and says why.
class TUnknownConnectivity : public TFixedConnectivity
{
public:
    using TFixedConnectivity::TFixedConnectivity;
    // Empty means the state is known; the report rows treat a non-empty reason as "cannot
    // determine" and print it.
    QString Reason;
    QString UnknownReason() override { return Reason; }
};

}  // namespace

// QtTest runs each private slot as a test, with init() called before each one and each _data row
// run separately.
class TstZenConnectivity : public QObject
{
    Q_OBJECT

private slots:
    // Clears the three variables and the settings store that the service factory reads, so no row
    // inherits the choice of the one before.
    void init()
    {
        qunsetenv(CONNECTIVITY_ENV);
        qunsetenv(FIXED_SSID_ENV);
        qunsetenv(FIXED_INTERNET_ENV);
        QSettings().clear();
    }

    // Each row pairs input text with the expected octets; every rejected form must give all four
    // octets as zero.
    void parsesIPv4_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("octets");
        QTest::newRow("kit network") << "192.168.4.2" << QList<int>{192, 168, 4, 2};
        QTest::newRow("extremes") << "255.0.0.255" << QList<int>{255, 0, 0, 255};
        // Blanks and a newline around the dotted text are tolerated, but the stored text keeps
        // them (checked below).
        QTest::newRow("surrounding blanks") << " 10.1.2.3\n" << QList<int>{10, 1, 2, 3};
        QTest::newRow("empty") << "" << QList<int>{0, 0, 0, 0};
        QTest::newRow("IPv6") << "fe80::1" << QList<int>{0, 0, 0, 0};
        QTest::newRow("three parts") << "192.168.4" << QList<int>{0, 0, 0, 0};
        QTest::newRow("five parts") << "1.2.3.4.5" << QList<int>{0, 0, 0, 0};
        QTest::newRow("octet above 255") << "192.168.4.256" << QList<int>{0, 0, 0, 0};
        QTest::newRow("empty octet") << "192..4.2" << QList<int>{0, 0, 0, 0};
        QTest::newRow("sign") << "192.168.+4.2" << QList<int>{0, 0, 0, 0};
        QTest::newRow("letters") << "a.b.c.d" << QList<int>{0, 0, 0, 0};
        QTest::newRow("host name") << "kit.local" << QList<int>{0, 0, 0, 0};
    }
    // Checks the three views of one address: the text as given, the four octets and the packed
    // value.
    void parsesIPv4()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, octets);
        const TIPAddress address = TIPAddress::FromString(text);
        // AsString is the input unchanged, even when it was padded or rejected.
        QCOMPARE(address.AsString, text);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(address.AsArray[i]), octets[i]);
        // Memory order is dotted order, read little-endian.
        const std::uint32_t value = std::uint32_t(octets[0]) | std::uint32_t(octets[1]) << 8
                                    | std::uint32_t(octets[2]) << 16 | std::uint32_t(octets[3]) << 24;
        // For a rejected input every octet is 0, so the packed value must be 0 too.
        QCOMPARE(address.AsValue, value);
    }

    void addressValueLayout()
    {
        const TIPAddress address = TIPAddress::FromString(QStringLiteral("192.168.4.2"));
        QCOMPARE(address.AsValue & 0xFFu, 192u);
        QCOMPARE(address.AsValue >> 24, 2u);
        QCOMPARE(address.AsValue, 0x0204A8C0u);
    }

    // The monitor's public IPAddress record starts empty and is filled by a query, not by
    // construction.
    void monitorReadsAddressRecord()
    {
        auto service = std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_1"));
        service->SetIPAddress(QStringLiteral("192.168.4.7"));
        TZenConnectivity monitor(std::move(service));
        QCOMPARE(monitor.IPAddress.AsValue, 0u);  // no query on creation
        // The kit-network query refreshes IPAddress as a side effect; the next lines read what it
        // stored.
        QVERIFY(monitor.IsZentrikConnection());
        QCOMPARE(monitor.IPAddress.AsString, QStringLiteral("192.168.4.7"));
        QCOMPARE(int(monitor.IPAddress.AsArray[3]), 7);
        // GetIPAddress answers with the same packed value that parsing the text directly gives.
        QCOMPARE(monitor.GetIPAddress().AsValue, TIPAddress::FromString(QStringLiteral("192.168.4.7")).AsValue);
    }

    // The kit rule needs "ZTRIK_" in that exact case at the very start of the name; ZLINK names
    // are a separate flag.
    void nameRules_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("kit");
        QTest::addColumn<bool>("zenlink");
        QTest::newRow("kit") << "ZTRIK_1234" << true << false;
        QTest::newRow("lower case") << "ztrik_1234" << false << false;
        QTest::newRow("prefix inside") << "MY_ZTRIK" << false << false;
        QTest::newRow("leading blank") << " ZTRIK_1" << false << false;
        QTest::newRow("zlink") << "ZLINK-A" << false << true;
        QTest::newRow("none") << "" << false << false;
    }
    void nameRules()
    {
        QFETCH(QString, ssid);
        QFETCH(bool, kit);
        QFETCH(bool, zenlink);
        TZenConnectivity monitor(std::make_unique<TFixedConnectivity>(ssid, true));
        // SSID() returns what the last Check stored and does not query the service itself.
        QCOMPARE(monitor.SSID(), QString());  // nothing read yet
        // IsZentrikConnection and IsWifiConnected query the service directly and need no Check.
        QCOMPARE(monitor.IsZentrikConnection(), kit);
        QCOMPARE(monitor.IsWifiConnected(), !ssid.isEmpty());
        // The ZLINK flag is only set by Check, so before Check it is false even for a ZLINK name.
        QVERIFY(!monitor.IsZenlinkConnection());
        monitor.Check();
        QCOMPARE(monitor.IsZenlinkConnection(), zenlink);
        QCOMPARE(monitor.SSID(), ssid);
        QCOMPARE(monitor.IsWifiConnectedAt(ssid), true);
        // The name has to match exactly; one extra character is enough to fail.
        QCOMPARE(monitor.IsWifiConnectedAt(ssid + QLatin1Char('x')), false);
        QVERIFY(monitor.IsConnectedToInternet());
    }

    // Once the service starts throwing, every boolean query must answer false instead of passing
    // the exception on.
    void errorsAreSwallowed()
    {
        auto owned = std::make_unique<TFailingConnectivity>(QStringLiteral("ZLINK-A"), true);
        TFailingConnectivity *service = owned.get();
        service->SetIPAddress(QStringLiteral("10.0.0.5"));
        TZenConnectivity monitor(std::move(owned));
        monitor.Check();
        QVERIFY(monitor.IsZenlinkConnection());
        QVERIFY(monitor.IsWifiConnected());

        // Turning the flag on only after a successful Check lets the test compare the failed
        // answers with known good ones.
        service->failing = true;
        QVERIFY(!monitor.IsConnectedToInternet());
        QVERIFY(!monitor.IsZentrikConnection());
        QVERIFY(!monitor.IsWifiConnected());
        monitor.Check();
        // A Check that fails clears the ZLINK flag instead of keeping its old value.
        QVERIFY(!monitor.IsZenlinkConnection());
        QVERIFY(!monitor.IsWifiConnectedAt(QStringLiteral("ZLINK-A")));
        // String queries keep their last result; the address keeps what it had.
        QCOMPARE(monitor.GetSSID(), QStringLiteral("ZLINK-A"));
        QCOMPARE(monitor.GetIPAddress().AsString, QStringLiteral("10.0.0.5"));
        // The MAC address was never read before the failures began, so its last result is still
        // empty.
        QCOMPARE(monitor.GetMacAddress(), QString());

        // The monitor holds no failed state: the first query after the service recovers answers
        // normally again.
        service->failing = false;
        QVERIFY(monitor.IsConnectedToInternet());
    }

    // A change from the service makes the monitor run Check first and then call the listener with
    // the Internet state.
    void changeRunsCheckThenCallback()
    {
        auto owned = std::make_unique<TFixedConnectivity>(QStringLiteral("HomeNet"), true);
        TFixedConnectivity *service = owned.get();
        TZenConnectivity monitor(std::move(owned));

        service->RaiseChange();  // no listener: nothing happens, nothing breaks
        // Check still runs on a change when no listener is set, so the stored name is updated.
        QCOMPARE(monitor.SSID(), QStringLiteral("HomeNet"));

        QList<QPair<bool, QString>> heard;
        monitor.SetOnConnectivityChangeCallback([&](bool isConnected) { heard.append({isConnected, monitor.SSID()}); });
        // The getter returns the listener that was set, and it tests true once one is set.
        QVERIFY(monitor.OnConnectivityChangeCallback());
        service->SetSSID(QStringLiteral("ZLINK-B"));
        service->SetConnectedToInternet(false);
        service->RaiseChange();
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard.at(0).first, false);
        // The listener reads SSID() inside the call and sees the new name, which shows the order
        // is Check, then callback.
        QCOMPARE(heard.at(0).second, QStringLiteral("ZLINK-B"));  // Check ran first
        QVERIFY(monitor.IsZenlinkConnection());

        // A listener that throws does not break the service's notification.
        monitor.SetOnConnectivityChangeCallback([](bool) { throw std::runtime_error("listener failed"); });
        // The test passes only if RaiseChange returns normally, so the monitor must catch what the
        // listener throws.
        service->RaiseChange();
        monitor.SetOnConnectivityChangeCallback({});
        service->RaiseChange();
    }

    // A service may notify from a thread of its own; the listener still runs
    // on the service object's thread.
    void callbackRunsOnServiceThread()
    {
        // The service object is made on the test thread, which is the thread the listener must run
        // on.
        auto owned = std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_1"));
        TFixedConnectivity *service = owned.get();
        TZenConnectivity monitor(std::move(owned));
        QThread *listenerThread = nullptr;
        monitor.SetOnConnectivityChangeCallback([&](bool) { listenerThread = QThread::currentThread(); });

        // RaiseChange is called from a second thread; the listener must not run there.
        std::unique_ptr<QThread> notifier(QThread::create([service] { service->RaiseChange(); }));
        notifier->start();
        QVERIFY(notifier->wait(WAIT_MS));
        // The listener reaches the test thread through its event loop, which this macro turns
        // while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(listenerThread != nullptr, WAIT_MS);
        QCOMPARE(listenerThread, QThread::currentThread());
    }

    // Each row gives the backend name from the environment and from the settings, plus the fixed
    // service's name and Internet variables, and what the factory should build from them.
    void factoryChoosesService_data()
    {
        QTest::addColumn<QString>("envBackend");
        QTest::addColumn<QString>("settingBackend");
        QTest::addColumn<QString>("envSsid");
        QTest::addColumn<QString>("envInternet");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<bool>("internet");
        // A null name leaves the variable unset; an empty one sets it empty.
        QTest::newRow("environment, default name") << "fixed" << "" << QString() << "" << true << "ZTRIK_DEMO" << false;
        // The backend name is matched in any case, and "1" turns on the fixed service's Internet
        // answer.
        QTest::newRow("environment, given name") << "FIXED" << "" << "ZLINK-7" << "1" << true << "ZLINK-7" << true;
        QTest::newRow("environment, empty name") << "fixed" << "" << QStringLiteral("") << "" << true << "" << false;
        QTest::newRow("setting") << "" << "fixed" << "ZTRIK_S" << "" << true << "ZTRIK_S" << false;
        // When both name a backend, the environment wins, so no fixed service is made.
        QTest::newRow("environment before setting") << "networkmanager" << "fixed" << QString() << "" << false << "" << false;
        QTest::newRow("platform default") << "" << "" << QString() << "" << false << "" << false;
        // An unknown name falls back to the platform default and is not treated as an error.
        QTest::newRow("unknown name") << "bogus" << "" << QString() << "" << false << "" << false;
    }
    void factoryChoosesService()
    {
        QFETCH(QString, envBackend);
        QFETCH(QString, settingBackend);
        QFETCH(QString, envSsid);
        QFETCH(QString, envInternet);
        QFETCH(bool, fixed);
        QFETCH(QString, ssid);
        QFETCH(bool, internet);
        // An empty column means the variable stays unset, since init() cleared it.
        if (!envBackend.isEmpty())
            qputenv(CONNECTIVITY_ENV, envBackend.toUtf8());
        if (!settingBackend.isEmpty())
            QSettings().setValue(QString::fromLatin1(CONNECTIVITY_SETTING), settingBackend);
        // isNull rather than isEmpty, so a row can set the name variable to an empty value.
        if (!envSsid.isNull())
            qputenv(FIXED_SSID_ENV, envSsid.toUtf8());
        if (!envInternet.isEmpty())
            qputenv(FIXED_INTERNET_ENV, envInternet.toUtf8());

        const std::unique_ptr<TConnectivity> service = CreateConnectivity();
        QVERIFY(service);
        // The cast gives null for any service that is not the fixed one.
        auto *fixedService = qobject_cast<TFixedConnectivity *>(service.get());
        QCOMPARE(fixedService != nullptr, fixed);
        if (fixedService) {
            QCOMPARE(fixedService->GetSSID(), ssid);
            QCOMPARE(fixedService->IsConnectedToInternet(), internet);
        }
    }

    // The expected form is six two-digit hexadecimal groups, upper case, joined by dashes; any
    // other shape gives an empty string.
    void formatsMacAddress_data()
    {
        QTest::addColumn<QString>("hardware");
        QTest::addColumn<QString>("text");
        QTest::newRow("Qt form") << "aa:bb:cc:0d:1e:ff" << "AA-BB-CC-0D-1E-FF";
        QTest::newRow("already dashed") << "00-11-22-33-44-55" << "00-11-22-33-44-55";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("five groups") << "00:11:22:33:44" << "";
        QTest::newRow("eight groups") << "00:11:22:33:44:55:66:77" << "";
        QTest::newRow("not hexadecimal") << "00:11:22:33:44:GG" << "";
    }
    void formatsMacAddress()
    {
        QFETCH(QString, hardware);
        QFETCH(QString, text);
        QCOMPARE(FormatMacAddress(hardware), text);
    }

    // Whatever adapters this machine has, the answers keep their forms.
    void localAddressesAreWellFormed()
    {
        // Empty answers are allowed, since the machine may have no suitable adapter.
        const QString ip = LocalIPv4Address();
        if (!ip.isEmpty())
            QVERIFY2(TIPAddress::FromString(ip).AsValue != 0, qPrintable(ip));
        const QString mac = LocalMacAddress();
        if (!mac.isEmpty())
            QVERIFY2(QRegularExpression(QStringLiteral("^([0-9A-F]{2}-){5}[0-9A-F]{2}$")).match(mac).hasMatch(),
                     qPrintable(mac));
    }

    // Each row gives the service's answers and the exact report; only the last row gives a reason,
    // and that turns the three verdict lines into "cannot determine".
    void reportText_data()
    {
        QTest::addColumn<QString>("ssid");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("mac");
        QTest::addColumn<bool>("internet");
        QTest::addColumn<QString>("unknown");  // why the service cannot tell
        QTest::addColumn<QString>("report");
        // On a kit network the report ends after the Internet line, with no advice line.
        QTest::newRow("on a kit") << "ZTRIK_1234" << "192.168.4.2" << "11-22-33-44-55-66" << false << ""
                                  << QStringLiteral("Rede Wi-Fi: ZTRIK_1234\n"
                                                    "Endereço IPv4: 192.168.4.2\n"
                                                    "Endereço MAC: 11-22-33-44-55-66\n"
                                                    "Rede de um Zentrik: sim\n"
                                                    "Rede ZLINK: não\n"
                                                    "Internet: não\n");
        QTest::newRow("on a ZLINK with internet") << "ZLINK-A" << "10.0.0.9" << "AA-BB-CC-DD-EE-FF" << true << ""
                                  << QStringLiteral("Rede Wi-Fi: ZLINK-A\n"
                                                    "Endereço IPv4: 10.0.0.9\n"
                                                    "Endereço MAC: AA-BB-CC-DD-EE-FF\n"
                                                    "Rede de um Zentrik: não\n"
                                                    "Rede ZLINK: sim\n"
                                                    "Internet: sim\n"
                                                    "Conecte o PC à rede Wi-Fi do kit (nome começando por ZTRIK).\n");
        // Empty answers print as placeholders, not as blank fields.
        QTest::newRow("no network") << "" << "" << "" << false << ""
                                  << QStringLiteral("Rede Wi-Fi: (nenhuma)\n"
                                                    "Endereço IPv4: (nenhum)\n"
                                                    "Endereço MAC: (desconhecido)\n"
                                                    "Rede de um Zentrik: não\n"
                                                    "Rede ZLINK: não\n"
                                                    "Internet: não\n"
                                                    "Conecte o PC à rede Wi-Fi do kit (nome começando por ZTRIK).\n");
        // The reason is added to the Internet line, and the closing advice line changes.
        QTest::newRow("no network service") << "" << "10.0.0.9" << "AA-BB-CC-DD-EE-FF" << false
                                  << "o NetworkManager não está em execução"
                                  << QStringLiteral("Rede Wi-Fi: (desconhecida)\n"
                                                    "Endereço IPv4: 10.0.0.9\n"
                                                    "Endereço MAC: AA-BB-CC-DD-EE-FF\n"
                                                    "Rede de um Zentrik: não foi possível determinar\n"
                                                    "Rede ZLINK: não foi possível determinar\n"
                                                    "Internet: não foi possível determinar "
                                                    "(o NetworkManager não está em execução)\n"
                                                    "Sem o serviço de rede do sistema o programa não "
                                                    "reconhece a rede do kit.\n");
    }
    void reportText()
    {
        QFETCH(QString, ssid);
        QFETCH(QString, ip);
        QFETCH(QString, mac);
        QFETCH(bool, internet);
        QFETCH(QString, unknown);
        QFETCH(QString, report);
        // The name and the Internet flag go to the constructor; the address and the MAC are set
        // afterwards.
        auto service = std::make_unique<TUnknownConnectivity>(ssid, internet);
        service->Reason = unknown;
        service->SetIPAddress(ip);
        service->SetMacAddress(mac);
        TZenConnectivity monitor(std::move(service));
        // The report is built only from the monitor's queries, so the text depends on nothing but
        // the service's answers.
        QCOMPARE(NetworkReportText(monitor), report);
    }

    // The service throws from its first query, so no name is ever read.
    void reportSurvivesFailingService()
    {
        auto service = std::make_unique<TFailingConnectivity>(QStringLiteral("ZTRIK_1"));
        service->failing = true;
        TZenConnectivity monitor(std::move(service));
        const QString report = NetworkReportText(monitor);
        // A failed name read gives the same placeholder as having no network at all.
        QVERIFY(report.startsWith(QStringLiteral("Rede Wi-Fi: (nenhuma)\n")));
        QVERIFY(report.contains(QStringLiteral("Internet: não\n")));
    }
};

int main(int argc, char **argv)
{
    // The platform service must never reach the real system bus from a test.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/zentrik-test-bus");
    // QSettings, the event loop and the cross-thread delivery all need this application object to
    // exist first.
    QCoreApplication app(argc, argv);
    // These names select the store that the default QSettings used in the tests reads and clears,
    // keeping it apart from the product's own settings.
    QCoreApplication::setOrganizationName(QStringLiteral("zentrik-test"));
    QCoreApplication::setApplicationName(QStringLiteral("tst_zenconnectivity"));
    TstZenConnectivity test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_zenconnectivity.moc"
