// TFMain, controls: the control models of the window and their handlers,
// bound by name as the form description binds them.

#include "UMainPrivate.h"

#include <QCoreApplication>
#include <QFontDatabase>

void TFMain::CreateControls()
{
    auto label = [&](const QString &name, const QString &text) {
        return new TLabelCtl(name, text, this);
    };
    auto button = [&](const QString &name, const QString &text) {
        return new TButtonCtl(name, text, this);
    };
    auto slider = [&](const QString &name, double min, double max, double value, double freq) {
        return new TTrackBarCtl(name, min, max, value, freq, this);
    };

    FNavigation = new TNavigation(this);
    LVMenu = new TListViewModel(QStringLiteral("LVMenu"), this);
    LVLabFiles = new TListViewModel(QStringLiteral("LVLabFiles"), this);

    // The kit's sending thread reads none of it: what it needs is handed to
    // the kit session when it changes (PushDriveInputs) or by the handlers.
    FDriving = new TCarDriving(this);

    // Lab files page.
    FLabFileEditor = new TLabFileEditor(this);

    // Lab events page.
    auto combo = [&](const QString &name, const QStringList &items, int index) {
        return new TComboCtl(name, items, index, this);
    };
    auto spin = [&](const QString &name, int min, int max, int step, int value) {
        return new TSpinCtl(name, min, max, step, value, this);
    };
    // The note selector's items in the program's language (a note's index
    // is what is stored).
    QStringList notes;
    for (const char *note : BUZ_NOTE_NAMES)
        notes << QCoreApplication::translate("BuzzerNote", note);
    FLabEventEditor = new TLabEventEditor(this);
    QStringList ledColors;
    for (const char *color : ZTexts::LedColorItems)
        ledColors << tr(color);
    CBLedColor = combo(QStringLiteral("CBLedColor"), ledColors, -1);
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
    ComboBoxPgCarMovimento = combo(QStringLiteral("ComboBoxPgCarMovimento"), CarDriveShownTexts(), -1);
    SpinBoxPgCarTempo = spin(QStringLiteral("SpinBoxPgCarTempo"), 1, PROG_CAR_MAX_UNITS, 1, 1);
    LabelPgCarTempo = label(QStringLiteral("LabelPgCarTempo"), QString());
    TrackBarLabProgCarCurve = slider(QStringLiteral("TrackBarLabProgCarCurve"), 50, 200, 100, 1);
    TrackBarLabProgCarVel = slider(QStringLiteral("TrackBarLabProgCarVel"), 1, 100, 100, 1);
    LVEvents = new TListViewModel(QStringLiteral("LVEvents"), this);
    BtEvtAdd = button(QStringLiteral("BtEvtAdd"), tr(ZTexts::Adicionar));

    TimerLock = new QTimer(this);
    TimerLock->setObjectName(QStringLiteral("TimerLock"));
    TimerLock->setInterval(TIMER_LOCK_INTERVAL_MS);
    TimerLock->setSingleShot(true);

    CreateLabPlayback();

    // Handlers bound by name, as the form description would.
    connect(TimerLock, &QTimer::timeout, this, &TFMain::TimerLockTimer);
    connect(LVMenu, &TListViewModel::itemClicked, this, &TFMain::LVMenuItemClickEx);
    connect(FNavigation, &TNavigation::pageChanged, this, &TFMain::TabMainChange);
    ConnectDriving();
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
