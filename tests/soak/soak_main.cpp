// zentrik-soak: the main window's form class, headless, driven by random
// user activity for minutes against a loopback kit monitor, in a temporary
// work folder. A seeded generator picks every action, so a failing run is
// replayed with --seed.
//
// Actions: menu rows and back; the start switch and the mode switches of the
// page open; arrow keys pressed and released with and without modifiers
// (and X11-style auto-repeat pairs while held); slider moves; lab files
// created, opened and deleted; lab events added, selected, edited and
// deleted; lab runs (PLAY, LOOP, STOP, a single event's Play, a programmed
// car run); the message and confirmation boxes answered.
//
// Checks, reported at the end (exit status 1 when one fails):
// - no deadlock: a watchdog thread requires the UI thread's event loop to
//   turn at least every 5 s (it ends the run at once when it does not);
// - no crash: a fatal signal is reported with the seed and the step;
// - memory stable: VmRSS at the start, every minute and at the end; the
//   growth after the first minute (the warm-up) stays under a bound;
// - every datagram well formed (decodes with status Ok);
// - no stop missing after a drive: when driving stops being possible (the
//   page is left, the car switched off, the held key released, a mode that
//   drives by itself left for manual with no key held), the last drive
//   datagram on the wire, once everything sent has arrived, is a stop.

#include "FormFixture.h"

#include "UCar.h"

#include <QCommandLineParser>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTimer>

#include <functional>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

constexpr int WATCHDOG_LIMIT_MS = 5000;
constexpr int HEARTBEAT_MS = 100;
constexpr int STOP_WAIT_MS = 5000;      // a stop must be on the wire this soon after a drive ends
constexpr int PAGE_WAIT_MS = 5000;
constexpr qint64 RSS_GROWTH_LIMIT_KIB = 24 * 1024; // after the warm-up
constexpr int MAX_FILES_PER_LAB = 6;
constexpr int MAX_EVENTS_PER_FILE = 6;
constexpr int MONITOR_LIST_LIMIT = 256; // the monitor's list is emptied past this

qint64 NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

qint64 RssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// What a fatal signal handler or the watchdog may print: plain fields, set
// by the UI thread before each action.
std::atomic<quint64> gSeed{0};
std::atomic<long> gStep{0};
std::atomic<const char *> gAction{"set-up"};
std::atomic<qint64> gLastTurnMs{0};

