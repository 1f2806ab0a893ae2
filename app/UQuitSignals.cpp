#include "UQuitSignals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcQuit, "zentrik.app.quit")

namespace {

#ifdef Q_OS_UNIX
int SignalPipe[2] = {-1, -1};

void OnQuitSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Only async-signal-safe calls here.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[0], &byte, 1);
}
#elif defined(Q_OS_WIN)
BOOL WINAPI OnConsoleEvent(DWORD type)
{
    if (type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT || type == CTRL_CLOSE_EVENT) {
        // A thread of the console's: re-enter Qt with a queued call.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
        return TRUE;
    }
    return FALSE;
}
#endif

} // namespace

TQuitOnSignals::TQuitOnSignals(QObject *parent) : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalPipe) != 0) {
        qCWarning(lcQuit) << "no socket pair for the quit signals";
        return;
    }
    FNotifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, this);
    connect(FNotifier, &QSocketNotifier::activated, this, &TQuitOnSignals::ReadSignal);
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    FInstalled = ::sigaction(SIGINT, &action, nullptr) == 0 && ::sigaction(SIGTERM, &action, nullptr) == 0;
#elif defined(Q_OS_WIN)
    FInstalled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
#endif
}

TQuitOnSignals::~TQuitOnSignals()
{
#ifdef Q_OS_UNIX
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    delete FNotifier;
    FNotifier = nullptr;
    for (int &fd : SignalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
#elif defined(Q_OS_WIN)
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#endif
}

void TQuitOnSignals::ReadSignal()
{
#ifdef Q_OS_UNIX
    unsigned char byte = 0;
    if (::read(SignalPipe[1], &byte, 1) != 1)
        return;
    qCInfo(lcQuit) << "signal" << int(byte) << ": quitting";
    emit QuitRequested(byte);
    QCoreApplication::quit();
#endif
}
