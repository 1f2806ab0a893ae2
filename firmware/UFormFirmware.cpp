/*
 * The firmware window's controller: it builds the control models, runs at most one worker at a
 * time (catalogue check, erase or write) on its own QThread, and drives the serial port through a
 * TCommPortDriver. StartWorker pairs each worker with a shared TFirmwareJob, and ListenTo relays
 * the job's signals only while the run number captured at start equals FRun. Bumping FRun on
 * close, destroy or a forgetting cancel makes a run's late words vanish. WorkerEnded clears the
 * worker state, re-enables the tools and starts a check that FormShow left pending. Called off the
 * UI thread, the IFirmwareView methods re-post themselves to it as queued calls.
 */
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

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QThread>

namespace {

Q_LOGGING_CATEGORY(lcFirmwareWindow, "zentrik.firmware.window")

// The board model this window writes.
constexpr int FIRMWARE_MODEL = TFirmwareCatalog::CATALOGUE_MODEL;
// A cancelled worker ends within a tenth of a second (its requests and the
// tool look at the cancel flag every 50 ms); beyond this, closing the
// application says so, and still waits: the worker uses the database, the
// REST client and the network state, which go with the application.
constexpr int WORKER_EXIT_LIMIT_MS = 5000;

} // namespace

TFrmFirmware::TFrmFirmware(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("FrmFirmware"));
    CreateControls();
    // Asks TLoading for this object's overlay once the controls exist; Loading() asks again by the
    // same object each time it is read.
    TLoading::OverlayOf(this);
}

TFrmFirmware::~TFrmFirmware()
{
    // FClosing makes FormDestroy run only once, whether the window's destroy event or this
    // destructor reaches it first.
    FormDestroy();
}

void TFrmFirmware::CreateControls()
{
    using namespace ZFirmwareTexts;
    LytTools = new TLayoutCtl(QStringLiteral("LytTools"), this);
    GPLButtons = new TLayoutCtl(QStringLiteral("GPLButtons"), this);
    BtCheckUpdate = new TButtonCtl(QStringLiteral("BtCheckUpdate"), CheckUpdate(), this);
    // The combo starts with just the placeholder at index 0; SelectedPort treats index 0 as no
    // port.
    CbUART = new TComboCtl(QStringLiteral("CbUART"), {PortPlaceholder()}, 0, this);
    BtRecord = new TButtonCtl(QStringLiteral("BtRecord"), Record(), this);
    BtUART = new TButtonCtl(QStringLiteral("BtUART"), QString(), this);
    BtFlashErase = new TButtonCtl(QStringLiteral("BtFlashErase"), FlashErase(), this);
    Memo = new TMemoCtl(QStringLiteral("Memo"), this);
    LytWait = new TLayoutCtl(QStringLiteral("LytWait"), this, false);
    Text1 = new TLabelCtl(QStringLiteral("Text1"), Wait(), this);
    PbTransfer = new TProgressCtl(QStringLiteral("PbTransfer"), this, false);
    LbTransfer = new TLabelCtl(QStringLiteral("LbTransfer"), QString(), this);
    BtCancel = new TButtonCtl(QStringLiteral("BtCancel"), ZFirmwareTexts::Cancel(), this);

    connect(BtCheckUpdate, &TButtonCtl::clicked, this, &TFrmFirmware::BtCheckUpdateClick);
    connect(BtRecord, &TButtonCtl::clicked, this, &TFrmFirmware::BtRecordClick);
    connect(BtFlashErase, &TButtonCtl::clicked, this, &TFrmFirmware::BtFlashEraseClick);
    connect(BtUART, &TButtonCtl::clicked, this, &TFrmFirmware::BtUARTClick);
    connect(BtCancel, &TButtonCtl::clicked, this, &TFrmFirmware::BtCancelClick);
}

void TFrmFirmware::SetServices(TServices services)
{
    FServices = std::move(services);
}

TLoadingOverlay *TFrmFirmware::Loading() const
{
    // OverlayOf takes a non-const object, so the const getter casts constness away to ask for it.
    return TLoading::OverlayOf(const_cast<TFrmFirmware *>(this));
}

// ---- Lifecycle.

