// The kit control loop alone, driven by a recording pass: the order of runs,
// stops, their sends and flushes on the sending thread, runs that end
// themselves or are superseded, wake-ups, sends posted during a run,
// waiting for the sender, and how the sending thread is scheduled.

#include "UKitControlLoop.h"

#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

using namespace std::chrono_literals;

// Records what ran on the sending thread, as short lines.
class TRecorder
{
public:
    void Add(const QString &line)
    {
        std::lock_guard lock(FLock);
        FLines << line;
    }
    QStringList Lines() const
    {
        std::lock_guard lock(FLock);
        return FLines;
    }
    // The lines with consecutive repeats folded ("pass 1" x3 -> "pass 1").
    QStringList Folded() const
    {
        QStringList folded;
        for (const QString &line : Lines())
            if (folded.isEmpty() || folded.constLast() != line)
                folded << line;
        return folded;
    }

private:
    mutable std::mutex FLock;
    QStringList FLines;
};

struct TLoopFixture {
    TRecorder Log;
    std::atomic<bool> Pending{false};        // what pendingToSend answers
    std::atomic<bool> SendsEveryPass{false}; // passes report a send (no idle wait)
    std::atomic<std::chrono::milliseconds::rep> IdleMs{10};
    std::atomic<int> Ended{0};
    std::function<void(std::uint32_t, bool)> OnPass; // extra work inside a pass

    std::unique_ptr<TKitControlLoop> Make()
    {
        TKitControlLoop::THooks hooks;
        hooks.pass = [this](std::uint32_t generation, bool flushing) {
            Log.Add(QStringLiteral("%1 %2").arg(flushing ? "flush" : "pass").arg(generation));
            if (OnPass)
                OnPass(generation, flushing);
            TKitControlLoop::TPassResult result;
            result.sent = SendsEveryPass.load();
            result.idleWait = std::chrono::milliseconds(IdleMs.load());
            return result;
        };
        hooks.pendingToSend = [this] { return Pending.load(); };
        hooks.ended = [this](std::uint32_t generation) {
            Log.Add(QStringLiteral("ended %1").arg(generation));
            Ended.fetch_add(1);
        };
        return std::make_unique<TKitControlLoop>(std::move(hooks));
    }
};

bool WaitUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10000);
}

} // namespace

class TstKitControlLoop : public QObject
{
    Q_OBJECT

private slots:
    void stopSendsThenFlushesThenEnds();
    void flushIsOnePassAfterTheStop();
    void requestsRunInTheOrderAsked();
    void runThatEndsItselfIsNotFlushed();
    void newerRunSupersedesOlderOne();
    void idlePassWaitsUntilWoken();
    void postedSendsGoOutBetweenPasses();
    void sendingThreadScheduledAsReported();
};

void TstKitControlLoop::stopSendsThenFlushesThenEnds()
{
    TLoopFixture f;
    auto loop = f.Make();
    QVERIFY(!loop->Running());
    const std::uint32_t generation = loop->Start();
    QCOMPARE(generation, 1u);
    QVERIFY(loop->Running());
    QVERIFY(loop->WaitPasses(3, 10s));

    // A change is pending when the stop comes: the stop's sends go out after
    // the last pass, then one flushing pass sends the change.
    f.OnPass = [&](std::uint32_t, bool flushing) {
        if (flushing)
            f.Pending = false;
    };
    f.Pending = true;
    loop->Stop([&] { f.Log.Add(QStringLiteral("leave")); });
    QVERIFY(loop->StopRequested());
    QVERIFY(WaitUntil([&] { return f.Ended.load() == 1; }));
    QVERIFY(!loop->Running());
    QStringList folded = f.Log.Folded();
    QCOMPARE(folded, (QStringList{"pass 1", "leave", "flush 1", "ended 1"}));

    // Without a run, the stop's sends are posted on their own.
    loop->Stop([&] { f.Log.Add(QStringLiteral("alone")); });
    QVERIFY(loop->WaitIdle(10s));
    QCOMPARE(f.Log.Lines().constLast(), QStringLiteral("alone"));
}

