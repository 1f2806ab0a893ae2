// The firmware window's form class with real parts: a catalogue stand-in on
// loopback, a real database in the work folder, the stand-in flashing tool as
// a child process and a pseudo-terminal as the module's serial port.

#include "FlasherTestUtil.h"
#include "StandInHttpServer.h"

#include "Connectivity.h"
#include "UFDQuery.h"
#include "UFirmwareCatalog.h"
#include "UFormDatabase.h"
#include "UFormFirmware.h"
#include "ULoading.h"
#include "UTableHelpers.h"
#include "UTableNames.h"
#include "UZenConnectivity.h"

#include <QDirIterator>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

namespace {

const QString CLIENT_KEY = QStringLiteral("0b8f2c1e-1111-4a5b-9c3d-000000000001");
const QString SERVICE_KEY = QStringLiteral("7d3e9a20-2222-4f6e-8a1b-000000000002");
const QString HOME_SSID = QStringLiteral("Escola");
const QString KIT_SSID = QStringLiteral("ZTRIK_0042");

// One pseudo-terminal: the test holds the device side.
struct TPty
{
    int Master = -1;
    int Slave = -1;
    QString Path;
    bool Open()
    {
        char name[256] = {};
        if (openpty(&Master, &Slave, name, nullptr, nullptr) != 0)
            return false;
        Path = QString::fromLocal8Bit(name);
        return true;
    }
    ~TPty()
    {
        if (Slave >= 0)
            ::close(Slave);
        if (Master >= 0)
            ::close(Master);
    }
};

// The window's form class on a work folder holding the stand-in tool and the
// SDK images, a database, a catalogue stand-in and fixed network answers.
struct TFirmwareFixture
{
    TFlasherFixture Work;
    TStandInHttpServer Server;
    std::unique_ptr<TDMdatabase> Database;
    std::unique_ptr<TZenConnectivity> Link;
    TFixedConnectivity *Wifi = nullptr;
    TFrmREST Rest;
    // The list is read on the port monitor's thread, which runs until Form
    // is gone: both are declared before Form so that they outlive it.
    QMutex PortsLock;
    QStringList Ports;
    std::unique_ptr<TFrmFirmware> Form;

    bool SetUp(const QString &ssid = HOME_SSID, bool internet = true)
    {
        if (!Work.InstallTool() || !Server.Start())
            return false;
        Database = TDMdatabase::Create(Work.Path());
        if (!Database)
            return false;
        auto service = std::make_unique<TFixedConnectivity>(ssid, internet);
        Wifi = service.get();
        Link = std::make_unique<TZenConnectivity>(std::move(service));
        Rest.SetKeys(CLIENT_KEY, SERVICE_KEY);

        TFrmFirmware::TServices services;
        services.Database = Database.get();
        services.Connectivity = Link.get();
        services.Rest = &Rest;
        services.Settings = {Server.Url(QStringLiteral("/zentrik/getFirmwares/")), CLIENT_KEY, SERVICE_KEY};
        services.SettingsPath = Work.Path() + QStringLiteral("/Zentrik.ini");
        // The PC's ports are the ones the test lists.
        services.Ports.List = [this] {
            QList<TCommPortRecord> records;
            QMutexLocker lock(&PortsLock);
            for (const QString &port : Ports)
                records << TCommPortRecord{port, 0, 0, QString()};
            return records;
        };
        services.Ports.WatchFolder.clear();
        services.Ports.PollIntervalMs = 100;
        Form = std::make_unique<TFrmFirmware>();
        Form->SetServices(std::move(services));
        Form->FormCreate();
        return true;
    }

    // A catalogue listing a model-3 image fw_v12.bin (and, optionally, more).
    void ServeCatalogue(int version = 12, const QByteArray &image = QByteArray(2048, '\x33'))
    {
        const QJsonObject entry{{"brd_model", 3}, {"fmw_version", version},
                                {"fmw_file", Server.Url(QStringLiteral("/fw/fw_v12.bin"))},
                                {"fmw_date", "2026-11-30"}};
        const QJsonObject answer{{"appkey", SERVICE_KEY}, {"firmwares", QJsonArray{entry}}};
        Server.SetRoute("/zentrik/getFirmwares/", {200, QJsonDocument(answer).toJson()});
        Server.SetRoute("/fw/fw_v12.bin", {200, image, "application/octet-stream"});
    }

    bool WaitIdle() { return QTest::qWaitFor([this] { return !Form->Busy(); }, 20000); }

