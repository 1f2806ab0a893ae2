// Recording a drive in the programmed-car lab, through the form class on a
// loopback kit and a real SQLite file: the arrow keys drive the car while it
// records, each command held becomes a move of the units it was held on the
// wire, "Parar" appends the moves to the file, and every way out stops the
// car and keeps what was recorded.

#include "DiskFull.h"
#include "FormFixture.h"

#include "UFDQuery.h"
#include "UTableHelpers.h"
#include "UTableNames.h"

#include <QSignalSpy>

#include <chrono>
#include <cmath>

namespace {

struct TMoveRow {
    int move;
    int units;
    int speed;
    int curve;
};

struct TRecordFixture : TFormFixture {
    // A new programmed-car file, open on its events page, holding one event
    // added with "Adicionar"; the entry's datagrams forgotten.
    bool OpenFileWithOneEvent()
    {
        if (!OpenNewFile(LAB_PROG, QStringLiteral("Ensinado")))
            return false;
        Form->BtEvtAddClick();
        return Form->LVEvents->Count() == 1 && WaitFor(2) && Drain();
    }

    // The file's moves as stored, in order.
    QList<TMoveRow> StoredMoves()
    {
        QList<TMoveRow> rows;
        auto query = Database->getFDQuery();
        FindIdByNumber(*query, ZTables::TabEventos, ZColumns::IDArquivo, Form->FLabFileID.load());
        for (query->First(); !query->Eof(); query->Next())
            rows.append({query->AsInteger(ZColumns::PgCarMov), query->AsInteger(ZColumns::PgCarTime),
                         query->AsInteger(ZColumns::PgCarVel), query->AsInteger(ZColumns::PgCarCurve)});
        return rows;
    }

    QStringList Orders() const
    {
        QStringList orders;
        for (int row = 0; row < Form->LVEvents->Count(); ++row)
            orders << Form->LVEvents->textAt(row);
        return orders;
    }

    // The index of the first datagram from `from` on that reads `line`.
    int IndexOf(const QString &line, int from = 0)
    {
        const QStringList sent = Sent();
        return sent.indexOf(line, from);
    }

    // Waits until the drive datagram `line` has arrived (from `from` on).
    bool WaitForLine(const QString &line, int from = 0)
    {
        return QTest::qWaitFor([&] { return IndexOf(line, from) >= 0; }, 10000);
    }

    // Holds `key` until its drive datagram has been on the wire for `ms`
    // (counted from its arrival), then releases it and waits for the stop.
    // Answers how long the car was driven on the wire (ms), -1 on failure.
    qint64 Hold(int key, Qt::KeyboardModifiers modifiers, const QString &drive, int ms)
    {
        const int from = Monitor.count();
        Key(QEvent::KeyPress, key, modifiers);
        if (!WaitForLine(drive, from))
            return -1;
        const int at = IndexOf(drive, from);
        const qint64 start = Monitor.received().at(at).arrivalNs;
        // The time the key is held is what is tested: wait it out on the
        // clock, the event loop running.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms)
                           - std::chrono::nanoseconds(ArrivalAgeNs(start));
        (void)QTest::qWaitFor([&] { return std::chrono::steady_clock::now() >= until; }, ms + 5000);
        Key(QEvent::KeyRelease, key, modifiers);
        // The release takes effect once the key repeat's window has passed.
        if (!QTest::qWaitFor([&] {
                const QStringList sent = Sent();
                for (int i = at + 1; i < sent.size(); ++i)
                    if (sent.at(i).startsWith(QLatin1String("DRIVE 0 ")))
                        return true;
                return false;
            }, 10000))
            return -1;
        const QStringList sent = Sent();
        for (int i = at + 1; i < sent.size(); ++i)
            if (sent.at(i).startsWith(QLatin1String("DRIVE 0 ")))
                return (Monitor.received().at(i).arrivalNs - start) / 1'000'000;
        return -1;
    }