void TstKitControlLoop::flushIsOnePassAfterTheStop()
{
    // A stop repeats while the car stands: pending never settles, so the
    // flush ends by the pass count.
    TLoopFixture f;
    f.Pending = true;
    f.SendsEveryPass = true;
    auto loop = f.Make();
    loop->Start();
    QVERIFY(loop->WaitPasses(2, 10s));
    loop->Stop();
    QVERIFY(WaitUntil([&] { return f.Ended.load() == 1; }));
    // The pass under way when the stop came, and one more.
    QCOMPARE(f.Log.Lines().count(QStringLiteral("flush 1")), 1);
}

void TstKitControlLoop::requestsRunInTheOrderAsked()
{
    TLoopFixture f;
    auto loop = f.Make();
    loop->Start();
    QVERIFY(loop->WaitPasses(1, 10s));
    loop->Stop([&] { f.Log.Add(QStringLiteral("leave 1")); });
    loop->Post([&] { f.Log.Add(QStringLiteral("posted")); });
    const std::uint32_t second = loop->Start();
    QCOMPARE(second, 2u);
    QVERIFY(loop->Running());
    QVERIFY(WaitUntil([&] { return f.Log.Lines().contains(QStringLiteral("pass 2")); }));
    // Two stops in a row: the second's sends follow the first's, whether
    // the run is still ending or has ended by then.
    loop->Stop([&] { f.Log.Add(QStringLiteral("leave 2a")); });
    loop->Stop([&] { f.Log.Add(QStringLiteral("leave 2b")); });
    QVERIFY(loop->WaitIdle(10s));
    QVERIFY(!loop->Running());
    const QStringList log = f.Log.Folded();
    QCOMPARE(log.mid(0, 6), (QStringList{"pass 1", "leave 1", "ended 1", "posted", "pass 2", "leave 2a"}));
    QVERIFY2(log.indexOf("leave 2b") > log.indexOf("leave 2a"), qPrintable(log.join(", ")));
    QVERIFY(log.contains("ended 2"));
}

void TstKitControlLoop::runThatEndsItselfIsNotFlushed()
{
    TLoopFixture f;
    f.Pending = true;
    std::atomic<int> passes{0};
    TKitControlLoop *running = nullptr;
    f.OnPass = [&](std::uint32_t generation, bool) {
        if (++passes == 2)
            running->EndAfterPass(generation); // a lab run's self-stop
    };
    auto loop = f.Make();
    running = loop.get();
    loop->Start();
    QVERIFY(WaitUntil([&] { return f.Ended.load() == 1; }));
    QCOMPARE(f.Log.Folded(), (QStringList{"pass 1", "ended 1"}));
    QCOMPARE(passes.load(), 2);
}

void TstKitControlLoop::newerRunSupersedesOlderOne()
{
    TLoopFixture f;
    f.Pending = true;
    auto loop = f.Make();
    loop->Start();
    QVERIFY(loop->WaitPasses(1, 10s));
    loop->Start(); // never stopped: the first run ends after its pass, unflushed
    QVERIFY(WaitUntil([&] { return f.Log.Lines().contains(QStringLiteral("pass 2")); }));
    QVERIFY(loop->Running());
    QCOMPARE(f.Log.Folded().mid(0, 3), (QStringList{"pass 1", "ended 1", "pass 2"}));
    QCOMPARE(f.Log.Lines().count(QStringLiteral("flush 1")), 0);
}

void TstKitControlLoop::idlePassWaitsUntilWoken()
{
    TLoopFixture f;
    f.IdleMs = 600'000; // only a wake-up can start the next pass
    auto loop = f.Make();
    loop->Start();
    QVERIFY(loop->WaitPasses(1, 10s));
    for (std::uint64_t n = 2; n <= 4; ++n) {
        loop->Wake();
        QVERIFY(loop->WaitPasses(n, 10s));
    }
    loop->Stop(); // a stop ends the wait too
    QVERIFY(WaitUntil([&] { return f.Ended.load() == 1; }));
}

