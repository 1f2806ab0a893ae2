// The lab run as the events page shows it: TLabPlayback's states on their
// own, then through the form class against a loopback kit, each gesture
// with the run it leaves and the datagrams it sends.

#include "FormFixture.h"

#include <QSignalSpy>

namespace {

using TRun = TLabPlayback::TRunState;

// Applies one step of a table row to a playback of its own.
void Apply(TLabPlayback &run, const QString &step)
{
    if (step == QLatin1String("enter"))
        run.Enter(true);
    else if (step == QLatin1String("enterProg"))
        run.Enter(false);
    else if (step == QLatin1String("loopOn"))
        run.FollowPlayer(run.KitPlaying(), true);
    else if (step == QLatin1String("play"))
        run.FollowPlayer(true, run.Loop());
    else if (step == QLatin1String("stop"))
        run.FollowPlayer(false, run.Loop());
    else if (step == QLatin1String("prog"))
        run.ProgCarRunStarted();
    else if (step == QLatin1String("progEnd"))
        run.ProgCarRunEnded();
    else if (step == QLatin1String("leave"))
        run.Leave();
    else if (step == QLatin1String("rec"))
        run.SetRecording(true);
    else if (step == QLatin1String("recEnd"))
        run.SetRecording(false);
    else
        QFAIL(qPrintable(QStringLiteral("unknown step %1").arg(step)));
}

// What the buttons may do, in one word each: P(lay), L(oop), E(xit), X
// (edits locked); lower case when not.
QString Availability(const TLabPlayback &run)
{
    return QString(run.PlayAvailable() ? 'P' : 'p') + (run.LoopAvailable() ? 'L' : 'l')
           + (run.ExitAvailable() ? 'E' : 'e') + (run.EditLocked() ? 'X' : 'x');
}

// A LED file with one event of 10 s (a single run outlasts every check).
struct TRunFixture : TFormFixture {
    bool OpenLongLedFile()
    {
        if (!OpenNewFile(LAB_LED, QStringLiteral("Longo")))
            return false;
        Form->BtEvtAddClick();
        Form->LVEventsItemClickEx(0);
        if (!QTest::qWaitFor([&] { return bool(Form->UnlockChanges); }, 5000))
            return false;
        Form->LabEventEditor()->SetLedTime(10000);
        return Drain();
    }

    // The datagrams received so far, after a marker proved all have arrived.
    QStringList Arrived()
    {
        const int before = SendMarker();
        return before < 0 ? QStringList{"marker lost"} : Sent().mid(0, before);
    }
};

const QStringList RUN_ONCE{"EVENT 1 5 10000 16", "LAB_MODE 2"};
const QStringList RUN_LOOP{"EVENT 1 5 10000 16", "LAB_MODE 3"};
const QStringList STOPPED{"LAB_STOP", "LAB_STOP"};
const QStringList LEFT{"LAB_STOP", "OFF", "DRIVE 0 100 100"};

} // namespace

class TstLabPlayback : public QObject
{
    Q_OBJECT

private slots:
    void transitions_data();
    void transitions();
    void playingRowFollowsTheRun();
    void gesturesOnTheWire_data();
    void gesturesOnTheWire();
};

void TstLabPlayback::transitions_data()
{
    QTest::addColumn<QString>("steps"); // from a fresh playback, in order
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QString>("available");

    QTest::newRow("entered") << "enter" << int(TLabPlayback::Idle) << false << "PLEx";
    QTest::newRow("programmed car: no loop") << "enterProg" << int(TLabPlayback::Idle) << false << "PlEx";
    QTest::newRow("PLAY") << "enter play" << int(TLabPlayback::PlayingOnce) << false << "PlEx";
    QTest::newRow("LOOP, PLAY") << "enter loopOn play" << int(TLabPlayback::PlayingLoop) << true << "PlEx";
    QTest::newRow("single run ends") << "enter play stop" << int(TLabPlayback::Idle) << false << "PLEx";
    QTest::newRow("STOP keeps the loop on") << "enter loopOn play stop" << int(TLabPlayback::Idle) << true
                                            << "PLEx";
    // A late word of the player cannot turn a single run into a loop.
    QTest::newRow("run's kind fixed at start") << "enter play loopOn" << int(TLabPlayback::PlayingOnce) << true
                                               << "PlEx";
    QTest::newRow("Sair mid-loop") << "enter loopOn play leave" << int(TLabPlayback::Idle) << false << "PLEx";
    QTest::newRow("programmed run") << "enterProg prog" << int(TLabPlayback::ProgCarRun) << false << "pleX";
    QTest::newRow("player has no say in it") << "enterProg prog stop play" << int(TLabPlayback::ProgCarRun)
                                             << false << "pleX";
    QTest::newRow("programmed run ends") << "enterProg prog progEnd" << int(TLabPlayback::Idle) << false
                                         << "PlEx";
    QTest::newRow("programmed run left") << "enterProg prog leave" << int(TLabPlayback::Idle) << false << "PlEx";
    QTest::newRow("no second run during one") << "enter play prog" << int(TLabPlayback::PlayingOnce) << false
                                              << "PlEx";
    QTest::newRow("stray end of a programmed run") << "enter play progEnd" << int(TLabPlayback::PlayingOnce)
                                                   << false << "PlEx";
    QTest::newRow("recording: only a way out") << "enterProg rec" << int(TLabPlayback::Idle) << false << "plEX";
    QTest::newRow("recording ended") << "enterProg rec recEnd" << int(TLabPlayback::Idle) << false << "PlEx";
}

