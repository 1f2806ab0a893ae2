#pragma once

// TFrmFirmware: the form class of the firmware window ("Atualizador de
// firmware"). The user checks the maker's catalogue and downloads its images,
// erases or writes the kit module's flash through the external flasher, and
// opens or closes the module's serial port; a read-only log tells what
// happens. FirmwareWindow.qml is its form description.
//
// Threads. The catalogue check and each flashing run work on a worker thread
// of their own, one at a time; the UI thread only starts them, and the
// buttons are disabled from the click that starts one until it has ended.
// A worker tells the window what happens through its TFirmwareJob, whose
// signals arrive here queued; the window reaches the worker only through
// the job's cancel flag. Neither ever waits for the other, so the window
// can be built, closed or destroyed while a worker runs. Whether a check
// may run (kit network, internet) is asked on the worker too, since the
// answer may need a system query. The serial port lives on the driver's own
// thread.
//
// A way out of every run: the wait display of an erase or a write has a
// cancel button, a tool still running after the time limit is killed, and
// closing the window cancels what runs (the catalogue check at once; an
// erase or a write after asking, since a write cut short can leave the
// module unable to start). A window opened again starts clean: the cancelled
// run's last words and message boxes are dropped, and a new check starts as
// soon as that run has ended.

#include "UCommPortDriver.h"
#include "UControls.h"
#include "UFirmwareJob.h"
#include "UFirmwareView.h"
#include "UFlasher.h"
#include "UFormREST.h"
#include "ULoading.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QThread;
class TDMdatabase;
class TFDQuery;
class TZenConnectivity;

// What the serial port was last used for.
enum TComState { csNone, csFmwUpdt };

namespace ZFirmwareTexts {
inline QString Caption() { return QCoreApplication::translate("ZFirmwareTexts", "Atualizador de firmware"); }
inline QString CheckUpdate() { return QCoreApplication::translate("ZFirmwareTexts", "Buscar atualizações"); }
inline QString Record() { return QCoreApplication::translate("ZFirmwareTexts", "Gravar firmware"); }
inline QString FlashErase() { return QCoreApplication::translate("ZFirmwareTexts", "Limpar flash"); }
inline QString PortPlaceholder() { return QCoreApplication::translate("ZFirmwareTexts", "Seleciona a Com"); }
inline QString Wait() { return QCoreApplication::translate("ZFirmwareTexts", "Aguarde ..."); }
inline QString Checking() { return QCoreApplication::translate("ZFirmwareTexts", "Verificando atualizações. Aguarde ..."); }
inline QString ConnectedAt() { return QCoreApplication::translate("ZFirmwareTexts", "Conectado na "); }
inline QString NotConnectedAt() { return QCoreApplication::translate("ZFirmwareTexts", "Não foi possível conectar na "); }
inline QString Disconnected() { return QCoreApplication::translate("ZFirmwareTexts", "UART Desconectada"); }
inline QString Cancel() { return QCoreApplication::translate("ZFirmwareTexts", "Cancelar"); }
inline QString Downloading() { return QCoreApplication::translate("ZFirmwareTexts", "Baixando %1"); }
inline QString WritingFile() { return QCoreApplication::translate("ZFirmwareTexts", "Gravando %1"); }
// Why a check did not run.
inline QString SkippedKitNetwork() { return QCoreApplication::translate("ZFirmwareTexts", "Busca de atualizações não feita: o computador está na rede do kit. Conecte-se a uma rede com "
    "internet para buscar atualizações."); }
inline QString SkippedNoInternet() { return QCoreApplication::translate("ZFirmwareTexts", "Busca de atualizações não feita: sem acesso à internet."); }
// Asked before a write is cut short.
inline QString ConfirmCancelWrite() { return QCoreApplication::translate("ZFirmwareTexts", "Interromper a gravação agora pode deixar o módulo sem inicializar até que o firmware seja gravado "
    "de novo. Interromper a gravação?"); }
inline QString ConfirmCloseWrite() { return QCoreApplication::translate("ZFirmwareTexts", "Fechar a janela interrompe a gravação, o que pode deixar o módulo sem inicializar até que o "
    "firmware seja gravado de novo. Interromper e fechar?"); }
inline QString ConfirmYes() { return QCoreApplication::translate("ZFirmwareTexts", "Interromper"); }
inline QString ConfirmNo() { return QCoreApplication::translate("ZFirmwareTexts", "Continuar gravando"); }
} // namespace ZFirmwareTexts

