// The lab player: what the lab channel receives during a run (on the wire,
// through a kit monitor on loopback), the play and loop state, the timeout
// of a single run, and the value rules of the lab editor.

#include "KitWire.h"
#include "ULabs.h"

#include <QTest>

#include <chrono>
#include <functional>
#include <thread>
#include <utility>

namespace {

TLabEvent Event(std::uint8_t id, std::uint8_t device, std::uint16_t time, std::uint16_t frequency)
{
    TLabEvent e;
    e.id = id;
    e.device = device;
    e.time = time;
    e.frequency = frequency;
    return e;
}

} // namespace

// Stands in for the main window: its send-all callback sends the events of a
// lab file and writes their total time; the play callback ends the run the
// way the window does (SetLabMode(false)) when endRunOnTimeout is set.
class TLabHarness {
public:
    explicit TLabHarness(TKitEndpoint &endpoint, std::uint8_t labModo = 0)
        : lab(endpoint,
              [this, &endpoint](std::uint32_t *tEvt) {
                  ++sendAllCalls;
                  if (linkDown)
                      return; // the window sends nothing and writes nothing
                  std::uint32_t total = 0;
                  for (const TLabEvent &e : file) {
                      SendKitPacket(endpoint, KIT_CH_LAB, KIT_CMD_LAB_EVENT, e.ToBytes());
                      total += e.time;
                  }
                  *tEvt = total;
              },
              [this](bool state) {
                  playStates.append(state);
                  if (!state && endRunOnTimeout)
                      lab.SetLabMode(false);
              },
              [this](bool state) { loopStates.append(state); }, labModo)
    {
    }

    QList<TLabEvent> file;
    bool linkDown = false;
    bool endRunOnTimeout = true;
    int sendAllCalls = 0;
    QList<bool> playStates;
    QList<bool> loopStates;
    TLabs lab;
};

// The wire's endpoint with a hook in the pause after each send: what the UI
// thread does while the control thread is paused there. The pause itself is
// left out, so nothing here waits.
class THookedEndpoint : public TKitEndpoint {
public:
    explicit THookedEndpoint(TKitEndpoint &wire) : FWire(wire) {}

    bool SendDatagram(const std::uint8_t *data, std::size_t size) override
    {
        return FWire.SendDatagram(data, size);
    }

    void PauseAfterSend(std::chrono::milliseconds) override
    {
        if (duringPause)
            std::exchange(duringPause, nullptr)();
    }

    std::function<void()> duringPause;

private:
    TKitEndpoint &FWire;
};

// The wire's endpoint on a busy machine: each pause after a send oversleeps
// by `late`.
class TLateEndpoint : public TKitEndpoint {
public:
    TLateEndpoint(TKitEndpoint &wire, std::chrono::milliseconds late) : FWire(wire), FLate(late) {}

    bool SendDatagram(const std::uint8_t *data, std::size_t size) override
    {
        return FWire.SendDatagram(data, size);
    }

    void PauseAfterSend(std::chrono::milliseconds pause) override { std::this_thread::sleep_for(pause + FLate); }

private:
    TKitEndpoint &FWire;
    std::chrono::milliseconds FLate;
};

class TestLabs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    // Value rules.
    void calcBuzFreq_data();
    void calcBuzFreq();
    void ledLabels_data();
    void ledLabels();
    void ledLabelsFollowDefaultLocale();
    void ledSelect_data();
    void ledSelect();
    void timeoutCheck_data();
    void timeoutCheck();

    // Player.
    void createdIdle();
    void playOnceTogglesRun();
    void startSendsEventsThenMode();
    void stopSendsOnlyStop();
    void zeroLengthRunEndsAtFirstUpdate();
    void timeoutRepeatsUntilRunEnds();
    void singleRunEndsWhenTimeIsUp();
    void loopRunNeverTimesOut();
    void timeToRunEnd();
    void runTimedFromMeantEndOfModePause();
    void playLoopLeavesModeAlone();
    void setLabModeAndExit();
    void playEventSendsTwoDatagrams();
    void eventChangedPlaysAtNextUpdate();
    void linkDownRunHasNoLength();
    void runStartedDuringStopPauseIsPlayed();

private:
    TKitWire *wire = nullptr;
};

void TestLabs::init()
{
    wire = new TKitWire;
    QVERIFY(wire->open());
}

