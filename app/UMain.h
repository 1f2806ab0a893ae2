#pragma once

// TFMain: the main window's form class. It holds the state of every control
// that behaviour reads or writes (see UControls.h; driving the car and the
// motor lab is one typed object, TCarDriving), the connectivity monitor
// and the window's database query, and turns the controls' events into
// calls on its kit session (TKitSession, UKitSession.h), which owns all that
// goes to the kit and when. resources/qml/Main.qml is its form description.
//
// Its handlers live in files by concern: UMain.cpp (lifecycle, the ways
// out, link state, application events, message box), UMainControls.cpp (the
// controls), UMainNavigation.cpp (menu, entering and leaving activities),
// UMainDriving.cpp (start switch, drive pad, keys), UMainPanels.cpp
// (activity panels and the motor lab), UMainEndpoint.cpp (opening the kit
// endpoint), UMainLabFiles.cpp, UMainLabEditor.cpp, UMainLabPlayback.cpp
// and UMainLabRecording.cpp (the lab pages).

#include "UCarDriving.h"
#include "UControls.h"
#include "UDrivePad.h"
#include "UDriveRecording.h"
#include "UKeyFilter.h"
#include "UKitSession.h"
#include "ULabFileEditor.h"
#include "UNavigation.h"
#include "ULabEventEditor.h"
#include "ULabPlayback.h"

#include "KitEndpoint.h"
#include "UCar.h"
#include "ULabs.h"
#include "ZTrikLib.h"

#include <QColor>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QWindow;
class QKeyEvent;
class TConnectivity;
class EDatabaseError;
class TDMdatabase;
class TFDQuery;
class TZenConnectivity;
class TLinkWatcher;
class TLabFileActions;

Q_DECLARE_LOGGING_CATEGORY(lcApp) // "zentrik.app"

// The menu rows, in order.
enum enListBoxMenu : std::uint8_t {
    EXPLORADOR,
    INTELIGENTE,
    SUMO,
    INFRARED,
    LDR,
    LAB_MOTOR,
    LAB_BUZZER,
    LAB_LED,
    LAB_PROG
};

namespace ZTexts {
// Messages the form composes, translated where they are shown (tr()).
inline constexpr const char *NaoFoiPossivelCriar = QT_TRANSLATE_NOOP("TFMain", "Não foi possível criar arquivo.");
inline constexpr const char *ExcluirArquivo = QT_TRANSLATE_NOOP("TFMain", "Excluir o arquivo \"%1\" e todos os seus eventos?");
inline constexpr const char *ConecteSe = QT_TRANSLATE_NOOP("TFMain", "Conecte-se em seu Zentrik primeiro!");
} // namespace ZTexts

// State colours (ARGB) of the lab run buttons; the window draws them, and
// the tilt indicator's, from Theme.qml.
inline const QColor COLOR_LAB_IDLE = QColor::fromRgba(0xFF79F542);   // available, off
inline const QColor COLOR_LAB_ACTIVE = QColor::fromRgba(0xFFF10808); // active, on, busy

// How long the way out waits for the leave's datagrams (each send pauses
// 100 ms; a send that fails returns at once, so a dead network cannot hold it).
inline constexpr std::chrono::milliseconds EXIT_SENDS_LIMIT{3000};
inline constexpr int CAR_START_REFUSED_RESET_MS = 500;                // refused start: switch back off after
inline constexpr int TIMER_LOCK_INTERVAL_MS = 100;
// What the events editor holds before the first event is loaded.
inline constexpr int LED_FREQ_NEW_EVENT = TLabEventEditor::LED_FREQ_NEW_EVENT;
inline constexpr int BUZ_TIME_NEW_EVENT_MS = TLabEventEditor::BUZ_TIME_NEW_EVENT_MS;

class TFMain : public QObject
{
    Q_OBJECT

