// TFMain: construction, the window's lifecycle and the ways out, the link
// state, the application events, the hand-offs and the message box.

#include "UMainPrivate.h"

#include "ULabFileActions.h"
#include "ULinkWatcher.h"

#include "UFDQuery.h"
#include "UFormDatabase.h"
#include "UVersionInfo.h"
#include "UZenConnectivity.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

Q_LOGGING_CATEGORY(lcApp, "zentrik.app")

// ---------------------------------------------------------------------------
// Construction

TFMain::TFMain(QObject *parent)
    : QObject(parent), FSession(std::make_unique<TKitSession>())
{
    CreateControls();
    CreateKitSession();
    CreateKeyFilter();
    FLabFileActions = new TLabFileActions(*this);
}

void TFMain::CreateKitSession()
{
    TKitSession::TInputs inputs;
    inputs.labEvents = [this](enZTrikContext, const TKitSession::TEachLabEvent &each) { ReadLabEvents(each); };
    inputs.progCarMoves = [this](const TKitSession::TEachMove &each) { ReadProgCarMoves(each); };
    FSession->SetInputs(std::move(inputs));
    // The session's copy of what driving reads follows the driving state
    // (ConnectDriving).
    PushDriveInputs();
    connect(FSession.get(), &TKitSession::LabStateChanged, this, &TFMain::LabStateChanged);
    connect(FSession.get(), &TKitSession::ProgCarRunEnded, FLabPlayback, &TLabPlayback::ProgCarRunEnded);
    // The drive as it went out to the kit, for a recording.
    FRecording = new TDriveRecording(this);
    connect(FSession.get(), &TKitSession::DriveSent, FRecording, &TDriveRecording::DriveSent,
            Qt::QueuedConnection);
    // The pad shows over the programmed-car lab's page while a drive is recorded.
    connect(FRecording, &TDriveRecording::recordingChanged, FNavigation,
            [this] { FNavigation->SetDriveRecording(FRecording->Recording()); });
    // The pad takes the driving while the car is driven by hand, or while
    // a drive is recorded; a button lit on it goes out with it.
    FDrivePad = new TDrivePad(*FDriving, *FRecording, this);
    connect(FDrivePad, &TDrivePad::enabledChanged, this, &TFMain::ShowKeyOnPad);
    // The arm panel takes the pad's place while "Garra" is on.
    connect(FDriving, &TCarDriving::gripperChanged, FNavigation,
            [this] { FNavigation->SetGripper(FDriving->Gripper()); });
}

TFMain::~TFMain()
{
    if (FConnectivity)
        FConnectivity->SetOnConnectivityChangeCallback(nullptr);
    // The service comes back to this thread before it is destroyed.
    if (FLinkWatcher)
        FLinkWatcher->Stop();
    // Its sending thread reads the lab file through this form: it ends
    // while the form still exists.
    FSession.reset();
}

void TFMain::CreateKeyFilter()
{
    TKeyFilter::THandlers handlers;
    handlers.keyDown = [this](int key, Qt::KeyboardModifiers modifiers) { FormKeyDown(key, modifiers); };
    handlers.keyUp = [this](int &key) { FormKeyUp(key); };
    // Arrows drive only where the drive pad is the page; elsewhere they move
    // the focused control (a slider, the menu).
    handlers.arrowsDrive = [this] { return ArrowsDrive(); };
    handlers.focusLost = [this] { ReleaseHeldKey(); };
    handlers.listHasKeys = [this] {
        if (FLabEventEditor && FLabEventEditor->ListOpen())
            return true;
        // A lab file's menu closes on Escape the same way.
        return FLabFileActions && FLabFileActions->MenuRow() >= 0;
    };
    FKeys = new TKeyFilter(std::move(handlers), this);
}

void TFMain::SetConnectivityService(std::unique_ptr<TConnectivity> service)
{
    FConnectivityService = std::move(service);
}

