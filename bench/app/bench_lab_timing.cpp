// Lab runs on a loopback kit, through the form class as the user drives
// them: how closely a single LED run ends on time, how closely each
// programmed-car move lasts its time, and the CPU of the process while a
// run of about 10 s plays.
//
// Arrival times are the kernel's receive stamps on the kit monitor's socket
// (SIOCGSTAMPNS, read as each datagram is taken off the socket), not the
// moment the event loop got round to reading it; on loopback the stamp is
// taken as the datagram is queued by the sender, so the gaps between stamps
// are the gaps between the sends. How late the monitor read the datagrams is
// shown apart.
//
// The references:
// - LED single run. The event records go out, then LAB_MODE 2; the run's
//   timer starts when that send's pause (KIT_SEND_PAUSE) has ended, and the
//   run ends (the first LAB_STOP) once the sum of the event times has
//   elapsed. The expected end is therefore
//   LAB_MODE arrival + KIT_SEND_PAUSE + sum of the event times.
// - Programmed-car move. The drive datagram, its pause, a wait of
//   time units x PROG_CAR_UNIT counted from the end of that pause, then the
//   stop datagram. The move's duration is
//   (stop arrival - drive arrival) - KIT_SEND_PAUSE, expected to be
//   time units x PROG_CAR_UNIT.
// An error is measured minus expected: positive is late, negative early.
//
// CPU: getrusage(RUSAGE_SELF) user + system over the wall time, from the
// click on "PLAY" until the run has ended (the control thread's end for the
// LED run, the play button enabled again for the programmed car). The main
// thread only sleeps in its event loop meanwhile, woken by the datagrams and
// the form's own signals (no polling timer of the benchmark's own).
//
// Under load: the same LED runs and programmed moves again while two
// CPU-bound busy loops (child processes of the bench, `sh -c 'while :; do
// :; done'`, in its own session, so they compete with its threads one to
// one) keep the cores busy; they are killed when those runs end. Whatever
// else the machine runs meanwhile adds to them (see the load average).
// How the sending thread is scheduled (real-time, a raised nice, or as the
// process) decides most of these figures and is printed beside them: run
// the bench as a user without the right to raise priorities (for root:
// `capsh --drop=cap_sys_nice -- -c BENCH`) to see what such a user gets.
//
// Exits 0 whatever the figures; 1 only when the set-up or a run fails (the
// form cannot be driven, datagrams are missing or not the expected ones).

#include "../BenchResult.h"
#include "Connectivity.h"
#include "KitMonitor.h"
#include "UFormDatabase.h"
#include "UMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int LED_RUNS = 10;
const std::vector<int> LED_TIMES_MS{500, 1000, 2000};       // one run: 3500 ms
const std::vector<int> LED_CPU_TIMES_MS{2500, 2500, 2500, 2500}; // 10 s
constexpr int PROG_MOVES = 20;                              // units 1, 2, 3, 1, 2, ...
constexpr int PROG_CPU_UNITS = 12;                          // 10.368 s

constexpr int BUSY_LOADS = 2;

constexpr double LED_END_TARGET_MS = 20.0;
constexpr double PROG_MOVE_TARGET_MS = 5.0;
constexpr double UNDER_LOAD_TARGET_MS = 5.0;
constexpr double CPU_TARGET_PERCENT = 2.0;

[[noreturn]] void Fail(const std::string &what)
{
    std::fprintf(stderr, "bench_lab_timing: set-up failed: %s\n", what.c_str());
    std::exit(1);
}

qint64 RealtimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

qint64 NsOf(std::chrono::nanoseconds d)
{
    return qint64(d.count());
}

// The descriptor of this process's UDP socket bound to port (the kit
// monitor's, which keeps it to itself), -1 when there is none.
int UdpSocketBoundTo(quint16 port)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &name : fds.entryList(QDir::Files | QDir::System)) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        int type = 0;
        socklen_t typeSize = sizeof type;
        sockaddr_in address{};
        socklen_t size = sizeof address;
        if (ok && ::getsockopt(fd, SOL_SOCKET, SO_TYPE, &type, &typeSize) == 0 && type == SOCK_DGRAM
            && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &size) == 0
            && address.sin_family == AF_INET && ntohs(address.sin_port) == port)
            return fd;
    }
    return -1;
}

