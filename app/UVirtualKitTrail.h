#pragma once

// TVirtualKitTrail: the virtual kit car's trail, drawn for its window (QML
// type VirtualKitTrail) straight into the scene graph. The whole run is kept
// and handed over piece by piece: the points go into strips of at most
// TRAIL_STRIP_POINTS, each a geometry node of its own in floor centimetres
// under one transform, so a new point only rebuilds the last strip and a
// zoom only changes the transform; a frame's work does not grow with the
// trail, and nothing of it is copied per frame.

#include <QColor>
#include <QPointer>
#include <QQuickItem>

class TVirtualKit;

class TVirtualKitTrail : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(TVirtualKit *kit READ Kit WRITE SetKit NOTIFY kitChanged)
    // The floor's scale; the item's height is the floor's (y turns up).
    Q_PROPERTY(double pixelsPerCm READ PixelsPerCm WRITE SetPixelsPerCm NOTIFY pixelsPerCmChanged)
    Q_PROPERTY(QColor color READ Color WRITE SetColor NOTIFY colorChanged)
    Q_PROPERTY(double lineWidth READ LineWidth WRITE SetLineWidth NOTIFY lineWidthChanged) // cm

public:
    static constexpr qsizetype TRAIL_STRIP_POINTS = 256;

    explicit TVirtualKitTrail(QQuickItem *parent = nullptr);

    TVirtualKit *Kit() const { return FKit; }
    void SetKit(TVirtualKit *kit);
    double PixelsPerCm() const { return FPixelsPerCm; }
    void SetPixelsPerCm(double pixelsPerCm);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    double LineWidth() const { return FLineWidth; }
    void SetLineWidth(double cm);

    // Strips drawn by the last update (for tests).
    int StripCount() const { return FStrips; }

signals:
    void kitChanged();
    void pixelsPerCmChanged();
    void colorChanged();
    void lineWidthChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;

private:
    void Restyle();

    QPointer<TVirtualKit> FKit;
    QMetaObject::Connection FTrailConnection;
    double FPixelsPerCm = 1;
    QColor FColor = QColor(0x8f, 0xc3, 0xf5);
    double FLineWidth = 1.2;
    // What the scene graph holds: the trail's generation and how many of
    // its points; a style change redraws every strip.
    int FGeneration = -1;
    qsizetype FDrawn = 0;
    bool FRestyle = true;
    int FStrips = 0;
};