void WriteRaw(const char *text)
{
    ssize_t ignored = ::write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

void WriteNumber(unsigned long long n)
{
    char digits[24];
    int i = sizeof digits;
    digits[--i] = '\0';
    do {
        digits[--i] = char('0' + n % 10);
        n /= 10;
    } while (n && i > 0);
    WriteRaw(digits + i);
}

// Async-signal-safe: write() only, then the default action (core, status).
void OnFatalSignal(int signal)
{
    WriteRaw("\nzentrik-soak: FAIL crash: signal ");
    WriteNumber(unsigned(signal));
    WriteRaw(" at step ");
    WriteNumber(gStep.load());
    WriteRaw(" (");
    WriteRaw(gAction.load());
    WriteRaw("), seed ");
    WriteNumber(gSeed.load());
    WriteRaw("\n");
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class TSoak
{
public:
    TSoak(quint64 seed, qint64 durationMs) : FRandom(seed), FSeed(seed), FDurationMs(durationMs) {}

    int Run();

private:
    // ---- Waiting (the event loop turns meanwhile).
    bool WaitUntil(const std::function<bool()> &condition, int timeoutMs);
    void Pause(int ms);

    // ---- The wire.
    void OnDatagram(const TKitDatagram &d);
    bool Flush();
    void TrimMonitor();

    // ---- The model of what may drive, and the check when it stops.
    bool CarPage() const;
    bool DrivesByItself() const;
    bool MayDrive() const;
    void CheckStopAfterDriveEnd(const char *what);

    // ---- Actions.
    int Pick(int n) { return int(FRandom.bounded(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    void Step();
    void Act(const char *name, const std::function<void()> &action);
    void OpenMenuRow();
    void Back();
    void ToggleSwitch();
    void KeyAction();
    void ReleaseKey();
    void MoveSlider();
    void FilesPageAction();
    void EventsPageAction();
    void EditEvent();
    void AnswerBoxes();
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);

    void SampleMemory(const char *when);
    int Report();

    QRandomGenerator FRandom;
    quint64 FSeed;
    qint64 FDurationMs;
    TFormFixture F;
    std::unique_ptr<TUdpKitEndpoint> FMarker;
    quint16 FMarkerPort = 0;
    long FMarkersSent = 0;
    long FMarkersSeen = 0;

    int FHeldKey = 0; // the arrow key held now, 0 for none
    Qt::KeyboardModifiers FHeldModifiers;

    // Figures.
    long FDatagrams = 0;
    long FDrives = 0;
    long FBadDatagrams = 0;
    QStringList FBadSamples;
    int FLastDriveCommand = CAR_DRIVE_PARADO; // of the last drive datagram read
    long FStopChecks = 0;
    long FStopFailures = 0;
    QStringList FStopFailureSamples;
    long FLabRuns = 0;
    std::map<std::string, long> FActions;
    qint64 FRssStart = 0;
    qint64 FRssWarm = 0;
    qint64 FRssMax = 0;
    qint64 FRssEnd = 0;
    bool FSetUpFailed = false;
    QString FSetUpError;
};

bool TSoak::WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents();
        if (!condition())
            QThread::msleep(1); // a datagram in flight, or the control thread at work
    }
    return true;
}

void TSoak::Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void TSoak::OnDatagram(const TKitDatagram &d)
{
    if (d.senderPort == FMarkerPort) {
        ++FMarkersSeen;
        return;
    }
    ++FDatagrams;
    if (!d.isOk()) {
        ++FBadDatagrams;
        if (FBadSamples.size() < 5)
            FBadSamples << QStringLiteral("step %1: %2").arg(gStep.load()).arg(d.error);
        return;
    }
    if (d.commandName == QLatin1String("CAR_DRIVE")) {
        ++FDrives;
        FLastDriveCommand = d.fields.value("command").toInt();
    }
}

// Sends a marker from a socket of its own and waits until it has arrived:
// everything the application sent before it has arrived too (sends are
// complete when they return, and loopback keeps their order).
bool TSoak::Flush()
{
    SendKitByte(*FMarker, KIT_CH_LAB, KIT_CMD_LAB_STOP, 0xEE);
    const long expected = ++FMarkersSent;
    return WaitUntil([&] { return FMarkersSeen >= expected; }, 10000);
}

void TSoak::TrimMonitor()
{
    if (F.Monitor.count() > MONITOR_LIST_LIMIT)
        F.Monitor.clear(); // every datagram was looked at as it arrived
}

// A page where the arrow keys drive the car.
bool TSoak::CarPage() const
{
    const enZTrikContext active = F.Form->ModuloAtivo();
    return int(F.Form->Navigation()->Page()) == TNavigation::Switches
           && (active == ZTRIK_EXPLORADOR || active == ZTRIK_INTELIGENTE || active == ZTRIK_SENSECAR);
}

bool TSoak::DrivesByItself() const
{
    return F.Form->Session().Car().FMode.load() != ZCAR_MODE_MANUAL;
}

// Whether, by what the user has done, the car may be driving now.
bool TSoak::MayDrive() const
{
    TFMain &form = *F.Form;
    const enZTrikContext active = form.ModuloAtivo();
    if (int(form.Navigation()->Page()) == TNavigation::Switches && active == ZTRIK_LABMOTOR)
        return form.Driving()->CarOn(); // the motor turns at the slider's speed
    if (active == ZTRIK_LABPROG && int(form.Navigation()->Page()) == TNavigation::LabEvents)
        return true; // a programmed run may be playing
    return CarPage() && form.Driving()->CarOn() && FHeldKey != 0;
}

// The drive has just become impossible: the last drive datagram on the wire
// must be a stop, bounded in time (the loop repeats a released car's stop,
// and the way out of an activity sends one).
void TSoak::CheckStopAfterDriveEnd(const char *what)
{
    ++FStopChecks;
    QElapsedTimer timer;
    timer.start();
    bool stopped = false;
    while (timer.elapsed() < STOP_WAIT_MS) {
        if (!Flush())
            break;
        if (FLastDriveCommand == CAR_DRIVE_PARADO) {
            stopped = true;
            break;
        }
        Pause(20);
    }
    if (!stopped) {
        ++FStopFailures;
        if (FStopFailureSamples.size() < 5)
            FStopFailureSamples << QStringLiteral("step %1 (%2): last drive command %3 after %4 ms")
                                       .arg(gStep.load())
                                       .arg(QString::fromLatin1(what))
                                       .arg(FLastDriveCommand)
                                       .arg(timer.elapsed());
    }
}

void TSoak::Act(const char *name, const std::function<void()> &action)
{
    gAction = name;
    ++FActions[name];
    const bool before = MayDrive();
    action();
    if (!before || MayDrive())
        return;
    // A key let go while the car drives by itself (smart car, a follower,
    // the gripper) owes no stop now: the kit ignores drive commands then;
    // the check comes when manual driving is back.
    if (CarPage() && F.Form->Driving()->CarOn() && DrivesByItself())
        return;
    CheckStopAfterDriveEnd(name);
}

void TSoak::Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    F.Key(type, key, modifiers, autoRepeat);
}

void TSoak::OpenMenuRow()
{
    const int row = Pick(LAB_PROG + 1);
    const int page = row >= LAB_BUZZER ? TNavigation::LabFiles : TNavigation::Switches;
    Act("menu row", [&] {
        F.Form->LVMenuItemClickEx(row);
        (void)WaitUntil([&] { return int(F.Form->Navigation()->Page()) == page; }, PAGE_WAIT_MS);
    });
}

void TSoak::Back()
{
    const bool out = Chance(10) && int(F.Form->Navigation()->Page()) == TNavigation::LabEvents
                     && F.Form->LabPlayback()->ExitAvailable();
    Act(out ? "out button" : "back", [&] {
        if (out)
            F.Form->RctLabOutClick();
        else
            F.Form->GoBack();
    });
}

void TSoak::ToggleSwitch()
{
    TFMain &form = *F.Form;
    TCarDriving &d = *form.Driving();
    // Each switch of the switch page as its state (the start switch twice
    // as often); the touch switch cannot be turned while it is held.
    const struct {
        bool (TCarDriving::*get)() const;
        void (TCarDriving::*set)(bool);
    } switches[] = {{&TCarDriving::CarOn, &TCarDriving::SetCarOn},
                    {&TCarDriving::CarOn, &TCarDriving::SetCarOn},
                    {&TCarDriving::KeyboardDrive, &TCarDriving::SetKeyboardDrive},
                    {&TCarDriving::Gripper, &TCarDriving::SetGripper},
                    {&TCarDriving::SmartMode, &TCarDriving::SetSmartMode},
                    {&TCarDriving::SensorOn, &TCarDriving::SetSensorOn},
                    {&TCarDriving::SensorReject, &TCarDriving::SetSensorReject},
                    {&TCarDriving::SensorDouble, &TCarDriving::SetSensorDouble},
                    {&TCarDriving::MotorAnticlockwise, &TCarDriving::SetMotorAnticlockwise}};
    const auto &sw = switches[Pick(int(std::size(switches)))];
    if (sw.set == &TCarDriving::SetKeyboardDrive && d.TouchLocked())
        return;
    const bool manualBefore = !DrivesByItself();
    Act(sw.set == &TCarDriving::SetCarOn ? "start switch" : "mode switch",
        [&] { (d.*sw.set)(!(d.*sw.get)()); });
    // Back to manual driving from a mode that drives by itself, no key held:
    // the car must not go on with a movement from before.
    if (!manualBefore && CarPage() && d.CarOn() && FHeldKey == 0
        && !DrivesByItself())
        CheckStopAfterDriveEnd("back to manual driving");
}

void TSoak::KeyAction()
{
    static const int arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    static const Qt::KeyboardModifiers modifiers[] = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier,
                                                      Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier};
    if (FHeldKey != 0) {
        if (Chance(30)) {
            // X11's auto-repeat of the held key.
            Act("key repeat", [&] {
                for (int i = 0; i < 1 + Pick(4); ++i) {
                    Key(QEvent::KeyRelease, FHeldKey, FHeldModifiers, true);
                    Key(QEvent::KeyPress, FHeldKey, FHeldModifiers, true);
                    Pause(30);
                }
            });
            return;
        }
        ReleaseKey();
        return;
    }
    const int key = arrows[Pick(4)];
    const Qt::KeyboardModifiers mods = modifiers[Pick(int(std::size(modifiers)))];
    Act("key press", [&] {
        Key(QEvent::KeyPress, key, mods);
        FHeldKey = key;
        FHeldModifiers = mods;
    });
}

