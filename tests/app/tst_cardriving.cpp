// TCarDriving: the driving state the car pages bind to and the form's
// handlers follow.

#include "UCarDriving.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

// Each slot uses a fresh TCarDriving, so no held buttons or values carry over between rows.
class TstCarDriving : public QObject
{
    Q_OBJECT

private slots:
    void numbersKeptInRange_data();
    void numbersKeptInRange();
    void onlyRealChangesAreTold();
    void heldCommandFollowsTheDriveRule_data();
    void heldCommandFollowsTheDriveRule();
    void speedClickIsAWholeGesture();
};

void TstCarDriving::numbersKeptInRange_data()
{
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("expected");
    // The ranges the rows imply: speed 1 to 100, curve 50 to 200, the arm at least 15 and the
    // gripper 85 to 140.
    QTest::newRow("speed below") << QByteArray("speed") << 0 << 1;
    QTest::newRow("speed above") << QByteArray("speed") << 250 << 100;
    QTest::newRow("curve below") << QByteArray("curve") << 10 << 50;
    QTest::newRow("curve above") << QByteArray("curve") << 201 << 200;
    QTest::newRow("arm below") << QByteArray("armAngle") << 14 << 15;
    QTest::newRow("arm inside") << QByteArray("armAngle") << 40 << 40;
    QTest::newRow("gripper below") << QByteArray("gripperAngle") << 84 << 85;
    QTest::newRow("gripper above") << QByteArray("gripperAngle") << 141 << 140;
    // The motor goes to the nearest multiple of 5: 73 gives 75, and 42 gives 40, kept between 5
    // and 100.
    QTest::newRow("motor on its step") << QByteArray("motorSpeed") << 73 << 75;
    QTest::newRow("motor rounds down") << QByteArray("motorSpeed") << 42 << 40;
    QTest::newRow("motor below") << QByteArray("motorSpeed") << -3 << 5;
    QTest::newRow("motor above") << QByteArray("motorSpeed") << 104 << 100;
}

void TstCarDriving::numbersKeptInRange()
{
    QFETCH(QByteArray, property);
    QFETCH(int, value);
    QFETCH(int, expected);
    TCarDriving driving;
    // setProperty returns true only for a declared property, so a misspelled row name fails here.
    // Otherwise it would quietly become a dynamic property.
    QVERIFY(driving.setProperty(property.constData(), value));
    QCOMPARE(driving.property(property.constData()).toInt(), expected);
}

void TstCarDriving::onlyRealChangesAreTold()
{
    // The form's handlers run on these signals: a write of the value held
    // must not run them again, a real change runs them once.
    TCarDriving driving;
    const QMetaObject *meta = driving.metaObject();
    int checked = 0;
    // Starting at propertyOffset skips the properties inherited from QObject.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        if (!p.isWritable())
            continue;
        QSignalSpy told(&driving, p.notifySignal());
        const QVariant held = p.read(&driving);
        QVERIFY(p.write(&driving, held));
        QVERIFY2(told.isEmpty(), p.name());
        // Booleans are flipped, and numbers lowered by 10. The checks below then require each
        // number to start at least 10 above the bottom of its range; otherwise clamping would
        // leave it unchanged.
        const QVariant other = p.metaType().id() == QMetaType::Bool ? QVariant(!held.toBool())
                                                                      : QVariant(held.toInt() - 10);
        QVERIFY(p.write(&driving, other));
        QCOMPARE(told.count(), 1);
        QVERIFY2(p.read(&driving) != held, p.name());
        ++checked;
    }
    // At least 12 writable properties must have been checked, so a lost property is caught.
    QVERIFY(checked >= 12); // every switch and slider of the car pages
}

void TstCarDriving::heldCommandFollowsTheDriveRule_data()
{
    QTest::addColumn<QList<int>>("held"); // pad buttons held
    QTest::addColumn<int>("key");         // the command of the movement key held
    QTest::addColumn<int>("expected");
    using D = TCarDriving;
    // The rows trace the rule: a held forward move beats back whether it comes from the pad or the
    // key, the pad beats the key otherwise, and stop, 7 and -1 are not buttons.
    QTest::newRow("nothing") << QList<int>{} << int(D::DriveStop) << int(D::DriveStop);
    QTest::newRow("back") << QList<int>{D::DriveBack} << int(D::DriveStop) << int(D::DriveBack);
    QTest::newRow("forward before back") << QList<int>{D::DriveBack, D::DriveForward} << int(D::DriveStop)
                                         << int(D::DriveForward);
    QTest::newRow("forward-left before back") << QList<int>{D::DriveForwardLeft, D::DriveBack}
                                              << int(D::DriveStop) << int(D::DriveForwardLeft);
    QTest::newRow("key forward over pad back") << QList<int>{D::DriveBack} << int(D::DriveForward)
                                               << int(D::DriveForward);
    QTest::newRow("pad forward-right over key back-left") << QList<int>{D::DriveForwardRight}
                                                          << int(D::DriveBackLeft) << int(D::DriveForwardRight);
    QTest::newRow("key only") << QList<int>{} << int(D::DriveBackRight) << int(D::DriveBackRight);
    QTest::newRow("stop is no button") << QList<int>{D::DriveStop, 7, -1} << int(D::DriveStop)
                                       << int(D::DriveStop);
}

void TstCarDriving::heldCommandFollowsTheDriveRule()
{
    QFETCH(QList<int>, held);
    QFETCH(int, key);
    QFETCH(int, expected);
    TCarDriving driving;
    for (int command : held)
        driving.SetPadHeld(command, true);
    QCOMPARE(int(driving.HeldCommand(TCarDriving::TDriveCommand(key))), expected);
    // Letting every button go leaves only the key.
    for (int command : held)
        driving.SetPadHeld(command, false);
    // With no button held, the pad commands stop, and the key alone decides the result.
    QCOMPARE(int(driving.PadCommand()), int(TCarDriving::DriveStop));
    QCOMPARE(int(driving.HeldCommand(TCarDriving::TDriveCommand(key))), key);
}

void TstCarDriving::speedClickIsAWholeGesture()
{
    TCarDriving driving;
    QSignalSpy clicked(&driving, &TCarDriving::speedClicked);
    // Code setting the speed is no click.
    driving.SetSpeed(40);
    QCOMPARE(clicked.count(), 0);
    // A drag clicks once, when it is let go.
    driving.SetSpeedPressed(true);
    driving.MoveSpeed(50);
    driving.MoveSpeed(60);
    QCOMPARE(clicked.count(), 0);
    // The whole drag emits once, on release, with the last value reached, 60.
    driving.SetSpeedPressed(false);
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(driving.Speed(), 60);
    // A key or the accessibility interface: each move that changes it.
    driving.MoveSpeed(61);
    QCOMPARE(clicked.count(), 2);
    // 61 again changes nothing. 500 is clamped to 100 and emits once. 100 then equals the value
    // held, so it does not emit.
    driving.MoveSpeed(61);
    driving.MoveSpeed(500);
    driving.MoveSpeed(100); // clamped already
    QCOMPARE(clicked.count(), 3);
}

QTEST_GUILESS_MAIN(TstCarDriving)
#include "tst_cardriving.moc"
