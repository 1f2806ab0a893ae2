#include "UVirtualKitTrail.h"

#include "UVirtualKit.h"

#include <QQuickWindow>
#include <QtConcurrent/QtConcurrentRun>
#include <QSGSimpleTextureNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>

namespace {

// A tile on screen; it owns its texture, which is replaced whenever the
// tile has new segments.
class TTileNode : public QSGSimpleTextureNode {
public:
    TTileNode() { setFiltering(QSGTexture::Linear); }
    ~TTileNode() override { delete texture(); }
    void Replace(QSGTexture *texture)
    {
        QSGTexture *old = this->texture();
        setTexture(texture);
        delete old;
    }
};

} // namespace

TVirtualKitTrail::TVirtualKitTrail(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    FSettle.setSingleShot(true);
    FSettle.setInterval(REPAINT_SETTLE_MS);
    connect(&FSettle, &QTimer::timeout, this, [this] {
        FRepaint = true;
        polish();
    });
    connect(&FWorker, &QFutureWatcher<TVirtualKitTrailTiles>::finished, this, &TVirtualKitTrail::RepaintDone);
}

void TVirtualKitTrail::SetKit(TVirtualKit *kit)
{
    if (kit == FKit)
        return;
    disconnect(FTrailConnection);
    FKit = kit;
    if (FKit)
        FTrailConnection = connect(FKit, &TVirtualKit::trailChanged, this, &QQuickItem::polish);
    Repaint();
    emit kitChanged();
}

void TVirtualKitTrail::SetPixelsPerCm(double pixelsPerCm)
{
    if (pixelsPerCm == FPixelsPerCm)
        return;
    FPixelsPerCm = pixelsPerCm;
    Repaint();
    emit pixelsPerCmChanged();
}

void TVirtualKitTrail::SetZoom(double zoom)
{
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    Repaint();
    emit zoomChanged();
}

void TVirtualKitTrail::SetColor(const QColor &color)
{
    if (color == FColor)
        return;
    FColor = color;
    Repaint();
    emit colorChanged();
}

void TVirtualKitTrail::SetLineWidth(double cm)
{
    if (cm == FLineWidth)
        return;
    FLineWidth = cm;
    Repaint();
    emit lineWidthChanged();
}

void TVirtualKitTrail::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size())
        Repaint();
}

void TVirtualKitTrail::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || change == ItemSceneChange)
        Repaint();
}

void TVirtualKitTrail::Repaint()
{
    // Nothing painted yet: at once; otherwise when the changes settle, the
    // picture meanwhile stretched to them.
    if (FTiles.Tiles().empty() || FPaintedPixelsPerCm <= 0) {
        FRepaint = true;
        polish();
    } else {
        FSettle.start();
        update();
    }
}

double TVirtualKitTrail::PictureScale() const
{
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const double area = std::max(1.0, width() * height());
    return std::min(FZoom * ratio, std::sqrt(TRAIL_MAX_PIXELS / area));
}

QTransform TVirtualKitTrail::CmToPicture() const
{
    // Floor centimetres (y up) to item pixels (y down), then to the picture's.
    const double s = FScale;
    return QTransform(FPaintedPixelsPerCm * s, 0, 0, -FPaintedPixelsPerCm * s, 0, FPaintedHeight * s);
}

QMatrix4x4 TVirtualKitTrail::PaintedToItem() const
{
    if (FPaintedPixelsPerCm <= 0)
        return {}; // painted before the floor had a size: nothing to place
    const double k = FPixelsPerCm / FPaintedPixelsPerCm;
    QMatrix4x4 m;
    m.translate(0, float(height() - FPaintedHeight * k));
    m.scale(float(k), float(k));
    return m;
}

void TVirtualKitTrail::updatePolish()
{
    if (FKit && FKit->TrailGeneration() != FGeneration) {
        // A cut by the kit's bound drops its oldest points, which stay
        // painted; anything else (cleared, back to the start) starts anew.
        const qint64 dropped = FKit->TrailDropped();
        if (!FRepaint && dropped > FDropped) {
            FPainted = std::max<qsizetype>(0, FPainted - qsizetype(dropped - FDropped));
        } else {
            FRepaint = true;
        }
        FGeneration = FKit->TrailGeneration();
        FDropped = dropped;
    }
    if (FRepaint) {
        FRepaint = false;
        FSettle.stop();
        ++FSerial; // whatever a worker is painting is stale now
        const qsizetype points = FKit ? FKit->TrailPoints().size() : 0;
        if (points > REPAINT_ON_WORKER_POINTS && !FTiles.Tiles().empty()) {
            StartRepaint();
        } else {
            FScale = PictureScale();
            FPaintedPixelsPerCm = FPixelsPerCm;
            FPaintedHeight = height();
            FTiles.Restart(CmToPicture(), FColor, FLineWidth * FPixelsPerCm * FScale);
            FPainted = 0;
            ++FRepaints;
        }
    }
    PaintNew();
}