void TestLabs::cleanup()
{
    delete wire;
    wire = nullptr;
}

void TestLabs::calcBuzFreq_data()
{
    QTest::addColumn<uint>("index");
    QTest::addColumn<uint>("hz");
    const uint table[24] = {535,  570,  605,  640,  675,  710,  745,  815,
                            850,  885,  920,  990,  1060, 1130, 1200, 1270,
                            1340, 1410, 1480, 1585, 1690, 1760, 1865, 1970};
    for (uint i = 0; i < 24; ++i)
        QTest::addRow("%s", BUZ_NOTE_NAMES[i]) << i << table[i];
    QTest::newRow("past the table") << 24u << 0u;
    QTest::newRow("far past the table") << 0xFFFFFFFFu << 0u;
}

void TestLabs::calcBuzFreq()
{
    QFETCH(uint, index);
    QFETCH(uint, hz);
    QCOMPARE(TLabs::CalcBuzFreq(index), std::uint32_t(hz));
    QCOMPARE(TLabs::UpdateLbBuzFreq(index), QString::number(hz) + "Hz");
}

void TestLabs::ledLabels_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("label");
    const char *const dot[] = {"OFF", "0.5Hz", "1.0Hz", "1.5Hz", "2.0Hz", "2.5Hz", "3.0Hz",
                               "3.5Hz", "4.0Hz", "4.5Hz", "5.0Hz", "6.0Hz", "7.0Hz", "8.0Hz",
                               "9.0Hz", "10.0Hz", "ON"};
    for (uint code = 0; code <= 16; ++code) {
        const QString en = QString::fromLatin1(dot[code]);
        QString pt = en;
        pt.replace('.', ',');
        QTest::addRow("en_US %u", code) << "en_US" << code << en;
        QTest::addRow("pt_BR %u", code) << "pt_BR" << code << pt;
    }
    QTest::newRow("pt_BR 255") << "pt_BR" << 255u << "ON";
}

void TestLabs::ledLabels()
{
    QFETCH(QString, locale);
    QFETCH(uint, code);
    QFETCH(QString, label);
    QCOMPARE(TLabs::UpdateLbLedFreq(code, QLocale(locale)), label);
}

void TestLabs::ledLabelsFollowDefaultLocale()
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const QString pt = TLabs::UpdateLbLedFreq(1);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString en = TLabs::UpdateLbLedFreq(1);
    QLocale::setDefault(saved);
    QCOMPARE(pt, QStringLiteral("0,5Hz"));
    QCOMPARE(en, QStringLiteral("0.5Hz"));
}

void TestLabs::ledSelect_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("device");
    QTest::newRow("red") << 0 << 3;
    QTest::newRow("green") << 1 << 5;
    QTest::newRow("yellow") << 2 << 4;
    QTest::newRow("other") << 9 << 3;
    QTest::newRow("255") << 255 << 3;
}

void TestLabs::ledSelect()
{
    QFETCH(int, index);
    QFETCH(int, device);
    QCOMPARE(int(TLabs::LedSelect(std::uint8_t(index))), device);
}

void TestLabs::timeoutCheck_data()
{
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<uint>("timeoutMs");
    QTest::addColumn<bool>("expired");
    QTest::newRow("zero length at once") << qint64(0) << 0u << true;
    QTest::newRow("one ms short") << qint64(999) << 1000u << false;
    QTest::newRow("exactly") << qint64(1000) << 1000u << true;
    QTest::newRow("longest run, not yet") << qint64(3600000) << 0xFFFFFFFFu << false;
    QTest::newRow("over a day counts whole") << qint64(86400000 + 10) << 1000u << true;
}

void TestLabs::timeoutCheck()
{
    QFETCH(qint64, elapsedMs);
    QFETCH(uint, timeoutMs);
    QFETCH(bool, expired);
    const TLabClock::time_point start = TLabClock::now();
    QCOMPARE(TLabs::TimeoutCheck(start, timeoutMs, start + std::chrono::milliseconds(elapsedMs)),
             expired);
}

