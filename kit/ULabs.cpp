#include "ULabs.h"

#include <algorithm>
#include <utility>

namespace {

// LED blink codes: 0 off, 1..9 half-hertz steps, 10..15 whole hertz from 5,
// 16 and above steadily on.
constexpr std::uint32_t LED_CODE_OFF = 0;
constexpr std::uint32_t LED_CODE_LAST_HALF_STEP = 9;
constexpr std::uint32_t LED_CODE_LAST_WHOLE_STEP = 15;
constexpr std::uint32_t LED_CODE_WHOLE_OFFSET = 5;

QString Hz(const QString &number)
{
    return number + QStringLiteral("Hz");
}

} // namespace

TLabs::TLabs(TKitEndpoint &UDP, TFnCallbackEvts SendEvents, TFnCallbackPlay SetBtPlay,
             TFnCallbackPlay SetBtPlayLoop, std::uint8_t LabModo)
    : UDPSrv(&UDP),
      SendAllEvents(std::move(SendEvents)),
      SetBtLabPlay(std::move(SetBtPlay)),
      SetBtLabPlayLoop(std::move(SetBtPlayLoop))
{
    Q_UNUSED(LabModo);
}

TLabs::~TLabs() = default;

void TLabs::PlayOnce()
{
    const bool playing = !FlagPlay.load();
    FlagPlay.store(playing);
    if (playing) {
        FMode.store(FlagLoop.load() ? ZLAB_MODE_PLAY_LOOP : ZLAB_MODE_PLAY_ONCE);
        FRun.fetch_add(1);
    } else {
        FMode.store(ZLAB_MODE_STOP);
    }
    if (SetBtLabPlay)
        SetBtLabPlay(playing);
}

void TLabs::PlayLoop()
{
    const bool loop = !FlagLoop.load();
    FlagLoop.store(loop);
    if (SetBtLabPlayLoop)
        SetBtLabPlayLoop(loop);
}

void TLabs::SetLabMode(bool playing)
{
    if (!playing)
        FMode.store(ZLAB_MODE_STOP);
    else
        FMode.store(FlagLoop.load() ? ZLAB_MODE_PLAY_LOOP : ZLAB_MODE_PLAY_ONCE);
    FlagPlay.store(playing);
}

bool TLabs::TakeKitStop()
{
    return lastLabMode.exchange(ZLAB_MODE_STOP) != ZLAB_MODE_STOP;
}

void TLabs::Exit()
{
    FlagPlay.store(false);
    FlagLoop.store(false);
    FMode.store(ZLAB_MODE_STOP);
}

void TLabs::PlayEvent(const TLabEvent &evt)
{
    SendKitPacket(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_EVENT, evt.ToBytes());
    SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_ONCE);
}

void TLabs::EventChanged(const TLabEvent &evt)
{
    {
        std::lock_guard lock(FEventLock);
        event = evt;
    }
    FlagEventChange.store(true);
    if (SetBtLabPlayLoop)
        SetBtLabPlayLoop(false);
}