    // How long ago (ns, steady clock) a datagram arrived at arrivalNs.
    static qint64 ArrivalAgeNs(qint64 arrivalNs)
    {
        const qint64 now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count();
        return std::max<qint64>(0, now - arrivalNs);
    }
};

// The units a hold of ms on the wire becomes: to the nearest unit, at least one.
int UnitsOf(qint64 ms)
{
    return std::max(1, int(std::lround(double(ms) / 864.0)));
}

} // namespace

class TstLabRecording : public QObject
{
    Q_OBJECT

private slots:
    void keysHeldBecomeMovesAndReplay();
    void everyWayOutStopsTheCarAndKeepsTheMoves_data();
    void everyWayOutStopsTheCarAndKeepsTheMoves();
    void refusedWriteStoresNothing();
    void needsTheLink();
};

// Up held about two units, then Shift+Left about one at speed 60: two moves
// of those commands, speeds and units, listed after the file's event and
// stored; the kit saw the drive as it was recorded; PLAY drives them again.
void TstLabRecording::keysHeldBecomeMovesAndReplay()
{
    TRecordFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenFileWithOneEvent());
    // Its arrival time is what the hold is measured against.
    QVERIFY(f.Monitor.endpointSettings().host == QStringLiteral("127.0.0.1"));

    f.Form->BtEvtRecordClick();
    QVERIFY(f.Form->DriveRecording()->Recording());
    QVERIFY(f.Form->Navigation()->PadShown() && f.Form->DrivePad()->Enabled());
    const TLabPlayback *run = f.Form->LabPlayback();
    QVERIFY(run->Recording() && run->EditLocked() && !run->PlayAvailable());
    QVERIFY(!f.Form->LabEventEditor()->AddAvailable());
    QVERIFY(!f.Form->LVEvents->Enabled());
    QVERIFY(run->ExitAvailable()); // a way out stays

    const qint64 forward = f.Hold(Qt::Key_Up, Qt::NoModifier, QStringLiteral("DRIVE 2 100 100"), 1750);
    QVERIFY(forward > 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->DriveRecording()->MoveCount(), 1, 5000);
    f.Form->Driving()->SetSpeed(60);
    const qint64 back = f.Hold(Qt::Key_Left, Qt::ShiftModifier, QStringLiteral("DRIVE 3 60 100"), 800);
    QVERIFY(back > 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->DriveRecording()->MoveCount(), 2, 5000);
    // Standing still adds nothing; the stop repeats while the car stands.
    QVERIFY(f.WaitForLine(QStringLiteral("DRIVE 0 60 100"), f.IndexOf(QStringLiteral("DRIVE 3 60 100")) + 2));

    f.Form->BtEvtRecordClick(); // "Parar"
    QVERIFY(!f.Form->DriveRecording()->Recording());
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    QVERIFY(!f.Form->Navigation()->PadShown());
    QVERIFY(!f.Form->LabPlayback()->Recording());
    QVERIFY(f.Form->LVEvents->Enabled() && run->PlayAvailable() && !run->EditLocked());
    QVERIFY(f.Form->LabEventEditor()->AddAvailable());

    // Units from the wire's times, whatever the machine's load made of the
    // holds; the holds were chosen to lie well inside their units.
    const QList<TMoveRow> stored = f.StoredMoves();
    QCOMPARE(stored.size(), 3);
    QCOMPARE(stored.at(1).move, int(CAR_DRIVE_FRENTE));
    QCOMPARE(stored.at(1).units, UnitsOf(forward));
    QCOMPARE(stored.at(1).speed, 100);
    QCOMPARE(stored.at(2).move, int(CAR_DRIVE_TRAS_ESQUERDA));
    QCOMPARE(stored.at(2).units, UnitsOf(back));
    QCOMPARE(stored.at(2).speed, 60);
    QCOMPARE(stored.at(2).curve, 100);
    if (forward > 1400 && forward < 2050)
        QCOMPARE(stored.at(1).units, 2);
    if (back < 1250)
        QCOMPARE(stored.at(2).units, 1);
    // Listed at once, numbered after the file's event, the last one selected.
    QCOMPARE(f.Orders(), (QStringList{"1", "2", "3"}));
    QVERIFY(f.Form->LVEvents->detailAt(1).startsWith(QStringLiteral("FRENTE (")));
    QVERIFY(f.Form->LVEvents->detailAt(2).startsWith(QStringLiteral("TRAS_ESQUERDA (")));
    QCOMPARE(f.Form->LVEvents->Selected(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->UnlockChanges, 5000);
    QCOMPARE(f.Form->LabEventEditor()->Move(), int(CAR_DRIVE_TRAS_ESQUERDA));
    QCOMPARE(f.Form->LabEventEditor()->Speed(), 60);

    // Nothing drives after "Parar": its stop is the last word.
    QVERIFY(f.Form->Session().ControlLoop().WaitIdle(std::chrono::seconds(5)));
    const QStringList afterStop = f.Sent();
    QVERIFY(f.Drain());
    QVERIFY(afterStop.last().startsWith(QLatin1String("DRIVE 0 ")));

    // PLAY drives the file again, the recorded moves as they were driven.
    f.Form->RctLabPlayOnceClick();
    QTRY_VERIFY_WITH_TIMEOUT(f.Form->LabPlayback()->PlayAvailable(), 20000);
    QVERIFY(f.WaitFor(6));
    QCOMPARE(f.Sent().mid(0, 6), (QStringList{"DRIVE 0 100 100", "DRIVE 0 100 100", "DRIVE 2 100 100",
                                              "DRIVE 0 100 100", "DRIVE 3 60 100", "DRIVE 0 60 100"}));
}

