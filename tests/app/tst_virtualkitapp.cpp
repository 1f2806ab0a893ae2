// The application driving the virtual kit, end to end on the offscreen
// platform: the main window and the kit's window in one process, the kit
// listening on loopback as --virtual-kit sets it up. The arrows move the
// virtual car; the line follower, its arena chosen in the kit's window,
// follows the line; the light is moved by mouse and keys and the car put
// back at its start; a LED file played from the lab lights the virtual LED
// for its time. With ZENTRIK_SCREENSHOT_DIR set, both windows are saved side
// by side.

#include "Connectivity.h"
#include "UFormDatabase.h"
#include "UFormWindows.h"
#include "UMain.h"
#include "UStartup.h"
#include "QuickItems.h"
#include "UVirtualKitHost.h"
#include "UVirtualKitTrail.h"

#include <QAccessible>
#include <QDir>
#include <QFont>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>

class TstVirtualKitApp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void arrowsDriveTheVirtualCar();
    void lineFollowerFollowsTheLine();
    void kitWindowControls();
    void arenasInTheWindow();
    void startPenAndView();
    void trailKeepsTheWholeRun();
    void ledFileLightsTheVirtualLed();
    // Last: it runs the application's event loop to its end.
    void closingTheMainWindowEndsTheApplication();

private:
    void Shoot(const char *name)
    {
        const QString folder = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            GrabAppWindows(FWindow).save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
    // The kit's window alone.
    void ShootKit(const char *name)
    {
        const QString folder = qEnvironmentVariable("ZENTRIK_SCREENSHOT_DIR");
        if (!folder.isEmpty())
            FKit->Window()->grabWindow().save(QDir(folder).filePath(QString::fromLatin1(name)));
    }
    // Drives the kit by hand for ms with the given drive command.
    static void Drive(TVirtualKit &kit, std::uint16_t command, qint64 ms)
    {
        const auto packet = [](std::uint8_t channel, std::uint8_t c, const QByteArray &payload) {
            return BuildKitPacket(channel, c, reinterpret_cast<const std::uint8_t *>(payload.constData()),
                                  int(payload.size()));
        };
        QVERIFY(kit.ApplyBytes(packet(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, QByteArray(1, char(ZTRIK_INTELIGENTE)))));
        QVERIFY(kit.ApplyBytes(packet(KIT_CH_CAR, KIT_CMD_CAR_MODE, QByteArray(1, char(ZCAR_MODE_MANUAL)))));
        QVERIFY(kit.ApplyBytes(packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(command, 60, 100).ToBytes())));
        kit.Advance(ms);
        QVERIFY(kit.ApplyBytes(packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(CAR_DRIVE_PARADO, 60, 100).ToBytes())));
    }
    // The trail's colour (#8fc3f5), or nearly (the band's smoothed edge).
    static bool IsTrail(const QColor &c)
    {
        return c.alpha() > 200 && std::abs(c.red() - 0x8f) < 16 && std::abs(c.green() - 0xc3) < 16
            && std::abs(c.blue() - 0xf5) < 16;
    }
    QQuickItem *KitItem(const char *name) const
    {
        return FindItem(FKit->Window()->contentItem(), QString::fromLatin1(name));
    }
    // The centre of a kit window's item, in window coordinates.
    QPoint Centre(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
    bool OpenRow(int row, int page)
    {
        FForm->LVMenuItemClickEx(row);
        return QTest::qWaitFor([&] { return int(FForm->Navigation()->Page()) == page; }, 5000);
    }

    QTemporaryDir FDir;
    std::unique_ptr<TVirtualKitHost> FKit;
    std::unique_ptr<TDMdatabase> FDatabase;
    std::unique_ptr<TFMain> FForm;
    std::unique_ptr<QQmlApplicationEngine> FEngine;
    QQuickWindow *FWindow = nullptr;
};