void TSoak::ReleaseKey()
{
    if (FHeldKey == 0)
        return;
    Act("key release", [&] {
        Key(QEvent::KeyRelease, FHeldKey, FHeldModifiers);
        FHeldKey = 0;
    });
}

void TSoak::MoveSlider()
{
    TFMain &form = *F.Form;
    TCarDriving &d = *form.Driving();
    // The sliders as the user moves them: a value at once, or a drag (held,
    // a few positions, let go; the press matters to those that act on it).
    struct TSlider {
        double min, max;
        std::function<void(double)> move;
        std::function<void(bool)> press;
    };
    // A lab page's slider is left alone while the file is locked (its panel
    // is disabled then).
    TLabEventEditor &e = *form.LabEventEditor();
    const TLabPlayback &run = *form.LabPlayback();
    auto labSlider = [&run](double min, double max, std::function<void(double)> move,
                            std::function<void(bool)> press) {
        return TSlider{min, max,
                       [&run, move](double v) {
                           if (!run.EditLocked())
                               move(v);
                       },
                       [&run, press](bool down) {
                           if (!run.EditLocked())
                               press(down);
                       }};
    };
    auto noPress = [](bool) {};
    const TSlider sliders[] = {
        {double(d.SpeedMin()), double(d.SpeedMax()), [&d](double v) { d.MoveSpeed(int(v)); },
         [&d](bool down) { d.SetSpeedPressed(down); }},
        {double(d.CurveMin()), double(d.CurveMax()), [&d](double v) { d.SetCurve(int(v)); }, noPress},
        {double(d.MotorSpeedMin()), double(d.MotorSpeedMax()),
         [&d](double v) {
             if (d.CarRunning()) // the motor's slider moves only while it runs
                 d.SetMotorSpeed(int(v));
         },
         noPress},
        {double(d.GripperMin()), double(d.GripperMax()), [&d](double v) { d.SetGripperAngle(int(v)); }, noPress},
        {double(d.ArmMin()), double(d.ArmMax()), [&d](double v) { d.SetArmAngle(int(v)); }, noPress},
        labSlider(e.CurveMin(), e.CurveMax(), [&e](double v) { e.MoveCurve(v); },
                  [&e](bool down) { e.SetCurvePressed(down); }),
        labSlider(e.SpeedMin(), e.SpeedMax(), [&e](double v) { e.MoveSpeed(v); },
                  [&e](bool down) { e.SetSpeedPressed(down); })};
    const TSlider &slider = sliders[Pick(int(std::size(sliders)))];
    const double value = slider.min + (slider.max - slider.min) * FRandom.generateDouble();
    Act("slider", [&] {
        if (Chance(50)) {
            slider.move(value);
        } else {
            slider.press(true);
            for (int i = 0; i < 3; ++i)
                slider.move(slider.min + (slider.max - slider.min) * FRandom.generateDouble());
            slider.move(value);
            slider.press(false);
        }
    });
}

