// Main window: the longest stall of the UI thread while the user leaves a
// running car (the back button), while the application is deactivated
// during a drive and activated again (Alt-Tab), while the user drives with
// the arrow keys (held, repeating as X11 repeats them, and released), while
// a LED lab file plays, while events are added to a long file, and on STOP
// while a long file's records go out (with how soon the lab stop reaches
// the kit), on a loopback kit. With --editor, only the events editor on
// files of 10, 1,000 and 10,000 events: "Adicionar" and deleting the first
// event.
//
// Two figures per step:
// - the handler time: the wall time of the synchronous call on the UI thread
//   (form.GoBack(), form.ApplicationStateChanged(...), the key events, the
//   PLAY button);
// - the UI stall: a 2 ms precise timer ticks on the UI thread all along; the
//   largest gap between consecutive ticks from the moment the step starts
//   until the control thread has ended and one more tick has come. That also
//   catches work queued to the UI thread that runs after the handler.
// The waits between steps (opening the car, the car starting) are not
// measured: the heartbeat is armed only around the steps.

#include "../BenchResult.h"
#include "Connectivity.h"
#include "KitMonitor.h"
#include "UFormDatabase.h"
#include "UFDQuery.h"
#include "UMain.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int ROUNDS = 20;
constexpr int HEARTBEAT_MS = 2;
constexpr double TARGET_MS = 20.0;
constexpr int LOOP_END_TIMEOUT_MS = 5000;
constexpr int SETTLE_MS = 50; // idle between rounds, not measured
constexpr int KEY_HELD_MS = 300;       // an arrow key held this long after its drive has arrived
constexpr int KEY_REPEAT_MS = 33;      // X11's auto-repeat rate while it is held
constexpr int DATAGRAM_TIMEOUT_MS = 5000;
constexpr int LAB_ROUNDS = 8;
const int LED_TIMES_MS[] = {500, 500, 750}; // the lab file's events
constexpr int LONG_FILE_EVENTS = 1000;
constexpr int ADD_ROUNDS = 100;        // the last adds of the long file are measured
constexpr int STOP_ROUNDS = 5;
constexpr int STOP_TARGET_MS = 300;
const int EDITOR_FILE_SIZES[] = {10, 1000, 10000};
constexpr int EDITOR_ROUNDS = 10; // adds, then as many deletes of the first event
constexpr int EDIT_EVENTS = 100;  // added to a new file, then each edited once
constexpr int LED_TIME_STEP = 250; // one step of the LED time spin box

qint64 NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Runs the event loop (no busy polling, no sleeping: the heartbeat keeps
// ticking) until the condition holds or timeoutMs has passed.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (condition())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    poll.start();
    deadline.start(timeoutMs);
    loop.exec();
    return condition();
}

void RunEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// A timer on the UI thread; while armed it keeps the largest gap between
// consecutive ticks (the stretch from Arm to the first tick included).
class THeartbeat : public QObject
{
public:
    THeartbeat()
    {
        FTimer.setTimerType(Qt::PreciseTimer);
        FTimer.setInterval(HEARTBEAT_MS);
        connect(&FTimer, &QTimer::timeout, this, [this] { Tick(); });
        FTimer.start();
    }

    void Arm()
    {
        FMaxGapNs = 0;
        FLastNs = NowNs();
        FTicks = 0;
        FArmed = true;
    }

    // Runs the event loop until the next tick, so the window ends on a tick
    // and a block right at its end is counted; answers the largest gap (ms).
    double Disarm()
    {
        const std::uint64_t ticks = FTicks;
        WaitUntil([&] { return FTicks > ticks; }, 1000);
        FArmed = false;
        return FMaxGapNs / 1e6;
    }

    std::uint64_t Ticks() const { return FTicks; }

private:
    void Tick()
    {
        const qint64 now = NowNs();
        if (FArmed) {
            FMaxGapNs = std::max(FMaxGapNs, now - FLastNs);
            ++FTicks;
        }
        FLastNs = now;
    }

