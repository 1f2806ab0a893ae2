#pragma once

// TVirtualKitLine: the black line of the virtual kit's arena, painted once
// into an image for its window (QML type VirtualKitLine) and again only when
// the arena or the scale changes. A frame in which the car crosses it copies
// pixels; a shape would be stroked anew by the software renderer each time.

#include <QPointer>
#include <QQuickPaintedItem>

class TVirtualKit;

class TVirtualKitLine : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(TVirtualKit *kit READ Kit WRITE SetKit NOTIFY kitChanged)
    // The floor's scale; the item covers the floor (y turns up).
    Q_PROPERTY(double pixelsPerCm READ PixelsPerCm WRITE SetPixelsPerCm NOTIFY pixelsPerCmChanged)

public:
    explicit TVirtualKitLine(QQuickItem *parent = nullptr);

    TVirtualKit *Kit() const { return FKit; }
    void SetKit(TVirtualKit *kit);
    double PixelsPerCm() const { return FPixelsPerCm; }
    void SetPixelsPerCm(double pixelsPerCm);

    void paint(QPainter *painter) override;

signals:
    void kitChanged();
    void pixelsPerCmChanged();

private:
    QPointer<TVirtualKit> FKit;
    QMetaObject::Connection FArenaConnection;
    double FPixelsPerCm = 1;
};