    // Shows the window and waits for its start-up check to end.
    bool Show()
    {
        Form->FormShow();
        return WaitIdle();
    }

    // Lists the ports and selects the given one, as the user would.
    bool SelectPort(const QString &port)
    {
        {
            QMutexLocker lock(&PortsLock);
            Ports = {port};
        }
        if (!QTest::qWaitFor([&] { return Form->CbUART->Items().contains(port); }, 10000))
            return false;
        Form->CbUART->userSelect(Form->CbUART->Items().indexOf(port));
        return Form->SelectedPort() == port;
    }

    QStringList Log() const { return Form->Memo->Lines(); }
};

} // namespace

class TstFormFirmware : public QObject
{
    Q_OBJECT

private slots:
    void showChecksUnderTheOverlay();
    void checkStaysQuiet_data();
    void checkStaysQuiet();
    void portNeededFirst_data();
    void portNeededFirst();
    void writeNeedsAStoredImage();
    void eraseCoversTheWindowAndAsksToReplug();
    void writeSendsTheStoredImage();
    void failedRunIsReportedAndFreesTheButtons();
    void portButtonOpensAndCloses();
    void portThatCannotOpen();
    void keysStayInTheSettings();
    void closingEndsTheWorker_data();
    void closingEndsTheWorker();
};

void TstFormFirmware::showChecksUnderTheOverlay()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.ServeCatalogue();
    auto *overlay = qobject_cast<TLoadingOverlay *>(f.Form->Loading());
    QVERIFY(overlay);
    QList<bool> shown;
    QString message;
    connect(overlay, &TLoadingOverlay::shownChanged, this, [&] {
        shown << overlay->Shown();
        message = overlay->Message();
    });
    f.Form->Memo->AddLine(QStringLiteral("old line"));

    QVERIFY(f.Show());
    QCOMPARE(shown, (QList<bool>{true, false}));
    QCOMPARE(message, ZFirmwareTexts::Checking);
    QCOMPARE(f.Log(), (QStringList{"Firmware 12 disponível", "Data 2026-11-30", "Firmware: 12", "Data: 2026-11-30"}));
    QVERIFY(f.Form->BtRecord->Enabled());
    QVERIFY(f.Form->GPLButtons->Enabled());
    QCOMPARE(f.Form->ComState(), csNone);

    // Shown again: the log starts anew and the catalogue is asked again.
    f.Form->FormShow();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Server.RequestsTo("/zentrik/getFirmwares/").size(), 2);
    QCOMPARE(f.Log().size(), 4);
}

void TstFormFirmware::checkStaysQuiet_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<bool>("internet");
    QTest::newRow("on a kit's network") << KIT_SSID << true;
    QTest::newRow("no internet") << HOME_SSID << false;
}

// No check, no overlay, no message where it may not run.
void TstFormFirmware::checkStaysQuiet()
{
    QFETCH(QString, ssid);
    QFETCH(bool, internet);
    TFirmwareFixture f;
    QVERIFY(f.SetUp(ssid, internet));
    f.ServeCatalogue();
    QSignalSpy overlay(qobject_cast<TLoadingOverlay *>(f.Form->Loading()), &TLoadingOverlay::shownChanged);
    QVERIFY(f.Show());
    QCOMPARE(f.Server.RequestCount(), 0);
    QCOMPARE(overlay.count(), 0);
    QVERIFY(f.Log().isEmpty());
    QVERIFY(f.Form->MessageText().isEmpty());
}

void TstFormFirmware::portNeededFirst_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("erase") << false;
    QTest::newRow("write") << true;
}

void TstFormFirmware::portNeededFirst()
{
    QFETCH(bool, write);
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QCOMPARE(f.Form->CbUART->Items(), QStringList{ZFirmwareTexts::PortPlaceholder});
    QSignalSpy busy(f.Form.get(), &TFrmFirmware::busyChanged);
    f.Form->BtUARTClick(); // no port: nothing at all
    write ? f.Form->BtRecordClick() : f.Form->BtFlashEraseClick();
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::SelectPort});
    QCOMPARE(f.Form->ComState(), csFmwUpdt);
    QCOMPARE(busy.count(), 0);
    QVERIFY(f.Work.Calls().isEmpty());
}

void TstFormFirmware::writeNeedsAStoredImage()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Form->BtRecordClick();
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::NoFirmware});

    // A row whose first download failed has no image record.
    auto query = f.Database->getFDQuery();
    InsertRow(*query, ZTables::TabFirmwares, ZColumns::Model, QStringLiteral("3"), false);
    query->Close();
    f.Form->ClearMemo();
    f.Form->BtRecordClick();
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::LoadError});
    QVERIFY(f.Work.Calls().isEmpty());
}

