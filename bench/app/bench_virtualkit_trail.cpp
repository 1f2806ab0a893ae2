// The virtual kit's trail picture (TVirtualKitTrailTiles) on its own: what a
// zoom, a resized window or the projector's view costs, when the whole trail
// is painted anew from the kit's points (on a worker thread for a long
// trail: the time until the picture is sharp at the new scale, the window
// going on meanwhile), and what the picture holds.
//
// The trail: the kit's bound of points (2 km of driving, a point every 2 cm)
// circling over a 4 x 3 m floor shown 800 x 600 pixels, painted at zoom 1
// and at zoom 4 (the picture then at its pixel bound). Also the cost of one
// new segment, as the car draws it.
//
// Target: a repaint of the whole bound under 1 s, a new segment (painted on
// the window's thread as the car draws it) under 50 us.

#include "../BenchResult.h"
#include "UVirtualKit.h"
#include "UVirtualKitTrail.h"
#include "UVirtualKitTrailTiles.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double FLOOR_WIDTH_CM = 400, FLOOR_DEPTH_CM = 300;
constexpr double VIEW_WIDTH_PX = 800;
constexpr double REPAINT_TARGET_MS = 1000;
constexpr double SEGMENT_TARGET_US = 50;

// Circles of a few sizes wandering over the floor, a point every 2 cm.
QList<QPointF> Drive(int count)
{
    QList<QPointF> points;
    points.reserve(count);
    double x = 200, y = 150, heading = 0;
    for (int i = 0; i < count; ++i) {
        heading += 2 / (40 + 30 * std::sin(i / 3000.0));
        x = std::clamp(x + 2 * std::cos(heading), 10.0, FLOOR_WIDTH_CM - 10);
        y = std::clamp(y + 2 * std::sin(heading), 10.0, FLOOR_DEPTH_CM - 10);
        points.append(QPointF(x, y));
    }
    return points;
}

struct TRepaint {
    double Ms;
    int Tiles;
};

TRepaint Repaint(const QList<QPointF> &points, double zoom)
{
    const double pixelsPerCm = VIEW_WIDTH_PX / FLOOR_WIDTH_CM;
    const double area = FLOOR_WIDTH_CM * FLOOR_DEPTH_CM * pixelsPerCm * pixelsPerCm;
    const double scale = std::min(zoom, std::sqrt(TVirtualKitTrail::TRAIL_MAX_PIXELS / area));
    const double s = pixelsPerCm * scale;
    TVirtualKitTrailTiles tiles;
    QElapsedTimer timer;
    timer.start();
    tiles.Restart(QTransform(s, 0, 0, -s, 0, FLOOR_DEPTH_CM * s), QColor(0x8f, 0xc3, 0xf5), 3 * scale);
    tiles.Paint(points, 1, points.size() - 1);
    return {timer.nsecsElapsed() / 1e6, int(tiles.Tiles().size())};
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QList<QPointF> points = Drive(VKIT_TRAIL_MAX_POINTS);
    const int tileKiB = TVirtualKitTrailTiles::TILE_PIXELS * TVirtualKitTrailTiles::TILE_PIXELS * 4 / 1024;

    std::printf("bench_virtualkit_trail: %lld points (%.1f km) on a %.0f x %.0f cm floor, %.0f px wide\n",
                qlonglong(points.size()), points.size() * VKIT_TRAIL_SPACING_CM / 100000, FLOOR_WIDTH_CM, FLOOR_DEPTH_CM,
                VIEW_WIDTH_PX);
    for (const double zoom : {1.0, 4.0}) {
        Repaint(points, zoom); // warm up
        const TRepaint repaint = Repaint(points, zoom);
        std::printf("zoom %.0f: repaint %.1f ms, %d tiles (%d KiB)\n", zoom, repaint.Ms, repaint.Tiles,
                    repaint.Tiles * tileKiB);
        bench::Result(bench::Format("trail repainted whole (worker), 2 km, zoom %.0f", zoom), "< 1 s",
                      bench::Format("%.1f ms", repaint.Ms), bench::Verdict(repaint.Ms < REPAINT_TARGET_MS));
        bench::Result(bench::Format("trail picture, 2 km, zoom %.0f", zoom),
                      bench::Format("%d tiles, %d KiB", repaint.Tiles, repaint.Tiles * tileKiB));
    }

    // One segment at a time, as the car draws them (zoom 1).
    const double s = VIEW_WIDTH_PX / FLOOR_WIDTH_CM;
    TVirtualKitTrailTiles tiles;
    tiles.Restart(QTransform(s, 0, 0, -s, 0, FLOOR_DEPTH_CM * s), QColor(0x8f, 0xc3, 0xf5), 3);
    constexpr int SEGMENTS = 20000;
    QElapsedTimer timer;
    timer.start();
    for (qsizetype i = 1; i <= SEGMENTS; ++i) {
        tiles.Paint(points, i, i);
        tiles.TakeChanged();
    }
    const double perSegmentUs = timer.nsecsElapsed() / 1e3 / SEGMENTS;
    std::printf("one new segment: %.2f us\n", perSegmentUs);
    bench::Result("trail, one new segment painted", "< 50 us", bench::Format("%.2f us", perSegmentUs),
                  bench::Verdict(perSegmentUs < SEGMENT_TARGET_US));
    return 0;
}
