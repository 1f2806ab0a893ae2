/*
 * Runs one serial port on a thread of its own and reports back to the driver's thread by queued
 * calls. Each Connect gets a new session number, stored in FLive, and Open, Close and Write are
 * queued to the worker with that number. The worker answers in two ways. The Post* methods queue
 * Opened, OpenFailed and PortLost back to the driver. RaiseReceived calls the receive event at
 * once under FGate and queues Received. Each driver-side step drops an answer whose session no
 * longer equals FLive, so Disconnect, by zeroing FLive under FGate, silences a session whose
 * reports are still in flight.
 */
#include "UCommPortDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutexLocker>
#include <QThread>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <unistd.h>
#endif

namespace {

// Shared by the resource, read and write error kinds and by system text naming an input/output
// error, so the user gets the same advice whenever the device stopped answering.
QString DeviceSilentMessage(const QString &port)
{
    return QCoreApplication::translate("TCommPortDriver", "O dispositivo da porta %1 não respondeu (erro de entrada e saída). Desconecte o cabo "
                          "USB do kit, conecte-o de novo e tente outra vez.")
        .arg(port);
}

} // namespace

// Picks the text by the serial library's error kind. Only PermissionError looks at accessDenied,
// and only the default branch reads systemText. Example: DeviceNotFoundError for COM3 gives the
// not-found text naming COM3, whatever systemText holds.
QString OpenFailureMessage(const QString &port, QSerialPort::SerialPortError error,
                           const QString &systemText, bool accessDenied)
{
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QCoreApplication::translate("TCommPortDriver", "A porta %1 não foi encontrada. Verifique se o kit está ligado "
                              "ao computador pelo cabo USB.")
            .arg(port);
    case QSerialPort::PermissionError:
        // The serial library reports a port held by another program (a lock
        // file, an exclusive open, Windows' access denied) as a permission
        // error too; only the device node's own access rights tell them apart.
        if (accessDenied) {
            return QCoreApplication::translate("TCommPortDriver", "Sem permissão para abrir %1. No Linux, adicione seu usuário "
                                  "ao grupo dialout (sudo usermod -aG dialout $USER) e entre de "
                                  "novo na sessão.")
                .arg(port);
        }
        return QCoreApplication::translate("TCommPortDriver", "A porta %1 está em uso por outro programa. Feche esse programa e "
                              "tente de novo.")
            .arg(port);
    case QSerialPort::OpenError:
        return QCoreApplication::translate("TCommPortDriver", "A porta %1 já está aberta.").arg(port);
    case QSerialPort::UnsupportedOperationError:
        return QCoreApplication::translate("TCommPortDriver", "A porta %1 não aceita as configurações de uma porta serial (115200 baud, "
                              "8N1). Confira se é a porta do kit.")
            .arg(port);
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
        return DeviceSilentMessage(port);
    default:
        // The system's own words are English; the known ones are said here.
        if (systemText.contains(QLatin1String("Input/output error"), Qt::CaseInsensitive))
            return DeviceSilentMessage(port);
        // Any other error passes the system's text through after the port name, as the second
        // argument of arg.
        return QCoreApplication::translate("TCommPortDriver", "Não foi possível abrir a porta %1 (o sistema informou: %2).").arg(port, systemText);
    }
}

QString PortLostMessage(const QString &port)
{
    return QCoreApplication::translate("TCommPortDriver", "A conexão com a porta %1 foi perdida. Verifique o cabo USB do kit.")
        .arg(port);
}

namespace {

// Whether the system refuses this user read and write access to the port's
// device node.
bool AccessDenied(const QString &port)
{
#ifdef Q_OS_UNIX
    // A bare name such as ttyUSB0 is checked as /dev/ttyUSB0, while a full path such as
    // /dev/ttyACM0 is used unchanged.
    const QString path = port.startsWith(u'/') ? port : QStringLiteral("/dev/") + port;
    // Only EACCES counts. A missing node or any other failure gives false, and OpenFailureMessage
    // then describes a permission error as the port being in use.
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    // Off Unix, every permission error is described as the port being in use.
    Q_UNUSED(port);
    return false;
#endif
}

}  // namespace