// The datagrams the kit monitor takes off its socket, each with the
// kernel's receive stamp. The monitor reads a datagram and reports it
// (datagramReceived) before it reads the next, so the socket's last stamp,
// asked for from that report, is this datagram's.
class TArrivals : public QObject
{
public:
    struct TArrival {
        TKitDatagram datagram;
        qint64 kernelNs = 0;  // receive stamp (CLOCK_REALTIME)
        qint64 readLagNs = 0; // from the stamp to the monitor's read
    };

    void Attach(TKitMonitor &monitor)
    {
        FFd = UdpSocketBoundTo(monitor.port());
        if (FFd < 0)
            Fail("the kit monitor has no socket to read receive stamps from");
        // The first request switches stamping on for the socket; with
        // nothing received yet it answers ENOENT.
        timespec ts{};
        if (::ioctl(FFd, SIOCGSTAMPNS, &ts) != 0 && errno != ENOENT)
            Fail(std::string("receive stamps: ") + std::strerror(errno));
        connect(&monitor, &TKitMonitor::datagramReceived, this,
                [this](const TKitDatagram &d) { Received(d); }, Qt::DirectConnection);
    }

    const std::vector<TArrival> &List() const { return FList; }
    int Count() const { return int(FList.size()); }
    void Clear() { FList.clear(); }
    // Datagrams whose stamp could not be read or did not move on.
    int BadStamps() const { return FBadStamps; }
    std::vector<double> ReadLagsMs() const { return FLagsMs; }

private:
    void Received(const TKitDatagram &d)
    {
        const qint64 now = RealtimeNs();
        timespec ts{};
        TArrival a{d, 0, 0};
        if (::ioctl(FFd, SIOCGSTAMPNS, &ts) == 0) {
            a.kernelNs = qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
            a.readLagNs = now - a.kernelNs;
        }
        // A stamp that did not move on is a previous datagram's; one after
        // the read is not a receive stamp at all.
        if (a.kernelNs == 0 || a.kernelNs <= FLastStampNs || a.readLagNs < 0)
            ++FBadStamps;
        else
            FLagsMs.push_back(Ms(a.readLagNs));
        FLastStampNs = std::max(FLastStampNs, a.kernelNs);
        FList.push_back(a);
    }

    int FFd = -1;
    qint64 FLastStampNs = 0;
    int FBadStamps = 0;
    std::vector<TArrival> FList;
    std::vector<double> FLagsMs;
};

// The form and its kit, and the gestures of a user on the lab pages.
struct TBench {
    TKitMonitor &Monitor;
    TArrivals &Arrivals;
    TFMain &Form;

    // Runs the event loop until the condition holds or timeoutMs has
    // passed. The condition is looked at whenever a datagram arrives or the
    // form reports something a run's end shows in (the control thread's
    // end, the play button's state, the editor's change lock); pollMs > 0
    // adds a timer, only for waits outside a measured stretch.
    bool WaitUntil(const std::function<bool()> &condition, int timeoutMs, int pollMs = 0)
    {
        if (condition())
            return true;
        QEventLoop loop;
        QObject scope; // the connections end with the wait
        const auto check = [&] {
            if (condition())
                loop.quit();
        };
        QObject::connect(&Monitor, &TKitMonitor::datagramReceived, &scope, check);
        QObject::connect(&Form.Session(), &TKitSession::RunEnded, &scope, check);
        QObject::connect(Form.LabPlayback(), &TLabPlayback::stateChanged, &scope, check);
        QObject::connect(Form.TimerLock, &QTimer::timeout, &scope, check);
        QTimer poll;
        if (pollMs > 0) {
            QObject::connect(&poll, &QTimer::timeout, &scope, check);
            poll.start(pollMs);
        }
        QTimer deadline;
        deadline.setSingleShot(true);
        QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
        deadline.start(timeoutMs);
        loop.exec();
        return condition();
    }

