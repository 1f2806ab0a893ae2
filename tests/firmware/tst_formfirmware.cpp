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
    int FlashTimeLimitMs = TFlasher::DEFAULT_TIME_LIMIT_MS;

    // service: the network state's stand-in, when not a fixed one of ssid
    // and internet.
    bool SetUp(const QString &ssid = HOME_SSID, bool internet = true,
               std::unique_ptr<TFixedConnectivity> service = nullptr)
    {
        if (!Work.InstallTool() || !Server.Start())
            return false;
        Database = TDMdatabase::Create(Work.Path());
        if (!Database)
            return false;
        if (!service)
            service = std::make_unique<TFixedConnectivity>(ssid, internet);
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
        services.FlashTimeLimitMs = FlashTimeLimitMs;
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
    void failedRunIsReportedAndFreesTheButtons_data();
    void failedRunIsReportedAndFreesTheButtons();
    void buttonsDisabledFromTheClickThatStartsACheck();
    void closingDuringAStalledCheckThenOpeningAgain();
    void cancelOnTheWaitDisplay_data();
    void cancelOnTheWaitDisplay();
    void closingDuringAWriteAsksFirst();
    void hungToolEndsAtTheTimeLimit();
    void workerNeverWaitsForTheWindow();
    void exitWaitsForASlowWorker();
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
    QStringList messages;
    connect(overlay, &TLoadingOverlay::messageChanged, this, [&] { messages << overlay->Message(); });
    f.Form->Memo->AddLine(QStringLiteral("old line"));

    QVERIFY(f.Show());
    QCOMPARE(shown, (QList<bool>{true, false}));
    QCOMPARE(message, ZFirmwareTexts::Checking());
    // The download's progress shows in the overlay's message.
    QVERIFY2(messages.contains(ZFirmwareTexts::Checking() + "\nBaixando fw_v12.bin: 100 %"), qPrintable(messages.join('|')));
    QCOMPARE(f.Log(), (QStringList{"Firmware: 12", "Data: 2026-11-30"}));
    QVERIFY(f.Form->BtRecord->Enabled());
    QVERIFY(f.Form->GPLButtons->Enabled());
    QCOMPARE(f.Form->ComState(), csNone);

    // Shown again: the log starts anew and the catalogue is asked again.
    f.Form->FormShow();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Server.RequestsTo("/zentrik/getFirmwares/").size(), 2);
    QCOMPARE(f.Log().size(), 2);
}

void TstFormFirmware::checkStaysQuiet_data()
{
    QTest::addColumn<QString>("ssid");
    QTest::addColumn<bool>("internet");
    QTest::addColumn<QString>("why");
    QTest::newRow("on a kit's network") << KIT_SSID << true << ZFirmwareTexts::SkippedKitNetwork();
    QTest::newRow("no internet") << HOME_SSID << false << ZFirmwareTexts::SkippedNoInternet();
}

// No request, no overlay, no message where a check may not run: one log
// line says why.
void TstFormFirmware::checkStaysQuiet()
{
    QFETCH(QString, ssid);
    QFETCH(bool, internet);
    QFETCH(QString, why);
    TFirmwareFixture f;
    QVERIFY(f.SetUp(ssid, internet));
    f.ServeCatalogue();
    QSignalSpy overlay(qobject_cast<TLoadingOverlay *>(f.Form->Loading()), &TLoadingOverlay::shownChanged);
    QVERIFY(f.Show());
    QCOMPARE(f.Server.RequestCount(), 0);
    QCOMPARE(overlay.count(), 0);
    QCOMPARE(f.Log(), QStringList{why});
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
    QCOMPARE(f.Form->CbUART->Items(), QStringList{ZFirmwareTexts::PortPlaceholder()});
    QSignalSpy busy(f.Form.get(), &TFrmFirmware::busyChanged);
    f.Form->ClearMemo();
    f.Form->BtUARTClick(); // no port: nothing at all
    write ? f.Form->BtRecordClick() : f.Form->BtFlashEraseClick();
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::SelectPort()});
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
    f.Form->ClearMemo();
    f.Form->BtRecordClick();
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::NoFirmware()});

    // A row whose first download failed has no image record.
    auto query = f.Database->getFDQuery();
    InsertRow(*query, ZTables::TabFirmwares, ZColumns::Model, QStringLiteral("3"), false);
    query->Close();
    f.Form->ClearMemo();
    f.Form->BtRecordClick();
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::LoadError()});
    QVERIFY(f.Work.Calls().isEmpty());
}