void TstFormFirmware::eraseCoversTheWindowAndAsksToReplug()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_OUTPUT", QStringLiteral("Erasing flash (this may take a while)...\nChip erase completed successfully\n"));

    f.Form->BtFlashEraseClick();
    // While the tool runs the wait display covers the tools.
    QVERIFY(f.Form->LytWait->Visible());
    QVERIFY(!f.Form->LytTools->Enabled());
    QVERIFY(!f.Form->GPLButtons->Enabled());
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::Erasing});
    // The worker waits for the message box to be closed.
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->MessageText(), ZFlashTexts::Replug, 20000);
    QVERIFY(f.Form->Busy());
    QCOMPARE(f.Log(), (QStringList{ZFlashTexts::Erasing, ZFlashTexts::EraseDone, ZFlashTexts::Replug}));
    f.Form->MessageClosed();
    QVERIFY(f.WaitIdle());
    QVERIFY(!f.Form->LytWait->Visible());
    QVERIFY(f.Form->LytTools->Enabled());
    QVERIFY(f.Form->GPLButtons->Enabled());
    const QList<TToolCall> calls = f.Work.Calls();
    QVERIFY(!calls.isEmpty());
    QCOMPARE(calls.last().Args, TFlasher::EraseArguments(QStringLiteral("/dev/ttyUSB7"), 0));
}

void TstFormFirmware::writeSendsTheStoredImage()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.ServeCatalogue();
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_VERSION", QStringLiteral("esptool.py v4.7.0"));
    f.Work.Env.Set("FAKE_ESPTOOL_OUTPUT",
                   QStringLiteral("Writing at 0x00001000... (50 %)\nWriting at 0x00001400... (100 %)\n"
                                  "Hash of data verified.\n"));
    QList<double> progress;
    connect(f.Form->PbTransfer, &TProgressCtl::valueChanged, this,
            [&] { progress << f.Form->PbTransfer->Value(); });

    f.Form->BtRecordClick();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Log(), (QStringList{"Firmware: 12", "Data: 2026-11-30", ZFlashTexts::Writing, ZFlashTexts::WriteDone,
                                   ZFlashTexts::Running}));
    QVERIFY2(progress.contains(50) && progress.contains(100), qPrintable(QString::number(progress.size())));
    QVERIFY(f.Form->MessageText().isEmpty());
    QVERIFY(!f.Form->LytWait->Visible());
    const QStringList args = f.Work.Calls().last().Args;
    QCOMPARE(args, TFlasher::WriteArguments(QStringLiteral("/dev/ttyUSB7"), QStringLiteral("fw_v12.bin"), 4));
    QFile image(QDir(f.Database->WorkDirFirmwares()).filePath(QStringLiteral("fw_v12.bin")));
    QCOMPARE(image.size(), 2048);
}

void TstFormFirmware::failedRunIsReportedAndFreesTheButtons()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_OUTPUT", QStringLiteral("A fatal error occurred: Failed to connect to ESP8266\n"));
    f.Work.Env.Set("FAKE_ESPTOOL_EXIT", QStringLiteral("2"));
    f.Form->BtFlashEraseClick();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Log(), (QStringList{ZFlashTexts::Erasing, "A fatal error occurred: Failed to connect to ESP8266"}));
    QVERIFY(f.Form->MessageText().isEmpty());
    QVERIFY(f.Form->GPLButtons->Enabled());
    QVERIFY(f.Form->LytTools->Enabled());
}

void TstFormFirmware::portButtonOpensAndCloses()
{
    TPty pty;
    QVERIFY(pty.Open());
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(pty.Path));
    QCOMPARE(f.Form->UartStyle(), STYLE_PLAY_TOOL_BUTTON);

    f.Form->BtUARTClick();
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->UartStyle(), STYLE_STOP_TOOL_BUTTON, 10000);
    QCOMPARE(f.Log(), QStringList{ZFirmwareTexts::ConnectedAt + pty.Path});
    QVERIFY(f.Form->PortDriver()->Connected());

    f.Form->BtUARTClick();
    QCOMPARE(f.Form->UartStyle(), STYLE_PLAY_TOOL_BUTTON);
    QVERIFY(!f.Form->PortDriver()->Connected());
    QCOMPARE(f.Log(), (QStringList{ZFirmwareTexts::ConnectedAt + pty.Path, ZFirmwareTexts::Disconnected}));
}

