#include "UMain.h"

#include "UFormDatabase.h"
#include "UTableHelpers.h"
#include "UTableNames.h"
#include "UVersionInfo.h"
#include "UZenConnectivity.h"

#include <QCoreApplication>
#include <QQmlPropertyMap>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWindow>

Q_LOGGING_CATEGORY(lcApp, "zentrik.app")

namespace {

bool IsCarActivity(enZTrikContext context)
{
    switch (context) {
    case ZTRIK_EXPLORADOR:
    case ZTRIK_INTELIGENTE:
    case ZTRIK_SENSECAR:
    case ZTRIK_LABMOTOR:
    case ZTRIK_LABPROG:
        return true;
    default:
        return false;
    }
}

bool IsLabActivity(enZTrikContext context)
{
    return context == ZTRIK_LABBUZZER || context == ZTRIK_LABLED;
}

// Pictures of the menu rows, in row order.
struct TMenuRow {
    const char *text;
    const char *image;
};
constexpr TMenuRow MENU_ROWS[] = {
    {"EXPLORADOR", "qrc:/images/menu/explorador.svg"},
    {"INTELIGENTE", "qrc:/images/menu/inteligente.svg"},
    {"SUMO", "qrc:/images/menu/sumo.svg"},
    {"SEGUIDOR DE LINHA", "qrc:/images/menu/infrared.svg"},
    {"SEGUIDOR DE LUZ", "qrc:/images/menu/ldr.svg"},
    {"LAB MOTOR", "qrc:/images/menu/labmotor.svg"},
    {"LAB BUZZER", "qrc:/images/menu/board.svg"},
    {"LAB LED", "qrc:/images/menu/board.svg"},
    {"LAB PROG CAR", "qrc:/images/menu/prog.svg"},
};

} // namespace

// The window's kit endpoint: the UDP socket, counting the datagrams that
// went out so the control loop knows whether a pass sent anything.
class TFMain::TFormEndpoint final : public TKitEndpoint
{
public:
    bool SendDatagram(const std::uint8_t *data, std::size_t size) override
    {
        const bool ok = Udp.SendDatagram(data, size);
        if (ok)
            Sent.fetch_add(1);
        return ok;
    }

    TUdpKitEndpoint Udp;
    std::atomic<std::uint64_t> Sent{0};
};

// ---------------------------------------------------------------------------
// Construction

TFMain::TFMain(QObject *parent)
    : QObject(parent), UDPSrv(std::make_unique<TFormEndpoint>()), FHandoff(new QObject(this)),
      FUi(new QQmlPropertyMap(this))
{
    CreateControls();
    PublishControls();
}

TFMain::~TFMain()
{
    if (FConnectivity)
        FConnectivity->SetOnConnectivityChangeCallback(nullptr);
    ThESPCtlRun = false;
    FLoopGen.fetch_add(1);
    Wake();
    JoinAllLoops();
}