void TstVirtualKitApp::init()
{
    QVERIFY(FDir.isValid());
    // As --virtual-kit does it.
    FKit = std::make_unique<TVirtualKitHost>();
    QString error;
    QVERIFY2(FKit->Start(&error), qPrintable(error));
    TKitSettings kit;
    kit.host = QStringLiteral("127.0.0.1");
    kit.port = FKit->Port();
    kit.localPort = 0;
    FForm = std::make_unique<TFMain>();
    FForm->SetKitSettings(kit);
    FForm->SetConnectivityService(std::make_unique<TFixedConnectivity>(QStringLiteral("ZTRIK_VIRTUAL")));
    FForm->FormCreate();
    FDatabase = TDMdatabase::Create(FDir.path());
    QVERIFY(FDatabase);
    FForm->SetDatabase(FDatabase.get());

    FEngine = std::make_unique<QQmlApplicationEngine>();
    FWindow = LoadMainWindow(*FEngine, *FForm);
    QVERIFY(FWindow);
    FForm->AttachWindow(FWindow);
    QVERIFY(FKit->ShowWindow(*FEngine, FWindow));
    QVERIFY(QTest::qWaitForWindowExposed(FWindow));
    QVERIFY(QTest::qWaitForWindowExposed(FKit->Window()));
    // The main window has the keys (the kit's window came up beside it).
    FWindow->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(FWindow->isActive(), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->LinkUp(), 5000);
}

void TstVirtualKitApp::cleanup()
{
    FEngine.reset();
    FWindow = nullptr;
    FForm.reset();
    FDatabase.reset();
    FKit.reset();
}