// The port button's looks.
inline const QString STYLE_PLAY_TOOL_BUTTON = QStringLiteral("playtoolbutton");
inline const QString STYLE_STOP_TOOL_BUTTON = QStringLiteral("stoptoolbutton");

class TFrmFirmware : public QObject, public IFirmwareView
{
    Q_OBJECT
    // The control models, by the lower-camel form of their names, typed so
    // the form description's bindings are checked and compiled.
    Q_PROPERTY(TLayoutCtl *lytTools MEMBER LytTools CONSTANT)
    Q_PROPERTY(TLayoutCtl *gplButtons MEMBER GPLButtons CONSTANT)
    Q_PROPERTY(TButtonCtl *btCheckUpdate MEMBER BtCheckUpdate CONSTANT)
    Q_PROPERTY(TComboCtl *cbUART MEMBER CbUART CONSTANT)
    Q_PROPERTY(TButtonCtl *btRecord MEMBER BtRecord CONSTANT)
    Q_PROPERTY(TButtonCtl *btUART MEMBER BtUART CONSTANT)
    Q_PROPERTY(TButtonCtl *btFlashErase MEMBER BtFlashErase CONSTANT)
    Q_PROPERTY(TMemoCtl *memo MEMBER Memo CONSTANT)
    Q_PROPERTY(TLayoutCtl *lytWait MEMBER LytWait CONSTANT)
    Q_PROPERTY(TLabelCtl *text1 MEMBER Text1 CONSTANT)
    Q_PROPERTY(TProgressCtl *pbTransfer MEMBER PbTransfer CONSTANT)
    Q_PROPERTY(TLabelCtl *lbTransfer MEMBER LbTransfer CONSTANT)
    Q_PROPERTY(TButtonCtl *btCancel MEMBER BtCancel CONSTANT)
    Q_PROPERTY(TLoadingOverlay *loading READ Loading CONSTANT)
    Q_PROPERTY(QString caption READ Caption CONSTANT)
    Q_PROPERTY(QString messageText READ MessageText NOTIFY messageTextChanged)
    Q_PROPERTY(QString confirmText READ ConfirmText NOTIFY confirmTextChanged)
    Q_PROPERTY(QString uartStyle READ UartStyle NOTIFY uartStyleChanged)
    Q_PROPERTY(bool busy READ Busy NOTIFY busyChanged)

public:
    // What the window works with; all but the database may be left empty
    // (no check runs without a REST client and settings).
    struct TServices
    {
        TDMdatabase *Database = nullptr;
        TZenConnectivity *Connectivity = nullptr;
        TFrmREST *Rest = nullptr;
        TRestSettings Settings;
        QString SettingsPath;              // named in the log when a setting is missing
        TCommPortSource Ports = TCommPortSource::System();
        int FlashTimeLimitMs = TFlasher::DEFAULT_TIME_LIMIT_MS; // a tool running longer is killed
    };

    explicit TFrmFirmware(QObject *parent = nullptr);
    ~TFrmFirmware() override;

    void SetServices(TServices services);

    // Lifecycle, as the window's events call them.
    void FormCreate();
    void FormDestroy();
    Q_INVOKABLE void FormShow();
    // The user closes the window. True: it may close (it is only hidden;
    // the port stays as it is), and what ran is cancelled. False during an
    // erase or a write: the user is asked first, and the window is hidden
    // when the answer is to stop.
    Q_INVOKABLE bool FormCloseQuery();
    // The window was closed (hidden) without asking: cancels what runs.
    Q_INVOKABLE void FormClose();

    // Handlers.
    Q_INVOKABLE void BtCheckUpdateClick();
    Q_INVOKABLE void BtRecordClick();
    Q_INVOKABLE void BtFlashEraseClick();
    Q_INVOKABLE void BtUARTClick();
    // The cancel button of the wait display (asks first during a write).
    Q_INVOKABLE void BtCancelClick();
    // The user closed the message box.
    Q_INVOKABLE void MessageClosed();
    // The user answered the confirmation box (yes: stop the run).
    Q_INVOKABLE void ConfirmAnswered(bool yes);

