// The trail's picture in tiles: segments painted where they lie (across tile
// borders too), gaps left empty, tiles made only where the trail goes, and a
// trail painted piece by piece the same as painted whole.

#include "UVirtualKitTrailTiles.h"

#include <QTest>

#include <limits>

namespace {

const QColor TRAIL(0x8f, 0xc3, 0xf5);
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr int T = TVirtualKitTrailTiles::TILE_PIXELS;

} // namespace

class TstVirtualKitTrailTiles : public QObject
{
    Q_OBJECT

private slots:
    void segmentsArePaintedWhereTheyLie_data();
    void segmentsArePaintedWhereTheyLie();
    void onlyTilesUnderTheTrailAreMadeAndHandedOver();
    void paintedPieceByPieceAsWhole();
};

// Pixel space 1:1; a band 6 px wide. Each row: the points (NaN = pen
// lifted), pixels that must be painted and pixels that must stay empty.
void TstVirtualKitTrailTiles::segmentsArePaintedWhereTheyLie_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QList<QPoint>>("painted");
    QTest::addColumn<QList<QPoint>>("empty");

    QTest::newRow("one segment") << QList<QPointF>{{10, 10}, {100, 10}}
                                 << QList<QPoint>{{10, 10}, {55, 10}, {100, 10}, {55, 12}}
                                 << QList<QPoint>{{55, 20}, {120, 10}, {55, 0}};
    // Across the border of four tiles: no seam where they meet.
    QTest::newRow("across tiles") << QList<QPointF>{{T - 50.0, T - 50.0}, {T + 50.0, T + 50.0}}
                                  << QList<QPoint>{{T - 1, T - 1}, {T, T}, {T - 30, T - 30}, {T + 30, T + 30}}
                                  << QList<QPoint>{{T - 40, T + 40}, {T + 40, T - 40}};
    // The pen lifted between (100, 10) and (100, 100): no line joins them.
    QTest::newRow("gap") << QList<QPointF>{{10, 10}, {100, 10}, {NaN, NaN}, {100, 100}, {200, 100}}
                         << QList<QPoint>{{55, 10}, {150, 100}}
                         << QList<QPoint>{{100, 55}, {70, 70}};
    QTest::newRow("gap first") << QList<QPointF>{{NaN, NaN}, {10, 10}, {100, 10}}
                               << QList<QPoint>{{55, 10}} << QList<QPoint>{{5, 200}};
}

void TstVirtualKitTrailTiles::segmentsArePaintedWhereTheyLie()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QList<QPoint>, painted);
    QFETCH(QList<QPoint>, empty);
    TVirtualKitTrailTiles tiles;
    tiles.Restart(QTransform(), TRAIL, 6);
    tiles.Paint(points, 1, points.size() - 1);
    for (const QPoint &p : painted)
        QVERIFY2(tiles.PixelAt(p) == TRAIL, qPrintable(QStringLiteral("(%1, %2) not painted").arg(p.x()).arg(p.y())));
    for (const QPoint &p : empty)
        QVERIFY2(tiles.PixelAt(p).alpha() == 0, qPrintable(QStringLiteral("(%1, %2) painted").arg(p.x()).arg(p.y())));
}

// A drive in one corner of a large floor makes one tile; what is handed to
// the scene graph is what changed since it last looked; a restart drops all.
void TstVirtualKitTrailTiles::onlyTilesUnderTheTrailAreMadeAndHandedOver()
{
    TVirtualKitTrailTiles tiles;
    // Centimetres to pixels, 4 px a cm, y turned up on a floor 300 cm deep.
    tiles.Restart(QTransform(4, 0, 0, -4, 0, 1200), TRAIL, 8);
    QVERIFY(tiles.TakeRestarted());
    QVERIFY(!tiles.TakeRestarted());
    const QList<QPointF> points{{10, 290}, {30, 290}, {50, 280}};
    tiles.Paint(points, 1, 2);
    QCOMPARE(int(tiles.Tiles().size()), 1);
    QCOMPARE(tiles.Tiles().begin()->first, (TVirtualKitTrailTiles::TTileKey{0, 0}));
    QCOMPARE(tiles.TakeChanged(), (QSet<TVirtualKitTrailTiles::TTileKey>{{0, 0}}));
    QVERIFY(tiles.TakeChanged().isEmpty());

    // On into the next tile to the right: only that one and the one the
    // segment starts in change.
    const QList<QPointF> further{{10, 290}, {30, 290}, {50, 280}, {90, 280}};
    tiles.Paint(further, 3, 3);
    QCOMPARE(int(tiles.Tiles().size()), 2);
    QCOMPARE(tiles.TakeChanged(), (QSet<TVirtualKitTrailTiles::TTileKey>{{0, 0}, {1, 0}}));

    tiles.Restart(QTransform(4, 0, 0, -4, 0, 1200), TRAIL, 8);
    QVERIFY(tiles.Tiles().empty());
    QVERIFY(tiles.TakeRestarted());
    QVERIFY(tiles.TakeChanged().isEmpty());
}

// A winding drive with a gap, painted a point at a time (as the car draws
// it) and painted whole (as after a zoom): the same picture, pixel for pixel.
void TstVirtualKitTrailTiles::paintedPieceByPieceAsWhole()
{
    QList<QPointF> points;
    for (int i = 0; i < 400; ++i) {
        const double a = i * 0.05;
        points.append(i == 200 ? QPointF(NaN, NaN) : QPointF(300 + 200 * std::cos(a) + i, 300 + 150 * std::sin(1.3 * a)));
    }
    TVirtualKitTrailTiles whole, pieces;
    whole.Restart(QTransform(), TRAIL, 5);
    pieces.Restart(QTransform(), TRAIL, 5);
    whole.Paint(points, 1, points.size() - 1);
    for (qsizetype i = 1; i < points.size(); ++i)
        pieces.Paint(points, i, i);
    QCOMPARE(pieces.Tiles().size(), whole.Tiles().size());
    int painted = 0;
    for (const auto &[key, image] : whole.Tiles()) {
        QCOMPARE(pieces.Tiles().at(key), image);
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                painted += image.pixelColor(x, y).alpha() > 0;
    }
    QVERIFY(painted > 1000);
}

QTEST_GUILESS_MAIN(TstVirtualKitTrailTiles)
#include "tst_virtualkittrailtiles.moc"