void TstVirtualKitApp::arrowsDriveTheVirtualCar()
{
    TVirtualKit &kit = FKit->Kit();
    QVERIFY(OpenRow(INTELIGENTE, TNavigation::Switches));
    FForm->Driving()->SetCarOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(kit.Activity() == ZTRIK_INTELIGENTE && kit.CarOn(), 10000);
    const double startY = kit.CarY();
    const double startHeading = kit.Heading();

    // Up held: the car goes forward (it starts facing up the floor)...
    QTest::keyPress(FWindow, Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(kit.CarY() > startY + 20, 10000);
    QTest::keyRelease(FWindow, Qt::Key_Up);
    // ...and stops when it is let go.
    QTRY_VERIFY_WITH_TIMEOUT(!kit.CarMoving(), 10000);
    QCOMPARE(kit.Heading(), startHeading);
    Shoot("virtual-kit.png");
}

// The line follower as a class would use it: the line arena picked in the
// kit's window (its selector set the way the accessibility interface does),
// the line follower opened, the car and its sensor switched on: the car
// drives along the line, the window shows the floor sensors' readings.
void TstVirtualKitApp::lineFollowerFollowsTheLine()
{
    TVirtualKit &kit = FKit->Kit();
    QQuickItem *arena = KitItem("KitArena");
    QVERIFY(arena);
    QVERIFY(arena->setProperty("currentIndex", int(TVirtualKitArena::ARENA_LINHA)));
    QCOMPARE(kit.ArenaName(), QStringLiteral("linha"));

    QVERIFY(OpenRow(INFRARED, TNavigation::Switches));
    FForm->Driving()->SetCarOn(true);
    QTRY_VERIFY_WITH_TIMEOUT(kit.Activity() == ZTRIK_SENSECAR && kit.CarOn(), 10000);
    FForm->Driving()->SetSensorOn(true);
    QTRY_COMPARE_WITH_TIMEOUT(kit.CarMode(), int(ZCAR_MODE_IRD_SEGUE), 10000);
    QVERIFY(kit.CarMoving());

    // Round the tight bend (its far side lies beyond x = 240), on the line.
    const TVirtualKitArena &a = kit.Arena();
    double worst = 0;
    QTRY_VERIFY_WITH_TIMEOUT((worst = std::max(worst, a.DistanceToLine(QPointF(kit.CarX(), kit.CarY()))),
                              kit.CarX() > 240 && kit.CarY() > 100),
                             30000);
    QVERIFY2(worst < 4, qPrintable(QString::number(worst)));
    QCOMPARE(kit.Collision(), VKIT_COLLISION_NONE);
    QQuickItem *sensors = KitItem("KitSensors");
    QVERIFY(sensors && sensors->isVisible());
    QVERIFY(sensors->property("text").toString().startsWith(QStringLiteral("Sensores de linha")));
    Shoot("virtual-kit-linha.png");

    FForm->Driving()->SetCarOn(false);
    QTRY_VERIFY_WITH_TIMEOUT(!kit.CarMoving(), 10000);
}

// The kit window's own controls, by mouse and keys: the light dragged and
// nudged, the car put back at its start, the arm drawn at its angle.
void TstVirtualKitApp::kitWindowControls()
{
    TVirtualKit &kit = FKit->Kit();
    QQuickWindow *window = FKit->Window();
    window->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(window->isActive(), 5000);
    QVERIFY(kit.SelectArena(QStringLiteral("luz")));
    QQuickItem *light = KitItem("KitLight");
    QQuickItem *floor = KitItem("KitFloor");
    QVERIFY(light && floor);
    QTRY_VERIFY_WITH_TIMEOUT(light->isVisible(), 5000);
    // The light's sliders take their room: the floor is laid out anew.
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    window->update();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() > 0, 5000);

    // Dragged 60 px to the left: the light follows the mouse on the floor.
    const double cmPerPx = 1 / floor->property("cm").toDouble();
    const QPoint from = Centre(light);
    const double x0 = kit.LightX();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(window, from - QPoint(10 * step, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from - QPoint(60, 0));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(kit.LightX() - (x0 - 60 * cmPerPx)) < 2 * cmPerPx, 5000);
    // It has the focus now: the arrows move it 5 cm.
    QTRY_VERIFY_WITH_TIMEOUT(light->hasActiveFocus(), 5000);
    const double y0 = kit.LightY();
    QTest::keyClick(window, Qt::Key_Up);
    QTRY_COMPARE_WITH_TIMEOUT(kit.LightY(), y0 + 5, 5000);
    QQuickItem *sliderY = KitItem("KitLightY");
    QVERIFY(sliderY);
    QTRY_COMPARE_WITH_TIMEOUT(sliderY->property("value").toDouble(), y0 + 5, 5000);

    // The car driven away from its start (a second's drive), then back
    // with the button.
    const auto packet = [](std::uint8_t channel, std::uint8_t command, const QByteArray &payload) {
        return BuildKitPacket(channel, command, reinterpret_cast<const std::uint8_t *>(payload.constData()),
                              int(payload.size()));
    };
    QVERIFY(kit.ApplyBytes(packet(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, QByteArray(1, char(ZTRIK_INTELIGENTE)))));
    QVERIFY(kit.ApplyBytes(packet(KIT_CH_CAR, KIT_CMD_CAR_MODE, QByteArray(1, char(ZCAR_MODE_MANUAL)))));
    QVERIFY(kit.ApplyBytes(packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(CAR_DRIVE_FRENTE, 100, 100).ToBytes())));
    kit.Advance(1500);
    QVERIFY(kit.ApplyBytes(packet(KIT_CH_CAR, KIT_CMD_CAR_DRIVE, TPackCar(CAR_DRIVE_PARADO, 100, 100).ToBytes())));
    QVERIFY(kit.CarX() > kit.StartX() + 60);
    // The trail is painted where the car went (half way along its drive,
    // not under the car), and is gone after the reset.
    auto *trail = qobject_cast<TVirtualKitTrail *>(KitItem("KitTrail"));
    QVERIFY(trail);
    const QPointF halfWay((kit.StartX() + kit.CarX()) / 2, (kit.StartY() + kit.CarY()) / 2);
    QTRY_VERIFY_WITH_TIMEOUT(IsTrail(trail->ColorAt(halfWay)), 5000);
    QQuickItem *reset = KitItem("KitReset");
    QVERIFY(reset);
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(reset));
    QTRY_COMPARE_WITH_TIMEOUT(kit.Pose(), kit.Arena().Start(), 5000);
    QCOMPARE(kit.TrailPoints().size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(trail->TileCount(), 0, 5000);
    QCOMPARE(trail->ColorAt(halfWay).alpha(), 0);

    // The arm at its servo's angle, not half of it.
    QVERIFY(kit.ApplyBytes(packet(KIT_CH_MODULE, KIT_CMD_MODULE_SELECT, QByteArray(1, char(ZTRIK_EXPLORADOR)))));
    QVERIFY(kit.ApplyBytes(packet(KIT_CH_SERVO, KIT_CMD_SERVO_2, TPackServo{100, 60}.ToBytes())));
    QQuickItem *arm = KitItem("KitArmBar");
    QVERIFY(arm);
    QTRY_COMPARE_WITH_TIMEOUT(arm->rotation(), -60.0, 5000);
}