void TFMain::CreateControls()
{
    const auto hook = [this] { Wake(); };
    auto control = [&](const QString &name, bool visible = true) {
        return new TControl(name, this, visible);
    };
    auto label = [&](const QString &name, const QString &text) {
        return new TLabelCtl(name, text, this);
    };
    auto sw = [&](const QString &name) {
        auto *s = new TSwitchCtl(name, this);
        s->SetChangeHook(hook);
        return s;
    };
    auto button = [&](const QString &name, const QString &text) {
        auto *b = new TButtonCtl(name, text, this);
        b->SetChangeHook(hook);
        return b;
    };
    auto shape = [&](const QString &name) {
        auto *s = new TShapeCtl(name, this);
        s->SetColor(COLOR_LAB_ACTIVE);
        return s;
    };
    auto slider = [&](const QString &name, double min, double max, double value, double freq) {
        auto *t = new TTrackBarCtl(name, min, max, value, freq, this);
        t->SetChangeHook(hook);
        return t;
    };

    PanelHorizontal = control(QStringLiteral("PanelHorizontal"));
    BtBack = button(QStringLiteral("BtBack"), QString());
    LabelHorizontal = label(QStringLiteral("LabelHorizontal"), ZTexts::WebAddress);
    BtReload = button(QStringLiteral("BtReload"), QString());
    LbVersionInfo = label(QStringLiteral("LbVersionInfo"), QStringLiteral("VersionInfo"));
    ToolBarCmd = control(QStringLiteral("ToolBarCmd"));
    LabelStatus = label(QStringLiteral("LabelStatus"), ZTexts::Desconectado);
    TabMain = new TTabCtl(QStringLiteral("TabMain"), this);
    LVMenu = new TListViewModel(QStringLiteral("LVMenu"), this);
    LVLabFiles = new TListViewModel(QStringLiteral("LVLabFiles"), this);
    LayoutLabFile = control(QStringLiteral("LayoutLabFile"), false);
    PanelVertical = control(QStringLiteral("PanelVertical"), false);
    BtBack2 = button(QStringLiteral("BtBack2"), QString());

    LayoutAcel = new TLayoutCtl(QStringLiteral("LayoutAcel"), this, false);
    LayoutAcel->SetChangeHook(hook);
    LytTouchMain = new TLayoutCtl(QStringLiteral("LytTouchMain"), this);
    GPLAcel = control(QStringLiteral("GPLAcel"), false);
    CircleCentro = shape(QStringLiteral("CircleCentro"));
    PieFrente = shape(QStringLiteral("PieFrente"));
    PieTras = shape(QStringLiteral("PieTras"));
    PieEsquerda = shape(QStringLiteral("PieEsquerda"));
    PieDireita = shape(QStringLiteral("PieDireita"));
    BtFreEsq = button(QStringLiteral("BtFreEsq"), QStringLiteral("FE"));
    BtFrente = button(QStringLiteral("BtFrente"), QStringLiteral("F"));
    BtFreDir = button(QStringLiteral("BtFreDir"), QStringLiteral("FD"));
    BtTrasEsq = button(QStringLiteral("BtTrasEsq"), QStringLiteral("TE"));
    BtTras = button(QStringLiteral("BtTras"), QStringLiteral("T"));
    BtTrasDir = button(QStringLiteral("BtTrasDir"), QStringLiteral("TD"));
    RectSpeed = control(QStringLiteral("RectSpeed"));
    TrackBarCurve = slider(QStringLiteral("TrackBarCurve"), 50, 200, 100, 0);
    TrackBarSpeed = slider(QStringLiteral("TrackBarSpeed"), 1, 100, 100, 0);

    LytCarExp = control(QStringLiteral("LytCarExp"));
    TrackBarSD = slider(QStringLiteral("TrackBarSD"), 15, 90, 90, 0);
    TrackBarAF = slider(QStringLiteral("TrackBarAF"), 85, 140, 90, 0);
    LytLabMotorVel = control(QStringLiteral("LytLabMotorVel"));
    TrackBarVel = slider(QStringLiteral("TrackBarVel"), 5, 100, 50, 5);
    LabelVelMotor = label(QStringLiteral("LabelVelMotor"), QStringLiteral("50"));

    LytMenuSwitch = new TLayoutCtl(QStringLiteral("LytMenuSwitch"), this);
    LytCarStart = control(QStringLiteral("LytCarStart"));
    LytTouch = control(QStringLiteral("LytTouch"), false);
    LytCarGarra = control(QStringLiteral("LytCarGarra"), false);
    LytInteliMode = control(QStringLiteral("LytInteliMode"), false);
    LytSenseEnable = control(QStringLiteral("LytSenseEnable"), false);
    LytSenseMode = control(QStringLiteral("LytSenseMode"), false);
    LytSenseType = control(QStringLiteral("LytSenseType"), false);
    LytLabMotSentido = control(QStringLiteral("LytLabMotSentido"), false);
    LbCarStart = label(QStringLiteral("LbCarStart"), ZTexts::Desativado);
    LbTouch = label(QStringLiteral("LbTouch"), ZTexts::Movimento);
    LbCarGarra = label(QStringLiteral("LbCarGarra"), ZTexts::Garra);
    LbInteliMode = label(QStringLiteral("LbInteliMode"), ZTexts::ModoManual);
    LbSenseEnable = label(QStringLiteral("LbSenseEnable"), ZTexts::SensorOff);
    LbSenseMode = label(QStringLiteral("LbSenseMode"), ZTexts::SegueLinha);
    LbSenseType = label(QStringLiteral("LbSenseType"), ZTexts::Simples);
    LbLabMotSentido = label(QStringLiteral("LbLabMotSentido"), ZTexts::SentidoHorario);
    SwCarStart = sw(QStringLiteral("SwCarStart"));
    SwTouch = sw(QStringLiteral("SwTouch"));
    SwCarGarra = sw(QStringLiteral("SwCarGarra"));
    SwInteliMode = sw(QStringLiteral("SwInteliMode"));
    SwSenseEnable = sw(QStringLiteral("SwSenseEnable"));
    SwSenseMode = sw(QStringLiteral("SwSenseMode"));
    SwSenseType = sw(QStringLiteral("SwSenseType"));
    SwLabMotSentido = sw(QStringLiteral("SwLabMotSentido"));

    RctLabPlayOnce = button(QStringLiteral("RctLabPlayOnce"), ZTexts::Play);
    RctLabPlayLoop = button(QStringLiteral("RctLabPlayLoop"), ZTexts::LoopOff);
    RctLabOut = button(QStringLiteral("RctLabOut"), ZTexts::Sair);
    for (TButtonCtl *b : {RctLabPlayOnce, RctLabPlayLoop, RctLabOut})
        b->SetColor(COLOR_LAB_IDLE);

    TimerLock = new QTimer(this);
    TimerLock->setObjectName(QStringLiteral("TimerLock"));
    TimerLock->setInterval(TIMER_LOCK_INTERVAL_MS);
    TimerLock->setSingleShot(true);

    // Handlers bound by name, as the form description would.
    connect(TimerLock, &QTimer::timeout, this, &TFMain::TimerLockTimer);
    connect(LVMenu, &TListViewModel::itemClicked, this, &TFMain::LVMenuItemClickEx);
    connect(TabMain, &TTabCtl::changed, this, &TFMain::TabMainChange);
    connect(BtBack, &TButtonCtl::clicked, this, &TFMain::GoBack);
    connect(BtBack2, &TButtonCtl::clicked, this, &TFMain::GoBack);
    connect(BtReload, &TButtonCtl::clicked, this, &TFMain::BtReloadClick);
    connect(SwCarStart, &TSwitchCtl::switched, this, &TFMain::SwCarStartSwitch);
    connect(SwTouch, &TSwitchCtl::switched, this, &TFMain::SwTouchSwitch);
    connect(SwCarGarra, &TSwitchCtl::switched, this, &TFMain::SwCarGarraSwitch);
    connect(SwInteliMode, &TSwitchCtl::switched, this, &TFMain::SwInteliModeSwitch);
    connect(SwSenseEnable, &TSwitchCtl::switched, this, &TFMain::SwSenseEnableSwitch);
    connect(SwSenseMode, &TSwitchCtl::switched, this, &TFMain::SwSenseModeSwitch);
    connect(SwSenseType, &TSwitchCtl::switched, this, &TFMain::SwSenseTypeSwitch);
    connect(SwLabMotSentido, &TSwitchCtl::switched, this, &TFMain::SwLabMotSentidoSwitch);
    connect(TrackBarSpeed, &TTrackBarCtl::clicked, this, &TFMain::TrackBarSpeedClick);
    connect(TrackBarCurve, &TTrackBarCtl::changed, this, &TFMain::TrackBarCurveChange);
    connect(TrackBarAF, &TTrackBarCtl::changed, this, &TFMain::TrackBarAFChange);
    connect(TrackBarSD, &TTrackBarCtl::changed, this, &TFMain::TrackBarSDChange);
    connect(TrackBarVel, &TTrackBarCtl::changed, this, &TFMain::TrackBarVelChange);
    connect(RctLabPlayOnce, &TButtonCtl::clicked, this, &TFMain::RctLabPlayOnceClick);
    connect(RctLabPlayLoop, &TButtonCtl::clicked, this, &TFMain::RctLabPlayLoopClick);
    connect(RctLabOut, &TButtonCtl::clicked, this, &TFMain::RctLabOutClick);
}