void TstFormFirmware::portThatCannotOpen()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    const QString missing = QStringLiteral("/dev/ttyZENTRIK_MISSING");
    QVERIFY(f.SelectPort(missing));
    f.Form->BtUARTClick();
    QTRY_COMPARE_WITH_TIMEOUT(f.Log(), QStringList{ZFirmwareTexts::NotConnectedAt + missing}, 10000);
    QCOMPARE(f.Form->UartStyle(), STYLE_PLAY_TOOL_BUTTON);
    QVERIFY(!f.Form->MessageText().isEmpty()); // the driver's reason
    QVERIFY(!f.Form->PortDriver()->Connected());
}

namespace {
QStringList CapturedMessages;
void CaptureMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    CapturedMessages << QString::fromLatin1(context.category ? context.category : "") + QLatin1Char(' ') + message;
}
} // namespace

// The client and service keys reach the service and nothing else: not a
// log message (every category on), not the window, not a file of the work
// folder (database, images), on a good check and on failing ones.
void TstFormFirmware::keysStayInTheSettings()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
    CapturedMessages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(CaptureMessage);
    const auto restore = qScopeGuard([previous] {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    });
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.ServeCatalogue();
    QStringList seen;
    QVERIFY(f.Show());
    seen << f.Log() << f.Form->MessageText();
    // A server error, then an answer with the wrong key.
    f.Server.SetRoute("/zentrik/getFirmwares/", {500, QByteArrayLiteral("<html>erro</html>"), "text/html"});
    f.Form->FormShow();
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->MessageText(), ZCatalogTexts::CommError, 20000);
    seen << f.Log() << f.Form->MessageText();
    f.Form->MessageClosed();
    QVERIFY(f.WaitIdle());
    f.Server.SetRoute("/zentrik/getFirmwares/", {200, QByteArrayLiteral("{\"appkey\":\"x\"}")});
    QVERIFY(f.Show());
    seen << f.Log() << f.Form->MessageText();
    QCOMPARE(f.Server.RequestCount(), 4); // the keys did go out, to the service
    QVERIFY(f.Server.Requests().first().Body.contains(CLIENT_KEY.toUtf8()));
    f.Form->FormDestroy();
    f.Database.reset();

    for (const QString &key : {CLIENT_KEY, SERVICE_KEY}) {
        for (const QString &line : std::as_const(CapturedMessages) + seen)
            QVERIFY2(!line.contains(key), qPrintable(line));
        QDirIterator files(f.Work.Path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QVERIFY2(!file.readAll().contains(key.toUtf8()), qPrintable(file.fileName()));
        }
    }
    QVERIFY(!CapturedMessages.isEmpty());
}

void TstFormFirmware::closingEndsTheWorker_data()
{
    QTest::addColumn<bool>("flashing");
    QTest::newRow("catalogue that never answers") << false;
    QTest::newRow("flasher that hangs") << true;
}

// The application closes while a worker waits on the network or the tool:
// the worker is ended, not waited for (bounds far longer than the wait).
void TstFormFirmware::closingEndsTheWorker()
{
    QFETCH(bool, flashing);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("did not end in time")));
    TFirmwareFixture f;
    QVERIFY(f.SetUp(flashing ? KIT_SSID : HOME_SSID));
    f.Rest.SetTimeouts(600000, 600000);
    TStandInRoute silent{200, QByteArray(64, ' ')};
    silent.StallAfter = 0;
    f.Server.SetRoute("/zentrik/getFirmwares/", silent);
    if (flashing) {
        QVERIFY(f.Show());
        QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
        f.Work.Env.Set("FAKE_ESPTOOL_HANG", QStringLiteral("1"));
        f.Form->BtFlashEraseClick();
        QTRY_VERIFY_WITH_TIMEOUT(f.Work.Calls().size() >= 2, 20000); // version asked, erase running
    } else {
        f.Form->FormShow();
        QTRY_VERIFY_WITH_TIMEOUT(f.Server.RequestCount() >= 1, 20000); // the worker serves the overlay first
    }
    QVERIFY(f.Form->Busy());
    f.Form->FormDestroy();
    QVERIFY(!f.Form->Busy()); // the worker has ended
    if (flashing) // and the tool with it
        QCOMPARE(::kill(pid_t(f.Work.Calls().last().Pid), 0), -1);
}

QTEST_GUILESS_MAIN(TstFormFirmware)
#include "tst_formfirmware.moc"
