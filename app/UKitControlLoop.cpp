/*
 * Runs one sending thread that takes jobs from a queue. A job is either a numbered run, which
 * calls the pass hook over and over until superseded, stopped or self-ended, or a one-off batch of
 * sends. Start queues a run with the next generation. Stop marks every generation up to the
 * current one as stopped and attaches final sends. Post queues sends that may slip in between a
 * run's passes. FLock guards the shared fields and FCond serves every wait, so each change is
 * followed by notify_all.
 */
#include "UKitControlLoop.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// Each step may be refused (no right to raise the priority): the thread
// then takes the next, and at worst runs as it is.
TKitControlLoop::TPriority TuneSendingThread()
{
#if defined(__linux__)
    (void)prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL); // 1 us
    // sched_setscheduler(0, ...) is the calling thread. Reset on fork: a
    // child started from here must not inherit a real-time policy.
    sched_param rt{};
    // Tried in order: real-time FIFO, then a raised nice value for this thread alone (its id from
    // gettid), then the default. The result lands in FPriority.
    rt.sched_priority = SENDING_THREAD_RT_PRIORITY;
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &rt) == 0)
        return TKitControlLoop::TPriority::RealTime;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), SENDING_THREAD_NICE) == 0)
        return TKitControlLoop::TPriority::RaisedNice;
#endif
    return TKitControlLoop::TPriority::Normal;
}

} // namespace

TKitControlLoop::TKitControlLoop(THooks hooks) : FHooks(std::move(hooks)) {}

TKitControlLoop::~TKitControlLoop()
{
    Shutdown();
}

void TKitControlLoop::Shutdown()
{
    {
        std::lock_guard lock(FLock);
        FShutdown = true;
    }
    FCond.notify_all();
    if (FThread.joinable())
        FThread.join();
}

void TKitControlLoop::EnsureThread()
{
    // Called with FLock held. The thread starts with the first job and is never restarted after
    // shutdown.
    if (!FThread.joinable() && !FShutdown)
        FThread = std::thread([this] {
            FPriority = TuneSendingThread();
            Body();
        });
}

std::uint32_t TKitControlLoop::Start()
{
    std::uint32_t generation;
    {
        std::lock_guard lock(FLock);
        // Generations start at 1, and each Start supersedes the run before it. A running
        // generation 1 sees FGeneration at 2 and ends, with no flush unless it was stopped, and
        // run 2's job follows in the queue.
        generation = FGeneration.fetch_add(1) + 1;
        FJobs.push_back({generation, {}});
        EnsureThread();
    }
    FCond.notify_all();
    return generation;
}

void TKitControlLoop::Stop(std::function<void()> finalSends)
{
    {
        std::lock_guard lock(FLock);
        const std::uint32_t generation = FGeneration.load();
        // Example: once run 3 has finished, FFinished is 3, and a Stop posts its sends as a plain
        // job.
        if (generation == 0 || generation <= FFinished) {
            // No run to stop: the sends go out on their own.
            if (finalSends) {
                FJobs.push_back({0, std::move(finalSends)});
                EnsureThread();
            }
        } else {
            // Stopping the current generation also stops every earlier one still ending.
            FStopThrough = std::max(FStopThrough, generation);
            if (finalSends) {
                // A second Stop for the same run chains its sends after those of the first.
                if (FStopFinalFor == generation && FStopFinal) {
                    FStopFinal = [first = std::move(FStopFinal), then = std::move(finalSends)] {
                        first();
                        then();
                    };
                } else {
                    FStopFinal = std::move(finalSends);
                    FStopFinalFor = generation;
                }
            }
        }
    }
    FCond.notify_all();
}

void TKitControlLoop::Post(std::function<void()> sends)
{
    if (!sends)
        return;
    {
        std::lock_guard lock(FLock);
        FJobs.push_back({0, std::move(sends)});
        EnsureThread();
    }
    FCond.notify_all();
}

void TKitControlLoop::EndAfterPass(std::uint32_t generation)
{
    {
        std::lock_guard lock(FLock);
        // The run ends after its current pass without a flush, but its stop's final sends still go
        // out.
        FEndedSelf = generation;
    }
    FCond.notify_all();
}

void TKitControlLoop::Wake()
{
    {
        std::lock_guard lock(FLock);
        ++FWakeSeq;
    }
    FCond.notify_all();
}

bool TKitControlLoop::Running() const
{
    std::lock_guard lock(FLock);
    const std::uint32_t generation = FGeneration.load();
    // A run counts as running from Start until it sets FFinished, which includes its final sends
    // and flush.
    return generation != 0 && generation > FFinished;
}

bool TKitControlLoop::StopRequested() const
{
    std::lock_guard lock(FLock);
    const std::uint32_t generation = FGeneration.load();
    return generation != 0 && FStopThrough >= generation;
}

bool TKitControlLoop::WaitIdle(std::chrono::milliseconds limit)
{
    std::unique_lock lock(FLock);
    return FCond.wait_for(lock, limit, [&] { return FJobs.empty() && !FBusy; });
}

bool TKitControlLoop::WaitPasses(std::uint64_t count, std::chrono::milliseconds limit) const
{
    std::unique_lock lock(FLock);
    return FCond.wait_for(lock, limit, [&] { return FPassCount.load() >= count; });
}

