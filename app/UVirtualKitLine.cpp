/*
 * Paints the kit arena's line as a polyline scaled to item pixels, and repaints whenever the kit's
 * arena or the scale changes.
 */
#include "UVirtualKitLine.h"

#include "UVirtualKit.h"

#include <QPainter>
#include <QPen>

TVirtualKitLine::TVirtualKitLine(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TVirtualKitLine::SetKit(TVirtualKit *kit)
{
    if (kit == FKit)
        return;
    // Only the current kit's arena changes may trigger repaints, so the old connection goes first.
    disconnect(FArenaConnection);
    FKit = kit;
    if (FKit)
        FArenaConnection = connect(FKit, &TVirtualKit::arenaChanged, this, [this] { update(); });
    update();
    emit kitChanged();
}

void TVirtualKitLine::SetPixelsPerCm(double pixelsPerCm)
{
    if (pixelsPerCm == FPixelsPerCm)
        return;
    FPixelsPerCm = pixelsPerCm;
    update();
    emit pixelsPerCmChanged();
}

void TVirtualKitLine::paint(QPainter *painter)
{
    if (!FKit || FKit->Arena().Line().isEmpty())
        return;
    QPolygonF line;
    for (const QPointF &p : FKit->Arena().Line())
        line.append(QPointF(p.x() * FPixelsPerCm, height() - p.y() * FPixelsPerCm));
    painter->setRenderHint(QPainter::Antialiasing);
    // The line's width is in cm, so it is scaled like the points.
    painter->setPen(QPen(QColor(0x11, 0x11, 0x11), FKit->Arena().LineWidth() * FPixelsPerCm, Qt::SolidLine, Qt::RoundCap,
                         Qt::RoundJoin));
    painter->drawPolyline(line);
}