    QTimer FTimer;
    bool FArmed = false;
    qint64 FLastNs = 0;
    qint64 FMaxGapNs = 0;
    std::uint64_t FTicks = 0;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Max(const std::vector<double> &values)
{
    return *std::max_element(values.begin(), values.end());
}

struct TScenario
{
    const char *name;
    std::vector<double> handlerMs;
    std::vector<double> stallMs;
    int loopNotEnded = 0; // rounds where the control thread outlived the wait
};

// Opens the smart car, switches it on and waits for its drive datagram and
// a few more: the control thread runs and sends.
bool StartCar(TFMain &form, TKitMonitor &monitor)
{
    form.LVMenuItemClickEx(INTELIGENTE);
    if (!WaitUntil([&] { return int(form.Navigation()->Page()) == TNavigation::Switches; }, 5000))
        return false;
    monitor.clear();
    form.Driving()->SetCarOn(true);
    const auto driving = [&] {
        if (monitor.count() < 3)
            return false;
        for (const TKitDatagram &d : monitor.received())
            if (d.commandName == QLatin1String("CAR_DRIVE"))
                return true;
        return false;
    };
    return WaitUntil(driving, 5000) && form.Session().LoopRunning();
}

// One measured step: the handler, then the event loop until the control
// thread has ended (when waitLoopEnd).
void MeasureStep(TScenario &scenario, THeartbeat &heartbeat, TFMain &form, bool waitLoopEnd,
                 const std::function<void()> &handler)
{
    heartbeat.Arm();
    QElapsedTimer call;
    call.start();
    handler();
    const double handlerMs = call.nsecsElapsed() / 1e6;
    if (waitLoopEnd && !WaitUntil([&] { return !form.Session().LoopRunning(); }, LOOP_END_TIMEOUT_MS))
        ++scenario.loopNotEnded;
    scenario.handlerMs.push_back(handlerMs);
    scenario.stallMs.push_back(heartbeat.Disarm());
}

void PrintRow(const char *name, int rounds, double maxStall, double medianStall,
              const std::string &medianHandler, const std::string &maxHandler,
              const std::string &verdict)
{
    std::printf("%-34s %6d %13.1f %13.1f %14s %14s %9s  %s\n", name, rounds, maxStall,
                medianStall, medianHandler.c_str(), maxHandler.c_str(), "< 20 ms",
                verdict.c_str());
}

std::string Ms(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

void PrintScenario(const TScenario &s)
{
    const double stall = Max(s.stallMs);
    std::string verdict = stall < TARGET_MS ? "ok" : "OVER";
    if (s.loopNotEnded)
        verdict += " (control thread still running after " + std::to_string(LOOP_END_TIMEOUT_MS)
                   + " ms in " + std::to_string(s.loopNotEnded) + " rounds)";
    PrintRow(s.name, int(s.stallMs.size()), stall, Median(s.stallMs), Ms(Median(s.handlerMs)),
             Ms(Max(s.handlerMs)), verdict);
    bench::Result(std::string(s.name) + ", longest UI stall", "< 20 ms", Ms(stall) + " ms",
                  bench::Verdict(stall < TARGET_MS && !s.loopNotEnded));
}

void Key(TFMain &form, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QCoreApplication::sendEvent(&form, &event);
}

// A drive datagram with this command has arrived since the monitor was
// cleared (CAR_DRIVE_PARADO: a stop).
bool DriveArrived(const TKitMonitor &monitor, int command)
{
    for (const TKitDatagram &d : monitor.received())
        if (d.commandName == QLatin1String("CAR_DRIVE") && d.fields.value("command").toInt() == command)
            return true;
    return false;
}

// One round of driving: an arrow key pressed until its drive arrives, held
// (auto-repeat pairs every KEY_REPEAT_MS) and released until the stop
// arrives. Answers false when a datagram did not come.
bool DriveRound(TScenario &scenario, THeartbeat &heartbeat, TFMain &form, TKitMonitor &monitor,
                int key, Qt::KeyboardModifiers modifiers, int expectedCommand)
{
    QTimer repeat;
    repeat.setInterval(KEY_REPEAT_MS);
    double handlerMs = 0;
    const auto timed = [&](const std::function<void()> &handler) {
        QElapsedTimer call;
        call.start();
        handler();
        handlerMs = std::max(handlerMs, call.nsecsElapsed() / 1e6);
    };
    QObject::connect(&repeat, &QTimer::timeout, [&] {
        timed([&] {
            Key(form, QEvent::KeyRelease, key, modifiers, true);
            Key(form, QEvent::KeyPress, key, modifiers, true);
        });
    });
    monitor.clear();
    heartbeat.Arm();
    timed([&] { Key(form, QEvent::KeyPress, key, modifiers); });
    repeat.start();
    const bool drove = WaitUntil([&] { return DriveArrived(monitor, expectedCommand); }, DATAGRAM_TIMEOUT_MS);
    RunEventLoop(KEY_HELD_MS);
    repeat.stop();
    monitor.clear();
    timed([&] { Key(form, QEvent::KeyRelease, key, modifiers); });
    const bool stopped = WaitUntil([&] { return DriveArrived(monitor, CAR_DRIVE_PARADO); }, DATAGRAM_TIMEOUT_MS);
    scenario.handlerMs.push_back(handlerMs);
    scenario.stallMs.push_back(heartbeat.Disarm());
    return drove && stopped;
}

// Opens the LED lab, creates a file of LED_TIMES_MS events through the
// form's handlers and opens it on the events page.
bool NewLedFile(TFMain &form)
{
    form.LVMenuItemClickEx(LAB_LED);
    if (!WaitUntil([&] { return int(form.Navigation()->Page()) == TNavigation::LabFiles; }, 5000))
        return false;
    form.BtAddLabFileClick();
    form.LabFileEditor()->SetName(QStringLiteral("Pisca"));
    form.BtLabFileSaveClick();
    const int row = form.LVLabFiles->Count() - 1;
    if (row < 0)
        return false;
    form.LVLabFilesItemClickEx(row);
    if (int(form.Navigation()->Page()) != TNavigation::LabEvents)
        return false;
    int color = 0;
    for (int time : LED_TIMES_MS) {
        form.BtEvtAddClick();
        form.LVEventsItemClickEx(form.LVEvents->Count() - 1);
        if (!WaitUntil([&] { return bool(form.UnlockChanges); }, 5000))
            return false;
        form.LabEventEditor()->SetLedTime(time);
        form.LabEventEditor()->ChooseLedColor(color++ % 3);
    }
    return form.LVEvents->Count() == int(std::size(LED_TIMES_MS));
}

// A LED file of events events, written straight into the database in one
// transaction (as a long file left by earlier lessons), opened on the
// events page through the form's handlers.
bool OpenFilledLedFile(TFMain &form, TDMdatabase &database, int events)
{
    form.LVMenuItemClickEx(LAB_LED);
    if (!WaitUntil([&] { return int(form.Navigation()->Page()) == TNavigation::LabFiles; }, 5000))
        return false;
    form.BtAddLabFileClick();
    form.LabFileEditor()->SetName(QStringLiteral("Longo %1").arg(events));
    form.BtLabFileSaveClick();
    const int row = form.LVLabFiles->Count() - 1;
    if (row < 0)
        return false;
    const int file = form.LVLabFiles->Item(row).tag;
    try {
        auto q = database.getFDQuery();
        TFDTransaction transaction(*q);
        for (int order = 1; order <= events; ++order)
            q->ExecSQL(QStringLiteral("INSERT INTO TabEventos (IDArquivo, EvtOrder, Detail, LedColor, LedFreq, "
                                      "LedTime, BuzFreq, BuzTime, PgCarTime, PgCarMov, PgCarVel, PgCarCurve) "
                                      "VALUES (?, ?, 'Led verde (500ms, OFF)', 1, 0, 500, 0, 0, 1, 0, 100, 100)"),
                       {file, order});
        transaction.Commit();
    } catch (const EDatabaseError &e) {
        std::fprintf(stderr, "filling the file failed: %s\n", qPrintable(e.Message()));
        return false;
    }
    form.LVLabFilesItemClickEx(row);
    return int(form.Navigation()->Page()) == TNavigation::LabEvents && form.LVEvents->Count() == events;
}

// "Adicionar" and deleting the first event, each measured, in files of
// every size; answers false when the set-up failed.
bool EditorScenarios(TFMain &form, TDMdatabase &database, THeartbeat &heartbeat,
                     std::vector<TScenario> &scenarios, std::vector<std::string> &names)
{
    names.reserve(std::size(EDITOR_FILE_SIZES) * 2); // the scenarios keep pointers to the names
    for (int events : EDITOR_FILE_SIZES) {
        if (!OpenFilledLedFile(form, database, events)) {
            std::fprintf(stderr, "set-up failed: the file of %d events was not opened\n", events);
            return false;
        }
        names.push_back(bench::Format("add an event (file of %d)", events));
        TScenario add{names.back().c_str(), {}, {}};
        for (int i = 0; i < EDITOR_ROUNDS; ++i) {
            RunEventLoop(SETTLE_MS);
            MeasureStep(add, heartbeat, form, false, [&] { form.BtEvtAddClick(); });
        }
        names.push_back(bench::Format("delete the first event (file of %d)", events));
        TScenario del{names.back().c_str(), {}, {}};
        for (int i = 0; i < EDITOR_ROUNDS; ++i) {
            RunEventLoop(SETTLE_MS);
            MeasureStep(del, heartbeat, form, false, [&] { form.LVEvents->itemDelete(0); });
        }
        if (form.LVEvents->Count() != events) {
            std::fprintf(stderr, "the file of %d events holds %d after the rounds\n", events,
                         int(form.LVEvents->Count()));
            return false;
        }
        scenarios.push_back(std::move(add));
        scenarios.push_back(std::move(del));
        form.GoBack();
        if (!WaitUntil([&] { return int(form.Navigation()->Page()) == TNavigation::Menu && !form.Session().LoopRunning(); }, 5000))
            return false;
    }
    return true;
}

// A new LED file: EDIT_EVENTS "Adicionar" in a row, each measured; then each
// event clicked (not measured) and, once the editor takes edits, one step up
// of its LED time spin box (measured: the write of the step). Answers false
// when the set-up failed or the file does not hold what was done.
bool AddAndEditScenarios(TFMain &form, TDMdatabase &database, THeartbeat &heartbeat,
                         std::vector<TScenario> &scenarios)
{
    if (!OpenFilledLedFile(form, database, 0)) {
        std::fprintf(stderr, "set-up failed: the new file was not opened\n");
        return false;
    }
    const int file = form.FLabFileID;
    TScenario add{"add 100 events to a new file", {}, {}};
    for (int i = 0; i < EDIT_EVENTS; ++i)
        MeasureStep(add, heartbeat, form, false, [&] { form.BtEvtAddClick(); });
    TScenario edit{"edit 100 events (a spin-box step)", {}, {}};
    for (int row = 0; row < EDIT_EVENTS; ++row) {
        form.LVEventsItemClickEx(row);
        if (!WaitUntil([&] { return bool(form.UnlockChanges); }, 5000)) {
            std::fprintf(stderr, "the editor did not take edits (event %d)\n", row + 1);
            return false;
        }
        RunEventLoop(SETTLE_MS);
        const int value = form.LabEventEditor()->LedTime() + LED_TIME_STEP;
        MeasureStep(edit, heartbeat, form, false, [&] { form.LabEventEditor()->SetLedTime(value); });
    }
    try {
        auto q = database.getFDQuery();
        q->Open(QStringLiteral("SELECT COUNT(*) AS n, MIN(LedTime) AS lo, MAX(LedTime) AS hi FROM TabEventos "
                               "WHERE IDArquivo = ?"),
                {file});
        const int n = q->AsInteger(QStringLiteral("n"));
        const int lo = q->AsInteger(QStringLiteral("lo"));
        const int hi = q->AsInteger(QStringLiteral("hi"));
        if (n != EDIT_EVENTS || lo != hi || lo <= 500) {
            std::fprintf(stderr, "the file holds %d events, LED times %d to %d, after the edits\n", n, lo, hi);
            return false;
        }
    } catch (const EDatabaseError &e) {
        std::fprintf(stderr, "reading the file back failed: %s\n", qPrintable(e.Message()));
        return false;
    }
    scenarios.push_back(std::move(add));
    scenarios.push_back(std::move(edit));
    form.GoBack();
    return WaitUntil([&] { return int(form.Navigation()->Page()) == TNavigation::Menu; }, 5000);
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
    if (!dir.isValid() || !monitor.listen()) {
        std::fprintf(stderr, "set-up failed\n");
        return 1;
    }
    auto database = TDMdatabase::Create(dir.path());
    if (!database) {
        std::fprintf(stderr, "set-up failed: no database\n");
        return 1;
    }
    TFMain form;
    form.SetKitSettings(monitor.endpointSettings());
    form.SetConnectivityService(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_BENCH")));
    form.FormCreate();
    form.SetDatabase(database.get());
    form.FormShow();

    THeartbeat heartbeat;

    if (app.arguments().contains(QStringLiteral("--editor"))) {
        std::vector<TScenario> scenarios;
        std::vector<std::string> names;
        if (!EditorScenarios(form, *database, heartbeat, scenarios, names)
            || !AddAndEditScenarios(form, *database, heartbeat, scenarios))
            return 1;
        std::printf("%-34s %6s %13s %13s %14s %14s %9s  %s\n", "scenario", "rounds", "max stall ms",
                    "med stall ms", "med handler ms", "max handler ms", "target", "verdict");
        for (const TScenario &s : scenarios)
            PrintScenario(s);
        return 0;
    }

    // The floor of the measurement: the same window over an idle event loop.
    TScenario idle{"idle event loop (100 ms windows)", {}, {}};
    for (int i = 0; i < ROUNDS; ++i) {
        heartbeat.Arm();
        RunEventLoop(100);
        idle.stallMs.push_back(heartbeat.Disarm());
    }
    if (heartbeat.Ticks() == 0) {
        std::fprintf(stderr, "set-up failed: the heartbeat does not tick\n");
        return 1;
    }

    TScenario leave{"leave a running car (GoBack)", {}, {}};
    for (int i = 0; i < ROUNDS; ++i) {
        if (!StartCar(form, monitor)) {
            std::fprintf(stderr, "set-up failed: the car did not start (round %d)\n", i + 1);
            return 1;
        }
        MeasureStep(leave, heartbeat, form, true, [&] { form.GoBack(); });
        if (int(form.Navigation()->Page()) != TNavigation::Menu) {
            std::fprintf(stderr, "the back button did not leave the car (round %d)\n", i + 1);
            return 1;
        }
        RunEventLoop(SETTLE_MS);
    }

    TScenario inactive{"deactivate while driving", {}, {}};
    TScenario active{"activate again", {}, {}};
    for (int i = 0; i < ROUNDS; ++i) {
        if (!StartCar(form, monitor)) {
            std::fprintf(stderr, "set-up failed: the car did not start (round %d)\n", i + 1);
            return 1;
        }
        MeasureStep(inactive, heartbeat, form, true,
                    [&] { form.ApplicationStateChanged(Qt::ApplicationInactive); });
        RunEventLoop(SETTLE_MS);
        MeasureStep(active, heartbeat, form, false,
                    [&] { form.ApplicationStateChanged(Qt::ApplicationActive); });
        // The link is checked again on the link thread: wait for its answer.
        if (!WaitUntil([&] { return bool(form.Session().LinkUp()); }, DATAGRAM_TIMEOUT_MS)) {
            std::fprintf(stderr, "the link did not come back on activation (round %d)\n", i + 1);
            return 1;
        }
        RunEventLoop(SETTLE_MS);
    }

    // Driving: each arrow key in turn, backwards with Shift now and then.
    TScenario driving{"drive with the arrow keys", {}, {}};
    if (!StartCar(form, monitor)) {
        std::fprintf(stderr, "set-up failed: the car did not start for driving\n");
        return 1;
    }
    struct TKeyDrive {
        int key;
        Qt::KeyboardModifiers modifiers;
        int command;
    };
    const TKeyDrive drives[] = {{Qt::Key_Up, Qt::NoModifier, CAR_DRIVE_FRENTE},
                                {Qt::Key_Right, Qt::NoModifier, CAR_DRIVE_FRENTE_DIREITA},
                                {Qt::Key_Down, Qt::NoModifier, CAR_DRIVE_TRAS},
                                {Qt::Key_Left, Qt::NoModifier, CAR_DRIVE_FRENTE_ESQUERDA},
                                {Qt::Key_Right, Qt::ShiftModifier, CAR_DRIVE_TRAS_DIREITA}};
    for (int i = 0; i < ROUNDS; ++i) {
        const TKeyDrive &d = drives[i % std::size(drives)];
        if (!DriveRound(driving, heartbeat, form, monitor, d.key, d.modifiers, d.command)) {
            std::fprintf(stderr, "a key's drive or its stop did not arrive (round %d)\n", i + 1);
            return 1;
        }
        RunEventLoop(SETTLE_MS);
    }
    form.GoBack();
    if (!WaitUntil([&] { return !form.Session().LoopRunning(); }, LOOP_END_TIMEOUT_MS)) {
        std::fprintf(stderr, "the control thread did not end after driving\n");
        return 1;
    }

    // A LED lab file played from start to end (PLAY), measured until the
    // control thread has ended.
    TScenario ledRun{"play a LED lab file", {}, {}};
    if (!NewLedFile(form)) {
        std::fprintf(stderr, "set-up failed: the LED lab file was not created\n");
        return 1;
    }
    int ledRunMs = 0;
    for (int time : LED_TIMES_MS)
        ledRunMs += time;
    for (int i = 0; i < LAB_ROUNDS; ++i) {
        RunEventLoop(SETTLE_MS);
        if (!WaitUntil([&] { return !form.Session().LoopRunning(); }, LOOP_END_TIMEOUT_MS)) {
            std::fprintf(stderr, "the control thread did not come to rest (round %d)\n", i + 1);
            return 1;
        }
        heartbeat.Arm();
        QElapsedTimer call;
        call.start();
        form.RctLabPlayOnceClick();
        ledRun.handlerMs.push_back(call.nsecsElapsed() / 1e6);
        const bool started = WaitUntil([&] { return form.Session().LoopRunning(); }, 1000);
        if (!started || !WaitUntil([&] { return !form.Session().LoopRunning(); }, ledRunMs + LOOP_END_TIMEOUT_MS))
            ++ledRun.loopNotEnded;
        ledRun.stallMs.push_back(heartbeat.Disarm());
    }
    form.GoBack();
    if (!WaitUntil([&] { return !form.Session().LoopRunning(); }, LOOP_END_TIMEOUT_MS)) {
        std::fprintf(stderr, "the control thread did not end after the LED runs\n");
        return 1;
    }

    // A long LED file: each "Adicionar" measured, then STOP while its
    // records go out (each paced 100 ms): how soon the lab stop reaches the
    // kit, and the UI thread meanwhile.
    TScenario addEvents{"add an event (file of 1,000)", {}, {}};
    if (!NewLedFile(form)) {
        std::fprintf(stderr, "set-up failed: the long LED lab file was not created\n");
        return 1;
    }
    while (form.LVEvents->Count() < LONG_FILE_EVENTS) {
        const bool measured = form.LVEvents->Count() >= LONG_FILE_EVENTS - ADD_ROUNDS;
        if (measured)
            MeasureStep(addEvents, heartbeat, form, false, [&] { form.BtEvtAddClick(); });
        else
            form.BtEvtAddClick();
    }
    TScenario stopLong{"STOP while 1,000 records go out", {}, {}};
    std::vector<double> stopToWireMs;
    for (int i = 0; i < STOP_ROUNDS; ++i) {
        RunEventLoop(SETTLE_MS);
        monitor.clear();
        form.RctLabPlayOnceClick();
        if (!WaitUntil([&] { return monitor.count() >= 3; }, DATAGRAM_TIMEOUT_MS)) {
            std::fprintf(stderr, "the long file's records did not arrive (round %d)\n", i + 1);
            return 1;
        }
        const qint64 stopNs = NowNs();
        MeasureStep(stopLong, heartbeat, form, true, [&] { form.RctLabPlayOnceClick(); });
        qint64 stopArrivedNs = 0;
        for (const TKitDatagram &d : monitor.received())
            if (d.commandName == QLatin1String("LAB_STOP") && d.arrivalNs >= stopNs && !stopArrivedNs)
                stopArrivedNs = d.arrivalNs;
        if (!stopArrivedNs) {
            std::fprintf(stderr, "the lab stop did not arrive after STOP (round %d)\n", i + 1);
            return 1;
        }
        stopToWireMs.push_back((stopArrivedNs - stopNs) / 1e6);
    }
    form.GoBack();

    std::printf("UI-thread stall: largest gap of a %d ms heartbeat on the UI thread; handler: "
                "wall time of the call\n",
                HEARTBEAT_MS);
    std::printf("%-34s %6s %13s %13s %14s %14s %9s  %s\n", "scenario", "rounds", "max stall ms",
                "med stall ms", "med handler ms", "max handler ms", "target", "verdict");
    const double floor = Max(idle.stallMs);
    PrintRow(idle.name, ROUNDS, floor, Median(idle.stallMs), "-", "-",
             floor < TARGET_MS ? "ok" : "OVER");
    bench::Result("idle event loop (the floor), longest stall", Ms(floor) + " ms");
    PrintScenario(leave);
    PrintScenario(inactive);
    PrintScenario(active);
    PrintScenario(driving);
    PrintScenario(ledRun);
    PrintScenario(addEvents);
    PrintScenario(stopLong);
    const double stopWorst = Max(stopToWireMs);
    std::printf("lab stop on the wire after STOP during a 1,000-record send: median %.1f ms, worst %.1f ms "
                "(target < %d ms): %s\n",
                Median(stopToWireMs), stopWorst, STOP_TARGET_MS, stopWorst < STOP_TARGET_MS ? "ok" : "OVER");
    bench::Result("lab stop on the wire after STOP during a 1,000-record send, worst",
                  "< " + std::to_string(STOP_TARGET_MS) + " ms", Ms(stopWorst) + " ms",
                  bench::Verdict(stopWorst < STOP_TARGET_MS));
    // An idle event loop that already stalls this long means the machine
    // was busy: a single large stall elsewhere may be the scheduler's, a
    // median stall or a handler time that large is the program's.
    if (floor >= TARGET_MS)
        std::printf("note: the idle event loop stalled %.1f ms: the machine is busy; run again on a "
                    "quiet one before reading single stalls\n",
                    floor);
    return 0;
}