void TSoak::FilesPageAction()
{
    TFMain &form = *F.Form;
    if (form.Navigation()->FileEditorOpen()) {
        Act("file name", [&] {
            form.LabFileEditor()->SetName(QStringLiteral("Soak %1").arg(Pick(1000)));
            form.BtLabFileSaveClick();
        });
        return;
    }
    const int files = form.LVLabFiles->Count();
    const int choice = Pick(10);
    if (files == 0 || (choice < 3 && files < MAX_FILES_PER_LAB)) {
        Act("file add", [&] { form.BtAddLabFileClick(); });
    } else if (choice < 5 && files > 1) {
        Act("file delete", [&] { form.LVLabFiles->itemDelete(Pick(files)); });
    } else {
        Act("file open", [&] { form.LVLabFilesItemClickEx(Pick(files)); });
    }
}

void TSoak::EditEvent()
{
    TFMain &form = *F.Form;
    Act("event edit", [&] {
        switch (form.LabType.load()) {
        case ZTRIK_LABLED:
            if (Chance(50))
                form.LabEventEditor()->SetLedTime(500 + 250 * Pick(3));
            else if (Chance(50))
                form.LabEventEditor()->SetLedFreq(Pick(17));
            else
                form.LabEventEditor()->ChooseLedColor(Pick(TLabEventEditor::LED_COLORS));
            break;
        case ZTRIK_LABBUZZER:
            if (Chance(50))
                form.LabEventEditor()->SetBuzTime(100 * (1 + Pick(6)));
            else
                form.LabEventEditor()->ChooseBuzNote(Pick(TLabEventEditor::BUZ_NOTES));
            break;
        case ZTRIK_LABPROG:
            if (Chance(40))
                form.LabEventEditor()->ChooseMove(Pick(TLabEventEditor::MOVES));
            else if (Chance(40))
                form.LabEventEditor()->SetMoveTime(1 + Pick(2));
            else
                form.LabEventEditor()->MoveSpeed(50 + Pick(51));
            break;
        default:
            break;
        }
    });
}