// The serial port's owner on the port thread. Each open is a session,
// numbered by the driver; requests and reports carry the number so that
// the driver can drop whatever belongs to an open it has given up.
class TCommPortWorker : public QObject
{
public:
    // The driver pointer is used from the port thread for the Post* and RaiseReceived calls; the
    // driver's destructor waits for the worker's deletion, so the driver outlives it.
    explicit TCommPortWorker(TCommPortDriver *driver) : FDriver(driver) {}
    ~TCommPortWorker() override { CloseGently(); }

    void Open(int session, const QString &name)
    {
        // The port object is made on the first Open, which runs on the port thread, so it and its
        // signal connections belong to that thread; later opens reuse it.
        if (!FPort) {
            FPort = new QSerialPort(this);
            connect(FPort, &QSerialPort::readyRead, this, &TCommPortWorker::ReadyRead);
            connect(FPort, &QSerialPort::errorOccurred, this, &TCommPortWorker::ErrorOccurred);
        }
        // A still-open earlier session is closed here directly, without the flush CloseGently
        // does.
        if (FPort->isOpen())
            FPort->close();
        // Stored before opening, so that later reads, errors and a Close are matched against this
        // session.
        FSession = session;
        FName = name;
        FPort->setPortName(name);
        FPort->setBaudRate(COMM_BAUD_RATE);
        FPort->setDataBits(QSerialPort::Data8);
        FPort->setParity(QSerialPort::NoParity);
        FPort->setStopBits(QSerialPort::OneStop);
        FPort->setFlowControl(QSerialPort::NoFlowControl);
        // On failure the error kind and text are read right after open, and the session number
        // goes back with them so the driver can ignore a result for an open it has called off.
        if (!FPort->open(QIODevice::ReadWrite)) {
            FDriver->PostOpenFailed(session, name,
                                    OpenFailureMessage(name, FPort->error(), FPort->errorString(),
                                                       AccessDenied(name)));
            return;
        }
        FDriver->PostOpened(session);
    }

    void Close(int session)
    {
        // A Close whose session is not the worker's current one does nothing.
        if (FSession == session)
            CloseGently();
    }

    void Write(int session, const QByteArray &data)
    {
        // Writes for another session or to a closed port are dropped silently; SendData has
        // already answered with the byte count.
        if (FPort && FSession == session && FPort->isOpen())
            FPort->write(data);
    }

private:
    // Hands what is still queued for writing to the system before closing:
    // closing the serial port object throws its write buffer away, and a
    // caller expects bytes sent just before Disconnect to go out.
    void CloseGently()
    {
        if (!FPort || !FPort->isOpen())
            return;
        FPort->flush();
        FPort->close();
    }

    void ReadyRead()
    {
        // Takes everything buffered, so one readyRead gives one burst, tagged with FSession for
        // RaiseReceived to check.
        const QByteArray data = FPort->readAll();
        if (!data.isEmpty())
            FDriver->RaiseReceived(FSession, data);
    }

    void ErrorOccurred(QSerialPort::SerialPortError error)
    {
        // A device that is gone (or a peer that hung up) keeps the port
        // readable with nothing to read: left open, it would be reported
        // again and again at full speed.
        if (!FPort->isOpen()
            || (error != QSerialPort::ResourceError && error != QSerialPort::ReadError))
            return;
        // The port name sent is FName, the name of the latest Open.
        FPort->close();
        FDriver->PostPortLost(FSession, FName, PortLostMessage(FName));
    }

    TCommPortDriver *FDriver;
    QSerialPort *FPort = nullptr;
    // Session of the latest Open; 0 before any.
    int FSession = 0;
    QString FName;
};

TCommPortDriver::TCommPortDriver(QObject *AOwner)
    : TCommPortDriver(TCommPortSource::System(), AOwner)
{
}