void TestLabs::createdIdle()
{
    for (std::uint8_t labModo : {std::uint8_t(0), std::uint8_t(ZTRIK_LABLED), std::uint8_t(255)}) {
        TLabHarness h(wire->endpoint, labModo);
        QCOMPARE(h.lab.Mode(), ZLAB_MODE_STOP);
        QCOMPARE(h.lab.LastLabMode(), ZLAB_MODE_STOP);
        QVERIFY(!h.lab.IsPlaying());
        QVERIFY(!h.lab.IsLoop());
        QVERIFY(!h.lab.IsEventPending());
        QCOMPARE(h.lab.TimeoutEvt(), 0u);
        h.lab.Update(); // idle: nothing to do
        QCOMPARE(h.sendAllCalls, 0);
    }
    QVERIFY(wire->drain().isEmpty());
}

void TestLabs::playOnceTogglesRun()
{
    TLabHarness h(wire->endpoint);
    h.lab.PlayOnce();
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_ONCE);
    QVERIFY(h.lab.IsPlaying());
    h.lab.PlayOnce();
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_STOP);
    QVERIFY(!h.lab.IsPlaying());
    QCOMPARE(h.playStates, (QList<bool>{true, false}));

    h.lab.PlayLoop();
    h.lab.PlayOnce();
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_LOOP);
    QVERIFY(wire->drain().isEmpty()); // the buttons never send
}

void TestLabs::startSendsEventsThenMode()
{
    TLabHarness h(wire->endpoint);
    h.file = {Event(1, LAB_DEV_LED_RED, 500, 2), Event(2, LAB_DEV_BUZZER, 250, 1060)};
    h.lab.EventChanged(Event(9, LAB_DEV_LED_GREEN, 1, 1)); // dropped by the start
    h.lab.PlayOnce();
    h.lab.Update();

    QCOMPARE(h.sendAllCalls, 1);
    QCOMPARE(TKitWire::raw(wire->drain()),
             (QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT, h.file[0].ToBytes()),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT, h.file[1].ToBytes()),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_ONCE)}));
    QCOMPARE(h.lab.TimeoutEvt(), 750u);
    QCOMPARE(h.lab.LastLabMode(), ZLAB_MODE_PLAY_ONCE);
    QVERIFY(!h.lab.IsEventPending());

    h.lab.Update(); // running, time not up: nothing more
    QVERIFY(wire->drain().isEmpty());
    QCOMPARE(h.playStates, QList<bool>{true});
}

void TestLabs::stopSendsOnlyStop()
{
    TLabHarness h(wire->endpoint);
    h.file = {Event(1, LAB_DEV_LED_RED, 1000, 2)};
    h.lab.PlayLoop();
    h.lab.PlayOnce();
    h.lab.Update();
    QCOMPARE(wire->drain().size(), 2);

    h.lab.PlayOnce(); // stop
    h.lab.Update();
    QCOMPARE(TKitWire::raw(wire->drain()),
             QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_STOP, 1)});
    QCOMPARE(h.sendAllCalls, 1);
    QCOMPARE(h.lab.LastLabMode(), ZLAB_MODE_STOP);
}

void TestLabs::zeroLengthRunEndsAtFirstUpdate()
{
    TLabHarness h(wire->endpoint);
    h.lab.PlayOnce();
    h.lab.Update(); // no events: a run of 0 ms
    QCOMPARE(h.playStates, (QList<bool>{true, false}));
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_STOP); // the window's callback ended it
    h.lab.Update();
    QCOMPARE(TKitWire::raw(wire->drain()),
             (QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_ONCE),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_STOP, 1)}));
}

void TestLabs::timeoutRepeatsUntilRunEnds()
{
    TLabHarness h(wire->endpoint);
    h.endRunOnTimeout = false;
    h.lab.PlayOnce();
    h.lab.Update();
    h.lab.Update();
    h.lab.Update();
    QCOMPARE(h.playStates, (QList<bool>{true, false, false, false}));
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_ONCE); // Update never ends the run itself
}

void TestLabs::singleRunEndsWhenTimeIsUp()
{
    TLabHarness h(wire->endpoint);
    h.file = {Event(1, LAB_DEV_LED_RED, 150, 2)};
    h.lab.PlayOnce();
    h.lab.Update();
    QCOMPARE(h.playStates, QList<bool>{true}); // the timer starts after the mode went out
    QTRY_VERIFY_WITH_TIMEOUT((h.lab.Update(), h.playStates.size() == 2), 10000);
    QCOMPARE(h.playStates.last(), false);
    h.lab.Update();
    const QList<TKitDatagram> sent = wire->drain();
    QCOMPARE(sent.size(), 3);
    QCOMPARE(sent.last().raw, KitPacket(KIT_CH_LAB, KIT_CMD_LAB_STOP, 1));
}