    // Every control model, by the lower-camel form of its name
    // (form.swCarStart for SwCarStart), typed, so the form description's
    // bindings are checked and compiled ahead of time.
    // The kit link as the window shows it: up only while the PC is on the
    // kit's network and the kit's address is known.
    Q_PROPERTY(bool linkUp READ LinkUp NOTIFY linkUpChanged)
    // Where the window is: the activity open, the page shown, the back rules.
    Q_PROPERTY(TNavigation *navigation READ Navigation CONSTANT)
    // The program's version, as its file carries it.
    Q_PROPERTY(QString appVersion READ AppVersion CONSTANT)
    Q_PROPERTY(TListViewModel *lvMenu MEMBER LVMenu CONSTANT)
    Q_PROPERTY(TListViewModel *lvLabFiles MEMBER LVLabFiles CONSTANT)
    // Whether the drive pad takes the driving now.
    Q_PROPERTY(TDrivePad *drivePad READ DrivePad CONSTANT)
    // The lab run: what runs, the loop switch, the row played, what the
    // run buttons may do.
    Q_PROPERTY(TLabPlayback *labPlayback READ LabPlayback CONSTANT)
    // The name typed in the lab files page's name editor.
    Q_PROPERTY(TLabFileEditor *labFileEditor READ LabFileEditor CONSTANT)
    // The events editor: the open file's lab, whether the selected event's
    // settings show, the selected event's values, whether "Adicionar" adds.
    Q_PROPERTY(TLabEventEditor *labEventEditor READ LabEventEditor CONSTANT)
    Q_PROPERTY(TListViewModel *lvEvents MEMBER LVEvents CONSTANT)
    // A drive being recorded in the programmed-car lab.
    Q_PROPERTY(TDriveRecording *driveRecording READ DriveRecording CONSTANT)
    // Driving the car and the motor lab.
    Q_PROPERTY(TCarDriving *driving READ Driving CONSTANT)
    // The message box: the text shown now, empty when none.
    Q_PROPERTY(QString messageText READ MessageText NOTIFY messageTextChanged)
    // The confirmation box: its question, empty when none is asked.
    Q_PROPERTY(QString confirmText READ ConfirmText NOTIFY confirmTextChanged)
    // The menu's rounded bold font, or the closest one installed.
    Q_PROPERTY(QString menuFontFamily READ MenuFontFamily CONSTANT)
    // One unit of a programmed move's time in seconds, as the user's locale writes it ("0,864").
    Q_PROPERTY(QString progCarUnitText READ ProgCarUnitText CONSTANT)
    // Export, import, duplicate and rename of whole lab files.
    Q_PROPERTY(TLabFileActions *labFileActions READ LabFileActions CONSTANT)

public:
    explicit TFMain(QObject *parent = nullptr);
    ~TFMain() override;

    // Wiring done before FormCreate: where the kit is, which connectivity
    // service to watch (default: CreateConnectivity()), and the database
    // module (not owned; may stay unset when it could not be created).
    void SetKitSettings(const TKitSettings &settings) { FKitSettings = settings; }
    // How a kit host given by name is looked up (default: the system's
    // resolver, off the UI thread).
    void SetKitHostLookup(TKitHostLookup lookup) { FKitLookup = std::move(lookup); }
    void SetConnectivityService(std::unique_ptr<TConnectivity> service);
    void SetDatabase(TDMdatabase *database) { FDatabase = database; }
    // Or the database module after the window's first show (the program
    // opens it once the first frame is drawn): SetDatabasePending before the
    // show, AttachDatabase when it is open (nullptr: it could not be made,
    // its error has been shown); it is made ready for the queries at once.
    void SetDatabasePending() { FDatabasePending = true; }
    void AttachDatabase(TDMdatabase *database);
    // Why the form has no database (shown when a write is refused for that).
    void SetDatabaseUnavailable(const QString &why) { FDatabaseUnavailable = why; }
    // Binds the real window: its key events, focus, first show and close.
    void AttachWindow(QWindow *window);
    // The way out (window closed, application quitting, a quit signal):
    // leaves the open activity as the back action does and waits, bounded,
    // until the leave's datagrams are sent. Safe to call more than once.
    void FinishForExit();

    // ---- Window events.
    void FormCreate();
    void FormShow();
    void FormClose();
    // Key handlers (after the key filter). FormKeyUp may consume the key
    // (sets it to 0).
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormKeyUp(int &key);
    void TimerLockTimer();
    // The platform's application events (from QGuiApplication's state).
    enum TApplicationEvent { aeBecameActive, aeWillBecomeInactive, aeEnteredBackground,
                             aeWillBecomeForeground, aeWillTerminate, aeOther };
    bool AppEventHandler(TApplicationEvent event);
    void ApplicationStateChanged(Qt::ApplicationState state);

    // ---- Link state.
    void IFaceEnable(bool enable);
    bool LinkUp() const;
    // Asks whether the PC is on a kit's network; the answer sets the link.
    void RequestLinkCheck();
    void ConnectivityChanged(bool AIsConnected);

    // ---- Navigation (UMainNavigation.cpp): the menu, the back action
    // (back buttons, Escape) and the firmware button.
    Q_INVOKABLE void LVMenuItemClickEx(int row);
    Q_INVOKABLE void GoBack();
    Q_INVOKABLE void BtReloadClick();
    TNavigation *Navigation() const { return FNavigation; }
    static QString AppVersion();

