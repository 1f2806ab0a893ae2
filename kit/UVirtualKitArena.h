#pragma once

// TVirtualKitArena: the world the virtual kit's car drives in, seen from
// above. A floor with walls round it, and what each activity needs on it:
//  - "livre": an empty floor (4 m by 3 m);
//  - "linha": a closed black line (an egg-shaped oval whose right-hand bend
//    is tighter than the left) on a light floor, for the line follower;
//  - "luz": a light source on the floor that the teacher moves;
//  - "obstaculos": inner walls and boxes, for the smart car;
//  - "sumo": a black round ring with a white border.
//
// Plain geometry, no state of its own beyond the light's position: the kit
// asks it what lies under a point, how far a ray runs before it meets a wall
// or box, and whether the car's footprint touches one.
//
// Units are centimetres from the floor's lower-left corner, x to the right
// and y up; headings are degrees anticlockwise from +x (90 = facing up).

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

// Where the car stands and where it faces.
struct TArenaPose {
    double x = 0;       // cm
    double y = 0;       // cm
    double heading = 90; // degrees anticlockwise from +x
    bool operator==(const TArenaPose &) const = default;
};

class TVirtualKitArena {
public:
    enum TKind { ARENA_LIVRE, ARENA_LINHA, ARENA_LUZ, ARENA_OBSTACULOS, ARENA_SUMO };
    // What a footprint or a ray meets.
    enum THit { HIT_NONE, HIT_WALL, HIT_BOX };

    // The names used on the command line and in the window, in TKind order.
    static QStringList Names();
    static std::optional<TKind> KindOf(const QString &name);
    // What the window calls them, in the same order.
    static QStringList Titles();
    static TVirtualKitArena Make(TKind kind);

    TKind Kind() const { return FKind; }
    QString Name() const;
    double Width() const { return FWidth; }
    double Depth() const { return FDepth; }
    // Where a run starts.
    TArenaPose Start() const { return FStart; }

    // How much light the floor under p reflects, 0 (black) .. 1 (white).
    double Reflectance(QPointF p) const;

    // The black line: a closed polyline along its middle (last point = the
    // first), empty in the arenas without one.
    const QList<QPointF> &Line() const { return FLine; }
    double LineWidth() const;
    double DistanceToLine(QPointF p) const;
    // Whether p lies inside the closed line.
    bool InsideLine(QPointF p) const;

    // The light source (arena "luz").
    bool HasLight() const { return FKind == ARENA_LUZ; }
    QPointF Light() const { return FLight; }
    // Moves the light, kept on the floor.
    void SetLight(QPointF p);

    // Inner walls and boxes, as axis-aligned rectangles; the floor's edges
    // are walls too.
    const QList<QRectF> &Walls() const { return FWalls; }
    const QList<QRectF> &Boxes() const { return FBoxes; }
    // How far a ray from `from` along headingDeg runs before it meets a wall,
    // a box or the floor's edge (at most maxCm).
    double Ray(QPointF from, double headingDeg, double maxCm) const;
    // How far p lies from the nearest wall, box or floor edge.
    double Clearance(QPointF p) const;
    // What a car of this length and width at pose touches (the floor's edges
    // and the walls before the boxes).
    THit Hit(const TArenaPose &pose, double length, double width) const;

    // The sumo ring.
    bool HasRing() const { return FKind == ARENA_SUMO; }
    QPointF RingCentre() const { return {FWidth / 2, FDepth / 2}; }
    double RingRadius() const;  // to the outer edge of the border
    double RingBorder() const;  // width of the white border
    bool InRing(QPointF p) const;

private:
    explicit TVirtualKitArena(TKind kind);
    void MakeLine();

    TKind FKind;
    double FWidth = 400;
    double FDepth = 300;
    TArenaPose FStart;
    QList<QPointF> FLine;
    QPointF FLight;
    QList<QRectF> FWalls;
    QList<QRectF> FBoxes;
};