// "SwCarStart" -> "swCarStart", "LVMenu" -> "lvMenu", "GPLAcel" -> "gplAcel".
static QString LowerCamel(const QString &name)
{
    int upper = 0;
    while (upper < name.size() && name.at(upper).isUpper())
        ++upper;
    if (upper > 1 && upper < name.size())
        --upper; // the last capital begins the next word
    return name.left(std::max(upper, 1)).toLower() + name.mid(std::max(upper, 1));
}

void TFMain::PublishControls()
{
    for (QObject *child : children()) {
        if (qobject_cast<TControl *>(child) || qobject_cast<TListViewModel *>(child))
            FUi->insert(LowerCamel(child->objectName()), QVariant::fromValue(child));
    }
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

TKitEndpoint &TFMain::Endpoint()
{
    return *UDPSrv;
}

bool TFMain::EndpointOpen() const
{
    return UDPSrv->Udp.isOpen();
}

quint16 TFMain::EndpointLocalPort() const
{
    return UDPSrv->Udp.localPort();
}

std::shared_ptr<TLabs> TFMain::Lab() const
{
    std::lock_guard lock(FLabLock);
    return FLab;
}

bool TFMain::OnUiThread() const
{
    return QThread::currentThread() == thread();
}

// ---------------------------------------------------------------------------
// Window events

void TFMain::FormCreate()
{
    cpu_time_used = 0;
    SendCmd = false;
    FlagPlayAll = false;
    try {
        QString error;
        if (!UDPSrv->Udp.open(FKitSettings, &error)) {
            qCWarning(lcApp) << "kit endpoint not opened:" << error;
            ShowMessage(QStringLiteral("Não foi possível abrir a porta UDP local %1 para falar com o Zentrik: %2")
                            .arg(FKitSettings.localPort)
                            .arg(error));
        }
        NewLabPlayer();
        FCar = std::make_unique<TCar>(
            *UDPSrv, ZCAR_TYPE_2_WHEEL, [this](TCarTaskMode mode) { SendCarMode(mode); },
            [this](bool mirror) { CarDriveManual(mirror); });
        Fevent = TLabEvent();
        FpktCar = TPackCar();
        LVMngr = TLVMngr();
        LytCarExp->Hide();
        LytLabMotorVel->Hide();
        SetCarCtrlTouch(true);
        if (qGuiApp)
            connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                    &TFMain::ApplicationStateChanged);
        TabMain->SetActiveTab(TAB_MENU);
        FConnectivity = std::make_unique<TZenConnectivity>(std::move(FConnectivityService));
        FConnectivity->SetOnConnectivityChangeCallback(
            [this](bool isConnected) { ConnectivityChanged(isConnected); });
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
        command = 255;
        last_command = 255;
        FDQry = FDatabase->getFDQuery();
        FDQryAux = FDatabase->getFDQuery();
    } catch (const EDatabaseError &e) {
        ShowMessage(e.Message());
    } catch (const std::exception &e) {
        ShowMessage(QString::fromUtf8(e.what()));
    }
}

void TFMain::FormShow()
{
    InitDatabase();
    moduloAtivo = ZTRIK_RESERVED;
    IsMngLabFile = false;
    PanelVertical->Hide();
    LayoutAcel->Hide();
    BtBack->Hide();
    PanelHorizontal->Show();
    ToolBarCmd->Show();
    ThESPCtlAction(false);
    BuildMenu();
    IFaceEnable(FConnectivity && FConnectivity->IsZentrikConnection());
    LbVersionInfo->SetText(ZTexts::VersaoPrefix + GetAppVersion());
}

void TFMain::FormClose()
{
    ThESPCtlAction(false);
    FDQry.reset();
    FDQryAux.reset();
}

void TFMain::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    const bool modifier = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    std::uint8_t move = KEY_MOVE_NONE;
    if (modifier) {
        switch (key) {
        case Qt::Key_Left: move = KEY_MOVE_TRAS_ESQUERDA; break;
        case Qt::Key_Right: move = KEY_MOVE_TRAS_DIREITA; break;
        case Qt::Key_Down: move = KEY_MOVE_TRAS; break;
        default: break;
        }
    } else {
        switch (key) {
        case Qt::Key_Left: move = KEY_MOVE_FRENTE_ESQUERDA; break;
        case Qt::Key_Up: move = KEY_MOVE_FRENTE; break;
        case Qt::Key_Right: move = KEY_MOVE_FRENTE_DIREITA; break;
        case Qt::Key_Down: move = KEY_MOVE_TRAS; break;
        default: break;
        }
    }
    KeyCarMove = move;
    ShowKeyOnPad();
    Wake();
}

void TFMain::ShowKeyOnPad()
{
    const std::uint8_t key = KeyCarMove;
    BtFrente->SetLit(key == KEY_MOVE_FRENTE);
    BtFreEsq->SetLit(key == KEY_MOVE_FRENTE_ESQUERDA);
    BtFreDir->SetLit(key == KEY_MOVE_FRENTE_DIREITA);
    BtTras->SetLit(key == KEY_MOVE_TRAS);
    BtTrasEsq->SetLit(key == KEY_MOVE_TRAS_ESQUERDA);
    BtTrasDir->SetLit(key == KEY_MOVE_TRAS_DIREITA);
}

void TFMain::FormKeyUp(int &key)
{
    if (key == Qt::Key_Escape)
        key = Qt::Key_Back;
    ReleaseHeldKey();
    if (key == Qt::Key_Delete) {
        if (LVMngr.action == LVACT_DEL) {
            DeleteLabEvent(LVMngr.ID);
            LVMngr.action = LVACT_NONE;
        }
    }
    if (key == Qt::Key_Back) {
        key = 0;
        GoBack();
    }
}

void TFMain::ReleaseHeldKey()
{
    KeyCarMove = KEY_MOVE_NONE;
    ShowKeyOnPad();
    Wake();
}