void TFrmFirmware::FormCreate()
{
    // Without a database Fqry stays empty, and BtRecordClick then reports that no firmware is
    // stored.
    if (FServices.Database)
        Fqry = FServices.Database->getFDQuery();
    // The driver is a child of this window, but FormDestroy deletes it explicitly so that the port
    // closes at that point.
    FCPDrv = new TCommPortDriver(FServices.Ports, this);
    connect(FCPDrv, &TCommPortDriver::CommPortsChanged, this, &TFrmFirmware::PortsChanged);
    connect(FCPDrv, &TCommPortDriver::ConnectedChanged, this, &TFrmFirmware::PortOpened);
    connect(FCPDrv, &TCommPortDriver::ConnectFailed, this, &TFrmFirmware::PortFailed);
    connect(FCPDrv, &TCommPortDriver::ConnectionLost, this, &TFrmFirmware::PortLost);
}

void TFrmFirmware::FormDestroy()
{
    if (FClosing)
        return;
    FClosing = true;
    ++FRun; // nothing a worker says from now on is shown
    if (FJob)
        FJob->Cancel();
    if (FWorker) {
        // The worker never waits for this thread, so waiting for it here
        // cannot deadlock; cancelled, it ends at once.
        QElapsedTimer clock;
        clock.start();
        // The wait is bounded first only to log a slow exit; it then waits without limit, because
        // the worker still uses services that go with the application.
        if (!FWorker->wait(WORKER_EXIT_LIMIT_MS)) {
            qCWarning(lcFirmwareWindow) << "a firmware worker is still ending after" << WORKER_EXIT_LIMIT_MS
                                        << "ms; waiting for it";
            FWorker->wait();
        }
        qCInfo(lcFirmwareWindow) << "firmware worker ended in" << clock.elapsed() << "ms";
        // Deleted directly, not via deleteLater. If the queued finished signal reaches WorkerEnded
        // afterwards, it finds FWorker null and returns.
        delete FWorker;
        FWorker = nullptr;
        FJob.reset();
        FWork = wkNone;
        SetBusy(false);
    }
    ClearMessages();
    delete FCPDrv; // closes the port
    FCPDrv = nullptr;
    Fqry.reset();
}

void TFrmFirmware::FormShow()
{
    // FWorker and FJob are set together in StartWorker and cleared together, so FJob is non-null
    // whenever FWorker is.
    if (FWorker && !FJob->IsCancelled()) {
        // Opened again while a run goes on: the run keeps its log and its
        // wait display.
        FillPortList();
        return;
    }
    ClearMessages();
    ClearMemo();
    FComState = csNone;
    FillPortList();
    if (FWorker) {
        // The run cancelled at the last close is still ending: the check
        // starts as soon as it has (the buttons stay disabled till then).
        FCheckPending = true;
        return;
    }
    ShowWait(false);
    SetButtonsEnabled(true);
    CheckUpdates();
}

bool TFrmFirmware::FormCloseQuery()
{
    // Only a write asks first; a check or an erase is cancelled through FormClose without a
    // question.
    if (FWorker && !FJob->IsCancelled() && FWork == wkWrite) {
        Ask(cfClose, ZFirmwareTexts::ConfirmCloseWrite());
        return false;
    }
    FormClose();
    return true;
}

void TFrmFirmware::FormClose()
{
    // Cancels with forget: FRun is bumped, so nothing more the run says is shown after the window
    // is hidden.
    if (FWorker && !FJob->IsCancelled())
        CancelRun(true);
    ClearMessages();
    // A confirmation box that is still open has lost its purpose once the window closes.
    if (FConfirm != cfNone) {
        FConfirm = cfNone;
        FConfirmText.clear();
        emit confirmTextChanged();
    }
    emit hideRequested();
}

// ---- Catalogue check.

void TFrmFirmware::BtCheckUpdateClick()
{
    // Clicks while a worker runs are ignored here; StartWorker would also refuse a second worker.
    if (!FBusy)
        CheckUpdates();
}