void TstLabPlayback::transitions()
{
    QFETCH(QString, steps);
    QFETCH(int, state);
    QFETCH(bool, loop);
    QFETCH(QString, available);
    TLabPlayback run;
    QSignalSpy states(&run, &TLabPlayback::stateChanged);
    TRun last = run.State();
    int changes = 0;
    for (const QString &step : steps.split(' ')) {
        Apply(run, step);
        if (run.State() != last)
            ++changes;
        last = run.State();
    }
    QCOMPARE(int(run.State()), state);
    QCOMPARE(run.Loop(), loop);
    QCOMPARE(Availability(run), available);
    // Told once per real change, never for a step that changed nothing.
    QCOMPARE(states.count(), changes);
}

void TstLabPlayback::playingRowFollowsTheRun()
{
    TLabPlayback run;
    run.Enter(true);
    QList<int> rows;
    connect(&run, &TLabPlayback::playingRowChanged, &run, [&] { rows << run.PlayingRow(); });

    // A single run: each event in turn, then none.
    run.FollowPlayer(true, false);
    run.StartProgress({20, 20, 20});
    QTRY_COMPARE_WITH_TIMEOUT(rows, (QList<int>{0, 1, 2, -1}), 5000);

    // A loop goes around until STOP.
    rows.clear();
    run.FollowPlayer(false, true);
    run.FollowPlayer(true, true);
    run.StartProgress({20, 20});
    QTRY_VERIFY_WITH_TIMEOUT(rows.size() >= 5, 5000);
    QCOMPARE(rows.mid(0, 5), (QList<int>{0, 1, 0, 1, 0}));
    run.FollowPlayer(false, true);
    QCOMPARE(run.PlayingRow(), -1);

    // The times of a run that has stopped meanwhile, and a run without
    // time to it, show no row.
    rows.clear();
    run.StartProgress({20, 20});
    run.FollowPlayer(true, true);
    run.StartProgress({0, 0});
    QCOMPARE(run.PlayingRow(), -1);
    QVERIFY(rows.isEmpty());
}

void TstLabPlayback::gesturesOnTheWire_data()
{
    QTest::addColumn<QString>("before"); // "idle", "loop on", "once", "loop"
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<QStringList>("wire");
    QTest::addColumn<int>("page");

    const int idle = TLabPlayback::Idle;
    const int events = TNavigation::LabEvents;
    QTest::newRow("idle, PLAY") << "idle" << "PLAY" << int(TLabPlayback::PlayingOnce) << false << RUN_ONCE << events;
    QTest::newRow("idle, LOOP") << "idle" << "LOOP" << idle << true << QStringList() << events;
    QTest::newRow("loop on, LOOP") << "loop on" << "LOOP" << idle << false << QStringList() << events;
    QTest::newRow("loop on, PLAY") << "loop on" << "PLAY" << int(TLabPlayback::PlayingLoop) << true << RUN_LOOP
                                   << events;
    QTest::newRow("once, STOP") << "once" << "PLAY" << idle << false << STOPPED << events;
    QTest::newRow("loop, STOP") << "loop" << "PLAY" << idle << true << STOPPED << events;
    QTest::newRow("once, LOOP refused") << "once" << "LOOP" << int(TLabPlayback::PlayingOnce) << false
                                        << QStringList() << events;
    QTest::newRow("once, Sair") << "once" << "Sair" << idle << false << LEFT << int(TNavigation::Menu);
    QTest::newRow("loop, Sair") << "loop" << "Sair" << idle << false << LEFT << int(TNavigation::Menu);
    // The kit plays on by itself; the run ends when its time is up.
    QTest::newRow("once, link lost") << "once" << "link lost" << int(TLabPlayback::PlayingOnce) << false
                                     << QStringList() << events;
    QTest::newRow("idle, link lost, PLAY") << "idle" << "link lost, PLAY" << idle << false << QStringList()
                                           << events;
}

void TstLabPlayback::gesturesOnTheWire()
{
    QFETCH(QString, before);
    QFETCH(QString, gesture);
    QFETCH(int, state);
    QFETCH(bool, loop);
    QFETCH(QStringList, wire);
    QFETCH(int, page);
    TRunFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenLongLedFile());
    const TLabPlayback *run = f.Form->LabPlayback();

    if (before.startsWith(QLatin1String("loop")))
        f.Form->RctLabPlayLoopClick();
    if (before == QLatin1String("once") || before == QLatin1String("loop")) {
        f.Form->RctLabPlayOnceClick();
        QVERIFY(f.WaitFor(2));
        QVERIFY(run->KitPlaying());
    }
    QVERIFY(f.Drain());

    QSignalSpy messages(f.Form.get(), &TFMain::MessageBox);
    if (gesture.startsWith(QLatin1String("link lost"))) {
        f.SetLink(false);
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form->LinkUp(), 5000);
    }
    if (gesture.endsWith(QLatin1String("PLAY")))
        f.Form->RctLabPlayOnceClick();
    else if (gesture == QLatin1String("LOOP"))
        f.Form->RctLabPlayLoopClick();
    else if (gesture == QLatin1String("Sair"))
        f.Form->RctLabOutClick();

    QCOMPARE(int(run->State()), state);
    QCOMPARE(int(f.Form->Navigation()->Page()), page);
    if (state == TLabPlayback::Idle)
        QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 10000);
    QVERIFY(f.Monitor.waitForCount(int(wire.size()), 10000));
    QCOMPARE(f.Arrived(), wire);
    QCOMPARE(run->Loop(), loop);
    if (gesture == QLatin1String("link lost, PLAY"))
        QCOMPARE(messages.count(), 1);
    else
        QCOMPARE(messages.count(), 0);
    // The event the kit plays is shown while it plays.
    QTRY_COMPARE_WITH_TIMEOUT(run->PlayingRow() >= 0, run->KitPlaying(), 5000);
}

QTEST_MAIN(TstLabPlayback)
#include "tst_labplayback.moc"
