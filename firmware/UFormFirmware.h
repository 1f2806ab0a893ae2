#pragma once

// TFrmFirmware: the form class of the firmware window ("Atualizador de
// firmware"). The user checks the maker's catalogue and downloads its images,
// erases or writes the kit module's flash through the external flasher, and
// opens or closes the module's serial port; a read-only log tells what
// happens. FirmwareWindow.qml is its form description.
//
// Threads. The catalogue check and each flashing run work on a worker thread
// of their own, one at a time; the UI thread only starts them. Workers change
// the window only through the IFirmwareView services, which do their work on
// the UI thread and return once it is done. Whether a check may run (kit
// network, internet) is asked on the worker too, since the answer may need a
// system query. The serial port lives on the driver's own thread.

#include "UCommPortDriver.h"
#include "UControls.h"
#include "UFirmwareView.h"
#include "UFormREST.h"
#include "ULoading.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSemaphore>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QThread;
class TDMdatabase;
class TFDQuery;
class TFlasher;
class TZenConnectivity;

// What the serial port was last used for.
enum TComState { csNone, csFmwUpdt };

namespace ZFirmwareTexts {
inline const QString Caption = QStringLiteral("Atualizador de firmware");
inline const QString CheckUpdate = QStringLiteral("Buscar atualizações");
inline const QString Record = QStringLiteral("Gravar firmware");
inline const QString FlashErase = QStringLiteral("Limpar flash");
inline const QString PortPlaceholder = QStringLiteral("Seleciona a Com");
inline const QString Wait = QStringLiteral("Aguarde ...");
inline const QString Checking = QStringLiteral("Verificando atualizações. Aguarde ...");
inline const QString ConnectedAt = QStringLiteral("Conectado na ");
inline const QString NotConnectedAt = QStringLiteral("Não foi possível conectar na ");
inline const QString Disconnected = QStringLiteral("UART Desconectada");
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
    Q_PROPERTY(TLoadingOverlay *loading READ Loading CONSTANT)
    Q_PROPERTY(QString caption READ Caption CONSTANT)
    Q_PROPERTY(QString messageText READ MessageText NOTIFY messageTextChanged)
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
    };

    explicit TFrmFirmware(QObject *parent = nullptr);
    ~TFrmFirmware() override;

    void SetServices(TServices services);

    // Lifecycle, as the window's events call them.
    void FormCreate();
    void FormDestroy();
    Q_INVOKABLE void FormShow();
    // The window was closed: it is only hidden; the port stays as it is.
    Q_INVOKABLE void FormClose();

    // Handlers.
    Q_INVOKABLE void BtCheckUpdateClick();
    Q_INVOKABLE void BtRecordClick();
    Q_INVOKABLE void BtFlashEraseClick();
    Q_INVOKABLE void BtUARTClick();
    // The user closed the message box.
    Q_INVOKABLE void MessageClosed();

    void CheckUpdates();
    void FillPortList();
    void UARTConnect();
    void UARTDisconnect();

    // IFirmwareView: from any thread, done on the UI thread.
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
    QString Caption() const { return ZFirmwareTexts::Caption; }
    QString MessageText() const;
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

signals:
    void messageTextChanged();
    void uartStyleChanged();
    void busyChanged();
    // The window asks to be hidden (closed by the user).
    void hideRequested();

private:
    struct TMessage
    {
        QString Text;
        QSemaphore *Closed = nullptr; // a worker waiting for the box to close
    };

    void CreateControls();
    void RunOnUi(const std::function<void()> &fn);
    // Runs work on a new worker thread; false while another one runs.
    bool StartWorker(std::function<void()> work);
    void WorkerEnded();
    void SetBusy(bool busy);
    void SetUartStyle(const QString &style);
    void SetButtonsEnabled(bool enabled);
    void RunFlasher(const std::function<void(TFlasher &)> &run);
    void CheckOnWorker();
    bool CheckMayRun();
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
    std::atomic<bool> FClosing{false};
    QMutex FFlasherLock;
    TFlasher *FFlasher = nullptr; // the run under way, for cancelling at exit

    QList<TMessage> FMessages; // UI thread only; the first one is shown
};
