// The car controller: mode reports, servo datagrams on the wire (through a
// kit monitor on loopback), the drive callback and the sensor-mode rules.

#include "KitWire.h"
#include "UCar.h"

#include <QTest>

#include <atomic>
#include <thread>

// Stands in for the main window: its mode-change callback sends the car mode
// the way the window does, and its drive callback only counts.
class TCarHarness {
public:
    // Builds a two-wheel car whose mode callback records the mode and then sends it the way the
    // window does: CAR_OFF with value 1 for ZCAR_MODE_OFF, otherwise CAR_MODE carrying the mode
    // byte. The drive callback only records its mirror flag.
    explicit TCarHarness(TKitEndpoint &endpoint)
        : car(endpoint, ZCAR_TYPE_2_WHEEL,
              [this, &endpoint](TCarTaskMode mode) {
                  reported.append(mode);
                  if (mode == ZCAR_MODE_OFF)
                      SendKitByte(endpoint, KIT_CH_CAR, KIT_CMD_CAR_OFF, 1);
                  else
                      SendKitByte(endpoint, KIT_CH_CAR, KIT_CMD_CAR_MODE, mode);
              },
              [this](bool mirror) { drives.append(mirror); })
    {
    }

    QList<int> reported;
    QList<bool> drives;
    // Declared after both lists, so it is constructed after them and destroyed before them, while
    // its callbacks still append to them.
    TCar car;
};

class TestCar : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void createdOffAndFirstUpdateReportsOff();
    void gripperModeSendsBothServosInOrder();
    void gripperModeSendsOnlyWhatChanged();
    void syncSuppressesReportAndDrivesAtOnce();
    void otherModesSendNothing();
    void exitTurnsOff();

    void senseModes_data();
    void senseModes();
    void setCarModeSenseOldToggles();
    void servoPairNeverTorn();

private:
    // A fresh wire for each test, made in init and deleted in cleanup, so no datagram from one
    // test reaches another test's drain.
    TKitWire *wire = nullptr;
};

void TestCar::init()
{
    wire = new TKitWire;
    QVERIFY(wire->open());
}

void TestCar::cleanup()
{
    delete wire;
    wire = nullptr;
}

// The car starts with FMode OFF but LastMode NONE, so the first Update sees a change, reports OFF
// once, and the harness sends CAR_OFF with 1. A second Update with no change reports and sends
// nothing.
void TestCar::createdOffAndFirstUpdateReportsOff()
{
    TCarHarness h(wire->endpoint);
    QCOMPARE(h.car.FMode.load(), ZCAR_MODE_OFF);
    QCOMPARE(h.car.LastMode(), ZCAR_MODE_NONE);
    QCOMPARE(h.car.Tipo(), ZCAR_TYPE_2_WHEEL);
    QCOMPARE(h.car.Servo(), (TPackServo{0, 0}));

    h.car.Update(false);
    QCOMPARE(h.reported, QList<int>{ZCAR_MODE_OFF});
    QCOMPARE(h.car.LastMode(), ZCAR_MODE_OFF);
    QVERIFY(h.drives.isEmpty());
    QCOMPARE(TKitWire::raw(wire->drain()), QList<QByteArray>{KitPacket(KIT_CH_CAR, KIT_CMD_CAR_OFF, 1)});

    h.car.Update(false); // no change: nothing reported, nothing sent
    QCOMPARE(h.reported.size(), 1);
    QVERIFY(wire->drain().isEmpty());
}

void TestCar::gripperModeSendsBothServosInOrder()
{
    TCarHarness h(wire->endpoint);
    h.car.FMode = ZCAR_MODE_MANUAL;
    h.car.Update(false);
    QCOMPARE(h.drives, QList<bool>{true});
    // Drains the manual-mode report so that later drains hold only what follows it.
    wire->drain();

    h.car.UpdateServo(100, 60);
    QVERIFY(wire->drain().isEmpty()); // UpdateServo sends nothing

    h.car.FMode = ZCAR_MODE_GRIPPER;
    h.car.Update(false);
    QCOMPARE(h.reported.last(), int(ZCAR_MODE_GRIPPER));
    // The mode report first, then command 0 and command 1, each carrying
    // both wanted angles: the "changed" marker 200 never reaches a servo.
    const QList<QByteArray> expected = {
        KitPacket(KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_GRIPPER),
        KitPacket(KIT_CH_SERVO, KIT_CMD_SERVO_1, TPackServo{100, 60}.ToBytes()),
        KitPacket(KIT_CH_SERVO, KIT_CMD_SERVO_2, TPackServo{100, 60}.ToBytes())};
    const QList<TKitDatagram> sent = wire->drain();
    QCOMPARE(TKitWire::raw(sent), expected);
    QCOMPARE(h.car.localServo(), (TPackServo{100, 60}));
    QCOMPARE(h.drives.size(), 1); // no drive call outside mode 2
}