void TSoak::EventsPageAction()
{
    TFMain &form = *F.Form;
    const int events = form.LVEvents->Count();
    const bool listUsable = form.LVEvents->Enabled();
    const int choice = Pick(20);
    if (choice < 3 && events < MAX_EVENTS_PER_FILE && !form.LabPlayback()->EditLocked()) {
        Act("event add", [&] { form.BtEvtAddClick(); });
    } else if (choice < 7 && events > 0 && listUsable) {
        Act("event select", [&] {
            form.LVEventsItemClickEx(Pick(events));
            (void)WaitUntil([&] { return bool(form.UnlockChanges); }, PAGE_WAIT_MS);
        });
    } else if (choice < 10 && events > 0) {
        EditEvent();
    } else if (choice < 11 && events > 1 && listUsable) {
        Act("event delete", [&] { form.LVEvents->itemDelete(Pick(events)); });
    } else if (choice < 14) {
        ++FLabRuns;
        Act("PLAY/STOP", [&] { form.RctLabPlayOnceClick(); });
    } else if (choice < 15) {
        ++FLabRuns;
        Act("LOOP", [&] { form.RctLabPlayLoopClick(); });
    } else if (choice < 17 && events > 0 && listUsable) {
        ++FLabRuns;
        Act("single Play", [&] { form.LVEventsButtonClick(Pick(events)); });
    } else if (choice < 18) {
        Act("wait", [&] { Pause(200 + Pick(1500)); }); // let a run play on
    } else {
        Back();
    }
}

void TSoak::AnswerBoxes()
{
    if (!F.Form->ConfirmText().isEmpty())
        Act("confirm", [&] { F.Form->ConfirmAnswered(Chance(70)); });
    while (!F.Form->MessageText().isEmpty())
        Act("message ok", [&] { F.Form->MessageAccepted(); });
}

void TSoak::Step()
{
    ++gStep;
    AnswerBoxes();
    const int page = int(F.Form->Navigation()->Page());
    if (page == TNavigation::Menu) {
        if (FHeldKey != 0 && Chance(50))
            ReleaseKey();
        else
            OpenMenuRow();
    } else if (page == TNavigation::Switches) {
        const int choice = Pick(20);
        if (choice < 5)
            ToggleSwitch();
        else if (choice < 13)
            KeyAction();
        else if (choice < 18)
            MoveSlider();
        else
            Back();
    } else if (page == TNavigation::LabFiles) {
        if (Chance(12))
            Back();
        else
            FilesPageAction();
    } else if (page == TNavigation::LabEvents) {
        if (Chance(10))
            MoveSlider();
        else
            EventsPageAction();
    }
    Pause(Pick(120));
    TrimMonitor();
}