void TstFormFirmware::eraseCoversTheWindowAndAsksToReplug()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_OUTPUT", QStringLiteral("Erasing flash (this may take a while)...\nChip erase completed successfully\n"));
    f.Form->ClearMemo();

    f.Form->BtFlashEraseClick();
    // While the tool runs the wait display covers the tools.
    QVERIFY(f.Form->LytWait->Visible());
    QVERIFY(!f.Form->LytTools->Enabled());
    QVERIFY(!f.Form->GPLButtons->Enabled());
    QCOMPARE(f.Log(), QStringList{ZFlashTexts::Erasing()});
    // The box stays until the user closes it (nobody waits for it).
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Form->MessageText(), ZFlashTexts::Replug());
    QCOMPARE(f.Log(), (QStringList{ZFlashTexts::Erasing(), ZFlashTexts::EraseDone(), ZFlashTexts::Replug()}));
    f.Form->MessageClosed();
    QVERIFY(f.Form->MessageText().isEmpty());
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
    // Each piece in turn, by address, as esptool writes them.
    f.Work.Env.Set("FAKE_ESPTOOL_OUTPUT",
                   QStringLiteral("Writing at 0x00000000... (100 %)\nWriting at 0x00001000... (50 %)\n"
                                  "Writing at 0x00001400... (100 %)\nWriting at 0x0007e000... (100 %)\n"
                                  "Writing at 0x000fb000... (100 %)\nWriting at 0x000fc000... (100 %)\n"
                                  "Writing at 0x000fe000... (100 %)\nHash of data verified.\n"));
    QList<double> progress;
    QStringList texts;
    connect(f.Form->PbTransfer, &TProgressCtl::valueChanged, this, [&] {
        progress << f.Form->PbTransfer->Value();
        texts << f.Form->LbTransfer->Text();
    });

    f.Form->BtRecordClick();
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Log(), (QStringList{"Firmware: 12", "Data: 2026-11-30", ZFlashTexts::Writing(), ZFlashTexts::WriteDone(),
                                   ZFlashTexts::Running()}));
    // One progress from start to end, naming the piece being written; the
    // bar is reset as the wait display goes.
    QCOMPARE(progress.size(), 8);
    QVERIFY(std::is_sorted(progress.cbegin(), progress.cbegin() + 7));
    QCOMPARE(progress.value(6), 100);
    QCOMPARE(progress.value(7), 0);
    QCOMPARE(texts.value(1), QStringLiteral("Gravando fw_v12.bin"));
    QCOMPARE(texts.value(6), QStringLiteral("Gravando blank.bin"));
    QVERIFY(f.Form->MessageText().isEmpty());
    QVERIFY(!f.Form->LytWait->Visible());
    const QStringList args = f.Work.Calls().last().Args;
    QCOMPARE(args, TFlasher::WriteArguments(QStringLiteral("/dev/ttyUSB7"), QStringLiteral("fw_v12.bin"), 4));
    QFile image(QDir(f.Database->WorkDirFirmwares()).filePath(QStringLiteral("fw_v12.bin")));
    QCOMPARE(image.size(), 2048);
}

void TstFormFirmware::failedRunIsReportedAndFreesTheButtons_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("cause");
    QTest::newRow("fatal error") << "A fatal error occurred: Failed to connect to ESP8266\n" << 2
                                 << ZFlashTexts::CauseNoAnswer();
    // "error" mid-text, the tool's last words a normal end, exit code 0.
    QTest::newRow("error mid-text") << "Writing at 0x00000000... (3 %)\nserial error: timeout\nLeaving...\n"
                                       "Hard resetting via RTS pin...\n"
                                    << 0 << ZFlashTexts::CauseToolError();
}

// Every failed run ends with one line of ours saying so, and the box.
void TstFormFirmware::failedRunIsReportedAndFreesTheButtons()
{
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, cause);
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_OUTPUT", output);
    f.Work.Env.Set("FAKE_ESPTOOL_EXIT", QString::number(exitCode));
    f.Form->ClearMemo();
    f.Form->BtFlashEraseClick();
    QVERIFY(f.WaitIdle());
    const QString failed = ZFlashTexts::EraseFailed().arg(cause);
    QCOMPARE(f.Log(), (QStringList{ZFlashTexts::Erasing(), output.chopped(1), failed}));
    QCOMPARE(f.Form->MessageText(), failed);
    QVERIFY(f.Form->GPLButtons->Enabled());
    QVERIFY(f.Form->LytTools->Enabled());
}

