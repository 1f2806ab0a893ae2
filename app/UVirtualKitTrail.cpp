#include "UVirtualKitTrail.h"

#include "UVirtualKit.h"

#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace {

// The two edges of the band at point i (not a gap): across the direction
// from the point before to the one after (the point itself where there is
// none, or a gap).
std::pair<QPointF, QPointF> Edges(const QList<QPointF> &points, qsizetype i, double width)
{
    const auto neighbour = [&](qsizetype j) {
        return j < 0 || j >= points.size() || TVirtualKit::IsTrailGap(points[j]) ? points[i] : points[j];
    };
    QPointF d = neighbour(i + 1) - neighbour(i - 1);
    const double length = std::hypot(d.x(), d.y());
    d = length > 0 ? d / length : QPointF(1, 0);
    const QPointF side = QPointF(-d.y(), d.x()) * (width / 2);
    return {points[i] + side, points[i] - side};
}

// One strip: the points from first to last (the first shared with the strip
// before, so the line has no gaps), as a band lineWidth wide. A gap (pen
// lifted) is two vertices that repeat the band's end before it and its start
// after it: the triangles across it have no area.
void FillStrip(QSGGeometry &geometry, const QList<QPointF> &points, qsizetype first, qsizetype last, double width)
{
    const int vertices = int(2 * (last - first + 1));
    geometry.allocate(vertices);
    QSGGeometry::Point2D *v = geometry.vertexDataAsPoint2D();
    const auto drawn = [&](qsizetype j) { return j >= 0 && j < points.size() && !TVirtualKit::IsTrailGap(points[j]); };
    for (qsizetype i = first; i <= last; ++i) {
        QPointF a, b;
        if (drawn(i)) {
            std::tie(a, b) = Edges(points, i, width);
        } else {
            const bool before = drawn(i - 1), after = drawn(i + 1);
            const QPointF end = before ? Edges(points, i - 1, width).second : QPointF();
            const QPointF start = after ? Edges(points, i + 1, width).first : QPointF();
            a = before ? end : start;
            b = after ? start : end;
        }
        v->set(float(a.x()), float(a.y()));
        ++v;
        v->set(float(b.x()), float(b.y()));
        ++v;
    }
}

} // namespace

TVirtualKitTrail::TVirtualKitTrail(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void TVirtualKitTrail::SetKit(TVirtualKit *kit)
{
    if (kit == FKit)
        return;
    disconnect(FTrailConnection);
    FKit = kit;
    if (FKit)
        FTrailConnection = connect(FKit, &TVirtualKit::trailChanged, this, &QQuickItem::update);
    Restyle();
    emit kitChanged();
}

void TVirtualKitTrail::SetPixelsPerCm(double pixelsPerCm)
{
    if (pixelsPerCm == FPixelsPerCm)
        return;
    FPixelsPerCm = pixelsPerCm;
    update(); // the transform only
    emit pixelsPerCmChanged();
}

void TVirtualKitTrail::SetColor(const QColor &color)
{
    if (color == FColor)
        return;
    FColor = color;
    Restyle();
    emit colorChanged();
}

void TVirtualKitTrail::SetLineWidth(double cm)
{
    if (cm == FLineWidth)
        return;
    FLineWidth = cm;
    Restyle();
    emit lineWidthChanged();
}

void TVirtualKitTrail::Restyle()
{
    FRestyle = true;
    update();
}

QSGNode *TVirtualKitTrail::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *root = static_cast<QSGTransformNode *>(old);
    if (!root)
        root = new QSGTransformNode;
    QMatrix4x4 floor;
    floor.translate(0, float(height()));
    floor.scale(float(FPixelsPerCm), float(-FPixelsPerCm));
    if (root->matrix() != floor)
        root->setMatrix(floor);

    static const QList<QPointF> NO_POINTS;
    const QList<QPointF> &points = FKit ? FKit->TrailPoints() : NO_POINTS;
    const int generation = FKit ? FKit->TrailGeneration() : -1;
    if (FRestyle || generation != FGeneration || points.size() < FDrawn) {
        // Removing a node does not free it: each strip is deleted here (a
        // node owns its geometry and material).
        while (QSGNode *strip = root->firstChild()) {
            root->removeChildNode(strip);
            delete strip;
        }
        FDrawn = 0;
        FGeneration = generation;
        FRestyle = false;
    }
    if (points.size() == FDrawn && FDrawn > 0)
        return root;

    // Strip k holds points k*N .. (k+1)*N (its last shared with the next);
    // from the strip the last drawn point lay in on.
    const qsizetype strips = points.size() < 2 ? 0 : (points.size() - 2) / TRAIL_STRIP_POINTS + 1;
    const qsizetype firstDirty = FDrawn < 2 ? 0 : (FDrawn - 2) / TRAIL_STRIP_POINTS;
    for (qsizetype k = firstDirty; k < strips; ++k) {
        auto *node = static_cast<QSGGeometryNode *>(k < root->childCount() ? root->childAtIndex(int(k)) : nullptr);
        if (!node) {
            node = new QSGGeometryNode;
            auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_Point2D(), 0);
            geometry->setDrawingMode(QSGGeometry::DrawTriangleStrip);
            node->setGeometry(geometry);
            node->setFlag(QSGNode::OwnsGeometry);
            auto *material = new QSGFlatColorMaterial;
            material->setColor(FColor);
            node->setMaterial(material);
            node->setFlag(QSGNode::OwnsMaterial);
            root->appendChildNode(node);
        }
        const qsizetype first = k * TRAIL_STRIP_POINTS;
        const qsizetype last = std::min(first + TRAIL_STRIP_POINTS, points.size() - 1);
        FillStrip(*node->geometry(), points, first, last, FLineWidth);
        node->markDirty(QSGNode::DirtyGeometry);
    }
    FDrawn = points.size();
    FStrips = int(strips);
    return root;
}