void TstLabRecording::everyWayOutStopsTheCarAndKeepsTheMoves_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("carOff"); // a leave: car off before its stop
    QTest::newRow("Sair") << "sair" << int(TNavigation::Menu) << true;
    QTest::newRow("Escape") << "escape" << int(TNavigation::Menu) << true;
    QTest::newRow("window closed") << "close" << int(TNavigation::Menu) << true;
    QTest::newRow("quit signal") << "quit" << int(TNavigation::Menu) << true;
    QTest::newRow("focus lost: the page stays") << "focus" << int(TNavigation::LabEvents) << false;
    QTest::newRow("link lost: the page stays") << "link" << int(TNavigation::LabEvents) << false;
}

// The car is driving (Up held) when the way out comes: it stops at once,
// nothing drives it after, and the move recorded so far is kept in the file.
void TstLabRecording::everyWayOutStopsTheCarAndKeepsTheMoves()
{
    QFETCH(QString, way);
    QFETCH(int, page);
    QFETCH(bool, carOff);
    TRecordFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenFileWithOneEvent());
    f.Form->BtEvtRecordClick();
    QVERIFY(f.Form->DriveRecording()->Recording());
    f.Key(QEvent::KeyPress, Qt::Key_Up);
    QVERIFY(f.WaitForLine(QStringLiteral("DRIVE 2 100 100")));
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->DriveRecording()->MoveCount(), 1, 5000);

    if (way == "sair") {
        f.Form->RctLabOutClick();
    } else if (way == "escape") {
        f.Key(QEvent::KeyPress, Qt::Key_Escape);
        f.Key(QEvent::KeyRelease, Qt::Key_Escape);
    } else if (way == "close") {
        f.Form->FormClose();
    } else if (way == "quit") {
        f.Form->AppEventHandler(TFMain::aeWillTerminate);
        f.Form->FinishForExit();
    } else if (way == "focus") {
        f.Form->ApplicationStateChanged(Qt::ApplicationInactive);
    } else if (way == "link") {
        f.Form->IFaceEnable(false);
    }
    QVERIFY(!f.Form->DriveRecording()->Recording());
    QCOMPARE(int(f.Form->Navigation()->Page()), page);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LoopRunning(), 5000);
    QVERIFY(f.Form->Session().ControlLoop().WaitIdle(std::chrono::seconds(5)));
    const int before = f.SendMarker();
    QVERIFY(before >= 0);
    const QStringList sent = f.Sent().mid(0, before);
    const int drive = sent.indexOf(QStringLiteral("DRIVE 2 100 100"));
    QVERIFY(drive >= 0);
    // After the drive, only stops and what the way out sends: the key's
    // release may reach a pass first (one stop), then the way out's own,
    // last. Nothing goes on driving.
    QStringList after = sent.mid(drive + 1);
    after.removeAll(QStringLiteral("MODE 2")); // a car mode a pass may report as it is left
    QVERIFY2(!after.isEmpty() && after.last() == QStringLiteral("DRIVE 0 100 100"), qPrintable(after.join(", ")));
    QCOMPARE(after.contains(QStringLiteral("OFF")), carOff);
    QVERIFY2(after.count(QStringLiteral("DRIVE 0 100 100")) <= 2, qPrintable(after.join(", ")));
    QCOMPARE(after.size(), after.count(QStringLiteral("DRIVE 0 100 100")) + (carOff ? 1 : 0));

    // The move held until then is in the file (after the file's event).
    const QList<TMoveRow> stored = f.StoredMoves();
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored.at(1).move, int(CAR_DRIVE_FRENTE));
    QVERIFY(stored.at(1).units >= 1);
    if (page == TNavigation::LabEvents) {
        QCOMPARE(f.Orders(), (QStringList{"1", "2"}));
        QVERIFY(f.Form->LVEvents->Enabled());
        QVERIFY(!f.Form->Navigation()->PadShown());
    }
}

