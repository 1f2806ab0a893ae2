#pragma once

// TVirtualKitTrailTiles: the virtual kit car's trail as a picture, kept in
// square tiles of TILE_PIXELS (made when the first segment lands on one).
// Each segment is painted once, into the tiles under it; nothing already
// painted is drawn again until the picture is started anew (a new scale or
// style, a cleared trail). So a frame costs the same on the first lap as on
// the hundredth, and the memory is bounded by the floor's area, not by the
// length of the drive.

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QTransform>

#include <map>

class TVirtualKitTrailTiles {
public:
    static constexpr int TILE_PIXELS = 256;

    // A tile's place: its column and row.
    struct TTileKey {
        int Column = 0;
        int Row = 0;
        auto operator<=>(const TTileKey &) const = default;
    };

    // Drops every tile; from now on points go to pixels through toPixels and
    // are drawn as a band widthPixels wide in color.
    void Restart(const QTransform &toPixels, const QColor &color, double widthPixels);
    // The segments from points[first - 1] to points[last] (those whose two
    // ends are drawn points: a gap point, NaN, leaves a gap).
    void Paint(const QList<QPointF> &points, qsizetype first, qsizetype last);

    const std::map<TTileKey, QImage> &Tiles() const { return FTiles; }
    // Where a tile lies, in pixels.
    static QRect TileRect(const TTileKey &key);
    // The tiles painted (or made) since the last call, and whether every
    // tile was dropped in between (Restart).
    QSet<TTileKey> TakeChanged();
    bool TakeRestarted();
    // The colour of one pixel of the picture (transparent where nothing
    // was painted).
    QColor PixelAt(QPoint pixel) const;

private:
    QImage &TileAt(const TTileKey &key);

    QTransform FToPixels;
    QColor FColor;
    double FWidth = 1;
    std::map<TTileKey, QImage> FTiles;
    QSet<TTileKey> FChanged;
    bool FRestarted = true;
};

inline size_t qHash(const TVirtualKitTrailTiles::TTileKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.Column, key.Row);
}
