#pragma once

// TVirtualKitTrail: the virtual kit car's trail for its window (QML type
// VirtualKitTrail). New segments are painted once into the tiles of a
// picture (TVirtualKitTrailTiles) and only the tiles they land on go to the
// scene graph again; the same on every renderer, the software one too. A
// new scale (a zoom, a resized window, the projector's view) or style paints
// the picture anew from the kit's points, at the resolution the floor is
// shown at, so it stays sharp when zoomed: once the changes have settled for
// REPAINT_SETTLE_MS (a window resized by dragging is not painted anew at
// every frame), and for a long trail on a worker thread; meanwhile the
// picture already painted is stretched to the new scale and the car goes on
// drawing into it. The kit keeps the points of the whole run up to its bound
// (2 km); when the bound cuts the oldest points the picture keeps them
// painted (a later repaint has only the kept points).

#include "UVirtualKitTrailTiles.h"

#include <QColor>
#include <QFutureWatcher>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>

class TVirtualKit;

class TVirtualKitTrail : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(TVirtualKit *kit READ Kit WRITE SetKit NOTIFY kitChanged)
    // The floor's scale; the item's height is the floor's (y turns up).
    Q_PROPERTY(double pixelsPerCm READ PixelsPerCm WRITE SetPixelsPerCm NOTIFY pixelsPerCmChanged)
    // How much the floor is magnified on screen (the picture is painted at
    // that resolution, within TRAIL_MAX_PIXELS).
    Q_PROPERTY(double zoom READ Zoom WRITE SetZoom NOTIFY zoomChanged)
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY colorChanged)
    Q_PROPERTY(double lineWidth READ LineWidth WRITE SetLineWidth NOTIFY lineWidthChanged) // cm

public:
    // The picture's pixels over the whole floor, at most (32 MiB were every
    // tile painted); a larger zoom is shown magnified from this.
    static constexpr double TRAIL_MAX_PIXELS = 8.0 * 1024 * 1024;
    static constexpr int REPAINT_SETTLE_MS = 150;
    // A trail longer than this is painted anew on a worker thread (the
    // window goes on with the picture it has meanwhile): a few tenths of a
    // second for the bound of 2 km.
    static constexpr qsizetype REPAINT_ON_WORKER_POINTS = 4000;

    explicit TVirtualKitTrail(QQuickItem *parent = nullptr);

    TVirtualKit *Kit() const { return FKit; }
    void SetKit(TVirtualKit *kit);
    double PixelsPerCm() const { return FPixelsPerCm; }
    void SetPixelsPerCm(double pixelsPerCm);
    double Zoom() const { return FZoom; }
    void SetZoom(double zoom);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double cm);

    // The picture as painted so far: its colour at a point of the floor
    // (cm), transparent where the trail is not; the tiles it holds; how
    // many times it was painted anew (for tests and benchmarks).
    QColor ColorAt(QPointF cm) const;
    int TileCount() const { return int(FTiles.Tiles().size()); }
    int Repaints() const { return FRepaints; }
    bool RepaintRunning() const { return FWorker.isRunning(); }

signals:
    void kitChanged();
    void pixelsPerCmChanged();
    void zoomChanged();
    void colorChanged();
    void lineWidthChanged();

protected:
    void updatePolish() override;
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    // The picture's pixels per item pixel.
    double PictureScale() const;
    // Floor centimetres to the picture's pixels, as it was painted.
    QTransform CmToPicture() const;
    // The picture's place now: its item pixels as painted to the item's
    // pixels at the present scale (identity once painted anew).
    QMatrix4x4 PaintedToItem() const;
    void Repaint();   // anew, once the changes have settled
    void PaintNew();  // the kit's points not painted yet
    void StartRepaint();
    void RepaintDone();

    QPointer<TVirtualKit> FKit;
    QMetaObject::Connection FTrailConnection;
    double FPixelsPerCm = 1;
    double FZoom = 1;
    QColor FColor = QColor(0x8f, 0xc3, 0xf5);
    double FLineWidth = 1.2;

    TVirtualKitTrailTiles FTiles;
    bool FRepaint = true;
    QTimer FSettle;
    double FScale = 1;          // the scale the tiles were painted at:
    double FPaintedPixelsPerCm = 1; // their picture scale, pixels per cm
    double FPaintedHeight = 0;      // and the item's height
    int FGeneration = -1;       // the kit's trail painted: its generation,
    qint64 FDropped = 0;        // the points its bound had cut,
    qsizetype FPainted = 0;     // and how many of its points are painted
    int FRepaints = 0;
    // The repaint on the worker: what it paints, and which request it was
    // (a later one, or a cleared trail, makes its picture stale).
    struct TRepaintJob {
        int Serial = 0;
        double Scale = 1, PixelsPerCm = 1, Height = 0;
        int Generation = -1;
        qint64 Dropped = 0;
        qsizetype Count = 0;
    };
    TRepaintJob FJob;
    int FSerial = 0;
    QFutureWatcher<TVirtualKitTrailTiles> FWorker;
    // For the scene graph: every node dropped, and the tiles to hand over.
    bool FDropNodes = true;
    QSet<TVirtualKitTrailTiles::TTileKey> FToSync;
};