// Each arena chosen in the window (its selector set as the accessibility
// interface does) shows what it holds, drawn to the arena's proportions.
void TstVirtualKitApp::arenasInTheWindow()
{
    TVirtualKit &kit = FKit->Kit();
    QQuickItem *arena = KitItem("KitArena");
    QQuickItem *floor = KitItem("KitFloor");
    QVERIFY(arena && floor);
    const QStringList names = TVirtualKitArena::Names();
    for (int i = 0; i < names.size(); ++i) {
        QVERIFY(arena->setProperty("currentIndex", i));
        QCOMPARE(kit.ArenaName(), names[i]);
        QTRY_VERIFY_WITH_TIMEOUT(std::abs(floor->width() / floor->height() - kit.FloorWidth() / kit.FloorDepth()) < 0.02,
                                 5000);
        QCOMPARE(KitItem("KitLine")->isVisible(), names[i] == QStringLiteral("linha"));
        QCOMPARE(KitItem("KitLight")->isVisible(), names[i] == QStringLiteral("luz"));
        QCOMPARE(KitItem("KitRing")->isVisible(), names[i] == QStringLiteral("sumo"));
        QVERIFY(KitItem("KitScale")->isVisible());
        Shoot(qPrintable(QStringLiteral("virtual-kit-arena-%1.png").arg(names[i])));
    }
}