void TFrmFirmware::CheckUpdates()
{
    // The worker reads a by-value copy of the services, never the window's FServices.
    const TServices services = FServices;
    StartWorker(wkCheck, [services](TFirmwareJob &job) {
        TZenConnectivity *link = services.Connectivity;
        // Each early return ends the run before CheckStarted, so no overlay is shown; WorkerEnded
        // still re-enables the tools.
        if (!link)
            return;
        // Not on a kit's network and the internet reachable, or no check:
        // the log says why.
        if (link->IsZentrikConnection()) {
            job.UpdateMemo(ZFirmwareTexts::SkippedKitNetwork());
            return;
        }
        if (!link->IsConnectedToInternet()) {
            job.UpdateMemo(ZFirmwareTexts::SkippedNoInternet());
            return;
        }
        if (!services.Rest || !services.Database)
            return;
        job.CheckStarted();
        // The client's requests end at once when the run is cancelled; the
        // flag is the job's, so the client lets go of it with the run.
        services.Rest->SetCancelFlag(job.CancelFlag());
        // The guard clears the client's flag on every exit, including an exception from the
        // catalogue run, because the flag belongs to this job.
        const auto release = qScopeGuard([&services] { services.Rest->SetCancelFlag(nullptr); });
        TFirmwareCatalog catalog(*services.Rest, *services.Database, services.Settings, job, services.SettingsPath);
        catalog.SetCancelFlag(job.CancelFlag());
        catalog.Run();
    });
}

// ---- Flashing.

QString TFrmFirmware::SelectedPort() const
{
    // Index 0 is the placeholder, so it yields an empty name.
    return CbUART->Index() > 0 ? CbUART->Text() : QString();
}

void TFrmFirmware::BtFlashEraseClick()
{
    if (FBusy)
        return;
    // The state is set before the port check, so a click without a port still marks the port as
    // used for a firmware update.
    FComState = csFmwUpdt;
    const QString port = SelectedPort();
    if (port.isEmpty()) {
        UpdateMemo(ZFlashTexts::SelectPort());
        return;
    }
    UpdateMemo(ZFlashTexts::Erasing());
    StartFlasher(wkErase, [port](TFlasher &flasher) { return flasher.Erase(port); }, ZFlashTexts::Replug());
}

void TFrmFirmware::BtRecordClick()
{
    if (FBusy)
        return;
    FComState = csFmwUpdt;
    const QString port = SelectedPort();
    if (port.isEmpty()) {
        UpdateMemo(ZFlashTexts::SelectPort());
        return;
    }
    TZLFirmwares entry;
    QString fileName;
    bool rowFound = false;
    bool hasEntry = false;
    if (Fqry) {
        try {
            // A positive result means a row with this model matched; the fields below are then
            // read from the query's current row.
            if (FindIdByNumber(*Fqry, ZTables::TabFirmwares, ZColumns::Model, FIRMWARE_MODEL) > 0) {
                rowFound = true;
                const QString data = Fqry->FieldByName(ZColumns::Data).toString();
                fileName = Fqry->FieldByName(ZColumns::filepath).toString();
                hasEntry = entry.FromJson(data);
            }
            // The query is closed on both the success path and the exception path, so the next
            // lookup starts from a closed query.
            Fqry->Close();
        } catch (const std::exception &e) {
            qCWarning(lcFirmwareWindow) << "reading the firmware row failed:" << e.what();
            Fqry->Close();
        }
    }
    // A missing row and an unreadable or empty record get different log lines.
    if (!rowFound) {
        UpdateMemo(ZFlashTexts::NoFirmware());
        return;
    }
    if (!hasEntry) {
        // No image was ever stored for it (or its record is unreadable).
        UpdateMemo(ZFlashTexts::LoadError());
        return;
    }
    ClearMemo();
    UpdateMemo(ZFlashTexts::FirmwarePrefix() + QString::number(entry.Ffmw_version));
    UpdateMemo(ZFlashTexts::DatePrefix() + entry.Ffmw_date);
    UpdateMemo(ZFlashTexts::Writing());
    // A write passes no done box: a successful write adds no message box, and only a failure line
    // is shown.
    StartFlasher(wkWrite, [port, fileName](TFlasher &flasher) { return flasher.Write(port, fileName); }, QString());
}