// The work folder takes no more writes (the disk is full): "Parar" says so,
// and the file holds what it held, not a part of the moves.
void TstLabRecording::refusedWriteStoresNothing()
{
    TRecordFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenFileWithOneEvent());
    f.Form->BtEvtRecordClick();
    QVERIFY(f.Hold(Qt::Key_Up, Qt::NoModifier, QStringLiteral("DRIVE 2 100 100"), 300) > 0);
    QVERIFY(f.Hold(Qt::Key_Down, Qt::NoModifier, QStringLiteral("DRIVE 1 100 100"), 300) > 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.Form->DriveRecording()->MoveCount(), 2, 5000);
    QSignalSpy messages(f.Form.get(), &TFMain::MessageBox);
    {
        TDiskFull full; // not a byte more
        f.Form->BtEvtRecordClick();
        QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), 30000);
    }
    const QString text = messages.constFirst().at(0).toString();
    QVERIFY2(text.contains(QStringLiteral("movimentos dirigidos")), qPrintable(text));
    QVERIFY(!f.Form->DriveRecording()->Recording());
    QCOMPARE(f.Orders(), QStringList{"1"});
    QCOMPARE(f.StoredMoves().size(), 1);
    // The page works on: a new recording is stored whole.
    f.Form->MessageAccepted();
    f.Form->BtEvtRecordClick();
    QVERIFY(f.Hold(Qt::Key_Up, Qt::NoModifier, QStringLiteral("DRIVE 2 100 100"), 300) > 0);
    f.Form->BtEvtRecordClick();
    QCOMPARE(f.Orders(), (QStringList{"1", "2"}));
    QCOMPARE(f.StoredMoves().size(), 2);
}

// Without the link "Gravar" records nothing and drives nothing.
void TstLabRecording::needsTheLink()
{
    TRecordFixture f;
    QVERIFY(f.SetUp(true));
    QVERIFY(f.OpenFileWithOneEvent());
    f.SetLink(false);
    QTRY_VERIFY_WITH_TIMEOUT(!f.Form->Session().LinkUp(), 5000);
    QSignalSpy messages(f.Form.get(), &TFMain::MessageBox);
    f.Form->BtEvtRecordClick();
    QTRY_COMPARE_WITH_TIMEOUT(messages.count(), 1, 5000);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Conecte-se em seu Zentrik primeiro!"));
    QVERIFY(!f.Form->DriveRecording()->Recording());
    QVERIFY(!f.Form->Session().LoopRunning());
    QVERIFY(f.NothingSentSinceClear());
}

QTEST_MAIN(TstLabRecording)
#include "tst_labrecording.moc"