    // ---- Manual driving.
    // The state of driving: the car pages bind to it, tests drive it.
    TCarDriving *Driving() const { return FDriving; }
    TDrivePad *DrivePad() const { return FDrivePad; }
    // The movement the car is to make now: by the pad and keys, or by the
    // tilt (UI thread; the kit session gets it with the drive inputs).
    std::uint8_t ManualMove() const;
    std::uint8_t GetTouchMove() const;
    std::uint8_t GetTiltMove() const;

    // ---- Lab files (UMainLabFiles.cpp).
    void LoadLabFileList(enZTrikContext tipo);
    void ShowLabFileEditor(bool show);
    Q_INVOKABLE void BtAddLabFileClick();
    Q_INVOKABLE void BtLabFileSaveClick();
    void LVLabFilesItemClickEx(int row);
    // The list's delete gesture asks first: the file's events go with it.
    void LVLabFilesDeleteRequest(int row);
    void LVLabFilesDeleteItem(int tag);
    // The picture of a lab file's entry, by its lab.
    static QString LabFileImage(int tipo);
    TLabFileActions *LabFileActions() const { return FLabFileActions; }
    TLabFileEditor *LabFileEditor() const { return FLabFileEditor; }
    // The database's write queue wired to the message box and the lab pages
    // (called once the database is ready; reloads the open lab page).
    void ConnectLabDatabase();
    // A lab write, one transaction, through the database's queue; a refused
    // or failed one is shown with its reason. Returns the queue's outcome
    // (an int of TDBActionQueue::TOutcome; -1: no database, message shown).
    int RunLabAction(const QString &what, std::function<void(TFDQuery &)> action);
    // A read of the lab pages failed: a lock held elsewhere is waited out
    // (the page reloads when it goes), anything else is shown.
    void LabReadFailed(const EDatabaseError &error);
    // The lock went: the lab page on screen shows the database again.
    void LabDatabaseReleased(int landed);

    // ---- Lab events editor (UMainLabEditor.cpp).
    void LoadEventList();
    Q_INVOKABLE void BtEvtAddClick();
    void LVEventsItemClickEx(int row);
    void LVEventsDeleteItem(int row);
    void CBLedColorClosePopup();
    void CBBuzFreqClosePopup();
    void ComboBoxPgCarMovimentoClosePopup();
    void SBLedTimeChange();
    void SBLedFreqChange();
    void SBBuzTimeChange();
    void SpinBoxPgCarTempoChange();
    void SpinBoxPgCarTempoExit();
    void TrackBarLabProgCarCurveClick();
    void TrackBarLabProgCarVelClick();
    QString EventDetailText() const;
    void DeleteEvent(int id);
    // The current row of FDQry into Fevent, or FEditorMove and ProgCarTime.
    void ReadEventRow();
    // The same into records of the caller's own (background readers).
    static void ReadEventRow(const TFDQuery &query, enZTrikContext lab, TLabEvent &event,
                             TPackCar &move, std::uint8_t &moveTime);

    // ---- Lab playback and the programmed car (UMainLabPlayback.cpp).
    Q_INVOKABLE void RctLabPlayOnceClick();
    Q_INVOKABLE void RctLabPlayLoopClick();
    Q_INVOKABLE void RctLabOutClick();
    void LVEventsButtonClick(int row);
    TLabPlayback *LabPlayback() const { return FLabPlayback; }
    TLabEventEditor *LabEventEditor() const { return FLabEventEditor; }

    // ---- Recording a drive in the programmed-car lab (UMainLabRecording.cpp).
    // "Gravar" starts a recording, "Parar" ends it and appends its moves.
    Q_INVOKABLE void BtEvtRecordClick();
    TDriveRecording *DriveRecording() const { return FRecording; }

    // ---- The message box.
    void ShowMessage(const QString &text);
    QString MessageText() const { return FMessages.isEmpty() ? QString() : FMessages.first(); }
    Q_INVOKABLE void MessageAccepted();
    // Asks a yes/no question; onYes runs if the user answers yes.
    void AskConfirm(const QString &question, std::function<void()> onYes);
    QString ConfirmText() const { return FConfirmText; }
    Q_INVOKABLE void ConfirmAnswered(bool yes);
    QString MenuFontFamily() const;
    static QString ProgCarUnitText();

    // ---- Read-only views for the window, the lab pages and tests.
    // Everything that goes to the kit, and when.
    TKitSession &Session() const { return *FSession; }
    TZenConnectivity *Connectivity() const { return FConnectivity.get(); }
    TFDQuery *Query() const { return FDQry.get(); }
    TKeyFilter &KeyFilter() const { return *FKeys; }