void TFrmFirmware::StartFlasher(TWork kind, std::function<TFlashResult(TFlasher &)> run, const QString &doneBox)
{
    // The work directory and the time limit are read on the UI thread and copied into the closure;
    // the flasher itself is built on the worker.
    const QString workDir = FServices.Database ? FServices.Database->WorkDir() : QString();
    const int timeLimit = FServices.FlashTimeLimitMs;
    // The wait display goes up before the worker starts; WorkerEnded takes it down through
    // ShowWait(false).
    ShowWait(true);
    StartWorker(kind, [run = std::move(run), workDir, timeLimit, doneBox](TFirmwareJob &job) {
        TFlasher flasher(workDir);
        flasher.SetCancelFlag(job.CancelFlag());
        flasher.SetTimeLimit(timeLimit);
        flasher.SetOnLog([&job](const QStringList &lines) {
            for (const QString &line : lines)
                job.UpdateMemo(line);
        });
        flasher.SetOnProgress([&job](int percent, const QString &file) {
            // A report without a file name clears the label text instead of formatting an empty
            // name.
            job.ShowProgress(percent, file.isEmpty() ? QString() : ZFirmwareTexts::WritingFile().arg(file));
        });
        const TFlashResult result = run(flasher);
        // A failed run ends with the box that says so; a finished erase
        // asks for the module to be put in programming mode again.
        if (!result.FailureLine.isEmpty())
            job.ShowMessageFmw(result.FailureLine);
        else if (result.Succeeded && !doneBox.isEmpty())
            job.ShowMessageFmw(doneBox);
    });
}

void TFrmFirmware::BtCancelClick()
{
    // A check cannot be cancelled from here, and a run that is already cancelled ignores repeated
    // clicks.
    if (!FWorker || FJob->IsCancelled() || FWork == wkCheck)
        return;
    if (FWork == wkWrite)
        Ask(cfCancelRun, ZFirmwareTexts::ConfirmCancelWrite());
    else
        CancelRun(false);
}

void TFrmFirmware::Ask(TConfirm what, const QString &text)
{
    FConfirm = what;
    // FConfirm is always updated; the change signal fires only when the text differs.
    if (FConfirmText != text) {
        FConfirmText = text;
        emit confirmTextChanged();
    }
}

void TFrmFirmware::ConfirmAnswered(bool yes)
{
    const TConfirm asked = FConfirm;
    FConfirm = cfNone;
    FConfirmText.clear();
    // The box is cleared whatever the answer, before acting on it.
    emit confirmTextChanged();
    if (!yes || asked == cfNone)
        return;
    if (asked == cfClose) {
        FormClose();
        return;
    }
    // The run may have ended, or already been cancelled, between the question and the answer.
    if (FWorker && !FJob->IsCancelled())
        CancelRun(false);
}

void TFrmFirmware::CancelRun(bool forget)
{
    if (!FJob)
        return;
    FJob->Cancel();
    if (forget) {
        // Bumping FRun makes ListenTo drop the job's later signals. The finished connection is not
        // filtered, so WorkerEnded still runs.
        ++FRun;
        if (Loading()->Shown())
            TLoading::Hide();
    }
}

// ---- Serial port.

void TFrmFirmware::FillPortList()
{
    // Before FormCreate there is no driver, and the list holds only the placeholder.
    const QStringList ports = FCPDrv ? SplitCommaText(FCPDrv->GetCommPorts()) : QStringList();
    const QString preferred = FCPDrv ? FCPDrv->GetPreferredCommPort() : QString();
    CbUART->SetItems(QStringList{ZFirmwareTexts::PortPlaceholder()} + ports);
    // The kit's own USB bridge, when one is plugged in, is offered first.
    CbUART->SetIndex(std::max<int>(0, int(CbUART->Items().indexOf(preferred, 1))));
}

void TFrmFirmware::PortsChanged(const QString &ports, const QString &preferred)
{
    // Devices came or went: keep the user's choice while its port is there.
    const QString chosen = SelectedPort();
    CbUART->SetItems(QStringList{ZFirmwareTexts::PortPlaceholder()} + SplitCommaText(ports));
    // The user's choice is kept if it is still listed; otherwise the preferred port is picked, and
    // failing that the placeholder.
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
    // Nothing happens with no port selected, with no driver, or while the driver is already
    // connected or connecting.
    if (port.isEmpty() || !FCPDrv || FCPDrv->Connected() || FCPDrv->Connecting())
        return;
    FCPDrv->SetPortName(port);
    FPendingPort = port;
    // A Connect that fails at once is reported the same way as a later ConnectFailed signal.
    if (!FCPDrv->Connect())
        PortFailed(port, QString());
    // The outcome arrives as PortOpened or PortFailed.
}