    void CheckUpdates();
    void FillPortList();
    void UARTConnect();
    void UARTDisconnect();

    // IFirmwareView: done on the UI thread (queued from any other).
    void UpdateMemo(const QString &msg) override;
    void ClearMemo() override;
    void ShowMessageFmw(const QString &msg) override;
    void SetRecordEnabled(bool enabled) override;
    void ShowProgress(int percent, const QString &text) override;
    void ClearProgress() override;
    // Covers the window with the wait display (the tools disabled) or takes
    // it away.
    void ShowWait(bool vis);

    TLoadingOverlay *Loading() const;
    QString Caption() const { return ZFirmwareTexts::Caption(); }
    QString MessageText() const;
    QString ConfirmText() const { return FConfirmText; }
    QString UartStyle() const { return FUartStyle; }
    // A worker (check or flashing run) is under way.
    bool Busy() const { return FBusy; }
    TComState ComState() const { return FComState; }
    TCommPortDriver *PortDriver() const { return FCPDrv; }
    // The selected port's name; empty while the placeholder is selected.
    QString SelectedPort() const;

    // Controls, by their names.
    TLayoutCtl *LytTools = nullptr;
    TLayoutCtl *GPLButtons = nullptr;
    TButtonCtl *BtCheckUpdate = nullptr;
    TComboCtl *CbUART = nullptr;
    TButtonCtl *BtRecord = nullptr;
    TButtonCtl *BtUART = nullptr;
    TButtonCtl *BtFlashErase = nullptr;
    TMemoCtl *Memo = nullptr;
    TLayoutCtl *LytWait = nullptr;
    TLabelCtl *Text1 = nullptr;
    TProgressCtl *PbTransfer = nullptr; // under the wait text while a transfer reports progress
    TLabelCtl *LbTransfer = nullptr;
    TButtonCtl *BtCancel = nullptr;     // on the wait display

signals:
    void messageTextChanged();
    void confirmTextChanged();
    void uartStyleChanged();
    void busyChanged();
    // The window asks to be hidden (closed by the user).
    void hideRequested();

private:
    // What a worker does.
    enum TWork { wkNone, wkCheck, wkErase, wkWrite };
    // What a confirmation box asks.
    enum TConfirm { cfNone, cfCancelRun, cfClose };

    void CreateControls();
    // Runs work on a new worker thread; false while another one runs.
    bool StartWorker(TWork kind, std::function<void(TFirmwareJob &)> work);
    void ListenTo(TFirmwareJob *job, quint64 run);
    void WorkerEnded();
    // Stops the run under way; with forget, nothing more it says is shown.
    void CancelRun(bool forget);
    void Ask(TConfirm what, const QString &text);
    void SetBusy(bool busy);
    void SetUartStyle(const QString &style);
    void SetButtonsEnabled(bool enabled);
    // doneBox: the message box after a run that succeeded (none when empty).
    void StartFlasher(TWork kind, std::function<TFlashResult(TFlasher &)> run, const QString &doneBox);
    void JobProgress(int percent, const QString &text);
    void JobProgressCleared();
    void ClearMessages();
    void PortsChanged(const QString &ports, const QString &preferred);
    void PortOpened(bool connected);
    void PortFailed(const QString &port, const QString &message);
    void PortLost(const QString &port, const QString &message);

    TServices FServices;
    std::unique_ptr<TFDQuery> Fqry;
    TCommPortDriver *FCPDrv = nullptr;
    TComState FComState = csNone;
    QString FUartStyle = STYLE_PLAY_TOOL_BUTTON;
    QString FPendingPort; // the port an open was started for
    bool FBusy = false;

    QThread *FWorker = nullptr;
    std::shared_ptr<TFirmwareJob> FJob; // the run under way
    TWork FWork = wkNone;
    quint64 FRun = 0;          // the run the window listens to
    bool FCheckPending = false; // shown again while a cancelled run ends
    bool FClosing = false;     // FormDestroy has begun

    QStringList FMessages; // UI thread only; the first one is shown
    QString FConfirmText;
    TConfirm FConfirm = cfNone;
};