void TVirtualKitTrail::StartRepaint()
{
    FJob = {FSerial, PictureScale(), FPixelsPerCm, height(), FKit->TrailGeneration(), FKit->TrailDropped(),
            FKit->TrailPoints().size()};
    const double s = FJob.Scale;
    const QTransform toPixels(FJob.PixelsPerCm * s, 0, 0, -FJob.PixelsPerCm * s, 0, FJob.Height * s);
    const double width = FLineWidth * FJob.PixelsPerCm * s;
    // The worker gets its own copies (the points are shared until the kit
    // appends, then copied on the kit's side).
    FWorker.setFuture(QtConcurrent::run([points = FKit->TrailPoints(), toPixels, color = FColor, width] {
        TVirtualKitTrailTiles tiles;
        tiles.Restart(toPixels, color, width);
        tiles.Paint(points, 1, points.size() - 1);
        return tiles;
    }));
}

void TVirtualKitTrail::RepaintDone()
{
    if (FWorker.future().resultCount() == 0)
        return;
    if (FJob.Serial != FSerial || !FKit || FKit->TrailGeneration() != FJob.Generation) {
        // Asked again meanwhile, or the trail was cleared or cut: painted
        // anew from what the kit holds now (a pending request does it).
        if (FJob.Serial == FSerial)
            Repaint();
        return;
    }
    FTiles = FWorker.result();
    FScale = FJob.Scale;
    FPaintedPixelsPerCm = FJob.PixelsPerCm;
    FPaintedHeight = FJob.Height;
    FPainted = FJob.Count;
    ++FRepaints;
    PaintNew(); // what the car drew meanwhile
}

void TVirtualKitTrail::PaintNew()
{
    static const QList<QPointF> NO_POINTS;
    const QList<QPointF> &points = FKit ? FKit->TrailPoints() : NO_POINTS;
    if (points.size() < FPainted)
        FPainted = 0; // (cannot happen without a new generation; start over)
    if (points.size() > FPainted) {
        // From the segment that ends at the first new point.
        FTiles.Paint(points, std::max<qsizetype>(FPainted, 1), points.size() - 1);
        FPainted = points.size();
    }
    if (FTiles.TakeRestarted()) {
        FDropNodes = true;
        FToSync.clear();
    }
    const QSet<TVirtualKitTrailTiles::TTileKey> changed = FTiles.TakeChanged();
    if (FDropNodes || !changed.isEmpty()) {
        FToSync.unite(changed);
        update();
    }
}

QSGNode *TVirtualKitTrail::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    // A transform node (identity), not a plain one: the software renderer
    // places a node added later by its parent's recorded state, which it
    // keeps for transform nodes only.
    auto *root = old ? static_cast<QSGTransformNode *>(old) : new QSGTransformNode;
    if (root->matrix() != PaintedToItem())
        root->setMatrix(PaintedToItem());
    if (!old) {
        // A scene graph made anew (the first frame, or the window's graph
        // lost): every tile goes to it.
        for (const auto &tile : FTiles.Tiles())
            FToSync.insert(tile.first);
    }
    if (std::exchange(FDropNodes, false)) {
        // Removing a node does not free it: each is deleted here (with its
        // texture).
        while (QSGNode *tile = root->firstChild()) {
            root->removeChildNode(tile);
            delete tile;
        }
    }
    // Tiles are made, never dropped, between two restarts: the node of a
    // tile is found by its rect.
    const double toItem = 1 / FScale;
    for (const TVirtualKitTrailTiles::TTileKey &key : std::as_const(FToSync)) {
        const auto tile = FTiles.Tiles().find(key);
        if (tile == FTiles.Tiles().end())
            continue;
        const QRect pixels = TVirtualKitTrailTiles::TileRect(key);
        const QRectF rect(pixels.x() * toItem, pixels.y() * toItem, pixels.width() * toItem, pixels.height() * toItem);
        TTileNode *node = nullptr;
        for (QSGNode *child = root->firstChild(); child && !node; child = child->nextSibling()) {
            auto *tileNode = static_cast<TTileNode *>(child);
            if (tileNode->rect() == rect)
                node = tileNode;
        }
        QSGTexture *texture = window()->createTextureFromImage(tile->second, QQuickWindow::TextureHasAlphaChannel);
        if (node) {
            node->Replace(texture);
        } else {
            // Whole before it joins the graph (the renderer reads its
            // texture as soon as it is added).
            node = new TTileNode;
            node->setTexture(texture);
            node->setRect(rect);
            root->appendChildNode(node);
        }
    }
    FToSync.clear();
    return root;
}

QColor TVirtualKitTrail::ColorAt(QPointF cm) const
{
    return FTiles.PixelAt(CmToPicture().map(cm).toPoint());
}