void TFrmFirmware::PortOpened(bool connected)
{
    // Disconnection is handled by PortLost and UARTDisconnect, so a false value is ignored here.
    if (!connected)
        return;
    UpdateMemo(ZFirmwareTexts::ConnectedAt() + FCPDrv->PortName());
    SetUartStyle(STYLE_STOP_TOOL_BUTTON);
}

void TFrmFirmware::PortFailed(const QString &port, const QString &message)
{
    UpdateMemo(ZFirmwareTexts::NotConnectedAt() + port);
    SetUartStyle(STYLE_PLAY_TOOL_BUTTON);
    // The message box appears only when the driver supplied a message; the log line is written
    // either way.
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
    UpdateMemo(ZFirmwareTexts::Disconnected());
}

void TFrmFirmware::SetUartStyle(const QString &style)
{
    // Emits only on a real change, so bindings re-evaluate only when the style actually switches.
    if (FUartStyle == style)
        return;
    FUartStyle = style;
    emit uartStyleChanged();
}

// ---- Services of the window.

void TFrmFirmware::UpdateMemo(const QString &msg)
{
    // Off the UI thread, the call re-posts itself to this object's thread with copies of its
    // arguments; each IFirmwareView method below follows the same pattern.
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, msg] { UpdateMemo(msg); }, Qt::QueuedConnection);
        return;
    }
    Memo->AddLine(msg);
}

void TFrmFirmware::ClearMemo()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { ClearMemo(); }, Qt::QueuedConnection);
        return;
    }
    Memo->Clear();
}

void TFrmFirmware::SetRecordEnabled(bool enabled)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, enabled] { SetRecordEnabled(enabled); }, Qt::QueuedConnection);
        return;
    }
    BtRecord->SetEnabled(enabled);
}

void TFrmFirmware::ShowProgress(int percent, const QString &text)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, percent, text] { ShowProgress(percent, text); }, Qt::QueuedConnection);
        return;
    }
    LbTransfer->SetText(text);
    // Any negative percent is passed on as -1.
    PbTransfer->SetValue(percent < 0 ? -1 : percent);
    PbTransfer->Show();
}

void TFrmFirmware::ClearProgress()
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this] { ClearProgress(); }, Qt::QueuedConnection);
        return;
    }
    PbTransfer->Hide();
    PbTransfer->SetValue(0);
    LbTransfer->SetText(QString());
}

void TFrmFirmware::ShowWait(bool vis)
{
    // ShowWait does not hop threads, so only the UI thread calls it; hiding it also clears the
    // progress bar.
    LytTools->SetEnabled(!vis);
    LytWait->SetVisible(vis);
    if (!vis)
        ClearProgress();
}

void TFrmFirmware::SetButtonsEnabled(bool enabled)
{
    GPLButtons->SetEnabled(enabled);
}

QString TFrmFirmware::MessageText() const
{
    return FMessages.isEmpty() ? QString() : FMessages.constFirst();
}

void TFrmFirmware::ShowMessageFmw(const QString &msg)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, msg] { ShowMessageFmw(msg); }, Qt::QueuedConnection);
        return;
    }
    // Nobody waits for the box: it stays until the user closes it.
    FMessages.append(msg);
    // Only the first entry is shown, so the signal fires only when the queue goes from empty to
    // one; later messages wait behind it.
    if (FMessages.size() == 1)
        emit messageTextChanged();
}

void TFrmFirmware::MessageClosed()
{
    if (FMessages.isEmpty())
        return;
    // Removing the shown entry reveals the next one, or the empty text.
    FMessages.removeFirst();
    emit messageTextChanged();
}

void TFrmFirmware::ClearMessages()
{
    if (FMessages.isEmpty())
        return;
    FMessages.clear();
    emit messageTextChanged();
}

void TFrmFirmware::JobProgress(int percent, const QString &text)
{
    // Flashing runs use the progress bar, while a check writes its progress into the overlay text.
    // For example, file.bin at 40 gives the Downloading text for file.bin followed by ": 40 %"; a
    // negative percent adds no suffix.
    if (FWork != wkCheck) {
        ShowProgress(percent, text);
        return;
    }
    // A download under the check's overlay: its message says how far.
    QString line = ZFirmwareTexts::Downloading().arg(text);
    if (percent >= 0)
        line += QStringLiteral(": %1 %").arg(percent);
    // The overlay stays; only its message changes.
    if (Loading()->Shown())
        Loading()->SetShown(true, ZFirmwareTexts::Checking() + QLatin1Char('\n') + line);
}