bool TKitControlLoop::RunGoesOn(std::uint32_t generation) const
{
    // Caller holds FLock. A run ends on shutdown, on a newer Start, on a Stop that covers it, or
    // on EndAfterPass.
    return !FShutdown && generation == FGeneration.load() && generation > FStopThrough
           && FEndedSelf != generation;
}

void TKitControlLoop::Body()
{
    for (;;) {
        TJob job;
        {
            std::unique_lock lock(FLock);
            // On shutdown the queue is still drained: runs end at once, plain sends still go out,
            // and the thread exits only once the queue is empty.
            FCond.wait(lock, [&] { return FShutdown || !FJobs.empty(); });
            if (FJobs.empty()) {
                FThreadDone = true;
                lock.unlock();
                FCond.notify_all();
                return;
            }
            job = std::move(FJobs.front());
            FJobs.pop_front();
            // FBusy covers the job while it runs outside the lock, so WaitIdle does not return
            // mid-job.
            FBusy = true;
        }
        if (job.generation != 0)
            Run(job.generation);
        else if (job.sends)
            job.sends();
        {
            std::lock_guard lock(FLock);
            FBusy = false;
        }
        FCond.notify_all();
    }
}

void TKitControlLoop::Run(std::uint32_t generation)
{
    for (;;) {
        std::uint64_t wakeSeq;
        {
            std::lock_guard lock(FLock);
            if (!RunGoesOn(generation))
                break;
            // The wake sequence is read before the pass, so a Wake during the pass skips the wait
            // that follows.
            wakeSeq = FWakeSeq;
        }
        const TPassResult result = FHooks.pass(generation, false);
        {
            std::lock_guard lock(FLock);
            FPassCount.fetch_add(1);
        }
        FCond.notify_all();
        RunPostedSends(generation);
        // A pass that sent nothing waits for idleWait, or until wakeAt if that is set and earlier.
        // A Wake, the run ending or a posted send cuts the wait short.
        if (!result.sent) {
            std::unique_lock lock(FLock);
            auto until = std::chrono::steady_clock::now() + result.idleWait;
            if (result.wakeAt != std::chrono::steady_clock::time_point{})
                until = std::min(until, result.wakeAt);
            FCond.wait_until(lock, until, [&] {
                return FWakeSeq != wakeSeq || !RunGoesOn(generation) || PostedSendWaits();
            });
        }
    }

    // The run ends: the stop's sends, then what is still pending.
    std::function<void()> finalSends;
    bool flush;
    {
        std::lock_guard lock(FLock);
        // There is no flush on shutdown, on self-end, or when the run was only superseded.
        flush = !FShutdown && FStopThrough >= generation && FEndedSelf != generation;
        if (FStopFinalFor == generation) {
            finalSends = std::move(FStopFinal);
            FStopFinal = nullptr;
        }
    }
    if (finalSends)
        finalSends();
    if (flush)
        Flush(generation);
    // A stop that came with sends while this run was ending still has them sent.
    for (;;) {
        {
            std::lock_guard lock(FLock);
            // FFinished is set under the same lock that Stop checks. A Stop arriving now is either
            // taken up by this loop or posted as a plain job, so its sends are not lost.
            if (FStopFinalFor != generation || !FStopFinal) {
                FFinished = generation;
                break;
            }
            finalSends = std::move(FStopFinal);
            FStopFinal = nullptr;
        }
        finalSends();
    }
    FCond.notify_all();
    if (FHooks.ended)
        FHooks.ended(generation);
}

bool TKitControlLoop::PostedSendWaits() const
{
    // Only the front of the queue is checked, so sends queued behind a new run wait for that run.
    return !FJobs.empty() && FJobs.front().generation == 0;
}

void TKitControlLoop::RunPostedSends(std::uint32_t generation)
{
    for (;;) {
        std::function<void()> sends;
        {
            std::lock_guard lock(FLock);
            // A run that is ending keeps the order asked: its stop's sends first.
            if (!RunGoesOn(generation) || !PostedSendWaits())
                return;
            // These run between passes rather than after the run, so a posted send need not wait
            // for the run to end.
            sends = std::move(FJobs.front().sends);
            FJobs.pop_front();
        }
        if (sends)
            sends();
        FCond.notify_all();
    }
}

void TKitControlLoop::Flush(std::uint32_t generation)
{
    // Every flushing pass began after the stop request, so one of them has
    // sent what was pending then; the count bounds it all the same (a stop
    // repeats while the car stands, so the pending flags alone may never
    // settle).
    const auto deadline = std::chrono::steady_clock::now() + LOOP_STOP_FLUSH_LIMIT;
    for (int passes = 0; passes < LOOP_STOP_FLUSH_PASSES; ++passes) {
        {
            std::lock_guard lock(FLock);
            if (FShutdown || FEndedSelf == generation)
                return;
        }
        // Ends early when nothing is pending or at the deadline, and after LOOP_STOP_FLUSH_PASSES
        // passes at most. Each flushing pass also counts for WaitPasses.
        if (!FHooks.pendingToSend() || std::chrono::steady_clock::now() >= deadline)
            return;
        FHooks.pass(generation, true);
        {
            std::lock_guard lock(FLock);
            FPassCount.fetch_add(1);
        }
        FCond.notify_all();
    }
}
