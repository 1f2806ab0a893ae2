/*
 * Paints trail segments into square tiles of a picture, each tile made only where a segment's band
 * lands. Restart sets the transform, colour and width that later Paint calls use and empties every
 * tile. Paint maps each segment's floor points to pixels and draws it into every tile its padded
 * bounds touch. TakeChanged and TakeRestarted report, and reset, which tiles changed and whether
 * everything was cleared since the previous call.
 */
#include "UVirtualKitTrailTiles.h"

#include <QPainter>
#include <QPen>

#include <cmath>
#include <memory>

void TVirtualKitTrailTiles::Restart(const QTransform &toPixels, const QColor &color, double widthPixels)
{
    FToPixels = toPixels;
    FColor = color;
    FWidth = widthPixels;
    FTiles.clear();
    FChanged.clear();
    // Tells the caller to drop every tile it holds.
    FRestarted = true;
}

QRect TVirtualKitTrailTiles::TileRect(const TTileKey &key)
{
    // Keys may be negative: with T = TILE_PIXELS, key (2, -1) covers x 2T to 3T-1 and y -T to -1.
    return {key.Column * TILE_PIXELS, key.Row * TILE_PIXELS, TILE_PIXELS, TILE_PIXELS};
}

QImage &TVirtualKitTrailTiles::TileAt(const TTileKey &key)
{
    auto it = FTiles.find(key);
    if (it == FTiles.end()) {
        QImage tile(TILE_PIXELS, TILE_PIXELS, QImage::Format_ARGB32_Premultiplied);
        // Starts transparent; pixels in no tile also read transparent in PixelAt.
        tile.fill(Qt::transparent);
        it = FTiles.emplace(key, std::move(tile)).first;
    }
    return it->second;
}

void TVirtualKitTrailTiles::Paint(const QList<QPointF> &points, qsizetype first, qsizetype last)
{
    // A segment with a NaN point at either end is skipped.
    const auto drawn = [](const QPointF &p) { return !std::isnan(p.x()) && !std::isnan(p.y()); };
    // One painter per tile for the whole batch (a repaint of a long run
    // paints each tile once, not once per segment).
    std::map<TTileKey, std::unique_ptr<QPainter>> painters;
    const auto painterFor = [&](const TTileKey &key) -> QPainter & {
        auto &painter = painters[key];
        if (!painter) {
            painter = std::make_unique<QPainter>(&TileAt(key));
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(FColor, FWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Picture-pixel coordinates then land on the tile's own origin.
            painter->translate(-TileRect(key).topLeft());
        }
        return *painter;
    };
    // With a 4 px width, reach is 3: two for the band's half and one for the antialiased edge.
    const double reach = FWidth / 2 + 1; // the band's half and its smoothed edge
    // Segment i joins points i-1 and i; first is raised to 1 and last clipped to the list.
    for (qsizetype i = std::max<qsizetype>(first, 1); i <= last && i < points.size(); ++i) {
        if (!drawn(points[i - 1]) || !drawn(points[i]))
            continue;
        const QLineF segment(FToPixels.map(points[i - 1]), FToPixels.map(points[i]));
        const QRectF bounds = QRectF(segment.p1(), segment.p2()).normalized().adjusted(-reach, -reach, reach, reach);
        // Floor, not truncation, so negative pixels fall in negative tiles: -1 px gives column -1,
        // not 0.
        const int columnFrom = int(std::floor(bounds.left() / TILE_PIXELS));
        const int columnTo = int(std::floor(bounds.right() / TILE_PIXELS));
        const int rowFrom = int(std::floor(bounds.top() / TILE_PIXELS));
        const int rowTo = int(std::floor(bounds.bottom() / TILE_PIXELS));
        for (int row = rowFrom; row <= rowTo; ++row) {
            for (int column = columnFrom; column <= columnTo; ++column) {
                const TTileKey key{column, row};
                // A segment spanning several tiles is drawn whole into each; the tile image bounds
                // what lands.
                painterFor(key).drawLine(segment);
                FChanged.insert(key);
            }
        }
    }
}

QSet<TVirtualKitTrailTiles::TTileKey> TVirtualKitTrailTiles::TakeChanged()
{
    // Hands over the set and leaves it empty.
    return std::exchange(FChanged, {});
}

bool TVirtualKitTrailTiles::TakeRestarted()
{
    return std::exchange(FRestarted, false);
}

QColor TVirtualKitTrailTiles::PixelAt(QPoint pixel) const
{
    // The same floor division as Paint: with 256 px tiles, pixel (-5, 300) is key (-1, 1).
    const TTileKey key{int(std::floor(double(pixel.x()) / TILE_PIXELS)), int(std::floor(double(pixel.y()) / TILE_PIXELS))};
    const auto it = FTiles.find(key);
    if (it == FTiles.end())
        return QColor(Qt::transparent);
    return it->second.pixelColor(pixel - TileRect(key).topLeft());
}