void TSoak::SampleMemory(const char *when)
{
    const qint64 rss = RssKiB();
    FRssMax = std::max(FRssMax, rss);
    std::printf("rss %-8s %8.1f MiB  (step %ld, datagrams %ld)\n", when, rss / 1024.0, gStep.load(), FDatagrams);
    std::fflush(stdout);
}

int TSoak::Run()
{
    if (!F.SetUp(true)) {
        std::fprintf(stderr, "zentrik-soak: set-up failed (work folder, kit monitor or database)\n");
        return 1;
    }
    FMarker = std::make_unique<TUdpKitEndpoint>();
    if (!FMarker->open(F.Monitor.endpointSettings())) {
        std::fprintf(stderr, "zentrik-soak: set-up failed (marker socket)\n");
        return 1;
    }
    FMarkerPort = FMarker->localPort();
    QObject::connect(&F.Monitor, &TKitMonitor::datagramReceived, &F.Monitor,
                     [this](const TKitDatagram &d) { OnDatagram(d); });
    if (!WaitUntil([&] { return bool(F.Form->Session().LinkUp()); }, 10000)) {
        std::fprintf(stderr, "zentrik-soak: set-up failed (the link to the kit did not come up)\n");
        return 1;
    }

    // The watchdog's heartbeat: a timer of the UI thread's event loop.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [] { gLastTurnMs = NowMs(); });
    heartbeat.start(HEARTBEAT_MS);
    gLastTurnMs = NowMs();
    std::atomic<bool> done{false};
    std::atomic<qint64> longestGapMs{0};
    std::thread watchdog([&] {
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const qint64 gap = NowMs() - gLastTurnMs.load();
            longestGapMs = std::max(longestGapMs.load(), gap);
            if (gap > WATCHDOG_LIMIT_MS && !done) {
                std::fprintf(stderr,
                             "zentrik-soak: FAIL deadlock: the event loop has not turned for %lld ms, at step %ld "
                             "(%s), seed %llu\n",
                             static_cast<long long>(gap), gStep.load(), gAction.load(),
                             static_cast<unsigned long long>(FSeed));
                std::fflush(stderr);
                std::_Exit(1);
            }
        }
    });

    FRssStart = RssKiB();
    FRssMax = FRssStart;
    SampleMemory("start");
    QElapsedTimer clock;
    clock.start();
    qint64 nextSample = 60000;
    const qint64 warmUpMs = std::min<qint64>(60000, FDurationMs / 4);
    while (clock.elapsed() < FDurationMs) {
        Step();
        if (FRssWarm == 0 && clock.elapsed() >= warmUpMs)
            FRssWarm = RssKiB();
        if (clock.elapsed() >= nextSample) {
            SampleMemory(QStringLiteral("%1 min").arg(nextSample / 60000).toLatin1().constData());
            nextSample += 60000;
        }
    }

    // The end: a key let go and the page left, as a user would quit.
    ReleaseKey();
    for (int i = 0; i < 5 && int(F.Form->Navigation()->Page()) != TNavigation::Menu; ++i) {
        ++gStep;
        AnswerBoxes();
        Back();
        Pause(50);
    }
    (void)WaitUntil([&] { return !F.Form->Session().LoopRunning() && !F.Form->Session().ProgCarRunning(); }, 10000);
    (void)Flush();
    FRssEnd = RssKiB();
    FRssMax = std::max(FRssMax, FRssEnd);
    SampleMemory("end");
    const double seconds = clock.elapsed() / 1000.0;

    done = true;
    watchdog.join();
    std::printf("\nzentrik-soak: seed %llu, %.1f s, %ld steps, longest event-loop gap %lld ms\n",
                static_cast<unsigned long long>(FSeed), seconds, gStep.load(),
                static_cast<long long>(longestGapMs.load()));
    return Report();
}