// The kit window's start, pen and view controls, by mouse, keys and the
// accessibility interface: the car dragged to a new start and nudged with
// the keys, the start taken where the car stands, the pen lifted and put
// down, the trail cleared, the zoom, the projector's view.
void TstVirtualKitApp::startPenAndView()
{
    TVirtualKit &kit = FKit->Kit();
    QQuickWindow *window = FKit->Window();
    window->requestActivate();
    QTRY_VERIFY_WITH_TIMEOUT(window->isActive(), 5000);
    QQuickItem *car = KitItem("KitCar");
    QQuickItem *floor = KitItem("KitFloor");
    QVERIFY(car && floor);
    const double cmPerPx = 1 / floor->property("cm").toDouble();

    // Dragged 60 px to the right: the start (and the car) follow the mouse.
    const QPoint from = Centre(car);
    const double x0 = kit.StartX();
    QTest::mousePress(window, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 6; ++step)
        QTest::mouseMove(window, from + QPoint(10 * step, 0));
    QTest::mouseRelease(window, Qt::LeftButton, {}, from + QPoint(60, 0));
    QTRY_VERIFY_WITH_TIMEOUT(std::abs(kit.StartX() - (x0 + 60 * cmPerPx)) < 2 * cmPerPx, 5000);
    QCOMPARE(kit.Pose(), (TArenaPose{kit.StartX(), kit.StartY(), kit.StartHeading()}));
    // Then the keys: up 5 cm, turned 15°.
    QTRY_VERIFY_WITH_TIMEOUT(car->hasActiveFocus(), 5000);
    const double y0 = kit.StartY(), heading0 = kit.StartHeading();
    QTest::keyClick(window, Qt::Key_Up);
    QTest::keyClick(window, Qt::Key_PageUp);
    QTRY_COMPARE_WITH_TIMEOUT(kit.StartY(), y0 + 5, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(kit.StartHeading(), heading0 + 15, 5000);

    // Driven away, the start is taken where the car stands (the button
    // through the accessibility interface); a reset comes back there.
    Drive(kit, CAR_DRIVE_FRENTE, 800);
    const TArenaPose here = kit.Pose();
    QQuickItem *setStart = KitItem("KitSetStart");
    QVERIFY(setStart);
    QAccessibleInterface *setStartAccessible = QAccessible::queryAccessibleInterface(setStart);
    QVERIFY(setStartAccessible && setStartAccessible->actionInterface());
    QCOMPARE(setStartAccessible->text(QAccessible::Name), QStringLiteral("Definir início aqui"));
    setStartAccessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE_WITH_TIMEOUT((TArenaPose{kit.StartX(), kit.StartY(), kit.StartHeading()}), here, 5000);
    Drive(kit, CAR_DRIVE_TRAS, 500);
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(KitItem("KitReset")));
    QTRY_COMPARE_WITH_TIMEOUT(kit.Pose(), here, 5000);

    // The pen: lifted by a click, put down with the keys. Where it was down
    // the trail is painted, on screen too; where it was up there is no mark.
    const auto carAt = [&] { return QPointF(kit.CarX(), kit.CarY()); };
    Drive(kit, CAR_DRIVE_FRENTE, 750);
    const QPointF drawn = carAt();
    Drive(kit, CAR_DRIVE_FRENTE, 750);
    QQuickItem *pen = KitItem("KitPen");
    QVERIFY(pen);
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(pen));
    QTRY_VERIFY_WITH_TIMEOUT(!kit.PenDown(), 5000);
    QVERIFY(!pen->property("checked").toBool());
    Drive(kit, CAR_DRIVE_FRENTE_ESQUERDA, 750);
    const QPointF undrawn = carAt();
    Drive(kit, CAR_DRIVE_FRENTE_ESQUERDA, 750);
    QVERIFY(TVirtualKit::IsTrailGap(kit.TrailPoints().last()));
    QTRY_VERIFY_WITH_TIMEOUT(pen->hasActiveFocus(), 5000);
    QTest::keyClick(window, Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(kit.PenDown(), 5000);
    QVERIFY(pen->property("checked").toBool());
    Drive(kit, CAR_DRIVE_FRENTE, 1500);
    ShootKit("virtual-kit-pen.png");
    auto *trail = qobject_cast<TVirtualKitTrail *>(KitItem("KitTrail"));
    QVERIFY(trail);
    QTRY_VERIFY_WITH_TIMEOUT(IsTrail(trail->ColorAt(drawn)), 5000);
    QCOMPARE(trail->ColorAt(undrawn).alpha(), 0);
    const auto onScreen = [&](QPointF cm) {
        const double pxPerCm = floor->property("cm").toDouble();
        const QPoint at = floor->mapToScene(QPointF(cm.x() * pxPerCm, floor->height() - cm.y() * pxPerCm)).toPoint();
        return window->grabWindow().pixelColor(at);
    };
    QTRY_VERIFY_WITH_TIMEOUT(IsTrail(onScreen(drawn)), 5000);
    QVERIFY(!IsTrail(onScreen(undrawn)));

    // Zoomed, the picture is painted anew at the new scale from the kit's
    // points: the whole run is still there, the gap too.
    const int repaints = trail->Repaints();
    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(floor->scale(), 1.25, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(trail->Repaints() > repaints, 5000);
    QVERIFY(IsTrail(trail->ColorAt(drawn)));
    QCOMPARE(trail->ColorAt(undrawn).alpha(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(IsTrail(onScreen(drawn)), 5000);
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(floor->scale(), 1.0, 5000);

    // Cleared: the trail is the car's place alone, and nothing is painted.
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(KitItem("KitClearTrail")));
    QTRY_COMPARE_WITH_TIMEOUT(kit.TrailPoints().size(), 1, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(trail->TileCount(), 0, 5000);
    QCOMPARE(trail->ColorAt(drawn).alpha(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!IsTrail(onScreen(drawn)), 5000);

    // Zoom with the keys and the buttons; back to the whole arena.
    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(floor->scale(), 1.25, 5000);
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(KitItem("KitZoomIn")));
    QTRY_COMPARE_WITH_TIMEOUT(floor->scale(), 1.5625, 5000);
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(floor->scale(), 1.25, 5000);
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(floor->scale(), 1.0, 5000);

    // The projector's view: full screen, larger text, zoomed about the car.
    QQuickItem *activity = KitItem("KitActivity");
    QVERIFY(activity);
    const int normalText = activity->property("font").value<QFont>().pixelSize();
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(KitItem("KitProjector")));
    QTRY_COMPARE_WITH_TIMEOUT(window->visibility(), QWindow::FullScreen, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(activity->property("font").value<QFont>().pixelSize() > 1.5 * normalText, 5000);
    QVERIFY(!KitItem("KitDatagramsHeading")->isVisible());
    QTest::mouseClick(window, Qt::LeftButton, {}, Centre(KitItem("KitFollowCar")));
    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(floor->scale(), 1.5625, 5000);
    // The car stays in view, in the middle where the floor reaches.
    QQuickItem *viewport = KitItem("KitViewport");
    QVERIFY(viewport);
    QTRY_VERIFY_WITH_TIMEOUT(viewport->contains(viewport->mapFromItem(car, QPointF(car->width() / 2, car->height() / 2))),
                             5000);
    ShootKit("virtual-kit-projector.png");
    QTest::keyClick(window, Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(window->visibility() != QWindow::FullScreen, 5000);
    QTRY_COMPARE_WITH_TIMEOUT(activity->property("font").value<QFont>().pixelSize(), normalText, 5000);
}

// Past the kit's bound (2 km of points) its oldest points go, but what the
// window has painted of them stays: a mark drawn first, then circles beside
// it until the kit has cut its points.
void TstVirtualKitApp::trailKeepsTheWholeRun()
{
    TVirtualKit &kit = FKit->Kit();
    auto *trail = qobject_cast<TVirtualKitTrail *>(KitItem("KitTrail"));
    QVERIFY(trail);
    const QPointF start(kit.CarX(), kit.CarY());
    Drive(kit, CAR_DRIVE_FRENTE, 1000);
    // 25 cm behind the mark's end: the circles after it curve away from
    // there.
    const QPointF end(kit.CarX(), kit.CarY());
    const QPointF mark = end + (start - end) * (25 / std::hypot(start.x() - end.x(), start.y() - end.y()));
    QTRY_VERIFY_WITH_TIMEOUT(IsTrail(trail->ColorAt(mark)), 5000);
    const int repaints = trail->Repaints();

    const qint64 pastTheBound = qint64(1.2 * VKIT_TRAIL_MAX_POINTS * VKIT_TRAIL_SPACING_CM / (0.6 * VKIT_CAR_MAX_SPEED_CMPS) * 1000);
    Drive(kit, CAR_DRIVE_FRENTE_ESQUERDA, pastTheBound);
    QVERIFY(kit.TrailDropped() > 0);
    QVERIFY(std::none_of(kit.TrailPoints().begin(), kit.TrailPoints().end(), [&](const QPointF &p) {
        return std::hypot(p.x() - mark.x(), p.y() - mark.y()) < 3;
    }));
    // The newest circle is painted, and the mark is still there.
    const QPointF newest = kit.TrailPoints().at(kit.TrailPoints().size() / 2);
    QTRY_VERIFY_WITH_TIMEOUT(IsTrail(trail->ColorAt(newest)), 10000);
    QVERIFY(IsTrail(trail->ColorAt(mark)));
    QCOMPARE(trail->Repaints(), repaints);

    // Zoomed, so long a trail is painted anew on a worker; then the picture
    // at the new scale takes the old one's place.
    trail->SetZoom(2);
    QTRY_VERIFY_WITH_TIMEOUT(trail->Repaints() > repaints, 20000);
    QVERIFY(IsTrail(trail->ColorAt(newest)));
    // Cleared while the worker paints: what it brings back is dropped.
    const int before = trail->Repaints();
    trail->SetZoom(3);
    QTRY_VERIFY_WITH_TIMEOUT(trail->RepaintRunning() || trail->Repaints() > before, 5000);
    kit.ClearTrail();
    QTRY_VERIFY_WITH_TIMEOUT(!trail->RepaintRunning(), 20000);
    QCoreApplication::processEvents(); // the worker's end, told by a posted event
    QCOMPARE(trail->TileCount(), 0);
    QCOMPARE(trail->ColorAt(newest).alpha(), 0);
}

void TstVirtualKitApp::ledFileLightsTheVirtualLed()
{
    TVirtualKit &kit = FKit->Kit();
    QVERIFY(OpenRow(LAB_LED, TNavigation::LabFiles));
    FForm->BtAddLabFileClick();
    FForm->LabFileEditor()->SetName(QStringLiteral("Pisca"));
    FForm->BtLabFileSaveClick();
    QTRY_COMPARE_WITH_TIMEOUT(FForm->LVLabFiles->Count(), 1, 5000);
    FForm->LVLabFilesItemClickEx(0);
    QTRY_COMPARE_WITH_TIMEOUT(int(FForm->Navigation()->Page()), int(TNavigation::LabEvents), 5000);
    FForm->BtEvtAddClick();
    QTRY_COMPARE_WITH_TIMEOUT(FForm->LVEvents->Count(), 1, 5000);
    FForm->LVEventsItemClickEx(0);
    QTRY_VERIFY_WITH_TIMEOUT(FForm->UnlockChanges, 5000);
    FForm->LabEventEditor()->ChooseLedColor(1); // the green LED...
    FForm->LabEventEditor()->SetLedTime(1500);
    FForm->LabEventEditor()->SetLedFreq(16);  // ...lit all the time
    QTRY_VERIFY_WITH_TIMEOUT(FForm->LVEvents->Item(0).detail.contains(QStringLiteral("ON")), 5000);

    QSignalSpy leds(&kit, &TVirtualKit::ledsChanged);
    FForm->RctLabPlayOnceClick();
    QTRY_VERIFY_WITH_TIMEOUT(kit.LedGreen(), 10000);
    QCOMPARE(kit.Activity(), int(ZTRIK_LABLED));
    QVERIFY(!kit.LedRed());
    Shoot("virtual-kit-led.png");
    // Once through: the LED goes out when the event's time is over.
    QTRY_VERIFY_WITH_TIMEOUT(!kit.LabRunning() && !kit.LedGreen(), 10000);
}

// Escape on the menu closes the main window; the application ends with it
// (its event loop returns), although the virtual kit's window is still open.
void TstVirtualKitApp::closingTheMainWindowEndsTheApplication()
{
    QuitWithMainWindow(FWindow); // as the program wires it
    QVERIFY(FKit->Window()->isVisible());
    QObject context;
    // The kit's window is still open when the main window has closed.
    bool kitWindowOpen = false;
    connect(FWindow, &QWindow::visibleChanged, &context, [&](bool visible) {
        if (!visible)
            kitWindowOpen = FKit->Window()->isVisible();
    });
    QTimer::singleShot(0, &context, [this] { QTest::keyClick(FWindow, Qt::Key_Escape); });
    // A process that lived on would stay in its event loop: the bound ends
    // it with another code.
    QTimer::singleShot(30000, &context, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!FWindow->isVisible());
    QVERIFY(kitWindowOpen);
}

QTEST_MAIN(TstVirtualKitApp)
#include "tst_virtualkitapp.moc"