void TestLabs::loopRunNeverTimesOut()
{
    TLabHarness h(wire->endpoint);
    h.lab.PlayLoop();
    h.lab.PlayOnce();
    for (int i = 0; i < 5; ++i)
        h.lab.Update(); // total time 0: a single run would end at once
    QCOMPARE(h.playStates, QList<bool>{true});
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_LOOP);
    QCOMPARE(TKitWire::raw(wire->drain()),
             QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_LOOP)});
}

// The control loop sleeps until a single run's end is due: the time left
// counts down from the run's length, is zero once due, and there is none to
// wait for while stopped or looping.
void TestLabs::timeToRunEnd()
{
    using namespace std::chrono_literals;
    const auto none = TLabClock::duration::max();
    TLabHarness h(wire->endpoint);
    h.file = {Event(1, LAB_DEV_LED_RED, 5000, 2)};
    QCOMPARE(h.lab.TimeToRunEnd(TLabClock::now()), none);

    const auto before = TLabClock::now();
    h.lab.PlayOnce();
    h.lab.Update();
    const auto after = TLabClock::now();
    const auto left = h.lab.TimeToRunEnd(after);
    QVERIFY(left <= 5000ms);
    QVERIFY(left >= 5000ms - (after - before));
    QCOMPARE(h.lab.TimeToRunEnd(after + 5000ms), TLabClock::duration::zero());
    QCOMPARE(h.lab.TimeToRunEnd(after + 1h), TLabClock::duration::zero());

    h.lab.PlayLoop();
    QCOMPARE(h.lab.TimeToRunEnd(after), none);
    h.lab.PlayLoop();
    h.lab.PlayOnce(); // stop
    h.lab.Update();
    QCOMPARE(h.lab.TimeToRunEnd(TLabClock::now()), none);
}

// A single run is timed from the end of its mode's send pause as that pause
// was meant to end: a pause that oversleeps does not lengthen the run.
void TestLabs::runTimedFromMeantEndOfModePause()
{
    using namespace std::chrono_literals;
    constexpr auto late = 300ms;
    TLateEndpoint endpoint(wire->endpoint, late);
    TLabHarness h(endpoint);
    h.file = {Event(1, LAB_DEV_LED_RED, 1000, 2)};
    h.lab.PlayOnce();
    h.lab.Update(); // the record and the mode, each pause late
    QCOMPARE(TKitWire::raw(wire->drain()).size(), 2);
    // The mode's send began at least KIT_SEND_PAUSE + late ago.
    QVERIFY(h.lab.TimeToRunEnd(TLabClock::now()) <= 1000ms - late);
}

void TestLabs::playLoopLeavesModeAlone()
{
    TLabHarness h(wire->endpoint);
    h.file = {Event(1, LAB_DEV_LED_RED, 5000, 2)};
    h.lab.PlayOnce();
    h.lab.Update();
    h.lab.PlayLoop();
    QCOMPARE(h.loopStates, QList<bool>{true});
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_ONCE);
    h.lab.Update();
    QCOMPARE(wire->drain().size(), 2); // event + mode; no new mode for the loop
    h.lab.PlayLoop();
    QCOMPARE(h.loopStates, (QList<bool>{true, false}));
}

void TestLabs::setLabModeAndExit()
{
    TLabHarness h(wire->endpoint);
    h.lab.SetLabMode(true);
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_ONCE);
    QVERIFY(h.lab.IsPlaying());
    h.lab.PlayLoop();
    h.lab.SetLabMode(true);
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_LOOP);
    h.lab.SetLabMode(false);
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_STOP);
    QVERIFY(!h.lab.IsPlaying());
    QVERIFY(h.playStates.isEmpty()); // SetLabMode calls no callback

    h.lab.SetLabMode(true);
    h.lab.Update();
    h.lab.Exit();
    QVERIFY(!h.lab.IsPlaying());
    QVERIFY(!h.lab.IsLoop());
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_STOP);
    QCOMPARE(wire->drain().size(), 1); // Exit sends nothing itself...
    h.lab.Update();                    // ...the stop goes out with the next step
    QCOMPARE(TKitWire::raw(wire->drain()),
             QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_STOP, 1)});
}