void TstKitControlLoop::postedSendsGoOutBetweenPasses()
{
    // A run that goes on for good (a lab in loop mode) must not hold back a
    // single event's sends, nor may they go out beside a pass.
    TLoopFixture f;
    f.IdleMs = 600'000; // only a wake-up or a post ends an idle wait
    std::atomic<bool> inPass{false};
    std::atomic<bool> overlapped{false};
    f.OnPass = [&](std::uint32_t, bool) {
        inPass = true;
        std::this_thread::sleep_for(2ms);
        inPass = false;
    };
    auto loop = f.Make();
    loop->Start();
    QVERIFY(loop->WaitPasses(1, 10s));
    loop->Post([&] {
        overlapped = overlapped || inPass;
        f.Log.Add(QStringLiteral("posted"));
    });
    QVERIFY(WaitUntil([&] { return f.Log.Lines().contains(QStringLiteral("posted")); }));
    QVERIFY(loop->Running());
    QVERIFY(!overlapped);
    loop->Wake();
    QVERIFY(WaitUntil([&] { return f.Log.Lines().count(QStringLiteral("pass 1")) >= 2; }));

    // The sender never waits for the caller: waiting for it, and shutting
    // down with a run on, end without any help from this thread.
    loop->Stop([&] { f.Log.Add(QStringLiteral("leave")); });
    QVERIFY(loop->WaitIdle(10s));
    QCOMPARE(f.Log.Folded().mid(f.Log.Folded().size() - 2), (QStringList{"leave", "ended 1"}));
    loop->Start();
    QVERIFY(WaitUntil([&] { return f.Log.Lines().contains(QStringLiteral("pass 2")); }));
    loop->Shutdown();
    QVERIFY(!loop->Running());
    QCOMPARE(f.Ended.load(), 2);
}

QTEST_GUILESS_MAIN(TstKitControlLoop)
// The sending thread runs as Priority() says, and only it does: the rest
// of the process keeps its scheduling, and a real-time policy is not handed
// down to a process started from the sending thread.
void TstKitControlLoop::sendingThreadScheduledAsReported()
{
#if defined(__linux__)
    const auto niceOfThisThread = [] {
        return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
    };
    const int ownPolicy = sched_getscheduler(0);
    const int ownNice = niceOfThisThread();
    TLoopFixture f;
    std::atomic<int> policy{-1};
    std::atomic<int> nice{0};
    f.OnPass = [&](std::uint32_t, bool) {
        if (policy.load() != -1)
            return;
        nice = niceOfThisThread();
        policy = sched_getscheduler(0);
    };
    auto loop = f.Make();
    QCOMPARE(loop->Priority(), TKitControlLoop::TPriority::NotStarted);
    loop->Start();
    QVERIFY(loop->WaitPasses(1, 10s));
    loop->Stop();
    QVERIFY(loop->WaitIdle(10s));

    switch (loop->Priority()) {
    case TKitControlLoop::TPriority::RealTime:
        QCOMPARE(policy.load(), SCHED_FIFO | SCHED_RESET_ON_FORK);
        break;
    case TKitControlLoop::TPriority::RaisedNice:
        QCOMPARE(policy.load(), SCHED_OTHER);
        QCOMPARE(nice.load(), SENDING_THREAD_NICE);
        break;
    case TKitControlLoop::TPriority::Normal:
        QCOMPARE(policy.load(), SCHED_OTHER);
        QCOMPARE(nice.load(), ownNice);
        break;
    case TKitControlLoop::TPriority::NotStarted:
        QFAIL("the sending thread ran a pass but reports no scheduling");
    }
    QCOMPARE(sched_getscheduler(0), ownPolicy);
    QCOMPARE(niceOfThisThread(), ownNice);
#else
    QSKIP("thread scheduling is looked at on Linux only");
#endif
}

#include "tst_kitcontrolloop.moc"
