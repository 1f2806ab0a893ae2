#include "UQuitSignals.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <csignal>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

Q_LOGGING_CATEGORY(lcQuit, "zentrik.app.quit")

namespace {

#ifdef Q_OS_UNIX
// SIGHUP: the terminal closed or the SSH session dropped; the window may
// still be driving a car.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

int SignalPipe[2] = {-1, -1};
struct sigaction Previous[std::size(QUIT_SIGNALS)];
bool Taken[std::size(QUIT_SIGNALS)] = {};

void OnQuitSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // Only async-signal-safe calls here.
    [[maybe_unused]] const ssize_t written = ::write(SignalPipe[0], &byte, 1);
}

// Whoever started the program with a signal ignored (nohup ignores SIGHUP,
// a shell script's background job SIGINT) asked for it to go on running:
// that stays so. SIGTERM is always taken.
bool KeepsIgnoring(int signalNumber, const struct sigaction &previous)
{
    return signalNumber != SIGTERM && previous.sa_handler == SIG_IGN;
}
#elif defined(Q_OS_WIN)
// Set once the event loop has ended (aboutToQuit and the leave are done).
HANDLE QuitDone = nullptr;
// Windows ends the process 5 s after a console's close event at the latest
// (logoff and shutdown give at least as long): answer a little before.
constexpr DWORD CLOSE_WAIT_MS = 4500;
// The object that reports the quit; touched on the UI thread only.
TQuitOnSignals *Current = nullptr;

BOOL WINAPI OnConsoleEvent(DWORD type)
{
    switch (type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    // A thread of the console's: re-enter Qt with a queued call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [type] {
            qCInfo(lcQuit) << "console event" << int(type) << ": quitting";
            if (Current)
                emit Current->QuitRequested(int(type));
            QCoreApplication::quit();
        },
        Qt::QueuedConnection);
    // The process ends as soon as a close, logoff or shutdown handler
    // returns: hold it until the activity has been left.
    if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT && QuitDone)
        WaitForSingleObject(QuitDone, CLOSE_WAIT_MS);
    return TRUE;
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
    FInstalled = true;
    for (std::size_t i = 0; i < std::size(QUIT_SIGNALS); ++i) {
        const int number = QUIT_SIGNALS[i];
        if (::sigaction(number, nullptr, &Previous[i]) != 0) {
            FInstalled = false;
            continue;
        }
        if (KeepsIgnoring(number, Previous[i])) {
            qCInfo(lcQuit) << "signal" << number << "was ignored when the program started: it stays so";
            continue;
        }
        Taken[i] = ::sigaction(number, &action, nullptr) == 0;
        FInstalled = FInstalled && Taken[i];
    }
#elif defined(Q_OS_WIN)
    if (!QuitDone)
        QuitDone = CreateEventW(nullptr, TRUE, FALSE, nullptr); // kept for the process's life
    Current = this;
    FInstalled = SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
#endif
}

TQuitOnSignals::~TQuitOnSignals()
{
#ifdef Q_OS_UNIX
    for (std::size_t i = 0; i < std::size(QUIT_SIGNALS); ++i) {
        if (Taken[i])
            ::sigaction(QUIT_SIGNALS[i], &Previous[i], nullptr);
        Taken[i] = false;
    }
    delete FNotifier;
    FNotifier = nullptr;
    for (int &fd : SignalPipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
#elif defined(Q_OS_WIN)
    Current = nullptr;
    // A close, logoff or shutdown handler waiting for the leave may let
    // the process end now.
    if (QuitDone)
        SetEvent(QuitDone);
    SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#endif
}

void TQuitOnSignals::KeepRunningOnBrokenPipe()
{
#ifdef Q_OS_UNIX
    ::signal(SIGPIPE, SIG_IGN);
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