void TestLabs::playEventSendsTwoDatagrams()
{
    TLabHarness h(wire->endpoint);
    const TLabEvent e = Event(3, LAB_DEV_BUZZER, 500, 1060);
    h.lab.PlayEvent(e);
    const QList<TKitDatagram> sent = wire->drain();
    QCOMPARE(TKitWire::raw(sent),
             (QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT, e.ToBytes()),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_ONCE)}));
    QCOMPARE(sent.first().fields.value("time").toInt(), 500);
    QCOMPARE(sent.first().fields.value("frequency").toInt(), 1060);
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_STOP);
    QCOMPARE(h.lab.LastLabMode(), ZLAB_MODE_STOP);
}

void TestLabs::eventChangedPlaysAtNextUpdate()
{
    TLabHarness h(wire->endpoint);
    h.lab.PlayLoop(); // loop selected
    const TLabEvent e = Event(4, LAB_DEV_LED_YELLOW, 100, 10);
    h.lab.EventChanged(e);
    QVERIFY(h.lab.IsEventPending());
    QCOMPARE(h.loopStates, (QList<bool>{true, false})); // shows off...
    QVERIFY(h.lab.IsLoop());                            // ...but stays selected
    QVERIFY(wire->drain().isEmpty());

    h.lab.Update();
    QVERIFY(!h.lab.IsEventPending());
    QCOMPARE(TKitWire::raw(wire->drain()),
             (QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT, e.ToBytes()),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_ONCE)}));
    h.lab.Update();
    QVERIFY(wire->drain().isEmpty());
}

void TestLabs::linkDownRunHasNoLength()
{
    // After a run of 750 ms, a run started with the link down (the callback
    // sends and writes nothing) must be of 0 ms, not the previous length.
    TLabHarness h(wire->endpoint);
    h.file = {Event(1, LAB_DEV_LED_RED, 750, 2)};
    h.lab.PlayOnce();
    h.lab.Update();
    QCOMPARE(h.lab.TimeoutEvt(), 750u);
    h.lab.PlayOnce();
    h.lab.Update();

    h.linkDown = true;
    h.lab.PlayOnce();
    h.lab.Update();
    QCOMPARE(h.lab.TimeoutEvt(), 0u);
    QCOMPARE(h.playStates, (QList<bool>{true, false, true, false}));
}

void TestLabs::runStartedDuringStopPauseIsPlayed()
{
    // A run of 0 ms ends at once; while the control thread pauses after
    // sending its stop, the user presses PLAY again for a long file. That
    // new run must start at the next step, not be ended by the timeout of
    // the run before it.
    THookedEndpoint endpoint(wire->endpoint);
    TLabHarness h(endpoint);
    h.lab.PlayOnce();
    h.lab.Update(); // mode out, run of 0 ms over: the window ends it
    QCOMPARE(h.playStates, (QList<bool>{true, false}));
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_STOP);

    const TLabEvent longEvent = Event(1, LAB_DEV_LED_GREEN, 60000, 2);
    endpoint.duringPause = [&] {
        h.file = {longEvent};
        h.lab.PlayOnce();
    };
    h.lab.Update(); // sends the stop; PLAY arrives in its pause
    QVERIFY(!endpoint.duringPause);
    QCOMPARE(h.playStates, (QList<bool>{true, false, true}));
    QCOMPARE(h.lab.Mode(), ZLAB_MODE_PLAY_ONCE);
    QVERIFY(h.lab.IsPlaying());

    h.lab.Update(); // the new run starts
    QCOMPARE(h.sendAllCalls, 2);
    QCOMPARE(h.lab.TimeoutEvt(), 60000u);
    QCOMPARE(h.playStates, (QList<bool>{true, false, true}));
    QCOMPARE(TKitWire::raw(wire->drain()),
             (QList<QByteArray>{KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_ONCE),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_STOP, 1),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_EVENT, longEvent.ToBytes()),
                                KitPacket(KIT_CH_LAB, KIT_CMD_LAB_MODE, ZLAB_MODE_PLAY_ONCE)}));
}

QTEST_GUILESS_MAIN(TestLabs)
#include "tst_labs.moc"