void TFrmFirmware::JobProgressCleared()
{
    if (FWork != wkCheck) {
        ClearProgress();
        return;
    }
    if (Loading()->Shown())
        Loading()->SetShown(true, ZFirmwareTexts::Checking());
}

// ---- Workers.

bool TFrmFirmware::StartWorker(TWork kind, std::function<void(TFirmwareJob &)> work)
{
    // No new worker starts once FormDestroy has begun.
    if (FWorker || FClosing)
        return false;
    auto job = std::make_shared<TFirmwareJob>();
    FJob = job;
    FWork = kind;
    // The new run number makes the filters of earlier jobs' connections compare against stale
    // numbers.
    ListenTo(job.get(), ++FRun);
    // The worker holds its job, not the window.
    FWorker = QThread::create([job, work = std::move(work)] {
        try {
            work(*job);
        } catch (const std::exception &e) {
            qCWarning(lcFirmwareWindow) << "firmware worker failed:" << e.what();
        }
    });
    FWorker->setObjectName(QStringLiteral("firmware worker"));
    // finished is emitted on the worker thread, so the call to WorkerEnded arrives queued on this
    // object's thread.
    connect(FWorker, &QThread::finished, this, &TFrmFirmware::WorkerEnded);
    // Disabled from the click that starts it, before the worker has said
    // anything.
    SetButtonsEnabled(false);
    SetBusy(true);
    // The thread starts only after every connection is in place, so no early signal is lost.
    FWorker->start();
    return true;
}

void TFrmFirmware::ListenTo(TFirmwareJob *job, quint64 run)
{
    // Each of the run's words is shown only while the window listens to
    // that run.
    const auto heard = [this, run] { return run == FRun; };
    connect(job, &TFirmwareJob::memoLine, this, [this, heard](const QString &line) {
        if (heard())
            Memo->AddLine(line);
    });
    connect(job, &TFirmwareJob::memoCleared, this, [this, heard] {
        if (heard())
            Memo->Clear();
    });
    connect(job, &TFirmwareJob::message, this, [this, heard](const QString &text) {
        if (heard())
            ShowMessageFmw(text);
    });
    connect(job, &TFirmwareJob::recordEnabled, this, [this, heard](bool enabled) {
        if (heard())
            BtRecord->SetEnabled(enabled);
    });
    connect(job, &TFirmwareJob::progress, this, [this, heard](int percent, const QString &text) {
        if (heard())
            JobProgress(percent, text);
    });
    connect(job, &TFirmwareJob::progressCleared, this, [this, heard] {
        if (heard())
            JobProgressCleared();
    });
    connect(job, &TFirmwareJob::checkStarted, this, [this, heard] {
        if (!heard())
            return;
        // A check that really starts clears the log and covers the window with the overlay.
        Memo->Clear();
        TLoading::Show(this, ZFirmwareTexts::Checking());
    });
}

void TFrmFirmware::WorkerEnded()
{
    // A late finished signal after FormDestroy has already deleted the thread finds FWorker null
    // and returns.
    if (!FWorker || !FWorker->isFinished())
        return;
    // deleteLater is used because this slot runs from the thread's own signal.
    FWorker->deleteLater();
    FWorker = nullptr;
    FJob.reset();
    FWork = wkNone;
    if (Loading()->Shown())
        TLoading::Hide();
    // A pending question about cancelling has nothing left to stop.
    if (FConfirm == cfCancelRun) {
        // Nothing left to stop.
        FConfirm = cfNone;
        FConfirmText.clear();
        emit confirmTextChanged();
    }
    ShowWait(false);
    SetButtonsEnabled(true);
    SetBusy(false);
    // The check that FormShow deferred while a cancelled run was ending starts now.
    if (FCheckPending) {
        FCheckPending = false;
        CheckUpdates();
    }
}

void TFrmFirmware::SetBusy(bool busy)
{
    // busyChanged fires only on an actual change.
    if (FBusy == busy)
        return;
    FBusy = busy;
    emit busyChanged();
}
