#pragma once

// TLabs: the lab player of the LED and buzzer labs. Decides what the kit's
// lab channel receives during a run (the whole event list when a run starts,
// the run mode, the stop when it ends), keeps the play and loop button
// state, ends a single run once the sum of the event times has elapsed, and
// plays one event on request. Also holds the lab editor's value rules: LED
// colour to device code, LED blink-code text, buzzer note frequency.

#include "ZTrikLib.h"

#include <QLocale>
#include <QString>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>

// Sends every event of the open lab file and stores at *tEvt the sum of
// their times in milliseconds (kit control thread).
using TFnCallbackEvts = std::function<void(std::uint32_t *tEvt)>;
// Shows (and, in the main window, carries out) a play or loop state.
using TFnCallbackPlay = std::function<void(bool state)>;

// The clock of the single-run timer: monotonic, so a change of the wall
// clock (or of the time zone) neither ends a run early nor stretches it.
using TLabClock = std::chrono::steady_clock;

// Buzzer notes: frequency = factor * BUZ_FREQ_UNIT + BUZ_FREQ_BASE (Hz), one
// factor per entry of the note selector, "(1)DÓ" to "(2)SI".
inline constexpr std::uint32_t BUZ_FREQ_BASE = 500;
inline constexpr std::uint32_t BUZ_FREQ_UNIT = 35;
inline constexpr std::array<std::uint32_t, 24> BUZ_NOTE_FACTORS = {
    1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14,
    16, 18, 20, 22, 24, 26, 28, 31, 34, 36, 39, 42};
// The note selector's texts (UTF-8), index = note; shown translated
// (context "BuzzerNote").
inline constexpr std::array<const char *, 24> BUZ_NOTE_NAMES = {
    QT_TRANSLATE_NOOP("BuzzerNote", "(1)DÓ"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)DÓ#"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)RÉ"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)RÉ#"),
    QT_TRANSLATE_NOOP("BuzzerNote", "(1)MI"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)FÁ"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)FÁ#"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)SOL"),
    QT_TRANSLATE_NOOP("BuzzerNote", "(1)SOL#"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)LÁ"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)LÁ#"), QT_TRANSLATE_NOOP("BuzzerNote", "(1)SI"),
    QT_TRANSLATE_NOOP("BuzzerNote", "(2)DÓ"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)DÓ#"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)RÉ"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)RÉ#"),
    QT_TRANSLATE_NOOP("BuzzerNote", "(2)MI"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)FÁ"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)FÁ#"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)SOL"),
    QT_TRANSLATE_NOOP("BuzzerNote", "(2)SOL#"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)LÁ"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)LÁ#"), QT_TRANSLATE_NOOP("BuzzerNote", "(2)SI")};

class TLabs {
public:
    // Stores the endpoint (not owned, must outlive the player) and the three
    // callbacks; idle state. LabModo is accepted and ignored.
    TLabs(TKitEndpoint &UDP, TFnCallbackEvts SendEvents, TFnCallbackPlay SetBtPlay,
          TFnCallbackPlay SetBtPlayLoop, std::uint8_t LabModo = 0);
    virtual ~TLabs();
    TLabs(const TLabs &) = delete;
    TLabs &operator=(const TLabs &) = delete;

    void PlayOnce();                 // the play button: toggles a run
    void PlayLoop();                 // the loop button: toggles loop mode
    void SetLabMode(bool playing);   // sets the run state directly, no callback
    void Exit();                     // back to idle when the lab page is left
    // The kit may be playing a run it was told of (control thread): true
    // once, and the player counts the kit stopped from then on, so the
    // caller sends the lab stop.
    bool TakeKitStop();
    void PlayEvent(const TLabEvent &evt);    // sends one event and plays it once
    void EventChanged(const TLabEvent &evt); // queues one event for the next Update
    void Update();                   // one step (kit control thread)

    // Property Mode: the mode the kit is to be in.
    TLabTaskMode Mode() const { return FMode.load(); }
    void SetMode(TLabTaskMode mode) { FMode.store(mode); }

    // True once timeoutMs milliseconds have elapsed since tIni (monotonic;
    // the whole elapsed time counts, days included).
    static bool TimeoutCheck(TLabClock::time_point tIni, std::uint32_t timeoutMs);
    static bool TimeoutCheck(TLabClock::time_point tIni, std::uint32_t timeoutMs,
                             TLabClock::time_point now);
    // How long until the running single run's end is due (kit control
    // thread): zero once it is due; TLabClock::duration::max() while no
    // single run is timed (stopped or looping).
    TLabClock::duration TimeToRunEnd(TLabClock::time_point now) const;
    // LED colour index (0 red, 1 green, 2 yellow) to device code: 1 -> 5,
    // 2 -> 4, anything else -> 3.
    static std::uint8_t LedSelect(std::uint8_t idx);
    // Text of a LED blink code: "OFF", "0,5Hz".."10,0Hz" (one decimal, the
    // locale's separator), "ON".
    static QString UpdateLbLedFreq(std::uint32_t value, const QLocale &locale = QLocale());
    // Frequency of a buzzer note followed by "Hz", e.g. "535Hz".
    static QString UpdateLbBuzFreq(std::uint32_t value);
    // Frequency in Hz of note index value (0..23); 0 for an index outside
    // the table (no note).
    static std::uint32_t CalcBuzFreq(std::uint32_t value);

    // Read-only views of the state, for the window and tests.
    bool IsPlaying() const { return FlagPlay.load(); }
    bool IsLoop() const { return FlagLoop.load(); }
    bool IsEventPending() const { return FlagEventChange.load(); }
    TLabTaskMode LastLabMode() const { return lastLabMode.load(); }
    std::uint32_t TimeoutEvt() const { return timeoutEvt.load(); }

private:
    std::atomic<bool> FlagPlay{false};
    std::atomic<bool> FlagLoop{false};
    std::atomic<bool> FlagEventChange{false};
    std::atomic<TLabTaskMode> FMode{ZLAB_MODE_STOP};
    TKitEndpoint *UDPSrv;
    const TFnCallbackEvts SendAllEvents;
    const TFnCallbackPlay SetBtLabPlay;
    const TFnCallbackPlay SetBtLabPlayLoop;
    // The pending single event, written on the UI thread and read by the
    // control thread: copied whole under FEventLock.
    mutable std::mutex FEventLock;
    TLabEvent event;
    std::atomic<TLabTaskMode> lastLabMode{ZLAB_MODE_STOP};
    std::atomic<std::uint32_t> FRun{0};     // runs started by the play button
    std::uint32_t FAnnouncedRun = 0;        // the last run announced to the kit (control thread)
    TLabClock::time_point tIni{};          // when the current run was announced (control thread)
    std::atomic<std::uint32_t> timeoutEvt{0}; // length of a single run: the sum of the event times
};