TCommPortDriver::TCommPortDriver(TCommPortSource ports, QObject *AOwner)
    : QObject(AOwner)
{
    // Created without a parent and deleted in the destructor after the thread has ended.
    FThread = new QThread;
    FThread->setObjectName(QStringLiteral("CommPort"));
    FWorker = new TCommPortWorker(this);
    FMonitor = new TCommPortMonitor(std::move(ports));
    // Both objects are moved before the thread starts and before any call is queued, so every
    // queued call to them runs on the port thread.
    FWorker->moveToThread(FThread);
    FMonitor->moveToThread(FThread);
    // Changed comes from an object on the port thread, so the connection is queued and
    // StoreCommPorts runs on the driver's thread.
    connect(FMonitor, &TCommPortMonitor::Changed, this, &TCommPortDriver::StoreCommPorts);
    FThread->start();
    // Queued rather than called, so Start runs on the port thread once its event loop is running.
    QMetaObject::invokeMethod(FMonitor, &TCommPortMonitor::Start, Qt::QueuedConnection);
}

TCommPortDriver::~TCommPortDriver()
{
    // Any Close this queues lands ahead of the deletion lambda in the same queue, so the port is
    // flushed and closed first.
    Disconnect();
    // The port and the monitor are deleted on their own thread, which then
    // ends; the port is closed as it goes.
    QMetaObject::invokeMethod(
        FWorker,
        [worker = FWorker, monitor = FMonitor] {
            delete monitor;
            delete worker;
            // Ends the port thread's event loop after this lambda, which lets wait below return.
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    FThread->wait();
    delete FThread;
}

QString TCommPortDriver::PortName() const
{
    QMutexLocker lock(&FLock);
    return FPortName;
}

void TCommPortDriver::SetPortName(const QString &name)
{
    // Renaming is refused while a session is open or opening, with no signal.
    if (Connected() || Connecting())
        return;
    {
        QMutexLocker lock(&FLock);
        if (FPortName == name)
            return;
        FPortName = name;
    }
    // Emitted after FLock is released; FLock is not recursive, so a receiver calling PortName
    // would otherwise block on it.
    emit PortNameChanged();
}

TReceiveDataEvent TCommPortDriver::OnReceiveData() const
{
    // The handler sits behind FGate, so reading it waits for a handler running on another thread.
    QMutexLocker lock(&FGate);
    return FOnReceiveData;
}

void TCommPortDriver::SetOnReceiveData(TReceiveDataEvent handler)
{
    QMutexLocker lock(&FGate);
    FOnReceiveData = std::move(handler);
}

QString TCommPortDriver::GetCommPorts() const
{
    QMutexLocker lock(&FLock);
    return FCommPorts;
}

QString TCommPortDriver::GetPreferredCommPort() const
{
    QMutexLocker lock(&FLock);
    return FPreferredPort;
}

bool TCommPortDriver::Connect()
{
    // An open or opening port answers true without starting another session.
    if (Connected() || Connecting())
        return true;
    const QString name = PortName();
    if (name.isEmpty())
        return false;
    // Session numbers only grow, so an answer from an earlier open never equals FLive. Example:
    // after sessions 1 and 2, a late OpenFailed(1) is dropped.
    const int session = ++FLastSession;
    {
        // Set before Open is queued, so the worker's answer, which can only come later, finds
        // them.
        QMutexLocker lock(&FGate);
        FLive = session;
        FConnecting = true;
    }
    QMetaObject::invokeMethod(
        FWorker, [worker = FWorker, session, name] { worker->Open(session, name); },
        Qt::QueuedConnection);
    return true;
}

void TCommPortDriver::Disconnect()
{
    int session = 0;
    bool wasConnected = false;
    {
        // Waits for a receive event that is running; none starts afterwards.
        QMutexLocker lock(&FGate);
        // Zeroing FLive under FGate is what cuts this session off from RaiseReceived, Opened,
        // OpenFailed, PortLost and Received. A handler calling Disconnect on the port thread can
        // take the recursive mutex again.
        session = FLive.exchange(0);
        FConnecting = false;
        wasConnected = FConnected.exchange(false);
    }
    if (session != 0) {
        QMetaObject::invokeMethod(
            FWorker, [worker = FWorker, session] { worker->Close(session); },
            Qt::QueuedConnection);
    }
    // Only a finished open is announced as closed. Calling off an open under way emits neither
    // ConnectedChanged nor ConnectFailed.
    if (wasConnected)
        emit ConnectedChanged(false);
}

quint32 TCommPortDriver::SendData(const void *DataPtr, quint32 DataSize)
{
    // The session is read before the check and sent with the data, so the worker drops these bytes
    // if another session is current by then.
    const int session = FLive.load();
    if (!Connected() || session == 0 || DataSize == 0 || DataPtr == nullptr)
        return 0;
    // The bytes are copied here, so the caller's buffer may be reused as soon as SendData returns.
    QByteArray data(static_cast<const char *>(DataPtr), qsizetype(DataSize));
    QMetaObject::invokeMethod(
        FWorker, [worker = FWorker, session, data] { worker->Write(session, data); },
        Qt::QueuedConnection);
    // Counts bytes queued, not bytes written; the write happens later on the port thread.
    return DataSize;
}

quint32 TCommPortDriver::SendString(const QString &msg)
{
    // The byte count can differ from msg.size(): one non-ASCII character in a UTF-8 locale gives
    // two bytes.
    const QByteArray bytes = msg.toLocal8Bit();
    return SendData(bytes.constData(), quint32(bytes.size()));
}

void TCommPortDriver::PostOpened(int session)
{
    QMetaObject::invokeMethod(this, [this, session] { Opened(session); }, Qt::QueuedConnection);
}

void TCommPortDriver::PostOpenFailed(int session, const QString &port, const QString &message)
{
    QMetaObject::invokeMethod(
        this, [this, session, port, message] { OpenFailed(session, port, message); },
        Qt::QueuedConnection);
}

void TCommPortDriver::PostPortLost(int session, const QString &port, const QString &message)
{
    QMetaObject::invokeMethod(
        this, [this, session, port, message] { PortLost(session, port, message); },
        Qt::QueuedConnection);
}

void TCommPortDriver::RaiseReceived(int session, const QByteArray &data)
{
    {
        QMutexLocker lock(&FGate);
        // Once Disconnect holds FGate and has zeroed FLive, no handler can start for that session;
        // a handler already running holds FGate, so Disconnect waits for it.
        if (FLive.load() != session)
            return;
        if (FOnReceiveData) {
            // A copy, so that the handler may replace itself.
            const TReceiveDataEvent handler = FOnReceiveData;
            handler(this, data.constData(), quint32(data.size()));
        }
    }
    // Queued after FGate is released; Received checks the session again, because Disconnect may
    // run in between.
    QMetaObject::invokeMethod(this, [this, session, data] { Received(session, data); },
                              Qt::QueuedConnection);
}

void TCommPortDriver::Opened(int session)
{
    {
        QMutexLocker lock(&FGate);
        // Example: Connect starts session 3, Disconnect zeroes FLive, then Opened(3) arrives. It
        // returns here, and the Close(3) queued after Open(3) closes the port.
        if (FLive.load() != session || !FConnecting.load())
            return;  // called off meanwhile; the port thread closes it
        FConnecting = false;
        FConnected = true;
    }
    emit ConnectedChanged(true);
}

void TCommPortDriver::OpenFailed(int session, const QString &port, const QString &message)
{
    {
        QMutexLocker lock(&FGate);
        if (FLive.load() != session)
            return;
        // Clearing FLive lets a later Connect start a new session.
        FLive = 0;
        FConnecting = false;
    }
    emit ConnectFailed(port, message);
}

void TCommPortDriver::PortLost(int session, const QString &port, const QString &message)
{
    bool wasConnected = false;
    {
        QMutexLocker lock(&FGate);
        if (FLive.load() != session)
            return;
        FLive = 0;
        FConnecting = false;
        // ConnectedChanged(false) follows only if the open had been announced, but ConnectionLost
        // is emitted in both cases.
        wasConnected = FConnected.exchange(false);
    }
    if (wasConnected)
        emit ConnectedChanged(false);
    emit ConnectionLost(port, message);
}

void TCommPortDriver::Received(int session, const QByteArray &data)
{
    // Checked again on the driver's thread, so bursts queued before a Disconnect that has since
    // returned are dropped here.
    if (FLive.load() == session && Connected())
        emit DataReceived(data);
}

void TCommPortDriver::StoreCommPorts(const QString &ports, const QString &preferred)
{
    {
        QMutexLocker lock(&FLock);
        FCommPorts = ports;
        // Stored under FLock before the signal, so a receiver calling GetCommPorts sees the values
        // it was sent.
        FPreferredPort = preferred;
    }
    emit CommPortsChanged(ports, preferred);
}
