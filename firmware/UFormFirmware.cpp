#include "UFormFirmware.h"

#include "UFDQuery.h"
#include "UFirmwareCatalog.h"
#include "UFlasher.h"
#include "UFormDatabase.h"
#include "ULoading.h"
#include "UTableHelpers.h"
#include "UTableNames.h"
#include "UZLFirmwares.h"
#include "UZenConnectivity.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLoggingCategory>
#include <QThread>

namespace {

Q_LOGGING_CATEGORY(lcFirmwareWindow, "zentrik.firmware.window")

// The board model this window writes.
constexpr int FIRMWARE_MODEL = TFirmwareCatalog::CATALOGUE_MODEL;
// How long closing the application waits for a worker that was asked to end.
constexpr int WORKER_EXIT_LIMIT_MS = 5000;

} // namespace

TFrmFirmware::TFrmFirmware(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FrmFirmware"));
    CreateControls();
    TLoading::OverlayOf(this);
}

TFrmFirmware::~TFrmFirmware()
{
    FormDestroy();
}

void TFrmFirmware::CreateControls()
{
    using namespace ZFirmwareTexts;
    LytTools = new TLayoutCtl(QStringLiteral("LytTools"), this);
    GPLButtons = new TLayoutCtl(QStringLiteral("GPLButtons"), this);
    BtCheckUpdate = new TButtonCtl(QStringLiteral("BtCheckUpdate"), CheckUpdate, this);
    CbUART = new TComboCtl(QStringLiteral("CbUART"), {PortPlaceholder}, 0, this);
    BtRecord = new TButtonCtl(QStringLiteral("BtRecord"), Record, this);
    BtUART = new TButtonCtl(QStringLiteral("BtUART"), QString(), this);
    BtFlashErase = new TButtonCtl(QStringLiteral("BtFlashErase"), FlashErase, this);
    Memo = new TMemoCtl(QStringLiteral("Memo"), this);
    LytWait = new TLayoutCtl(QStringLiteral("LytWait"), this, false);
    Text1 = new TLabelCtl(QStringLiteral("Text1"), Wait, this);
    PbTransfer = new TProgressCtl(QStringLiteral("PbTransfer"), this, false);
    LbTransfer = new TLabelCtl(QStringLiteral("LbTransfer"), QString(), this);

    connect(BtCheckUpdate, &TButtonCtl::clicked, this, &TFrmFirmware::BtCheckUpdateClick);
    connect(BtRecord, &TButtonCtl::clicked, this, &TFrmFirmware::BtRecordClick);
    connect(BtFlashErase, &TButtonCtl::clicked, this, &TFrmFirmware::BtFlashEraseClick);
    connect(BtUART, &TButtonCtl::clicked, this, &TFrmFirmware::BtUARTClick);
}

void TFrmFirmware::SetServices(TServices services)
{
    FServices = std::move(services);
}

TLoadingOverlay *TFrmFirmware::Loading() const
{
    return TLoading::OverlayOf(const_cast<TFrmFirmware *>(this));
}

// ---- Lifecycle.

void TFrmFirmware::FormCreate()
{
    if (FServices.Database)
        Fqry = FServices.Database->getFDQuery();
    // Closing the application ends a request under way at once.
    if (FServices.Rest)
        FServices.Rest->SetCancelFlag(&FClosing);
    FCPDrv = new TCommPortDriver(FServices.Ports, this);
    connect(FCPDrv, &TCommPortDriver::CommPortsChanged, this, &TFrmFirmware::PortsChanged);
    connect(FCPDrv, &TCommPortDriver::ConnectedChanged, this, &TFrmFirmware::PortOpened);
    connect(FCPDrv, &TCommPortDriver::ConnectFailed, this, &TFrmFirmware::PortFailed);
    connect(FCPDrv, &TCommPortDriver::ConnectionLost, this, &TFrmFirmware::PortLost);
}