// After both servo datagrams have gone out, each later Update sends only the command whose angle
// moved: the first angle goes with SERVO_1 and the second with SERVO_2, and either datagram
// carries the whole pair.
void TestCar::gripperModeSendsOnlyWhatChanged()
{
    TCarHarness h(wire->endpoint);
    h.car.UpdateServo(90, 90);
    h.car.FMode = ZCAR_MODE_GRIPPER;
    h.car.Update(false);
    QCOMPARE(wire->drain().size(), 3); // mode + two servo datagrams

    h.car.Update(false); // unchanged positions
    QVERIFY(wire->drain().isEmpty());

    h.car.UpdateServo(90, 45); // arm only
    h.car.Update(false);
    QCOMPARE(TKitWire::raw(wire->drain()),
             QList<QByteArray>{KitPacket(KIT_CH_SERVO, KIT_CMD_SERVO_2, TPackServo{90, 45}.ToBytes())});

    h.car.UpdateServo(120, 45); // gripper only
    h.car.Update(false);
    QCOMPARE(TKitWire::raw(wire->drain()),
             QList<QByteArray>{KitPacket(KIT_CH_SERVO, KIT_CMD_SERVO_1, TPackServo{120, 45}.ToBytes())});
}

// Update(true) records the new mode as LastMode without calling the mode callback, but entering
// manual mode still calls the drive callback at once.
void TestCar::syncSuppressesReportAndDrivesAtOnce()
{
    TCarHarness h(wire->endpoint);
    h.car.FMode = ZCAR_MODE_MANUAL;
    h.car.Update(true);
    QVERIFY(h.reported.isEmpty());
    QCOMPARE(h.car.LastMode(), ZCAR_MODE_MANUAL);
    QCOMPARE(h.drives, QList<bool>{true});

    // A sync into gripper mode reports nothing, and since the local servo
    // values were never marked changed only real differences go out.
    h.car.UpdateServo(0, 33);
    // The servo pair starts at {0, 0}, so against {0, 33} only the second angle differs and only
    // SERVO_2 goes out. No mode datagram goes out, since a sync reports nothing.
    h.car.FMode = ZCAR_MODE_GRIPPER;
    h.car.Update(true);
    QVERIFY(h.reported.isEmpty());
    QCOMPARE(TKitWire::raw(wire->drain()),
             QList<QByteArray>{KitPacket(KIT_CH_SERVO, KIT_CMD_SERVO_2, TPackServo{0, 33}.ToBytes())});
}

// Sets a servo pair and then syncs through two sensor modes and the smart mode: none of them
// reports, drives or sends a servo datagram.
void TestCar::otherModesSendNothing()
{
    TCarHarness h(wire->endpoint);
    h.car.UpdateServo(100, 50);
    for (TCarTaskMode mode : {ZCAR_MODE_IRD_SEGUE, ZCAR_MODE_LDR_DOUBLE_REJEITA, ZCAR_MODE_SMART}) {
        h.car.FMode = mode;
        h.car.Update(true);
    }
    QVERIFY(h.reported.isEmpty());
    QVERIFY(h.drives.isEmpty());
    QVERIFY(wire->drain().isEmpty());
}

// Exit sets FMode to OFF and the type to ZCAR_TYPE_RESERVED without reporting anything. Only the
// next Update reports OFF, so the wire shows the SMART mode datagram and then CAR_OFF.
void TestCar::exitTurnsOff()
{
    TCarHarness h(wire->endpoint);
    h.car.SenseInit(SENSE_CAR_IRD);
    h.car.SetSenseModeSegue(false);
    h.car.FMode = ZCAR_MODE_SMART;
    h.car.Update(false);
    h.car.Exit();
    QCOMPARE(h.car.FMode.load(), ZCAR_MODE_OFF);
    QCOMPARE(h.car.Tipo(), ZCAR_TYPE_RESERVED);
    h.car.Update(false);
    QCOMPARE(h.reported, (QList<int>{ZCAR_MODE_SMART, ZCAR_MODE_OFF}));
    QCOMPARE(TKitWire::raw(wire->drain()),
             (QList<QByteArray>{KitPacket(KIT_CH_CAR, KIT_CMD_CAR_MODE, ZCAR_MODE_SMART),
                                KitPacket(KIT_CH_CAR, KIT_CMD_CAR_OFF, 1)}));
    // Sensor settings survive Exit.
    QCOMPARE(h.car.SenseType(), SENSE_CAR_IRD);
    QVERIFY(!h.car.IsSegueLinha());
}

