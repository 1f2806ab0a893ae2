// TFMain, controls: the control models of the window and their handlers,
// bound by name as the form description binds them.

#include "UMainPrivate.h"

#include <QFontDatabase>

void TFMain::CreateControls()
{
    auto control = [&](const QString &name, bool visible = true) {
        return new TControl(name, this, visible);
    };
    auto label = [&](const QString &name, const QString &text) {
        return new TLabelCtl(name, text, this);
    };
    // The kit's sending thread reads no control: what it needs of them is
    // handed to the kit session when they change (PushDriveInputs) or by
    // their handlers.
    auto sw = [&](const QString &name) { return new TSwitchCtl(name, this); };
    auto button = [&](const QString &name, const QString &text) {
        return new TButtonCtl(name, text, this);
    };
    auto shape = [&](const QString &name) {
        auto *s = new TShapeCtl(name, this);
        s->SetColor(COLOR_LAB_ACTIVE);
        return s;
    };
    auto slider = [&](const QString &name, double min, double max, double value, double freq) {
        return new TTrackBarCtl(name, min, max, value, freq, this);
    };

    PanelHorizontal = control(QStringLiteral("PanelHorizontal"));
    BtBack = button(QStringLiteral("BtBack"), QString());
    LabelHorizontal = label(QStringLiteral("LabelHorizontal"), ZTexts::WebAddress);
    BtReload = button(QStringLiteral("BtReload"), QString());
    LbVersionInfo = label(QStringLiteral("LbVersionInfo"), QStringLiteral("VersionInfo"));
    ToolBarCmd = control(QStringLiteral("ToolBarCmd"));
    TabMain = new TTabCtl(QStringLiteral("TabMain"), this);
    LVMenu = new TListViewModel(QStringLiteral("LVMenu"), this);
    LVLabFiles = new TListViewModel(QStringLiteral("LVLabFiles"), this);
    LayoutLabFile = control(QStringLiteral("LayoutLabFile"), false);
    PanelVertical = control(QStringLiteral("PanelVertical"), false);
    BtBack2 = button(QStringLiteral("BtBack2"), QString());

    LayoutAcel = new TLayoutCtl(QStringLiteral("LayoutAcel"), this, false);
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

    // Lab files page.
    EdLabFileName = new TEditCtl(QStringLiteral("EdLabFileName"), ZTexts::NomeDoArquivo, this);
    BtLabFileSave = button(QStringLiteral("BtLabFileSave"), ZTexts::Salvar);
    LayoutLabFilesNav = control(QStringLiteral("LayoutLabFilesNav"));
    BtAddLabFile = button(QStringLiteral("BtAddLabFile"), ZTexts::Adicionar);

    // Lab events page.
    auto combo = [&](const QString &name, const QStringList &items, int index) {
        return new TComboCtl(name, items, index, this);
    };
    auto spin = [&](const QString &name, int min, int max, int step, int value) {
        return new TSpinCtl(name, min, max, step, value, this);
    };
    QStringList notes;
    for (const char *note : BUZ_NOTE_NAMES)
        notes << QString::fromUtf8(note);
    FLabEventEditor = new TLabEventEditor(this);
    CBLedColor = combo(QStringLiteral("CBLedColor"), ZTexts::LedColorItems, -1);
    SBLedTime = spin(QStringLiteral("SBLedTime"), 500, 10000, 250, 500);
    LbLedTimeVal = label(QStringLiteral("LbLedTimeVal"), QStringLiteral("500ms"));
    // A new event plays something from the start: the LED lit for its
    // time, the buzzer sounding half a second.
    SBLedFreq = spin(QStringLiteral("SBLedFreq"), 0, 16, 1, LED_FREQ_NEW_EVENT);
    LbLedFreqVal = label(QStringLiteral("LbLedFreqVal"), TLabs::UpdateLbLedFreq(LED_FREQ_NEW_EVENT));
    SBBuzTime = spin(QStringLiteral("SBBuzTime"), 0, 3000, 100, BUZ_TIME_NEW_EVENT_MS);
    LbBuzTimeVal = label(QStringLiteral("LbBuzTimeVal"), QString::number(BUZ_TIME_NEW_EVENT_MS) + QStringLiteral("ms"));
    CBBuzFreq = combo(QStringLiteral("CBBuzFreq"), notes, 0);
    LbBuzFreqVal = label(QStringLiteral("LbBuzFreqVal"), TLabs::UpdateLbBuzFreq(0));
    ComboBoxPgCarMovimento = combo(QStringLiteral("ComboBoxPgCarMovimento"), CarDriveTexts(), -1);
    SpinBoxPgCarTempo = spin(QStringLiteral("SpinBoxPgCarTempo"), 1, PROG_CAR_MAX_UNITS, 1, 1);
    LabelPgCarTempo = label(QStringLiteral("LabelPgCarTempo"), QString());
    TrackBarLabProgCarCurve = slider(QStringLiteral("TrackBarLabProgCarCurve"), 50, 200, 100, 1);
    TrackBarLabProgCarVel = slider(QStringLiteral("TrackBarLabProgCarVel"), 1, 100, 100, 1);
    LVEvents = new TListViewModel(QStringLiteral("LVEvents"), this);
    BtEvtAdd = button(QStringLiteral("BtEvtAdd"), ZTexts::Adicionar);

    TimerLock = new QTimer(this);
    TimerLock->setObjectName(QStringLiteral("TimerLock"));
    TimerLock->setInterval(TIMER_LOCK_INTERVAL_MS);
    TimerLock->setSingleShot(true);

    CreateLabPlayback();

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
    connect(BtAddLabFile, &TButtonCtl::clicked, this, &TFMain::BtAddLabFileClick);
    connect(BtLabFileSave, &TButtonCtl::clicked, this, &TFMain::BtLabFileSaveClick);
    connect(LVLabFiles, &TListViewModel::itemClicked, this, &TFMain::LVLabFilesItemClickEx);
    connect(LVLabFiles, &TListViewModel::itemDeleteRequested, this, &TFMain::LVLabFilesDeleteRequest);
    connect(BtEvtAdd, &TButtonCtl::clicked, this, &TFMain::BtEvtAddClick);
    connect(LVEvents, &TListViewModel::itemClicked, this, &TFMain::LVEventsItemClickEx);
    connect(LVEvents, &TListViewModel::itemDeleteRequested, this, &TFMain::LVEventsDeleteItem);
    connect(LVEvents, &TListViewModel::itemButtonClicked, this, &TFMain::LVEventsButtonClick);
    connect(CBLedColor, &TComboCtl::closePopup, this, &TFMain::CBLedColorClosePopup);
    connect(CBBuzFreq, &TComboCtl::closePopup, this, &TFMain::CBBuzFreqClosePopup);
    connect(ComboBoxPgCarMovimento, &TComboCtl::closePopup, this, &TFMain::ComboBoxPgCarMovimentoClosePopup);
    connect(SBLedTime, &TSpinCtl::changed, this, &TFMain::SBLedTimeChange);
    connect(SBLedFreq, &TSpinCtl::changed, this, &TFMain::SBLedFreqChange);
    connect(SBBuzTime, &TSpinCtl::changed, this, &TFMain::SBBuzTimeChange);
    connect(SpinBoxPgCarTempo, &TSpinCtl::changed, this, &TFMain::SpinBoxPgCarTempoChange);
    connect(SpinBoxPgCarTempo, &TSpinCtl::exited, this, &TFMain::SpinBoxPgCarTempoExit);
    connect(TrackBarLabProgCarCurve, &TTrackBarCtl::clicked, this, &TFMain::TrackBarLabProgCarCurveClick);
    connect(TrackBarLabProgCarVel, &TTrackBarCtl::clicked, this, &TFMain::TrackBarLabProgCarVelClick);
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