void TFMain::AttachWindow(QWindow *window)
{
    FWindow = window;
    if (!window)
        return;
    window->installEventFilter(FKeys);
    window->installEventFilter(this);
    connect(this, &TFMain::CloseRequested, window, &QWindow::close);
    connect(window, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible && !FShown) {
            FShown = true;
            FormShow();
        }
    });
    if (window->isVisible() && !FShown) {
        FShown = true;
        FormShow();
    }
}

bool TFMain::OnUiThread() const
{
    return QThread::currentThread() == thread();
}

// ---------------------------------------------------------------------------
// Window events

void TFMain::FormCreate()
{
    SetLinkState(false);
    try {
        OpenKitEndpoint();
        Fevent = TLabEvent();
        FEditorMove = TPackCar();
        LVMngr = TLVMngr();
        SetCarCtrlTouch(true);
        if (qGuiApp)
            connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                    &TFMain::ApplicationStateChanged);
        if (QCoreApplication::instance())
            connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
                AppEventHandler(aeWillTerminate);
                FinishForExit();
            });
        ChangeTabMenu();
        FConnectivity = std::make_unique<TZenConnectivity>(std::move(FConnectivityService));
        FConnectivity->SetOnConnectivityChangeCallback(
            [this](bool isConnected) { ConnectivityChanged(isConnected); });
        FLinkWatcher = new TLinkWatcher(this);
        connect(FLinkWatcher, &TLinkWatcher::linkChecked, this, [this](bool kit) { IFaceEnable(kit); });
        FLinkWatcher->Start(FConnectivity.get());
        FCreated = true;
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TFMain::InitDatabase()
{
    try {
        if (!FDatabase) {
            // The module could not be created; its error has been shown.
            qCWarning(lcApp) << "no database module: working without queries";
            return;
        }
        FDatabase->init();
        FDQry = FDatabase->getFDQuery();
        ConnectLabDatabase();
    } catch (const EDatabaseError &e) {
        FDatabaseUnavailable = e.Message();
        ShowMessage(e.Message());
    } catch (const std::exception &e) {
        FDatabaseUnavailable = QString::fromUtf8(e.what());
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TFMain::AttachDatabase(TDMdatabase *database)
{
    FDatabase = database;
    FDatabasePending = false;
    if (FShown)
        InitDatabase();
}

void TFMain::FormShow()
{
    FShown = true;
    if (!FDatabasePending)
        InitDatabase();
    SetModuloAtivo(ZTRIK_RESERVED);
    ShowLabFileEditor(false);
    FSession->StopRun();
    BuildMenu();
    RequestLinkCheck();
}

void TFMain::FormClose()
{
    FinishForExit();
    FDQry.reset();
}

void TFMain::FinishForExit()
{
    if (!FFinishing) {
        FFinishing = true;
        ReleaseHeldKey();
        if (MessageOpen())
            FMessages.clear(); // the back action would only dismiss it
        if (FNavigation->Page() != TNavigation::Menu || FModuloAtivo != ZTRIK_RESERVED)
            ExitModulo();
        FSession->StopRun();
    }
    if (!FSession->WaitSendsDone(EXIT_SENDS_LIMIT))
        qCWarning(lcApp) << "leaving: the kit's last datagrams were not all sent in time";
}
bool TFMain::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        FKeys->HandleKeyEvent(static_cast<QKeyEvent *>(e));
        return true;
    }
    return QObject::event(e);
}

bool TFMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == FWindow && e->type() == QEvent::Close)
        FormClose();
    return QObject::eventFilter(watched, e);
}

void TFMain::TimerLockTimer()
{
    UnlockChanges = true;
    TimerLock->stop();
    ApplyEditsHeldByLock();
}

void TFMain::ApplicationStateChanged(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        AppEventHandler(aeBecameActive);
        break;
    case Qt::ApplicationInactive:
        AppEventHandler(aeWillBecomeInactive);
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationSuspended:
        AppEventHandler(aeEnteredBackground);
        break;
    }
}