// Each row runs its steps on a fresh car in manual mode and gives the mode that
// EnableSenseMode(true) must then set. In these rows light starts at 5, switching to double adds 2
// and rejecting adds 1, so "Lds" gives 5 + 2 + 1 = 8; infrared gives 3 or 4 and ignores the single
// setting.
void TestCar::senseModes_data()
{
    // Steps: I=SenseInit(IRD) L=SenseInit(LDR) s=segue false S=segue true
    // d=single false D=single true m=SwitchSenseMode n=SwitchSenseModeSingle
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("mode");
    QTest::newRow("light init") << "L" << 5;
    QTest::newRow("light double") << "Ld" << 7;
    QTest::newRow("light double reject") << "Lds" << 8;
    QTest::newRow("light single reject") << "Ls" << 6;
    QTest::newRow("light reject then double") << "Lsd" << 8;
    QTest::newRow("light reject then follow") << "LsS" << 5;
    QTest::newRow("light switch twice") << "Lnn" << 5;
    // n turns single off (5 to 7), then m turns following off (7 to 8).
    QTest::newRow("light switch single, switch mode") << "Lnm" << 8;
    QTest::newRow("infrared init") << "I" << 3;
    QTest::newRow("infrared reject") << "Is" << 4;
    QTest::newRow("infrared ignores single") << "Isd" << 4;
    QTest::newRow("infrared switch mode") << "Im" << 4;
    // A second SenseInit drops the double and reject settings made before it.
    QTest::newRow("init resets settings") << "LdsL" << 5;
}

void TestCar::senseModes()
{
    QFETCH(QString, steps);
    QFETCH(int, mode);
    TCar car(wire->endpoint, ZCAR_TYPE_2_WHEEL, nullptr, nullptr);
    car.FMode = ZCAR_MODE_MANUAL;
    for (QChar step : steps) {
        switch (step.toLatin1()) {
        case 'I': car.SenseInit(SENSE_CAR_IRD); break;
        case 'L': car.SenseInit(SENSE_CAR_LDR); break;
        // Each setter is expected to return the value it was given.
        case 's': QCOMPARE(car.SetSenseModeSegue(false), false); break;
        case 'S': QCOMPARE(car.SetSenseModeSegue(true), true); break;
        case 'd': QCOMPARE(car.SetSenseTypeSingle(false), false); break;
        case 'D': QCOMPARE(car.SetSenseTypeSingle(true), true); break;
        case 'm': {
            const bool before = car.IsSegueLinha();
            // m and n flip their setting and return the new value.
            const bool result = car.SwitchSenseMode();
            QCOMPARE(result, !before);
            QCOMPARE(car.IsSegueLinha(), result);
            break;
        }
        case 'n': {
            const bool before = car.IsLDRSingle();
            const bool result = car.SwitchSenseModeSingle();
            QCOMPARE(result, !before);
            QCOMPARE(car.IsLDRSingle(), result);
            break;
        }
        }
        // Settings never touch the mode by themselves.
        QCOMPARE(car.FMode.load(), ZCAR_MODE_MANUAL);
    }
    car.EnableSenseMode(true);
    QCOMPARE(int(car.FMode.load()), mode);
    // Disabling sense mode goes back to MANUAL in every row, whatever the sense settings were.
    car.EnableSenseMode(false);
    QCOMPARE(car.FMode.load(), ZCAR_MODE_MANUAL);
}

// From SMART, SetCarModeSenseOld goes to MANUAL. From MANUAL it goes to the sense mode of the
// current settings, which is LDR_DOUBLE_SEGUE for light with single off. The third call goes back
// to MANUAL.
void TestCar::setCarModeSenseOldToggles()
{
    TCar car(wire->endpoint, ZCAR_TYPE_2_WHEEL, nullptr, nullptr);
    car.SenseInit(SENSE_CAR_LDR);
    car.SetSenseTypeSingle(false);
    car.FMode = ZCAR_MODE_SMART;
    car.SetCarModeSenseOld();
    QCOMPARE(car.FMode.load(), ZCAR_MODE_MANUAL);
    car.SetCarModeSenseOld();
    QCOMPARE(car.FMode.load(), ZCAR_MODE_LDR_DOUBLE_SEGUE);
    car.SetCarModeSenseOld();
    QCOMPARE(car.FMode.load(), ZCAR_MODE_MANUAL);
    // Null callbacks are simply not called.
    car.Update(false);
    car.FMode = ZCAR_MODE_MANUAL;
    car.Update(false);
}

void TestCar::servoPairNeverTorn()
{
    // The UI thread writes pairs (i, i); a reader on another thread must
    // never see a pair half written.
    TCar car(wire->endpoint, ZCAR_TYPE_2_WHEEL, nullptr, nullptr);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    // The reader spins on Servo() until done is set, and counts as torn any pair whose halves
    // differ.
    std::thread reader([&] {
        while (!done.load()) {
            const TPackServo s = car.Servo();
            if (s.val1 != s.val2)
                ++torn;
        }
    });
    // Each write gives both halves the same value i, so equal halves are the only untorn result.
    for (std::uint32_t i = 0; i < 200000; ++i)
        car.UpdateServo(i, i);
    // done is set only after every write, and join waits for the reader before torn is read.
    done = true;
    reader.join();
    QCOMPARE(torn.load(), 0);
}

QTEST_GUILESS_MAIN(TestCar)
#include "tst_car.moc"