void TLabs::Update()
{
    // 1. Announce a changed mode; a run that starts from idle first gets the
    //    whole event list. A run started again before the kit heard the last
    //    one stop is announced afresh (stop, list, mode), never taken for the
    //    old one.
    TLabTaskMode mode = FMode.load();
    const std::uint32_t run = FRun.load();
    const bool newRun = mode != ZLAB_MODE_STOP && run != FAnnouncedRun;
    if (lastLabMode.load() != mode || newRun) {
        if (lastLabMode.load() == ZLAB_MODE_STOP || newRun) {
            if (lastLabMode.load() != ZLAB_MODE_STOP)
                SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP);
            // Starts at 0, so a callback that sends nothing (link down)
            // leaves a run of length 0, never the previous run's length.
            std::uint32_t total = 0;
            if (SendAllEvents)
                SendAllEvents(&total);
            timeoutEvt.store(total);
            FlagEventChange.store(false);
            FAnnouncedRun = run;
            // Called off while the list went out (stop, leave): the kit
            // never hears of the run, so it has nothing to stop either.
            if (mode != ZLAB_MODE_STOP && FMode.load() == ZLAB_MODE_STOP) {
                lastLabMode.store(ZLAB_MODE_STOP);
                mode = ZLAB_MODE_STOP;
            }
        }
        if (lastLabMode.load() != mode) {
            if (mode == ZLAB_MODE_STOP) {
                SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_STOP, ZLAB_MODE_STOP);
            } else {
                const TLabClock::time_point beforeSend = TLabClock::now();
                const bool sent = SendKitByte(*UDPSrv, KIT_CH_LAB, KIT_CMD_LAB_MODE, mode);
                // Timed from the end of the mode's send pause as it was
                // meant to end: a pause that overslept on a busy machine
                // must not lengthen the run. (An endpoint that does not
                // pause starts it now.)
                const TLabClock::time_point now = TLabClock::now();
                tIni = sent ? std::min(now, beforeSend + KIT_SEND_PAUSE) : now;
            }
            lastLabMode.store(mode);
        }
    }

    // 2. A single run ends once its time is up; repeated on every pass until
    //    the callback has ended the run. The mode is the one read in step 1:
    //    a run the UI thread starts meanwhile (during a send's pause) has not
    //    been announced yet, and must not be timed by the previous run's
    //    start and length.
    if (mode != ZLAB_MODE_STOP && !FlagLoop.load() && TimeoutCheck(tIni, timeoutEvt.load())) {
        if (SetBtLabPlay)
            SetBtLabPlay(false);
    }

    // 3. A queued single event. The flag is taken before playing, so an
    //    event queued meanwhile is played on the next pass, not lost.
    if (FlagEventChange.exchange(false)) {
        TLabEvent pending;
        {
            std::lock_guard lock(FEventLock);
            pending = event;
        }
        PlayEvent(pending);
    }
}

bool TLabs::TimeoutCheck(TLabClock::time_point tIni, std::uint32_t timeoutMs)
{
    return TimeoutCheck(tIni, timeoutMs, TLabClock::now());
}

bool TLabs::TimeoutCheck(TLabClock::time_point tIni, std::uint32_t timeoutMs,
                         TLabClock::time_point now)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - tIni);
    return elapsed.count() >= static_cast<std::int64_t>(timeoutMs);
}

TLabClock::duration TLabs::TimeToRunEnd(TLabClock::time_point now) const
{
    if (lastLabMode.load() == ZLAB_MODE_STOP || FlagLoop.load())
        return TLabClock::duration::max();
    const TLabClock::time_point end = tIni + std::chrono::milliseconds(timeoutEvt.load());
    return now >= end ? TLabClock::duration::zero() : end - now;
}

std::uint8_t TLabs::LedSelect(std::uint8_t idx)
{
    switch (idx) {
    case 1:
        return LAB_DEV_LED_GREEN;
    case 2:
        return LAB_DEV_LED_YELLOW;
    default:
        return LAB_DEV_LED_RED;
    }
}

QString TLabs::UpdateLbLedFreq(std::uint32_t value, const QLocale &locale)
{
    if (value == LED_CODE_OFF)
        return QStringLiteral("OFF");
    if (value <= LED_CODE_LAST_HALF_STEP)
        return Hz(locale.toString(value / 2.0, 'f', 1));
    if (value <= LED_CODE_LAST_WHOLE_STEP)
        return Hz(locale.toString(double(value - LED_CODE_WHOLE_OFFSET), 'f', 1));
    return QStringLiteral("ON");
}

QString TLabs::UpdateLbBuzFreq(std::uint32_t value)
{
    return Hz(QString::number(CalcBuzFreq(value)));
}

std::uint32_t TLabs::CalcBuzFreq(std::uint32_t value)
{
    if (value >= BUZ_NOTE_FACTORS.size())
        return 0;
    return BUZ_NOTE_FACTORS[value] * BUZ_FREQ_UNIT + BUZ_FREQ_BASE;
}