void TFrmFirmware::FormDestroy()
{
    if (FClosing.exchange(true))
        return;
    {
        QMutexLocker lock(&FFlasherLock);
        if (FFlasher)
            FFlasher->Cancel();
    }
    // A worker waiting for the message box goes on.
    for (TMessage &message : FMessages) {
        if (message.Closed)
            message.Closed->release();
    }
    FMessages.clear();
    if (FWorker) {
        // The worker may be handing work to this thread: serve it while
        // waiting, within a bound.
        QDeadlineTimer limit(WORKER_EXIT_LIMIT_MS);
        while (!FWorker->wait(10) && !limit.hasExpired())
            QCoreApplication::sendPostedEvents();
        if (!FWorker->isFinished()) {
            qCWarning(lcFirmwareWindow) << "a firmware worker did not end in time";
        } else {
            delete FWorker;
            SetBusy(false);
        }
        FWorker = nullptr;
    }
    delete FCPDrv; // closes the port
    FCPDrv = nullptr;
    Fqry.reset();
}

void TFrmFirmware::FormShow()
{
    if (FBusy) {
        // Opened again while a run goes on: the run keeps its log and its
        // wait display.
        FillPortList();
        return;
    }
    ClearMemo();
    ShowWait(false);
    SetButtonsEnabled(true);
    CheckUpdates();
    FillPortList();
    FComState = csNone;
}

void TFrmFirmware::FormClose()
{
    emit hideRequested();
}

// ---- Catalogue check.

void TFrmFirmware::BtCheckUpdateClick()
{
    CheckUpdates();
}

void TFrmFirmware::CheckUpdates()
{
    StartWorker([this] { CheckOnWorker(); });
}

bool TFrmFirmware::CheckMayRun()
{
    TZenConnectivity *link = FServices.Connectivity;
    return link && !link->IsZentrikConnection() && link->IsConnectedToInternet();
}

void TFrmFirmware::CheckOnWorker()
{
    // Not on a kit's network and the internet reachable, or nothing at all.
    if (!CheckMayRun())
        return;
    TLoading::Show(this, ZFirmwareTexts::Checking);
    if (FServices.Rest && FServices.Database) {
        TFirmwareCatalog catalog(*FServices.Rest, *FServices.Database, FServices.Settings, *this,
                                 FServices.SettingsPath);
        catalog.SetCancelFlag(&FClosing);
        catalog.Run();
    }
    TLoading::Hide();
}

// ---- Flashing.

QString TFrmFirmware::SelectedPort() const
{
    return CbUART->Index() > 0 ? CbUART->Text() : QString();
}

void TFrmFirmware::BtFlashEraseClick()
{
    FComState = csFmwUpdt;
    const QString port = SelectedPort();
    if (port.isEmpty()) {
        UpdateMemo(ZFlashTexts::SelectPort);
        return;
    }
    UpdateMemo(ZFlashTexts::Erasing);
    RunFlasher([this, port](TFlasher &flasher) {
        const TFlashResult result = flasher.Erase(port);
        if (result.Succeeded)
            ShowMessageFmw(ZFlashTexts::Replug);
    });
}

void TFrmFirmware::BtRecordClick()
{
    FComState = csFmwUpdt;
    const QString port = SelectedPort();
    if (port.isEmpty()) {
        UpdateMemo(ZFlashTexts::SelectPort);
        return;
    }
    TZLFirmwares entry;
    QString fileName;
    bool rowFound = false;
    bool hasEntry = false;
    if (Fqry) {
        try {
            if (FindIdByNumber(*Fqry, ZTables::TabFirmwares, ZColumns::Model, FIRMWARE_MODEL) > 0) {
                rowFound = true;
                const QString data = Fqry->FieldByName(ZColumns::Data).toString();
                fileName = Fqry->FieldByName(ZColumns::filepath).toString();
                hasEntry = entry.FromJson(data);
            }
            Fqry->Close();
        } catch (const std::exception &e) {
            qCWarning(lcFirmwareWindow) << "reading the firmware row failed:" << e.what();
            Fqry->Close();
        }
    }
    if (!rowFound) {
        UpdateMemo(ZFlashTexts::NoFirmware);
        return;
    }
    if (!hasEntry) {
        // No image was ever stored for it (or its record is unreadable).
        UpdateMemo(ZFlashTexts::LoadError);
        return;
    }
    ClearMemo();
    UpdateMemo(ZFlashTexts::FirmwarePrefix + QString::number(entry.Ffmw_version));
    UpdateMemo(ZFlashTexts::DatePrefix + entry.Ffmw_date);
    UpdateMemo(ZFlashTexts::Writing);
    RunFlasher([port, fileName](TFlasher &flasher) { flasher.Write(port, fileName); });
}