// A click on "Gravar firmware" in the moment between the start of a check
// and its overlay: nothing starts and nothing is logged, since the buttons
// are disabled from the click that started the check.
void TstFormFirmware::buttonsDisabledFromTheClickThatStartsACheck()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.ServeCatalogue();
    QVERIFY(f.Show()); // an image stored
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Form->ClearMemo();
    QSignalSpy busy(f.Form.get(), &TFrmFirmware::busyChanged);

    f.Form->BtCheckUpdateClick();
    QVERIFY(!f.Form->GPLButtons->Enabled());
    QVERIFY(f.Form->Busy());
    f.Form->BtRecordClick();
    f.Form->BtFlashEraseClick();
    QVERIFY(!f.Log().contains(ZFlashTexts::Writing()) && !f.Log().contains(ZFlashTexts::Erasing()));
    QVERIFY(f.WaitIdle());
    QVERIFY(f.Form->GPLButtons->Enabled());
    QCOMPARE(f.Log(), (QStringList{"Firmware: 12", "Data: 2026-11-30"}));
    QVERIFY(f.Work.Calls().isEmpty());
    QCOMPARE(busy.count(), 2);
}

// Closing the window while the catalogue does not answer ends the check at
// once and leaves nothing behind: no box waits in the hidden window, and
// opening it again starts a new check with a clean log.
void TstFormFirmware::closingDuringAStalledCheckThenOpeningAgain()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.Rest.SetTimeouts(600000, 600000);
    TStandInRoute silent{200, QByteArray(64, ' ')};
    silent.StallAfter = 0;
    f.Server.SetRoute("/zentrik/getFirmwares/", silent);
    QSignalSpy hidden(f.Form.get(), &TFrmFirmware::hideRequested);
    f.Form->FormShow();
    QVERIFY(f.Server.WaitForRequests(1, 20000));
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->Loading()->Shown(), 20000);

    QVERIFY(f.Form->FormCloseQuery());
    QCOMPARE(hidden.count(), 1);
    QVERIFY(!f.Form->Loading()->Shown());
    QVERIFY(f.WaitIdle()); // ended long before any time-out
    QVERIFY(f.Form->MessageText().isEmpty());

    f.ServeCatalogue();
    QVERIFY(f.Show());
    QCOMPARE(f.Server.RequestsTo("/zentrik/getFirmwares/").size(), 2);
    QCOMPARE(f.Log(), (QStringList{"Firmware: 12", "Data: 2026-11-30"}));
    QVERIFY(f.Form->MessageText().isEmpty());
    QVERIFY(f.Form->GPLButtons->Enabled());
}

void TstFormFirmware::cancelOnTheWaitDisplay_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("erase: stops at once") << false;
    QTest::newRow("write: asks first") << true;
}

// A hung tool has a way out: the wait display's cancel button (during a
// write only after the user confirms, since the module may not start).
void TstFormFirmware::cancelOnTheWaitDisplay()
{
    QFETCH(bool, write);
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.ServeCatalogue();
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_HANG", QStringLiteral("1"));
    write ? f.Form->BtRecordClick() : f.Form->BtFlashEraseClick();
    QTRY_VERIFY_WITH_TIMEOUT(f.Work.Calls().size() >= 2, 20000); // version asked, the tool runs
    QVERIFY(f.Form->LytWait->Visible() && f.Form->BtCancel->Enabled());

    f.Form->BtCancelClick();
    if (write) {
        QCOMPARE(f.Form->ConfirmText(), ZFirmwareTexts::ConfirmCancelWrite());
        f.Form->ConfirmAnswered(false); // goes on
        QVERIFY(f.Form->ConfirmText().isEmpty());
        QTest::qWait(200);
        QVERIFY(f.Form->Busy());
        f.Form->BtCancelClick();
        f.Form->ConfirmAnswered(true);
    }
    QVERIFY(f.WaitIdle());
    const QString failed = (write ? ZFlashTexts::WriteFailed() : ZFlashTexts::EraseFailed()).arg(ZFlashTexts::CauseCancelled());
    QCOMPARE(f.Log().constLast(), failed);
    QCOMPARE(f.Form->MessageText(), failed);
    QVERIFY(!f.Form->LytWait->Visible() && f.Form->GPLButtons->Enabled());
    QCOMPARE(::kill(pid_t(f.Work.Calls().last().Pid), 0), -1);
}

// Closing during a write asks first; going on keeps the window and the run,
// stopping hides the window and kills the tool.
void TstFormFirmware::closingDuringAWriteAsksFirst()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.ServeCatalogue();
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_HANG", QStringLiteral("1"));
    QSignalSpy hidden(f.Form.get(), &TFrmFirmware::hideRequested);
    f.Form->BtRecordClick();
    QTRY_VERIFY_WITH_TIMEOUT(f.Work.Calls().size() >= 2, 20000);

    QVERIFY(!f.Form->FormCloseQuery());
    QCOMPARE(f.Form->ConfirmText(), ZFirmwareTexts::ConfirmCloseWrite());
    f.Form->ConfirmAnswered(false);
    QCOMPARE(hidden.count(), 0);
    QVERIFY(f.Form->Busy());

    QVERIFY(!f.Form->FormCloseQuery());
    f.Form->ConfirmAnswered(true);
    QCOMPARE(hidden.count(), 1);
    QVERIFY(f.WaitIdle());
    QCOMPARE(::kill(pid_t(f.Work.Calls().last().Pid), 0), -1);
    QVERIFY(f.Form->MessageText().isEmpty()); // nothing waits in the hidden window
}