void TFMain::DeleteLabEvent(std::int32_t id)
{
    // The lab events editor removes the row and renumbers its file here.
    qCDebug(lcApp) << "delete lab event" << id;
}

bool TFMain::HandleKeyEvent(QKeyEvent *event)
{
    // A held key repeats press/release pairs; only the real ones count, or
    // every repeated release would stop the car for a pass.
    if (event->isAutoRepeat())
        return false;
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up
                       || key == Qt::Key_Down;
    // On a car page the arrows drive; they must not also move a focused slider.
    const bool driving = arrow && TabMain->ActiveTab() == TAB_MENU_SWITCH;
    if (event->type() == QEvent::KeyPress) {
        FormKeyDown(key, event->modifiers());
        return driving || key == Qt::Key_Escape || key == Qt::Key_Back;
    }
    int released = key;
    FormKeyUp(released);
    return driving || released == 0;
}

bool TFMain::event(QEvent *e)
{
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        HandleKeyEvent(static_cast<QKeyEvent *>(e));
        return true;
    }
    return QObject::event(e);
}

bool TFMain::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == FWindow) {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return HandleKeyEvent(static_cast<QKeyEvent *>(e));
        case QEvent::FocusOut:
            // The release of a key held now goes to another window.
            ReleaseHeldKey();
            break;
        case QEvent::Close:
            FormClose();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, e);
}