    void Settle(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    // Opens a lab from the menu, creates a file there and opens it.
    void NewFile(int menuRow, const QString &name)
    {
        if (int(Form.Navigation()->Page()) != TNavigation::Menu) {
            Form.GoBack();
            if (!WaitUntil([&] { return int(Form.Navigation()->Page()) == TNavigation::Menu; }, 5000, 5))
                Fail("the lab page was not left");
        }
        Form.LVMenuItemClickEx(menuRow);
        if (!WaitUntil([&] { return int(Form.Navigation()->Page()) == TNavigation::LabFiles; }, 5000, 5))
            Fail("the lab's files page did not open");
        const int before = Form.LVLabFiles->Count();
        Form.BtAddLabFileClick();
        Form.LabFileEditor()->SetName(name);
        Form.BtLabFileSaveClick();
        const int row = Form.LVLabFiles->Count() - 1;
        if (row != before || Form.LVLabFiles->textAt(row) != name)
            Fail("the lab file was not created");
        Form.LVLabFilesItemClickEx(row);
        if (int(Form.Navigation()->Page()) != TNavigation::LabEvents)
            Fail("the lab file did not open");
    }

    // Adds an event, selects it and sets it as the user would.
    void AddEvent(const std::function<void()> &edit)
    {
        Form.BtEvtAddClick();
        const int row = Form.LVEvents->Count() - 1;
        Form.LVEventsItemClickEx(row);
        if (!WaitUntil([&] { return bool(Form.UnlockChanges); }, 5000, 5))
            Fail("the events editor stayed locked");
        edit();
    }

    // Waits until the sends asked for so far have gone out, then forgets
    // what has arrived.
    void Quiet()
    {
        Settle(300);
        if (!WaitUntil([&] { return !Form.Session().LoopRunning() && !Form.Session().ProgCarRunning(); }, 10000, 5))
            Fail("the kit's sending thread did not come to rest");
        Settle(300);
        Arrivals.Clear();
    }

    // The arrivals of one command, in order.
    std::vector<TArrivals::TArrival> Of(const char *commandName) const
    {
        std::vector<TArrivals::TArrival> found;
        for (const TArrivals::TArrival &a : Arrivals.List())
            if (a.datagram.commandName == QLatin1String(commandName))
                found.push_back(a);
        return found;
    }

    int CountOf(const char *commandName) const { return int(Of(commandName).size()); }
};

// CPU-bound busy loops beside the bench for as long as this lives.
class TBusyLoads
{
public:
    explicit TBusyLoads(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto loop = std::make_unique<QProcess>();
            // In a session of their own, as a build started from a terminal
            // runs (the scheduler shares the CPU between sessions first).
            loop->start(QStringLiteral("setsid"),
                        {QStringLiteral("/bin/sh"), QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
            if (!loop->waitForStarted(5000))
                Fail("a busy loop did not start");
            FLoops.push_back(std::move(loop));
        }
    }
    ~TBusyLoads()
    {
        for (const auto &loop : FLoops) {
            loop->kill();
            loop->waitForFinished(5000);
        }
    }
    TBusyLoads(const TBusyLoads &) = delete;
    TBusyLoads &operator=(const TBusyLoads &) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> FLoops;
};

std::string PriorityText(TKitControlLoop::TPriority priority)
{
    switch (priority) {
    case TKitControlLoop::TPriority::RealTime:
        return "real-time (SCHED_FIFO " + std::to_string(SENDING_THREAD_RT_PRIORITY) + ")";
    case TKitControlLoop::TPriority::RaisedNice:
        return "nice " + std::to_string(SENDING_THREAD_NICE);
    case TKitControlLoop::TPriority::Normal:
        return "the process's own (no right to raise it)";
    case TKitControlLoop::TPriority::NotStarted:
        break;
    }
    return "not started";
}

struct TRunCpu {
    double percent = 0;
    double cpuS = 0;
    double wallS = 0;
};

// One LED single run of the open file: its end's error (ms) against
// LAB_MODE arrival + KIT_SEND_PAUSE + the sum of the event times sent.
double LedRun(TBench &b, const std::vector<int> &times, TRunCpu *cpu = nullptr)
{
    b.Quiet();
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    bool ended = false;
    const auto conn = QObject::connect(&b.Form.Session(), &TKitSession::RunEnded, &b.Form, [&] { ended = true; });
    b.Form.RctLabPlayOnceClick();
    int expectedMs = 0;
    for (int t : times)
        expectedMs += t;
    const bool done = b.WaitUntil([&] { return ended && !b.Form.Session().LoopRunning(); }, expectedMs + 10000);
    const double cpuUsed = CpuSeconds() - cpu0;
    const double wallS = wall.nsecsElapsed() / 1e9;
    QObject::disconnect(conn);
    if (!done)
        Fail("the LED run did not end");
    if (cpu)
        *cpu = {100.0 * cpuUsed / wallS, cpuUsed, wallS};
    // The run's two stops (the end, then the player's own) may still be
    // on their way when the control thread's end is reported.
    if (!b.WaitUntil([&] { return b.CountOf("LAB_STOP") >= 2; }, 5000, 5))
        Fail("the LED run's stops did not arrive");

    const auto records = b.Of("LAB_EVENT");
    const auto modes = b.Of("LAB_MODE");
    const auto stops = b.Of("LAB_STOP");
    if (int(records.size()) != int(times.size()) || modes.size() != 1)
        Fail("unexpected datagrams in an LED run");
    qint64 sumMs = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        const int t = records[i].datagram.fields.value("time").toInt();
        if (t != times[i])
            Fail("an event record went out with another time");
        sumMs += t;
    }
    if (modes[0].datagram.fields.value("mode").toInt() != ZLAB_MODE_PLAY_ONCE)
        Fail("the run was not announced as a single run");
    if (stops[0].kernelNs <= modes[0].kernelNs || records.back().kernelNs >= modes[0].kernelNs)
        Fail("an LED run's datagrams arrived out of order");
    const qint64 expectedNs = NsOf(KIT_SEND_PAUSE) + sumMs * 1000000;
    return Ms(stops[0].kernelNs - modes[0].kernelNs - expectedNs);
}

struct TMove {
    std::uint16_t command;
    int units;
};

// A programmed run of the open file: each move's error (ms) against
// units x PROG_CAR_UNIT, its duration being (stop arrival - drive
// arrival) - KIT_SEND_PAUSE.
std::vector<double> ProgRun(TBench &b, const std::vector<TMove> &moves, TRunCpu *cpu = nullptr)
{
    b.Quiet();
    qint64 totalMs = 0;
    for (const TMove &m : moves)
        totalMs += std::chrono::duration_cast<std::chrono::milliseconds>(PROG_CAR_UNIT * m.units
                                                                         + 2 * KIT_SEND_PAUSE)
                       .count();
    const double cpu0 = CpuSeconds();
    QElapsedTimer wall;
    wall.start();
    b.Form.RctLabPlayOnceClick();
    if (!b.Form.Session().ProgCarRunning())
        Fail("the programmed run did not start");
    const bool done = b.WaitUntil(
        [&] { return !b.Form.Session().ProgCarRunning() && b.Form.LabPlayback()->PlayAvailable(); },
        int(totalMs) + 10000);
    const double cpuUsed = CpuSeconds() - cpu0;
    const double wallS = wall.nsecsElapsed() / 1e9;
    if (!done)
        Fail("the programmed run did not end");
    if (cpu)
        *cpu = {100.0 * cpuUsed / wallS, cpuUsed, wallS};
    const int expectedCount = 2 * int(moves.size());
    if (!b.WaitUntil([&] { return b.Arrivals.Count() >= expectedCount; }, 5000, 5))
        Fail("the programmed run's datagrams did not all arrive");

    const auto &list = b.Arrivals.List();
    if (b.Arrivals.Count() != expectedCount)
        Fail("unexpected datagrams in a programmed run");
    std::vector<double> errors;
    for (size_t i = 0; i < moves.size(); ++i) {
        const TArrivals::TArrival &drive = list[2 * i];
        const TArrivals::TArrival &stop = list[2 * i + 1];
        const auto command = [](const TArrivals::TArrival &a) {
            return a.datagram.commandName == QLatin1String("CAR_DRIVE")
                       ? a.datagram.fields.value("command").toInt()
                       : -1;
        };
        if (command(drive) != moves[i].command || command(stop) != CAR_DRIVE_PARADO)
            Fail("a programmed move went out as another command");
        const qint64 durationNs = stop.kernelNs - drive.kernelNs - NsOf(KIT_SEND_PAUSE);
        errors.push_back(Ms(durationNs - NsOf(PROG_CAR_UNIT * moves[i].units)));
    }
    return errors;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void PrintRow(const std::string &figure, const std::string &target, const std::string &measured,
              const std::string &verdict)
{
    std::printf("%-46s %-10s %-36s %s\n", figure.c_str(), target.c_str(), measured.c_str(),
                verdict.c_str());
}

std::string Fmt(const char *format, double a, double b = 0, double c = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Median and worst rows of a set of errors: the worst is the largest
// distance from the reference; an early end is named.
void PrintErrors(const std::string &figure, const std::vector<double> &errors, double targetMs)
{
    double worst = 0;
    for (double e : errors)
        worst = std::max(worst, std::fabs(e));
    const auto [lo, hi] = std::minmax_element(errors.begin(), errors.end());
    const std::string n = " (n=" + std::to_string(errors.size()) + ")";
    PrintRow(figure + ", median error" + n, "-", Fmt("%+.3f ms", Median(errors)), "-");
    std::string verdict = worst < targetMs ? "ok" : "OVER";
    if (*lo < 0)
        verdict += Fmt(" (ends early, by up to %.3f ms)", -*lo);
    PrintRow(figure + ", worst error" + n, Fmt("< %.0f ms", targetMs),
             Fmt("%.3f ms (range %+.3f .. %+.3f)", worst, *lo, *hi), verdict);
    bench::Result(figure + ", median error", Fmt("%+.3f ms", Median(errors)));
    bench::Result(figure + ", worst error", Fmt("< %.0f ms", targetMs), Fmt("%.3f ms", worst),
                  bench::Verdict(worst < targetMs));
}

void PrintCpu(const std::string &figure, const TRunCpu &cpu)
{
    PrintRow(figure, Fmt("< %.0f %%", CPU_TARGET_PERCENT),
             Fmt("%.2f %% (%.3f s CPU in %.2f s)", cpu.percent, cpu.cpuS, cpu.wallS),
             cpu.percent < CPU_TARGET_PERCENT ? "ok" : "OVER");
    bench::Result(figure, Fmt("< %.0f %%", CPU_TARGET_PERCENT), Fmt("%.2f %%", cpu.percent),
                  bench::Verdict(cpu.percent < CPU_TARGET_PERCENT));
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zentrik.*.debug=false"));

    QTemporaryDir dir;
    TKitMonitor monitor;
    if (!dir.isValid() || !monitor.listen())
        Fail("no work folder or no kit monitor");
    TArrivals arrivals;
    arrivals.Attach(monitor);
    auto database = TDMdatabase::Create(dir.path());
    if (!database)
        Fail("no database");
    TFMain form;
    form.SetKitSettings(monitor.endpointSettings());
    form.SetConnectivityService(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_BENCH")));
    form.FormCreate();
    form.SetDatabase(database.get());
    form.FormShow();
    TBench b{monitor, arrivals, form};
    if (!b.WaitUntil([&] { return bool(form.Session().LinkUp()); }, 5000, 5))
        Fail("the link to the kit did not come up");

    // LED: ten single runs of a three-event file.
    // A new file of the lab with one event per LED time or move.
    const auto newLedFile = [&](const QString &name, const std::vector<int> &times) {
        b.NewFile(LAB_LED, name);
        for (int t : times)
            b.AddEvent([&] { form.LabEventEditor()->SetLedTime(t); });
    };
    const auto newProgFile = [&](const QString &name, const std::vector<TMove> &fileMoves) {
        b.NewFile(LAB_PROG, name);
        for (const TMove &m : fileMoves)
            b.AddEvent([&] {
                form.LabEventEditor()->ChooseMove(m.command);
                form.LabEventEditor()->SetMoveTime(m.units);
            });
    };
    newLedFile(QStringLiteral("Tempos"), LED_TIMES_MS);
    std::vector<double> ledErrors;
    for (int i = 0; i < LED_RUNS; ++i)
        ledErrors.push_back(LedRun(b, LED_TIMES_MS));

    // LED: the CPU of one run of about 10 s.
    newLedFile(QStringLiteral("Dez segundos"), LED_CPU_TIMES_MS);
    TRunCpu ledCpu;
    const double ledLongError = LedRun(b, LED_CPU_TIMES_MS, &ledCpu);

    // Programmed car: twenty moves of 1, 2, 3, 1, ... units, forward and
    // backward in turn.
    std::vector<TMove> moves;
    for (int i = 0; i < PROG_MOVES; ++i)
        moves.push_back({i % 2 ? CAR_DRIVE_TRAS : CAR_DRIVE_FRENTE, 1 + i % 3});
    newProgFile(QStringLiteral("Vinte movimentos"), moves);
    const std::vector<double> moveErrors = ProgRun(b, moves);

    // The same LED runs and programmed moves with the cores kept busy.
    std::vector<double> ledLoadErrors;
    std::vector<double> moveLoadErrors;
    double loadAtStart = 0;
    {
        const TBusyLoads loads(BUSY_LOADS);
        b.Settle(1000); // the load average starts to show them
        if (std::FILE *f = std::fopen("/proc/loadavg", "r")) {
            if (std::fscanf(f, "%lf", &loadAtStart) != 1)
                loadAtStart = 0;
            std::fclose(f);
        }
        newLedFile(QStringLiteral("Tempos, ocupado"), LED_TIMES_MS);
        for (int i = 0; i < LED_RUNS; ++i)
            ledLoadErrors.push_back(LedRun(b, LED_TIMES_MS));
        newProgFile(QStringLiteral("Vinte movimentos, ocupado"), moves);
        moveLoadErrors = ProgRun(b, moves);
    }

    // Programmed car: the CPU of one move of 12 units.
    const std::vector<TMove> longMove{{CAR_DRIVE_FRENTE, PROG_CPU_UNITS}};
    newProgFile(QStringLiteral("Um longo"), longMove);
    TRunCpu progCpu;
    const double progLongError = ProgRun(b, longMove, &progCpu).at(0);

    form.GoBack();
    b.Settle(500);

    if (arrivals.BadStamps() > 0)
        Fail(std::to_string(arrivals.BadStamps()) + " datagrams without a receive stamp of their own");

    std::printf("bench_lab_timing: lab runs on a loopback kit, kernel receive stamps\n");
    std::printf("LED run end: error = (first LAB_STOP - LAB_MODE) - %lld ms send pause - sum of the "
                "event times (the timer starts when the mode's pause ends)\n",
                (long long)KIT_SEND_PAUSE.count());
    std::printf("programmed move: error = (stop - drive) - %lld ms send pause - time units x %.3f ms\n",
                (long long)KIT_SEND_PAUSE.count(), PROG_CAR_UNIT.count() / 1000.0);
    PrintRow("figure", "target", "measured", "verdict");
    PrintErrors("LED run end, 500+1000+2000 ms", ledErrors, LED_END_TARGET_MS);
    PrintErrors("programmed move, 1/2/3 units", moveErrors, PROG_MOVE_TARGET_MS);
    const std::string underLoad = " under load (" + std::to_string(BUSY_LOADS) + " busy loops)";
    PrintErrors("LED run end, 500+1000+2000 ms," + underLoad, ledLoadErrors, UNDER_LOAD_TARGET_MS);
    PrintErrors("programmed move, 1/2/3 units," + underLoad, moveLoadErrors, UNDER_LOAD_TARGET_MS);
    PrintRow("  load average (1 min) as those runs began", "-", Fmt("%.2f", loadAtStart), "-");
    const std::string priority = PriorityText(form.Session().ControlLoop().Priority());
    PrintRow("sending thread's scheduling", "-", priority, "-");
    bench::Result("sending thread's scheduling", priority);
    PrintCpu("CPU, LED run of 4 x 2500 ms", ledCpu);
    PrintRow("  that run's end, error", "-", Fmt("%+.3f ms", ledLongError), "-");
    PrintCpu(Fmt("CPU, programmed move of %.0f units (%.3f s)", PROG_CPU_UNITS,
                 PROG_CPU_UNITS * PROG_CAR_UNIT.count() / 1e6),
             progCpu);
    PrintRow("  that move's duration, error", "-", Fmt("%+.3f ms", progLongError), "-");
    const std::vector<double> lags = arrivals.ReadLagsMs();
    PrintRow("monitor's read after the receive stamp", "-",
             Fmt("median %.3f ms, max %.3f ms", Median(lags),
                 *std::max_element(lags.begin(), lags.end())),
             "-");
    return 0;
}