void TFrmFirmware::RunFlasher(const std::function<void(TFlasher &)> &run)
{
    const QString workDir = FServices.Database ? FServices.Database->WorkDir() : QString();
    ShowWait(true);
    SetButtonsEnabled(false);
    const bool started = StartWorker([this, run, workDir] {
        TFlasher flasher(workDir);
        flasher.SetOnLog([this](const QStringList &lines) {
            RunOnUi([this, lines] {
                for (const QString &line : lines)
                    Memo->AddLine(line);
            });
        });
        flasher.SetOnProgress([this](int percent) { ShowProgress(percent, QString()); });
        {
            QMutexLocker lock(&FFlasherLock);
            if (FClosing)
                return;
            FFlasher = &flasher;
        }
        run(flasher);
        {
            QMutexLocker lock(&FFlasherLock);
            FFlasher = nullptr;
        }
        RunOnUi([this] {
            ShowWait(false);
            SetButtonsEnabled(true);
        });
    });
    if (!started) {
        ShowWait(false);
        SetButtonsEnabled(true);
    }
}

// ---- Serial port.

void TFrmFirmware::FillPortList()
{
    const QStringList ports = FCPDrv ? SplitCommaText(FCPDrv->GetCommPorts()) : QStringList();
    const QString preferred = FCPDrv ? FCPDrv->GetPreferredCommPort() : QString();
    CbUART->SetItems(QStringList{ZFirmwareTexts::PortPlaceholder} + ports);
    // The kit's own USB bridge, when one is plugged in, is offered first.
    CbUART->SetIndex(std::max<int>(0, int(CbUART->Items().indexOf(preferred, 1))));
}

void TFrmFirmware::PortsChanged(const QString &ports, const QString &preferred)
{
    // Devices came or went: keep the user's choice while its port is there.
    const QString chosen = SelectedPort();
    CbUART->SetItems(QStringList{ZFirmwareTexts::PortPlaceholder} + SplitCommaText(ports));
    int index = chosen.isEmpty() ? -1 : int(CbUART->Items().indexOf(chosen, 1));
    if (index < 0)
        index = preferred.isEmpty() ? 0 : std::max<int>(0, int(CbUART->Items().indexOf(preferred, 1)));
    CbUART->SetIndex(index);
}

void TFrmFirmware::BtUARTClick()
{
    if (FCPDrv && FCPDrv->Connected())
        UARTDisconnect();
    else
        UARTConnect();
}

void TFrmFirmware::UARTConnect()
{
    const QString port = SelectedPort();
    if (port.isEmpty() || !FCPDrv || FCPDrv->Connected() || FCPDrv->Connecting())
        return;
    FCPDrv->SetPortName(port);
    FPendingPort = port;
    if (!FCPDrv->Connect())
        PortFailed(port, QString());
    // The outcome arrives as PortOpened or PortFailed.
}

void TFrmFirmware::PortOpened(bool connected)
{
    if (!connected)
        return;
    UpdateMemo(ZFirmwareTexts::ConnectedAt + FCPDrv->PortName());
    SetUartStyle(STYLE_STOP_TOOL_BUTTON);
}

void TFrmFirmware::PortFailed(const QString &port, const QString &message)
{
    UpdateMemo(ZFirmwareTexts::NotConnectedAt + port);
    SetUartStyle(STYLE_PLAY_TOOL_BUTTON);
    if (!message.isEmpty())
        ShowMessageFmw(message);
}

void TFrmFirmware::PortLost(const QString &port, const QString &message)
{
    Q_UNUSED(port);
    SetUartStyle(STYLE_PLAY_TOOL_BUTTON);
    UpdateMemo(message);
}