    // ---- Controls.
    TListViewModel *LVMenu;
    TListViewModel *LVLabFiles;
    // Lab events page (the editor's values: LabEventEditor()).
    TListViewModel *LVEvents;
    QTimer *TimerLock;

    // ---- State fields (UI thread). The kit's sending thread reads none of
    // them but the open lab file's two (LabType, FLabFileID): it reads the
    // file's records itself.
    // The activity open now; set through SetModuloAtivo, which hands it to
    // the kit session too.
    enZTrikContext ModuloAtivo() const { return FModuloAtivo; }
    void SetModuloAtivo(enZTrikContext activity);
    std::atomic<enZTrikContext> LabType{ZTRIK_RESERVED};
    // The drive command of the movement key held (DriveStop: none).
    TCarDriving::TDriveCommand KeyCarMove = TCarDriving::DriveStop;
    bool CarCtrlTouch = true;
    std::atomic<std::int32_t> FLabFileID{0};
    bool UnlockChanges = true;

signals:
    // Shown as a modal message box by the form description.
    void MessageBox(const QString &text);
    void messageTextChanged();
    void confirmTextChanged();
    void linkUpChanged();
    // The window is to close (the back action on the menu page).
    void CloseRequested();
    // The firmware button was pressed (the firmware window opens here).
    void FirmwareWindowRequested();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // ---- The form's own state (UI thread).
    TLVMngr LVMngr;
    TLabEvent Fevent;
    enListBoxMenu CarType = EXPLORADOR;
    // True while LoadEventEditor fills the editor: the changes it makes are
    // the load's own. A time or blink code the user changes while the lock
    // still holds is remembered (its handler) and its edit applied once the
    // lock lifts, so the box never shows a value that was not stored.
    bool FFillingEditor = false;
    QList<void (TFMain::*)()> FEditsHeldByLock;
    // The event editor's programmed move (its time in ProgCarTime).
    TPackCar FEditorMove;
    std::uint8_t ProgCarTime = 0;
    // The move time the selected event holds (leaving the spin box writes
    // only a value not yet stored); -1: unknown.
    int FPgCarTimeStored = -1;