int TSoak::Report()
{
    std::printf("actions:");
    for (const auto &[name, count] : FActions)
        std::printf(" %s %ld;", name.c_str(), count);
    std::printf("\nlab runs asked for: %ld\n", FLabRuns);
    std::printf("datagrams: %ld from the application (%ld drives), %ld malformed; markers %ld\n", FDatagrams,
                FDrives, FBadDatagrams, FMarkersSeen);
    if (!FRssWarm)
        FRssWarm = FRssStart;
    const qint64 growth = FRssEnd - FRssWarm;
    std::printf("rss: start %.1f MiB, after warm-up %.1f MiB, end %.1f MiB, max %.1f MiB, growth after warm-up "
                "%+.1f MiB (limit %.0f MiB)\n",
                FRssStart / 1024.0, FRssWarm / 1024.0, FRssEnd / 1024.0, FRssMax / 1024.0, growth / 1024.0,
                RSS_GROWTH_LIMIT_KIB / 1024.0);

    bool ok = true;
    const auto check = [&](const char *name, bool passed, const QString &detail) {
        std::printf("check %-28s %s%s\n", name, passed ? "ok" : "FAIL",
                    detail.isEmpty() ? "" : qPrintable(QStringLiteral("  ") + detail));
        ok = ok && passed;
    };
    check("no deadlock", true, QStringLiteral("(the watchdog ends the run otherwise)"));
    check("no crash", true, QStringLiteral("(a fatal signal ends the run otherwise)"));
    check("memory stable", growth < RSS_GROWTH_LIMIT_KIB, {});
    check("datagrams well formed", FBadDatagrams == 0 && FDatagrams > 0,
          FBadSamples.isEmpty() ? QStringLiteral("%1 checked").arg(FDatagrams) : FBadSamples.join(QStringLiteral("; ")));
    check("stop after every drive end", FStopFailures == 0 && FStopChecks > 0,
          FStopFailureSamples.isEmpty()
              ? QStringLiteral("%1 drive ends checked").arg(FStopChecks)
              : QStringLiteral("%1 of %2 failed: ").arg(FStopFailures).arg(FStopChecks)
                    + FStopFailureSamples.join(QStringLiteral("; ")));
    std::printf("zentrik-soak: %s (replay: --seed %llu)\n", ok ? "PASS" : "FAIL",
                static_cast<unsigned long long>(FSeed));
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zentrik-soak"));
    QLoggingCategory::setFilterRules(QStringLiteral("zentrik.*.debug=false\nzentrik.*.info=false"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Random user activity on the main window's form class "
                                                    "against a loopback kit, with checks."));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the random activity."),
                                        QStringLiteral("N"));
    const QCommandLineOption minutesOption(QStringLiteral("minutes"), QStringLiteral("Duration (default 10)."),
                                           QStringLiteral("M"), QStringLiteral("10"));
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Duration in seconds."),
                                           QStringLiteral("S"));
    parser.addOptions({seedOption, minutesOption, secondsOption});
    parser.process(app);

    bool valid = true;
    quint64 seed = 0;
    if (parser.isSet(seedOption))
        seed = parser.value(seedOption).toULongLong(&valid);
    else
        seed = QRandomGenerator::system()->generate64() >> 1;
    double seconds = parser.isSet(secondsOption) ? parser.value(secondsOption).toDouble(&valid)
                                                 : parser.value(minutesOption).toDouble(&valid) * 60.0;
    if (!valid || seconds <= 0) {
        std::fprintf(stderr, "zentrik-soak: bad --seed, --minutes or --seconds\n");
        return 2;
    }
    gSeed = seed;
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, OnFatalSignal);
    std::printf("zentrik-soak: seed %llu, %.0f s (replay: --seed %llu)\n", static_cast<unsigned long long>(seed),
                seconds, static_cast<unsigned long long>(seed));
    std::fflush(stdout);

    TSoak soak(seed, qint64(seconds * 1000));
    return soak.Run();
}