void TFrmFirmware::UARTDisconnect()
{
    if (FCPDrv && FCPDrv->Connected())
        FCPDrv->Disconnect();
    SetUartStyle(STYLE_PLAY_TOOL_BUTTON);
    UpdateMemo(ZFirmwareTexts::Disconnected);
}

void TFrmFirmware::SetUartStyle(const QString &style)
{
    if (FUartStyle == style)
        return;
    FUartStyle = style;
    emit uartStyleChanged();
}

// ---- Services of the window.

void TFrmFirmware::RunOnUi(const std::function<void()> &fn)
{
    if (QThread::currentThread() == thread()) {
        fn();
        return;
    }
    if (FClosing)
        return;
    QMetaObject::invokeMethod(this, fn, Qt::BlockingQueuedConnection);
}

void TFrmFirmware::UpdateMemo(const QString &msg)
{
    RunOnUi([this, msg] { Memo->AddLine(msg); });
}

void TFrmFirmware::ClearMemo()
{
    RunOnUi([this] { Memo->Clear(); });
}

void TFrmFirmware::SetRecordEnabled(bool enabled)
{
    RunOnUi([this, enabled] { BtRecord->SetEnabled(enabled); });
}

void TFrmFirmware::ShowProgress(int percent, const QString &text)
{
    RunOnUi([this, percent, text] {
        PbTransfer->SetValue(percent < 0 ? -1 : percent);
        PbTransfer->Show();
        LbTransfer->SetText(text);
    });
}

void TFrmFirmware::ClearProgress()
{
    RunOnUi([this] {
        PbTransfer->Hide();
        PbTransfer->SetValue(0);
        LbTransfer->SetText(QString());
    });
}

void TFrmFirmware::ShowWait(bool vis)
{
    RunOnUi([this, vis] {
        LytTools->SetEnabled(!vis);
        LytWait->SetVisible(vis);
        if (!vis) {
            PbTransfer->Hide();
            PbTransfer->SetValue(0);
            LbTransfer->SetText(QString());
        }
    });
}

void TFrmFirmware::SetButtonsEnabled(bool enabled)
{
    RunOnUi([this, enabled] { GPLButtons->SetEnabled(enabled); });
}

QString TFrmFirmware::MessageText() const
{
    return FMessages.isEmpty() ? QString() : FMessages.constFirst().Text;
}

void TFrmFirmware::ShowMessageFmw(const QString &msg)
{
    if (QThread::currentThread() == thread()) {
        // The UI thread never waits: the box is shown and the call returns.
        FMessages.append({msg, nullptr});
        if (FMessages.size() == 1)
            emit messageTextChanged();
        return;
    }
    QSemaphore closed;
    bool queued = false;
    RunOnUi([&] {
        if (FClosing)
            return;
        FMessages.append({msg, &closed});
        queued = true;
        if (FMessages.size() == 1)
            emit messageTextChanged();
    });
    if (queued)
        closed.acquire();
}

void TFrmFirmware::MessageClosed()
{
    if (FMessages.isEmpty())
        return;
    const TMessage message = FMessages.takeFirst();
    if (message.Closed)
        message.Closed->release();
    emit messageTextChanged();
}

// ---- Workers.

bool TFrmFirmware::StartWorker(std::function<void()> work)
{
    if (FWorker || FClosing)
        return false;
    FWorker = QThread::create([this, work = std::move(work)] {
        try {
            work();
        } catch (const std::exception &e) {
            qCWarning(lcFirmwareWindow) << "firmware worker failed:" << e.what();
        }
    });
    FWorker->setObjectName(QStringLiteral("firmware worker"));
    connect(FWorker, &QThread::finished, this, &TFrmFirmware::WorkerEnded);
    SetBusy(true);
    FWorker->start();
    return true;
}

void TFrmFirmware::WorkerEnded()
{
    if (!FWorker || !FWorker->isFinished())
        return;
    FWorker->deleteLater();
    FWorker = nullptr;
    SetBusy(false);
}

void TFrmFirmware::SetBusy(bool busy)
{
    if (FBusy == busy)
        return;
    FBusy = busy;
    emit busyChanged();
}