void TFMain::TimerLockTimer()
{
    UnlockChanges = true;
    TimerLock->stop();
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
    LytCarExp->Hide();
    LayoutAcel->Hide();
    LytLabMotorVel->Hide();
    switch (event) {
    case aeWillBecomeInactive:
    case aeEnteredBackground:
    case aeWillTerminate: {
        // A key held now is released where this window cannot see it.
        ReleaseHeldKey();
        const enZTrikContext active = moduloAtivo;
        if (!IsLabActivity(active) && active != ZTRIK_LABPROG)
            ExitModulo();
        IFaceEnable(false);
        break;
    }
    case aeBecameActive:
    case aeWillBecomeForeground:
        IFaceEnable(FConnectivity && FConnectivity->IsZentrikConnection());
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
    RunOnUiSync([this, enable] {
        SendCmd = enable;
        EspState = enable ? ESP_IS_CONNECTED : ESP_IS_NOT_CONNECTED;
        LabelStatus->SetText(enable ? ZTexts::Conectado : ZTexts::Desconectado);
        Wake();
    });
}

void TFMain::ConnectivityChanged(bool AIsConnected)
{
    Q_UNUSED(AIsConnected) // the network name is read again
    RunOnUiQueued([this] { IFaceEnable(FConnectivity && FConnectivity->IsZentrikConnection()); });
}

// ---------------------------------------------------------------------------
// Hand-offs and the control thread's wake-up

void TFMain::Wake()
{
    {
        std::lock_guard lock(FWakeLock);
        ++FWakeSeq;
    }
    FWakeCond.notify_all();
}

void TFMain::RunOnUiSync(const std::function<void()> &fn)
{
    if (OnUiThread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(FHandoff, fn, Qt::BlockingQueuedConnection);
}

void TFMain::RunOnUiQueued(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TFMain::ServiceHandoffs()
{
    QCoreApplication::sendPostedEvents(FHandoff, QEvent::MetaCall);
}

// ---------------------------------------------------------------------------
// The kit control thread

bool TFMain::AnyPendingUpdate() const
{
    return FUpdateCarMode || FUpdateCarSettings || FUpdateLabMode;
}

bool TFMain::LoopShouldRun(std::uint32_t generation) const
{
    return ThESPCtlRun && FLoopGen.load() == generation;
}

bool TFMain::LoopRunning() const
{
    const std::uint32_t current = FLoopGen.load();
    for (const auto &loop : FLoops)
        if (loop->generation == current && !loop->done)
            return true;
    return false;
}

void TFMain::ThESPCtlAction(bool start)
{
    JoinFinishedLoops();
    if (start) {
        ThESPCtlRun = true;
        const std::uint32_t generation = FLoopGen.fetch_add(1) + 1;
        auto loop = std::make_unique<TLoopThread>();
        loop->generation = generation;
        TLoopThread *record = loop.get();
        loop->thread = std::thread([this, record, generation] {
            ThESPCtlLoop(generation);
            RunOnUiQueued([this, generation] { ThESPCtlTerminate(generation); });
            {
                std::lock_guard lock(FWakeLock);
                record->done = true;
            }
            FPassCond.notify_all();
        });
        FLoops.push_back(std::move(loop));
        qCDebug(lcApp) << "control thread started, generation" << generation;
        return;
    }
    if (!LoopRunning() || !ThESPCtlRun)
        return;
    WaitPendingSent();
    ThESPCtlRun = false;
    Wake();
}

// The last changes made on the UI side must reach the kit before the loop
// ends. The wait is bounded, and it runs the control thread's synchronous
// hand-offs meanwhile, so it can never deadlock with a thread that waits
// for the UI thread. With the link down nothing can be sent: no wait.
void TFMain::WaitPendingSent()
{
    const std::uint64_t passesAtRequest = FPassCount.load();
    const auto deadline = std::chrono::steady_clock::now() + LOOP_STOP_FLUSH_LIMIT;
    while (SendCmd && AnyPendingUpdate() && LoopRunning()) {
        // Two ended passes: a whole pass that began after the request has
        // run and sent what was pending then (a stop repeats while the car
        // stands, so the flags alone may never settle).
        if (FPassCount.load() - passesAtRequest >= 2)
            break;
        if (std::chrono::steady_clock::now() >= deadline) {
            qCWarning(lcApp) << "stop request: pending updates not sent in time";
            break;
        }
        ServiceHandoffs();
        Wake(); // an idle loop runs its next pass now
        std::unique_lock lock(FWakeLock);
        FPassCond.wait_for(lock, std::chrono::milliseconds(10));
    }
}

void TFMain::JoinFinishedLoops()
{
    for (auto it = FLoops.begin(); it != FLoops.end();) {
        if ((*it)->done) {
            (*it)->thread.join();
            it = FLoops.erase(it);
        } else {
            ++it;
        }
    }
}

void TFMain::JoinAllLoops()
{
    for (;;) {
        bool allDone = true;
        for (const auto &loop : FLoops)
            allDone = allDone && loop->done;
        if (allDone)
            break;
        ServiceHandoffs();
        std::unique_lock lock(FWakeLock);
        FPassCond.wait_for(lock, std::chrono::milliseconds(5));
    }
    for (auto &loop : FLoops)
        loop->thread.join();
    FLoops.clear();
}

void TFMain::ThESPCtlTerminate(std::uint32_t generation)
{
    // An old thread's end must not stop a newer one.
    if (generation == FLoopGen.load())
        ThESPCtlRun = false;
    JoinFinishedLoops();
    emit LoopEnded(generation);
}

void TFMain::ThESPCtlLoop(std::uint32_t generation)
{
    // One loop at a time: a new thread waits here for the old one's last pass.
    std::unique_lock body(FLoopBody);
    while (LoopShouldRun(generation)) {
        std::uint64_t wakeSeq;
        {
            std::lock_guard lock(FWakeLock);
            wakeSeq = FWakeSeq;
        }
        const std::uint64_t sentBefore = UDPSrv->Sent.load();

        const enZTrikContext active = moduloAtivo;
        if (FContext != active && SendCmd) {
            SendKitByte(*UDPSrv, KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, active);
            FContext = active;
        }
        UpdateModulo(generation);

        {
            std::lock_guard lock(FWakeLock);
            FPassCount.fetch_add(1);
        }
        FPassCond.notify_all();

        // A pass that sent nothing waits for the next change instead of
        // spinning; a timed lab run needs its timer looked at often.
        if (UDPSrv->Sent.load() == sentBefore) {
            const auto lab = Lab();
            const bool timedRun = IsLabActivity(moduloAtivo) && lab && lab->Mode() != ZLAB_MODE_STOP;
            std::unique_lock lock(FWakeLock);
            FWakeCond.wait_for(lock, timedRun ? LOOP_LAB_TIMER_WAIT : LOOP_IDLE_WAIT, [&] {
                return FWakeSeq != wakeSeq || !LoopShouldRun(generation);
            });
        }
    }
}

void TFMain::UpdateModulo(std::uint32_t generation)
{
    const enZTrikContext active = moduloAtivo;
    if (IsCarActivity(active)) {
        const bool sync = FUpdateCarMode;
        FCar->Update(sync);
        if (sync)
            SendCarMode(FCar->FMode);
        if (FUpdateCarSettings)
            SendCarSettings();
    } else if (IsLabActivity(active)) {
        const auto lab = Lab();
        if (FUpdateLabMode) {
            SendLabMode(lab->Mode());
            RunOnUiSync([this, generation] {
                if (generation == FLoopGen.load())
                    ThESPCtlRun = false;
            });
        }
        lab->Update();
    }
}

void TFMain::SendCarMode(TCarTaskMode mode)
{
    if (!SendCmd)
        return;
    // Cleared before the send: a change made meanwhile is sent next pass.
    FUpdateCarMode = false;
    if (mode == ZCAR_MODE_OFF)
        SendKitByte(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1);
    else
        SendKitByte(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_MODE, mode);
}

void TFMain::SendCarSettings()
{
    const bool link = EspState == ESP_IS_CONNECTED && SendCmd;
    // Cleared before the values are read: a change made from here on is
    // flagged again and goes out on the next pass.
    if (link)
        FUpdateCarSettings = false;
    switch (moduloAtivo.load()) {
    case ZTRIK_LABMOTOR:
        FpktCar.setSpeed(static_cast<std::uint16_t>(TrackBarVel->IntValue()));
        break;
    case ZTRIK_LABPROG:
        break; // the playback has set speed and curve
    default:
        FpktCar.setSpeed(static_cast<std::uint16_t>(TrackBarSpeed->IntValue()));
        FpktCar.setCurve(static_cast<std::uint16_t>(TrackBarCurve->IntValue()));
        break;
    }
    if (link)
        SendKitPacket(*UDPSrv, KIT_CH_CAR, KIT_CMD_CAR_DRIVE, FpktCar.ToBytes());
}

void TFMain::SendLabMode(TLabTaskMode mode)
{
    if (!SendCmd)
        return;
    if (mode == ZLAB_MODE_STOP)
        SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP);
    else
        SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_MODE, mode);
    if (const auto lab = Lab())
        lab->SetMode(mode);
    FUpdateLabMode = false;
}

// ---------------------------------------------------------------------------
// Navigation

void TFMain::BuildMenu()
{
    LVMenu->BeginUpdate();
    try {
        LVMenu->Clear();
        for (const TMenuRow &row : MENU_ROWS)
            LVMenu->Add({QString::fromUtf8(row.text), QString::fromLatin1(row.image), 0});
    } catch (...) {
        LVMenu->EndUpdate();
        throw;
    }
    LVMenu->EndUpdate();
}

void TFMain::LVMenuItemClickEx(int row)
{
    IFaceEnable(FConnectivity && FConnectivity->IsZentrikConnection());
    for (TControl *c : {LytTouch, LytCarGarra, LytInteliMode, LytSenseEnable, LytSenseMode,
                        LytSenseType, LytLabMotSentido})
        c->Hide();
    SwCarStart->SetChecked(false);
    ApplyCarStartState();
    switch (row) {
    case EXPLORADOR:
    case INTELIGENTE:
    case SUMO:
    case INFRARED:
    case LDR:
        LoadCar(static_cast<enListBoxMenu>(row));
        break;
    case LAB_MOTOR:
        LoadLabMotor();
        break;
    case LAB_BUZZER:
        LoadLab(ZTRIK_LABBUZZER);
        break;
    case LAB_LED:
        LoadLab(ZTRIK_LABLED);
        break;
    case LAB_PROG:
        LoadLab(ZTRIK_LABPROG);
        break;
    default:
        break;
    }
}

void TFMain::LoadCar(enListBoxMenu tipo)
{
    CarType = tipo;
    // Prepared after the click handler and the start switch's handler.
    RunOnUiQueued([this, tipo] {
        LytTouch->Show();
        SetMenuView(false, true);
        PanelHorizontal->Hide();
        ToolBarCmd->Hide();
        PanelVertical->Show();
        SwTouch->SetChecked(true);
        SetCarCtrlTouch(SwTouch->IsChecked());
        SwCarStart->SetChecked(false);
        ApplyCarStartState();
        ResetSwitchLayout();
        ResetPadLayout();
        switch (tipo) {
        case EXPLORADOR:
            moduloAtivo = ZTRIK_EXPLORADOR;
            TrackBarSD->SetFrequency(1);
            TrackBarAF->SetFrequency(1);
            LytCarGarra->Show();
            FCar->UpdateServo(static_cast<std::uint32_t>(TrackBarAF->IntValue()),
                              static_cast<std::uint32_t>(TrackBarSD->IntValue()));
            TabMain->SetActiveTab(TAB_MENU_SWITCH);
            break;
        case INTELIGENTE:
            LoadInteligente();
            LytInteliMode->Show();
            break;
        case SUMO:
            LoadInteligente();
            LytInteliMode->Hide();
            break;
        case INFRARED:
        case LDR:
            LoadSenseCar(tipo);
            break;
        default:
            break;
        }
        Wake();
    });
}

void TFMain::LoadLab(enZTrikContext a)
{
    LabType = a;
    moduloAtivo = a;
    ShowLabFileEditor(false);
    NewLabPlayer();
    if (a == ZTRIK_LABPROG)
        SetCarMode(ZCAR_MODE_MANUAL);
    LoadLabFileList(a);
    ChangeTabLabFiles();
}

void TFMain::NewLabPlayer()
{
    auto lab = std::make_shared<TLabs>(
        *UDPSrv, [this](std::uint32_t *tEvt) { SendLabEvents(tEvt); },
        [this](bool state) { ShowLabPlayState(state); },
        [this](bool state) { ShowLabLoopState(state); });
    std::lock_guard lock(FLabLock);
    FLab = std::move(lab);
}

void TFMain::GoBack()
{
    LytCarExp->Hide();
    LayoutAcel->Hide();
    LytLabMotorVel->Hide();
    if (IsMngLabFile) {
        ShowLabFileEditor(false);
        return;
    }
    if (TabMain->ActiveTab() != TAB_MENU) {
        ExitModulo();
    } else {
        ThESPCtlAction(false);
        emit CloseRequested();
    }
}

void TFMain::ExitModulo()
{
    LayoutAcel->Hide();
    PanelVertical->Hide();
    TrackBarSpeed->SetEnabled(true);
    PanelHorizontal->Show();
    ToolBarCmd->Show();
    SetMenuView(true, false);
    const enZTrikContext active = moduloAtivo;
    if (IsCarActivity(active)) {
        FCar->Exit();
        Wake();
    } else if (IsLabActivity(active)) {
        if (const auto lab = Lab())
            lab->Exit();
    }
    if (EspState == ESP_IS_CONNECTED) {
        SendCarMode(ZCAR_MODE_OFF);
        FpktCar.setCommand(CAR_DRIVE_PARADO);
        SendCarSettings();
    }
    ThESPCtlAction(false);
    if (TabMain->ActiveTab() != TAB_MENU)
        ChangeTabMenu();
}

void TFMain::TabMainChange()
{
    if (TabMain->ActiveTab() != TAB_MENU) {
        BtBack->Show();
        SwCarGarra->SetChecked(false);
    } else {
        BtBack->Hide();
        moduloAtivo = ZTRIK_RESERVED;
    }
}

void TFMain::BtReloadClick()
{
    // The firmware window opens here once it exists.
    RunOnUiSync([this] { emit FirmwareWindowRequested(); });
}

void TFMain::SetMenuView(bool menuVisible, bool padVisible)
{
    LVMenu->SetVisible(menuVisible);
    LayoutAcel->SetVisible(padVisible);
    for (TShapeCtl *s : {CircleCentro, PieFrente, PieTras, PieEsquerda, PieDireita})
        s->SetColor(COLOR_LAB_ACTIVE);
}

void TFMain::ApplyCarStartState()
{
    if (!SwCarStart->IsChecked()) {
        SwInteliMode->SetChecked(false);
        SwSenseEnable->SetChecked(false);
    }
    const bool on = SwCarStart->IsChecked();
    for (TControl *c : {LytSenseEnable, LytSenseMode, LytSenseType, LytCarGarra, LytInteliMode,
                        static_cast<TControl *>(LayoutAcel), LytCarExp})
        c->SetEnabled(on);
}

void TFMain::ResetSwitchLayout()
{
    LytMenuSwitch->Show();
    LytMenuSwitch->SetRotation(0);
}

void TFMain::ResetPadLayout()
{
    LayoutAcel->SetHeightRatio(0.6);
    LytTouchMain->SetRotation(0);
}

// ---------------------------------------------------------------------------
// Manual driving

void TFMain::SetCarMode(TCarTaskMode mode)
{
    FCar->FMode = mode;
    Wake();
}

void TFMain::SwCarStartSwitch()
{
    ApplyCarStartState();
    const bool on = SwCarStart->IsChecked();
    if (SendCmd) {
        if (on) {
            LbCarStart->SetText(ZTexts::Ativado);
            TrackBarVel->SetEnabled(true);
            FCar->FMode = ZCAR_MODE_MANUAL;
            FpktCar.setCommand(SwLabMotSentido->IsChecked() ? CAR_DRIVE_TRAS : CAR_DRIVE_FRENTE);
        } else {
            LbCarStart->SetText(ZTexts::Desativado);
            TrackBarVel->SetEnabled(false);
            FCar->FMode = ZCAR_MODE_OFF;
            // The drive datagram that follows the car-off is a stop, never a
            // movement.
            FpktCar.setCommand(CAR_DRIVE_PARADO);
        }
        FUpdateCarMode = true;
        FUpdateCarSettings = true;
        Wake();
        ThESPCtlAction(on);
    } else if (on) {
        ShowMessage(ZTexts::ConecteSe);
        QTimer::singleShot(CAR_START_REFUSED_RESET_MS, this, [this] { SwCarStart->SetChecked(false); });
    }
}

void TFMain::SwTouchSwitch()
{
    SetCarCtrlTouch(SwTouch->IsChecked());
}

void TFMain::SetCarCtrlTouch(bool en)
{
    RunOnUiQueued([this, en] {
        CarCtrlTouch = en;
        GPLAcel->SetVisible(!en);
        LytTouchMain->SetVisible(en);
        LbTouch->SetText(en ? ZTexts::Teclado : ZTexts::Movimento);
        Wake();
    });
}

void TFMain::TrackBarSpeedClick()
{
    FUpdateCarSettings = true;
    Wake();
}

void TFMain::TrackBarCurveChange()
{
    FUpdateCarSettings = true;
    Wake();
}

std::uint8_t TFMain::GetTouchMove()
{
    const std::uint8_t key = KeyCarMove;
    if (!SwCarStart->IsChecked())
        return CAR_DRIVE_PARADO;
    if (BtFrente->IsDown() || key == KEY_MOVE_FRENTE)
        return CAR_DRIVE_FRENTE;
    if (BtFreEsq->IsDown() || key == KEY_MOVE_FRENTE_ESQUERDA)
        return CAR_DRIVE_FRENTE_ESQUERDA;
    if (BtFreDir->IsDown() || key == KEY_MOVE_FRENTE_DIREITA)
        return CAR_DRIVE_FRENTE_DIREITA;
    if (BtTras->IsDown() || key == KEY_MOVE_TRAS)
        return CAR_DRIVE_TRAS;
    if (BtTrasEsq->IsDown() || key == KEY_MOVE_TRAS_ESQUERDA)
        return CAR_DRIVE_TRAS_ESQUERDA;
    if (BtTrasDir->IsDown() || key == KEY_MOVE_TRAS_DIREITA)
        return CAR_DRIVE_TRAS_DIREITA;
    return CAR_DRIVE_PARADO;
}

std::uint8_t TFMain::GetTiltMove()
{
    return CAR_DRIVE_PARADO; // no tilt source on this platform
}

void TFMain::CarDriveManual(bool mirror)
{
    Q_UNUSED(mirror)
    if (moduloAtivo == ZTRIK_LABMOTOR) {
        if (LabMotUpdate.exchange(false)) {
            command = LabMotSentido ? CAR_DRIVE_TRAS : CAR_DRIVE_FRENTE;
            last_command = 255;
        }
    } else {
        // While the car is driven the pad works by touch and keys.
        if (SwTouch->Enabled() || !SwTouch->IsChecked())
            RunOnUiQueued([this] {
                SwTouch->SetEnabled(false);
                SwTouch->SetChecked(true);
            });
        if (CarCtrlTouch) {
            command = GetTouchMove();
        } else {
            std::uint8_t tilt = CAR_DRIVE_PARADO;
            RunOnUiSync([this, &tilt] { tilt = GetTiltMove(); });
            command = tilt;
        }
    }
    const std::uint8_t current = command;
    if (current == last_command && current != CAR_DRIVE_PARADO)
        return; // an unchanged movement is not sent again
    FpktCar.setCommand(current);
    if (moduloAtivo != ZTRIK_LABPROG)
        FUpdateCarSettings = true;
    last_command = current;
}

// ---------------------------------------------------------------------------
// Activity panels and switches

void TFMain::LoadInteligente()
{
    moduloAtivo = ZTRIK_INTELIGENTE;
    TabMain->SetActiveTab(TAB_MENU_SWITCH);
}

void TFMain::LoadSenseCar(enListBoxMenu tipo)
{
    moduloAtivo = ZTRIK_SENSECAR;
    SwSenseEnable->SetChecked(false);
    SwSenseMode->SetChecked(!FCar->IsSegueLinha());
    SwSenseType->SetChecked(!FCar->IsLDRSingle());
    LytSenseEnable->Show();
    LytSenseMode->Show();
    SwSenseEnable->SetChecked(false);
    SwSenseMode->SetChecked(false);
    SwSenseType->SetChecked(false);
    LytTouch->SetEnabled(true);
    LayoutAcel->SetEnabled(true);
    if (tipo == LDR) {
        LytSenseType->Show();
        LbSenseMode->SetText(ZTexts::SegueLuz);
        FCar->SenseInit(SENSE_CAR_LDR);
    } else {
        LbSenseMode->SetText(ZTexts::SegueLinha);
        FCar->SenseInit(SENSE_CAR_IRD);
    }
    // The rows stack in their column under the touch row.
    TabMain->SetActiveTab(TAB_MENU_SWITCH);
}

void TFMain::SetGarraMode(bool on)
{
    if (on) {
        SetCarMode(ZCAR_MODE_GRIPPER);
        SetMenuView(false, true);
        LayoutAcel->Hide();
        LytCarExp->Show();
        SwTouch->SetEnabled(false);
    } else {
        SetCarMode(ZCAR_MODE_MANUAL);
        // The pad comes back only where the arm panel had replaced it: not
        // over the page of the activity being entered.
        if (moduloAtivo == ZTRIK_EXPLORADOR)
            LayoutAcel->Show();
        LytCarExp->Hide();
        SwTouch->SetEnabled(true);
    }
}

void TFMain::SwCarGarraSwitch()
{
    SetGarraMode(SwCarGarra->IsChecked());
}

void TFMain::SetInteliMode(bool on)
{
    LayoutAcel->SetEnabled(!on);
    if (on) {
        SetMenuView(false, true);
        TrackBarSpeed->SetValue(100);
        SetCarMode(ZCAR_MODE_SMART);
        LbInteliMode->SetText(ZTexts::ModoInteligente);
    } else {
        SetCarMode(ZCAR_MODE_MANUAL);
        LbInteliMode->SetText(ZTexts::ModoManual);
    }
}

void TFMain::SwInteliModeSwitch()
{
    SetInteliMode(SwInteliMode->IsChecked());
}

void TFMain::SwSenseEnableSwitch()
{
    const bool c = SwSenseEnable->IsChecked();
    LbSenseEnable->SetText(c ? ZTexts::SensorOn : ZTexts::SensorOff);
    FCar->EnableSenseMode(c);
    LytTouch->SetEnabled(!c);
    LayoutAcel->SetEnabled(!c);
    Wake();
}

void TFMain::SwSenseModeSwitch()
{
    const bool c = SwSenseMode->IsChecked();
    if (CarType == LDR)
        LbSenseMode->SetText(c ? ZTexts::RejeitaLuz : ZTexts::SegueLuz);
    else
        LbSenseMode->SetText(c ? ZTexts::RejeitaLinha : ZTexts::SegueLinha);
    FCar->SetSenseModeSegue(!c);
    FCar->EnableSenseMode(SwSenseEnable->IsChecked());
    Wake();
}

void TFMain::SwSenseTypeSwitch()
{
    const bool c = SwSenseType->IsChecked();
    LbSenseType->SetText(c ? ZTexts::Duplo : ZTexts::Simples);
    FCar->SetSenseTypeSingle(!c);
    FCar->EnableSenseMode(SwSenseEnable->IsChecked());
    Wake();
}

void TFMain::TrackBarAFChange()
{
    FCar->UpdateServo(static_cast<std::uint32_t>(TrackBarAF->IntValue()),
                      static_cast<std::uint32_t>(TrackBarSD->IntValue()));
    Wake();
}

void TFMain::TrackBarSDChange()
{
    TrackBarAFChange();
}

// ---------------------------------------------------------------------------
// Motor lab

void TFMain::LoadLabMotor()
{
    LytLabMotorVel->Show();
    moduloAtivo = ZTRIK_LABMOTOR;
    LytLabMotSentido->Show();
    SetMenuView(false, false);
    PanelHorizontal->Show();
    ToolBarCmd->Hide();
    PanelVertical->Hide();
    TrackBarVel->SetEnabled(false);
    LabelVelMotor->SetText(QString::number(TrackBarVel->IntValue()));
    // The direction follows the switch as the page shows it, so flag,
    // switch and label always agree.
    LabMotSentido = SwLabMotSentido->IsChecked();
    LabMotUpdate = true;
    ResetSwitchLayout();
    TabMain->SetActiveTab(TAB_MENU_SWITCH);
    Wake();
}

void TFMain::SwLabMotSentidoSwitch()
{
    const bool c = SwLabMotSentido->IsChecked();
    LabMotSentido = c;
    LabMotUpdate = true;
    LbLabMotSentido->SetText(c ? ZTexts::SentidoAntiHorario : ZTexts::SentidoHorario);
    Wake();
}

void TFMain::TrackBarVelChange()
{
    const int speed = TrackBarVel->IntValue();
    FpktCar.setSpeed(static_cast<std::uint16_t>(speed));
    LabelVelMotor->SetText(QString::number(speed));
    LabMotUpdate = true;
    Wake();
}

// ---------------------------------------------------------------------------
// Lab pages

void TFMain::ShowLabFileEditor(bool show)
{
    LayoutLabFile->SetVisible(show);
    IsMngLabFile = show;
}

void TFMain::LoadLabFileList(enZTrikContext tipo)
{
    LVLabFiles->BeginUpdate();
    LVLabFiles->Clear();
    try {
        if (FDQry) {
            FindIdByNumber(*FDQry, ZTables::TabLabFiles, ZColumns::Tipo, tipo);
            for (FDQry->First(); !FDQry->Eof(); FDQry->Next())
                LVLabFiles->Add({FDQry->AsString(ZColumns::Nome), QString(),
                                 FDQry->AsInteger(ZColumns::ID)});
            FDQry->Close();
        }
    } catch (const EDatabaseError &e) {
        if (FDQry)
            FDQry->Close();
        ShowMessage(e.Message());
    }
    LVLabFiles->EndUpdate();
}

void TFMain::SendLabEvents(std::uint32_t *tEvt)
{
    // The events of the open file are sent here once the lab pages read
    // them; the run lasts as long as the events sent.
    *tEvt = 0;
}

void TFMain::ShowLabPlayState(bool state)
{
    RunOnUiSync([this, state] {
        RctLabPlayOnce->SetColor(state ? COLOR_LAB_ACTIVE : COLOR_LAB_IDLE);
        RctLabPlayOnce->SetText(state ? ZTexts::Stop : ZTexts::Play);
        RctLabPlayLoop->SetEnabled(!state);
        if (state)
            ThESPCtlAction(true);
    });
    if (!state) {
        if (const auto lab = Lab())
            lab->SetMode(ZLAB_MODE_STOP);
        FUpdateLabMode = true;
        Wake();
    }
    if (const auto lab = Lab())
        lab->SetLabMode(state);
}

void TFMain::ShowLabLoopState(bool state)
{
    RunOnUiSync([this, state] {
        RctLabPlayLoop->SetColor(state ? COLOR_LAB_ACTIVE : COLOR_LAB_IDLE);
        RctLabPlayLoop->SetText(state ? ZTexts::LoopOn : ZTexts::LoopOff);
    });
}

void TFMain::RctLabPlayOnceClick()
{
    if (!SendCmd) {
        ShowMessage(ZTexts::ConecteSe);
        return;
    }
    if (moduloAtivo == ZTRIK_LABPROG)
        return; // programmed-car runs are played by the lab pages
    if (const auto lab = Lab())
        lab->PlayOnce();
}

void TFMain::RctLabPlayLoopClick()
{
    if (const auto lab = Lab())
        lab->PlayLoop();
}

void TFMain::RctLabOutClick()
{
    ExitModulo();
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

QString TFMain::MenuFontFamily() const
{
    const QStringList installed = QFontDatabase::families();
    for (const char *family : {"Arial Rounded MT Bold", "Nunito", "Varela Round", "Comfortaa",
                               "URW Gothic", "DejaVu Sans"}) {
        const QString name = QString::fromLatin1(family);
        if (installed.contains(name))
            return name;
    }
    return QString();
}
