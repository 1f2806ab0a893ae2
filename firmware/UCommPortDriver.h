#pragma once

// TCommPortDriver wraps one serial port of the PC for the firmware window:
// the list of the PC's ports (with the kit's port picked out, kept current
// while devices are plugged in and out), opening and closing the chosen
// port at 115200 baud 8N1, writing to it and delivering what arrives.
//
// Threads. The driver keeps a thread of its own, the port thread, from
// creation to destruction; the serial port object is made and used only
// there. The port is read when the system says bytes have arrived, never
// by polling. Nothing the driver's thread (normally the UI thread) calls
// waits on the port: Connect starts the open and returns, the outcome
// arrives as ConnectedChanged(true) or ConnectFailed; Disconnect and the
// writes hand their work to the port thread and return. Only destruction
// waits, for the port thread to close the port and end.
//
// Call Connect, Disconnect and SetPortName on the driver's thread.
// SendData, SendString and the getters may be called from any thread.
// Signals are emitted on the driver's thread (Disconnect called from the
// receive event emits ConnectedChanged on the port thread; Qt queues it to
// receivers elsewhere). OnReceiveData runs on the port thread.

#include "UCommPortMonitor.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QRecursiveMutex>
#include <QSerialPort>
#include <QString>

#include <atomic>
#include <functional>

class QThread;
class TCommPortDriver;
class TCommPortWorker;

// The receive event: Sender is the driver, DataPtr the received bytes and
// DataSize their number. Runs on the port thread; the bytes are valid only
// during the call. A handler that touches the UI must queue that work to
// the UI thread (Qt::QueuedConnection) and must never wait for the UI
// thread: Disconnect, called there, waits for a handler that is running.
// The handler may call Disconnect; it must not destroy the driver.
using TReceiveDataEvent =
    std::function<void(TCommPortDriver *Sender, const void *DataPtr, quint32 DataSize)>;

inline constexpr qint32 COMM_BAUD_RATE = 115200;

// What the user is told when a port cannot be opened. accessDenied: the
// system refuses this user access to the device node (as opposed to the
// port being held by another program).
QString OpenFailureMessage(const QString &port, QSerialPort::SerialPortError error,
                           const QString &systemText, bool accessDenied);
// What the user is told when an open port goes away (cable pulled).
QString PortLostMessage(const QString &port);

class TCommPortDriver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString PortName READ PortName WRITE SetPortName NOTIFY PortNameChanged)
    Q_PROPERTY(bool Connected READ Connected NOTIFY ConnectedChanged)

public:
    // Follows the system's ports (TCommPortSource::System()).
    explicit TCommPortDriver(QObject *AOwner = nullptr);
    // Follows the ports of the given source.
    TCommPortDriver(TCommPortSource ports, QObject *AOwner);
    // Disconnects, then waits for the port thread to close the port and end.
    // Not from the driver's own receive event.
    ~TCommPortDriver() override;

    // The port to open: COM3, /dev/ttyUSB0 or any device path. A change is
    // ignored while the port is open or being opened.
    QString PortName() const;
    void SetPortName(const QString &name);

    // True from ConnectedChanged(true) until Disconnect (false as soon as it
    // returns) or ConnectionLost.
    bool Connected() const { return FConnected.load(); }
    // An open has been started and its outcome has not arrived yet.
    bool Connecting() const { return FConnecting.load(); }

    TReceiveDataEvent OnReceiveData() const;
    void SetOnReceiveData(TReceiveDataEvent handler);

    // The PC's serial ports as comma text (CommaText), as last read on the
    // port thread; empty until the first reading has arrived (announced by
    // CommPortsChanged) and on a PC without ports. Never reads the system.
    QString GetCommPorts() const;
    // The port of the list that sits on a kit USB bridge, to be offered
    // preselected; empty when none does.
    QString GetPreferredCommPort() const;

    // Starts opening PortName at 115200 baud, 8 data bits, no parity, one
    // stop bit, no flow control, and returns at once. Answers false when
    // there is no port name, true when the port is open or now being
    // opened. The outcome: ConnectedChanged(true), or ConnectFailed with a
    // message for the user (the driver stays closed).
    bool Connect();
    // Closes the port, or calls off an open under way. When it returns,
    // Connected is false and neither OnReceiveData nor DataReceived is
    // raised again for this open, also for bytes already on their way.
    void Disconnect();

    // Queues DataSize bytes for writing; answers DataSize, or 0 when the
    // port is not open (nothing is written then). Write errors are not
    // reported.
    quint32 SendData(const void *DataPtr, quint32 DataSize);
    // Writes msg in the system's 8-bit encoding; answers the number of bytes
    // queued, 0 when the port is not open.
    quint32 SendString(const QString &msg);

signals:
    void PortNameChanged();
    void ConnectedChanged(bool connected);
    // An open failed; message says why and, where it can, what to do.
    void ConnectFailed(const QString &port, const QString &message);
    // The open port went away (device unplugged, other side hung up); the
    // driver has closed it and is disconnected.
    void ConnectionLost(const QString &port, const QString &message);
    // What OnReceiveData got, delivered on the driver's thread, burst by
    // burst; never emitted after Disconnect has returned.
    void DataReceived(const QByteArray &data);
    // The port list or the preferred port changed (also when it is first
    // read and the PC has ports).
    void CommPortsChanged(const QString &ports, const QString &preferred);

private:
    friend class TCommPortWorker;

    // From the port thread.
    void PostOpened(int session);
    void PostOpenFailed(int session, const QString &port, const QString &message);
    void PostPortLost(int session, const QString &port, const QString &message);
    void RaiseReceived(int session, const QByteArray &data);

    // On the driver's thread.
    void Opened(int session);
    void OpenFailed(int session, const QString &port, const QString &message);
    void PortLost(int session, const QString &port, const QString &message);
    void Received(int session, const QByteArray &data);
    void StoreCommPorts(const QString &ports, const QString &preferred);

    QThread *FThread = nullptr;
    TCommPortWorker *FWorker = nullptr;   // lives on FThread
    TCommPortMonitor *FMonitor = nullptr; // lives on FThread

    // Held while the receive event runs and while an open is called off or
    // settled, so that no event starts once Disconnect has returned.
    mutable QRecursiveMutex FGate;
    TReceiveDataEvent FOnReceiveData;   // guarded by FGate
    std::atomic<int> FLive{0};          // the open whose events may be raised; 0: none
    std::atomic<bool> FConnected{false};
    std::atomic<bool> FConnecting{false};
    int FLastSession = 0;               // driver's thread only

    mutable QMutex FLock;  // guards the fields below
    QString FPortName;
    QString FCommPorts;
    QString FPreferredPort;
};