    void CreateControls();
    // Entering and leaving activities (UMainNavigation.cpp). The menu's
    // rows carry their activity; the window gives each its text and picture.
    void BuildMenu();
    void LoadCar(enListBoxMenu tipo);
    void LoadLab(enZTrikContext a);
    // The activities' own preparations: smart car and sumo, the sensor
    // cars, the motor lab.
    void LoadInteligente();
    void LoadSenseCar(enListBoxMenu tipo);
    void LoadLabMotor();
    // Leaves the open activity: the kit stops, the menu shows.
    void ExitModulo();
    // The page changed: entering a page turns "Garra" off, the menu closes the activity.
    void TabMainChange();
    // The option rows follow the start switch: with the car off its modes go off too.
    void ApplyCarStartState();
    void ChangeTabMenu() { FNavigation->ShowPage(TNavigation::Menu); }
    void ChangeTabLabFiles() { FNavigation->ShowPage(TNavigation::LabFiles); }
    // ---- Driving, the car panels and the motor lab: the handlers follow
    // the driving state's changes, whoever made them.
    void ConnectDriving();
    void SwCarStartSwitch();
    void SwTouchSwitch();
    void SetCarCtrlTouch(bool en);
    void TrackBarSpeedClick();
    void TrackBarCurveChange();
    void SetGarraMode(bool on);
    void SetInteliMode(bool on);
    void SwCarGarraSwitch();
    void SwInteliModeSwitch();
    void SwSenseEnableSwitch();
    void SwSenseModeSwitch();
    void SwSenseTypeSwitch();
    void TrackBarAFChange();
    void TrackBarSDChange();
    void SwLabMotSentidoSwitch();
    void TrackBarVelChange();
    // The kit session's view of the window.
    void CreateKitSession();
    void CreateKeyFilter();
    // Opens the kit endpoint (FormCreate): at once for an address, after
    // the lookup for a host name, the link held down until then.
    void OpenKitEndpoint();
    bool OpenKitEndpointAt(const QHostAddress &address);
    // The kit session's link, told to the window on a real change.
    void SetLinkState(bool up);
    void InitDatabase();
    // Forgets the movement key: its release will not reach this window.
    void ReleaseHeldKey();
    // Hands the kit session what driving reads of the window now (the
    // activity, the start switch, the movement held, the sliders).
    void PushDriveInputs();
    // While the car is driven by hand the pad works by touch and keys: the
    // touch switch is held on.
    void HoldTouchWhileDriving();
    // Lights the pad button that the held arrow key drives.
    void ShowKeyOnPad();
    // The drive pad drives now: a car page with the car on, or a drive
    // being recorded in the programmed-car lab.
    bool PadDrives() const;
    // The arrow keys drive (no focused control gets them).
    bool ArrowsDrive() const;
    // The programmed-car page's controls while a drive is recorded.
    void LockLabForRecording(bool recording);
    void DeleteLabEvent(std::int32_t id);
    // The selected event's settings show (the open lab's panel).
    void ShowLabSettingsPanel();
    // The events page is entered (a file opened).
    void LoadLabEvents();
    void ResetEventEditor();
    void LoadEventEditor(int id);
    // The selected row shows the editor's event (the stored text goes with each edit's write).
    void RefreshEventDetail();
    // The rows from fromRow on show the order numbers the file holds after a delete.
    void RenumberEvents(int fromRow);
    // The ID of the selected event, 0 when none is selected.
    int SelectedEventId() const;
    // Appends programmed moves to the open file in one write, listed and
    // the last one selected (a refused write is shown, nothing is stored).
    void AppendProgCarMoves(const std::vector<TRecordedMove> &moves);
    void StartDriveRecording();
    // Ends a recording (none: nothing) and appends its moves; stopCar: the
    // car gets its stop here (a leave sends its own).
    void EndDriveRecording(bool stopCar);
    // Writes one column of the selected event (none selected: nothing).
    void WriteSelectedEvent(const QString &column, const QVariant &value);
    // A time or the blink code of the editor changed (handler: its own
    // change handler, held while the lock holds): its column and the detail.
    void SpinEdited(void (TFMain::*handler)(), const QString &column, int value);
    // The edits the user made while the lock held, now that it lifts.
    void ApplyEditsHeldByLock();
    // The editor's user gestures and changes, to the handlers by name.
    void ConnectLabEventEditor();
    // The detail line the events list shows for a row of the open lab.
    QString ShownDetail(const TFDQuery &row) const;
    // The lab player's run or loop state changed: the page's run follows it.
    void LabStateChanged();
    // The lab run's object and what the events list mirrors of it.
    void CreateLabPlayback();
    // The open lab file's records, for the kit session (its thread).
    void ReadLabEvents(const TKitSession::TEachLabEvent &each);
    void ReadProgCarMoves(const TKitSession::TEachMove &each);

    // Wakes the kit's sending thread: every change it may have to act on.
    void Wake() { FSession->Wake(); }
    // Posts fn to the UI thread and returns at once.
    void RunOnUiQueued(std::function<void()> fn);
    bool OnUiThread() const;
    bool MessageOpen() const { return !FMessages.isEmpty(); }

    TKitSettings FKitSettings;
    TKitHostLookup FKitLookup = SystemKitHostLookup();
    // The kit's host is a name not (yet) looked up: the link stays down, so
    // nothing is driven that could not reach the kit.
    bool FKitAddressMissing = false;
    std::unique_ptr<TConnectivity> FConnectivityService;
    std::unique_ptr<TZenConnectivity> FConnectivity;
    // Runs the connectivity service and the kit-network checks off the UI
    // thread; its answers set the link (IFaceEnable).
    TLinkWatcher *FLinkWatcher = nullptr;
    TDMdatabase *FDatabase = nullptr;
    bool FDatabasePending = false; // opened after the first show
    QString FDatabaseUnavailable;  // why there is no database, when there is none
    std::unique_ptr<TFDQuery> FDQry;
    QPointer<QWindow> FWindow;
    QStringList FMessages;
    bool FCreated = false;
    bool FShown = false;
    bool FFinishing = false;                      // FinishForExit has run
    QString FConfirmText;
    std::function<void()> FConfirmYes;
    TKeyFilter *FKeys = nullptr;
    TLabFileActions *FLabFileActions = nullptr;
    TLabFileEditor *FLabFileEditor = nullptr;
    TNavigation *FNavigation = nullptr;
    enZTrikContext FModuloAtivo = ZTRIK_RESERVED;
    TDriveRecording *FRecording = nullptr;
    TCarDriving *FDriving = nullptr;
    TDrivePad *FDrivePad = nullptr;
    TLabPlayback *FLabPlayback = nullptr;
    TLabEventEditor *FLabEventEditor = nullptr;
    // Last: destroyed first (its sending thread reads the lab file through
    // this form).
    std::unique_ptr<TKitSession> FSession;
};
