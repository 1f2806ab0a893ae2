#pragma once

// TKitControlLoop: the kit's sending side. One thread of its own runs, in the
// order they were asked for, the runs of the kit control loop (a pass after
// another while a car is on or a lab run plays) and the single batches of
// sends that leaving an activity makes. Every send pauses the sending thread
// (the kit's pacing), never the caller: starting, stopping and posting return
// at once, so the UI thread never waits on the kit.
//
// Sends posted while a run goes on go out between two of its passes, in the
// order posted, so they never wait for a run that may last for hours (a lab
// in loop mode) and never go out beside a pass.
//
// A run is known by its generation. Stopping a run lets its current pass end,
// then runs the sends given with the stop, then flushes: one more pass when
// updates are pending and the link can send them (bounded by
// LOOP_STOP_FLUSH_LIMIT), so the last changes reach the kit. A run
// may also end itself after a pass (EndAfterPass), which flushes nothing.
// Starting a run supersedes an older one that was not stopped: it ends after
// its current pass.
//
// The sending thread sleeps to absolute deadlines with a timer slack of
// 1 us, and asks to be scheduled ahead of the machine's ordinary work, so a
// busy machine delays a due send (a move's end, a run's end) less: first
// the lowest real-time priority (SCHED_FIFO 1, where the user's limits or
// rights allow it; it only ever runs a pass and sleeps), else a nice of
// SENDING_THREAD_NICE, else the process's own priority. Priority() tells
// which it got.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

inline constexpr std::chrono::milliseconds LOOP_STOP_FLUSH_LIMIT{2000}; // bound of a stop's flush
inline constexpr int LOOP_STOP_FLUSH_PASSES = 1;
inline constexpr int SENDING_THREAD_NICE = -5;
inline constexpr int SENDING_THREAD_RT_PRIORITY = 1; // the lowest SCHED_FIFO priority

class TKitControlLoop
{
public:
    // What a pass did: sent something (the next pass follows at once), or
    // sent nothing (wait up to idleWait, or until woken).
    struct TPassResult {
        bool sent = false;
        std::chrono::milliseconds idleWait{1000};
        // When set: the wait ends at this instant (if before idleWait is
        // up), so a due deadline is met to the clock's precision, not to
        // the millisecond.
        std::chrono::steady_clock::time_point wakeAt{};
    };
    struct THooks {
        // One pass of run `generation`; flushing: the run was stopped and
        // this pass only sends what is still pending.
        std::function<TPassResult(std::uint32_t generation, bool flushing)> pass;
        // Updates are pending and the link could send them now.
        std::function<bool()> pendingToSend;
        // Run `generation` has ended (called on the sending thread).
        std::function<void(std::uint32_t generation)> ended;
    };

    // How the sending thread is scheduled, as far as the system allowed.
    enum class TPriority { NotStarted, RealTime, RaisedNice, Normal };

    explicit TKitControlLoop(THooks hooks);
    // Ends the current run after its pass (no flush), runs the sends still
    // queued, and joins the thread.
    void Shutdown();
    ~TKitControlLoop(); // Shutdown()
    TKitControlLoop(const TKitControlLoop &) = delete;
    TKitControlLoop &operator=(const TKitControlLoop &) = delete;

    // Queues a new run and returns its generation.
    std::uint32_t Start();
    // Stops the current run (see above); finalSends run on the sending
    // thread after its last pass. Without a run, finalSends are posted.
    void Stop(std::function<void()> finalSends = {});
    // Runs sends on the sending thread after everything asked before (or,
    // while a run goes on, between two of its passes).
    void Post(std::function<void()> sends);
    // From inside a pass: the run ends after this pass, without a flush.
    void EndAfterPass(std::uint32_t generation);
    // Wakes a pass that waits: something it may have to send has changed.
    void Wake();

    // The latest run is queued or running.
    bool Running() const;
    // A stop of the latest run has been asked for (it may still be flushing).
    bool StopRequested() const;
    std::uint32_t Generation() const { return FGeneration.load(); }
    // Passes run so far, by every run.
    std::uint64_t PassCount() const { return FPassCount.load(); }
    // Set by the sending thread when it starts.
    TPriority Priority() const { return FPriority.load(); }

    // Waits until everything asked so far is done, at most limit. The
    // sending thread never waits for the caller, so this cannot deadlock.
    // True when done.
    bool WaitIdle(std::chrono::milliseconds limit);
    // Waits until pass count has reached count, at most limit.
    bool WaitPasses(std::uint64_t count, std::chrono::milliseconds limit) const;

private:
    struct TJob {
        std::uint32_t generation = 0;  // a run, or 0 for sends
        std::function<void()> sends;
    };

    void EnsureThread();               // with FLock held
    void Body();
    void Run(std::uint32_t generation);
    bool RunGoesOn(std::uint32_t generation) const; // with FLock held
    void Flush(std::uint32_t generation);
    // Runs the posted sends at the head of the queue (between two passes).
    void RunPostedSends(std::uint32_t generation);
    bool PostedSendWaits() const; // with FLock held

    THooks FHooks;
    mutable std::mutex FLock;
    mutable std::condition_variable FCond;  // jobs, wake-ups, stops, progress
    std::deque<TJob> FJobs;                 // guarded by FLock
    bool FBusy = false;                     // a job is being carried out (FLock)
    bool FShutdown = false;                 // FLock
    bool FThreadDone = false;               // the thread's body has returned (FLock)
    std::uint64_t FWakeSeq = 0;             // FLock
    std::uint32_t FStopThrough = 0;         // runs up to this generation are stopped (FLock)
    std::uint32_t FEndedSelf = 0;           // the run that ended itself (FLock)
    std::uint32_t FFinished = 0;            // the last run that has ended (FLock)
    std::uint32_t FStopFinalFor = 0;        // generation that FStopFinal belongs to (FLock)
    std::function<void()> FStopFinal;       // FLock
    std::atomic<std::uint32_t> FGeneration{0};
    std::atomic<std::uint64_t> FPassCount{0};
    std::atomic<TPriority> FPriority{TPriority::NotStarted};
    std::thread FThread;
};