void TstFormFirmware::hungToolEndsAtTheTimeLimit()
{
    TFirmwareFixture f;
    f.FlashTimeLimitMs = 1500;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    QVERIFY(f.SelectPort(QStringLiteral("/dev/ttyUSB7")));
    f.Work.Env.Set("FAKE_ESPTOOL_HANG", QStringLiteral("1"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("still running after 1500 ms")));
    f.Form->BtFlashEraseClick();
    QVERIFY(f.WaitIdle());
    const QString failed = ZFlashTexts::EraseFailed().arg(ZFlashTexts::CauseTimedOut().arg(1));
    QCOMPARE(f.Log().constLast(), failed);
    QCOMPARE(f.Form->MessageText(), failed);
}

// The worker hands everything to the window queued and goes on: with the UI
// thread not serving its event loop at all, a whole check (the catalogue,
// then the image) still goes out.
void TstFormFirmware::workerNeverWaitsForTheWindow()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp());
    f.ServeCatalogue();
    f.Form->FormShow();
    // No event is served on this thread until both requests have come.
    QVERIFY(f.Server.WaitForRequests(2, 20000));
    QVERIFY(f.WaitIdle());
    QCOMPARE(f.Log(), (QStringList{"Firmware: 12", "Data: 2026-11-30"}));
}

namespace {
// A network state whose internet query takes a while, as a slow D-Bus
// answer would; it records when the query has returned.
class TSlowConnectivity : public TFixedConnectivity
{
public:
    TSlowConnectivity() : TFixedConnectivity(HOME_SSID, true) {}
    bool IsConnectedToInternet() override
    {
        Asked = true;
        QThread::msleep(6500);
        Returned = true;
        return false;
    }
    std::atomic<bool> Asked{false};
    std::atomic<bool> Returned{false};
};
} // namespace

// At exit, a worker slower than the exit bound is still ended before the
// form goes: it never runs on with a form that is gone.
void TstFormFirmware::exitWaitsForASlowWorker()
{
    auto service = std::make_unique<TSlowConnectivity>();
    TSlowConnectivity *slow = service.get();
    TFirmwareFixture f;
    QVERIFY(f.SetUp(HOME_SSID, true, std::move(service)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("still ending")));
    f.Form->FormShow();
    QTRY_VERIFY_WITH_TIMEOUT(slow->Asked, 20000);
    f.Form->FormDestroy();
    QVERIFY(slow->Returned);
    QVERIFY(!f.Form->Busy());
    f.Form.reset();
    QTest::qWait(100); // anything the worker left queued finds no form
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
    f.Form->ClearMemo();

    f.Form->BtUARTClick();
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->UartStyle(), STYLE_STOP_TOOL_BUTTON, 10000);
    QCOMPARE(f.Log(), QStringList{ZFirmwareTexts::ConnectedAt() + pty.Path});
    QVERIFY(f.Form->PortDriver()->Connected());

    f.Form->BtUARTClick();
    QCOMPARE(f.Form->UartStyle(), STYLE_PLAY_TOOL_BUTTON);
    QVERIFY(!f.Form->PortDriver()->Connected());
    QCOMPARE(f.Log(), (QStringList{ZFirmwareTexts::ConnectedAt() + pty.Path, ZFirmwareTexts::Disconnected()}));
}

void TstFormFirmware::portThatCannotOpen()
{
    TFirmwareFixture f;
    QVERIFY(f.SetUp(KIT_SSID));
    QVERIFY(f.Show());
    const QString missing = QStringLiteral("/dev/ttyZENTRIK_MISSING");
    QVERIFY(f.SelectPort(missing));
    f.Form->ClearMemo();
    f.Form->BtUARTClick();
    QTRY_COMPARE_WITH_TIMEOUT(f.Log(), QStringList{ZFirmwareTexts::NotConnectedAt() + missing}, 10000);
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
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->MessageText(), ZCatalogTexts::CommError(), 20000);
    seen << f.Log() << f.Form->MessageText();
    f.Form->MessageClosed();
    QVERIFY(f.WaitIdle());
    f.Server.SetRoute("/zentrik/getFirmwares/", {200, QByteArrayLiteral("{\"appkey\":\"x\"}")});
    QVERIFY(f.Show());
    seen << f.Log() << f.Form->MessageText();
    QVERIFY(f.Log().constLast().startsWith(ZCatalogTexts::UnexpectedAnswer().left(20)));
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
    QTest::failOnWarning(QRegularExpression(QStringLiteral("still ending")));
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