bool TFMain::AppEventHandler(TApplicationEvent event)
{
    switch (event) {
    case aeWillBecomeInactive:
    case aeEnteredBackground:
    case aeWillTerminate: {
        // The panels go with the activity (a car page is left below, a lab
        // page stays with its panel); coming back to the application leaves
        // them as they are (a student on a touch screen keeps the pad).
        // A key held now is released where this window cannot see it.
        ReleaseHeldKey();
        const enZTrikContext active = FModuloAtivo;
        if (event == aeWillTerminate) {
            // On the way out every open activity is left, labs too, so the
            // kit stops (FinishForExit waits for the datagrams).
            if (FNavigation->Page() != TNavigation::Menu || active != ZTRIK_RESERVED)
                ExitModulo();
        } else if (!IsLabActivity(active) && active != ZTRIK_LABPROG) {
            ExitModulo(); // a lab stays open while the application is in the background
        } else if (active == ZTRIK_LABPROG && FRecording->Recording()) {
            // The page stays; the drive stops with its recording, whose
            // moves are kept.
            EndDriveRecording(true);
        } else if (active == ZTRIK_LABPROG && FSession->LinkUp()) {
            // The page stays, but a programmed run stops with the car: no
            // one is watching it, and with the link marked down its own
            // stop would never go out.
            FSession->StopProgCar();
        }
        if (FLinkWatcher)
            FLinkWatcher->Forget(); // a check under way must not bring the link back
        IFaceEnable(false);
        break;
    }
    case aeBecameActive:
    case aeWillBecomeForeground:
        RequestLinkCheck();
        break;
    case aeOther:
        break;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Link state

void TFMain::IFaceEnable(bool enable)
{
    // The link is set on the UI thread; a caller elsewhere posts it there.
    if (!OnUiThread()) {
        RunOnUiQueued([this, enable] { IFaceEnable(enable); });
        return;
    }
    // Until the kit's address is known nothing could reach the kit.
    const bool up = enable && !FKitAddressMissing;
    // Without the link the car cannot be driven: a recording ends (its
    // moves kept) and the car is sent a stop while that may still arrive.
    if (!up)
        EndDriveRecording(true);
    SetLinkState(up);
}

void TFMain::SetLinkState(bool up)
{
    const bool changed = up != LinkUp();
    FSession->SetLinkUp(up);
    if (changed)
        emit linkUpChanged();
}

bool TFMain::LinkUp() const
{
    return FSession && FSession->LinkUp();
}

void TFMain::ConnectivityChanged(bool AIsConnected)
{
    Q_UNUSED(AIsConnected) // the network name is read again, here on the link thread
    if (FLinkWatcher)
        FLinkWatcher->CheckHere();
}

void TFMain::RequestLinkCheck()
{
    if (FConnectivity && FLinkWatcher)
        FLinkWatcher->Check();
    else
        IFaceEnable(false);
}

// ---------------------------------------------------------------------------
// Hand-offs


void TFMain::RunOnUiQueued(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------
// Message box

void TFMain::ShowMessage(const QString &text)
{
    qCInfo(lcApp) << "message:" << text;
    // Emitted from the event loop, so a message raised before the window
    // exists (start-up) is still shown, and never from a foreign thread.
    RunOnUiQueued([this, text] {
        FMessages.append(text);
        if (FMessages.size() == 1)
            emit messageTextChanged();
        emit MessageBox(text);
    });
}

void TFMain::MessageAccepted()
{
    if (FMessages.isEmpty())
        return;
    FMessages.removeFirst();
    emit messageTextChanged();
}

void TFMain::AskConfirm(const QString &question, std::function<void()> onYes)
{
    FConfirmText = question;
    FConfirmYes = std::move(onYes);
    emit confirmTextChanged();
}

void TFMain::ConfirmAnswered(bool yes)
{
    if (FConfirmText.isEmpty())
        return;
    std::function<void()> onYes = std::move(FConfirmYes);
    FConfirmYes = nullptr;
    FConfirmText.clear();
    emit confirmTextChanged();
    if (yes && onYes)
        onYes();
}
