/*
 * Models the floor the virtual car drives on and answers geometric questions about it. The private
 * constructor, reached through Make, sets each kind's floor size, start pose and contents: a
 * closed oval polyline for the line, a light point, or inner walls and boxes as axis-aligned
 * rectangles. The const queries work from that geometry alone. Reflectance picks tape, ring or
 * floor by distance, Ray and Clearance measure against the floor's edges and every wall and box,
 * and Hit tests the car's rotated footprint with a separating-axis check. SetLight is the only
 * method here that changes an arena once it is built.
 */
#include "UVirtualKitArena.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double DEG = std::numbers::pi / 180.0;

// Floor reflectances: a light floor, black tape, the ring's black top and
// white border, the grey floor round the ring.
constexpr double FLOOR_LIGHT = 0.9;
constexpr double TAPE_BLACK = 0.05;
constexpr double RING_BLACK = 0.05;
constexpr double RING_WHITE = 0.95;
constexpr double FLOOR_GREY = 0.6;

// The line: black tape 2.5 cm wide, sampled every centimetre or so.
constexpr double LINE_WIDTH_CM = 2.5;
constexpr double LINE_STEP_CM = 1.0;
// The oval: a wide bend on the left, a tight one on the right, joined by
// straight tangents.
constexpr QPointF LINE_WIDE_CENTRE{100, 100};
constexpr double LINE_WIDE_RADIUS = 65;
constexpr QPointF LINE_TIGHT_CENTRE{215, 100};
constexpr double LINE_TIGHT_RADIUS = 40;

// A sumo ring for small robots: 154 cm across with a 5 cm white border.
constexpr double RING_RADIUS_CM = 77;
constexpr double RING_BORDER_CM = 5;

// Kept in TKind order: KindOf turns an index into this list straight into a TKind, and Name
// indexes it by FKind.
const std::array<const char *, 5> NAMES = {"livre", "linha", "luz", "obstaculos", "sumo"};

double Dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

// Projects p onto ab and clamps the parameter to 0..1, so points past either end measure to that
// endpoint; a zero-length segment measures to a. Example: p (5,3), a (0,0), b (10,0) gives t 0.5,
// nearest point (5,0), distance 3.
double SegmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double len2 = Dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// Distance along the ray (origin o, unit direction d) to where it enters the
// rectangle; infinity when it misses (slab method). An origin inside gives 0.
double RayToRect(QPointF o, QPointF d, const QRectF &r)
{
    // Starting tMin at 0 drops any entry behind the origin. A rectangle wholly behind the ray
    // gives tMax below 0 and so a miss.
    double tMin = 0;
    double tMax = std::numeric_limits<double>::infinity();
    const std::array<std::array<double, 4>, 2> axes = {
        std::array<double, 4>{o.x(), d.x(), r.left(), r.right()},
        std::array<double, 4>{o.y(), d.y(), r.top(), r.bottom()}};
    for (const auto &[origin, dir, lo, hi] : axes) {
        if (std::abs(dir) < 1e-12) {
            if (origin < lo || origin > hi)
                return std::numeric_limits<double>::infinity();
            continue;
        }
        // Example: origin (0,5) heading along +x at the rectangle x 10..20, y 0..10. This axis
        // gives 10 and 20, the y axis is parallel with 5 inside, so the result is 10.
        double t1 = (lo - origin) / dir;
        double t2 = (hi - origin) / dir;
        if (t1 > t2)
            std::swap(t1, t2);
        tMin = std::max(tMin, t1);
        tMax = std::min(tMax, t2);
        if (tMin > tMax)
            return std::numeric_limits<double>::infinity();
    }
    return tMin;
}

using TCorners = std::array<QPointF, 4>;

// f is the heading's unit vector and l is f turned a quarter turn anticlockwise (the car's left).
// Corners come front-left, front-right, back-right, back-left, so a[1]-a[0] and a[3]-a[0] are the
// two edge directions that Overlap projects onto.
TCorners Footprint(const TArenaPose &pose, double length, double width)
{
    const QPointF f(std::cos(pose.heading * DEG), std::sin(pose.heading * DEG));
    const QPointF l(-f.y(), f.x());
    const QPointF c(pose.x, pose.y);
    const QPointF hf = f * (length / 2);
    const QPointF hl = l * (width / 2);
    return {c + hf + hl, c + hf - hl, c - hf - hl, c - hf + hl};
}

TCorners Corners(const QRectF &r)
{
    return {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
}

// Separating-axis test of two convex quadrilaterals given by their corners
// (each a rectangle, so two axes per shape suffice).
bool Overlap(const TCorners &a, const TCorners &b)
{
    const std::array<QPointF, 4> axes = {a[1] - a[0], a[3] - a[0], b[1] - b[0], b[3] - b[0]};
    for (const QPointF &axis : axes) {
        double aMin = std::numeric_limits<double>::infinity(), aMax = -aMin;
        double bMin = aMin, bMax = -aMin;
        for (const QPointF &p : a) {
            aMin = std::min(aMin, Dot(p, axis));
            aMax = std::max(aMax, Dot(p, axis));
        }
        for (const QPointF &p : b) {
            bMin = std::min(bMin, Dot(p, axis));
            bMax = std::max(bMax, Dot(p, axis));
        }
        // Axes need not be unit length, since both shapes scale alike. Projections that only touch
        // count as apart, so a footprint flush against a rectangle does not overlap it.
        if (aMax <= bMin || bMax <= aMin)
            return false;
    }
    return true;
}

} // namespace

QStringList TVirtualKitArena::Names()
{
    QStringList names;
    for (const char *name : NAMES)
        names.append(QString::fromLatin1(name));
    return names;
}

QStringList TVirtualKitArena::Titles()
{
    return {QCoreApplication::translate("TVirtualKitArena", "Livre"), QCoreApplication::translate("TVirtualKitArena", "Linha"), QCoreApplication::translate("TVirtualKitArena", "Luz"), QCoreApplication::translate("TVirtualKitArena", "Obstáculos"),
            QCoreApplication::translate("TVirtualKitArena", "Sumô")};
}

std::optional<TVirtualKitArena::TKind> TVirtualKitArena::KindOf(const QString &name)
{
    const qsizetype i = Names().indexOf(name);
    if (i < 0)
        return std::nullopt;
    return TKind(i);
}

QString TVirtualKitArena::Name() const
{
    return QString::fromLatin1(NAMES[FKind]);
}

TVirtualKitArena TVirtualKitArena::Make(TKind kind)
{
    return TVirtualKitArena(kind);
}

// Each case overrides the header's 400 by 300 default. The line arena's start pose comes from
// MakeLine, and the sumo start lies 40 cm below the ring centre.
TVirtualKitArena::TVirtualKitArena(TKind kind) : FKind(kind)
{
    switch (kind) {
    case ARENA_LIVRE:
        FWidth = 400;
        FDepth = 300;
        FStart = {FWidth / 2, FDepth / 2, 90};
        break;
    case ARENA_LINHA:
        FWidth = 300;
        FDepth = 200;
        MakeLine();
        break;
    case ARENA_LUZ:
        FWidth = 300;
        FDepth = 200;
        FStart = {60, 50, 0};
        FLight = {230, 150};
        break;
    case ARENA_OBSTACULOS:
        FWidth = 300;
        FDepth = 200;
        FStart = {40, 100, 0};
        // Two walls from opposite sides make a zig-zag; four boxes.
        FWalls = {QRectF(98, 135, 4, 65), QRectF(198, 0, 4, 65)};
        FBoxes = {QRectF(140, 85, 30, 30), QRectF(30, 20, 25, 25), QRectF(240, 130, 30, 30),
                  QRectF(250, 25, 20, 20)};
        break;
    case ARENA_SUMO:
        FWidth = 200;
        FDepth = 200;
        FStart = {FWidth / 2, FDepth / 2 - 40, 90};
        break;
    }
}

// The oval: the wide bend round its centre anticlockwise from the upper
// tangent point to the lower one (through its left-most point), the lower
// straight, the tight bend (through its right-most point), the upper
// straight back. The car starts halfway along the lower straight, driving
// along the line.
void TVirtualKitArena::MakeLine()
{
    const QPointF c1 = LINE_WIDE_CENTRE, c2 = LINE_TIGHT_CENTRE;
    const double r1 = LINE_WIDE_RADIUS, r2 = LINE_TIGHT_RADIUS;
    // A line touching both circles on the same side has a normal n with
    // n.(c2 - c1) = r1 - r2.
    const double nx = (r1 - r2) / (c2.x() - c1.x());
    const double ny = std::sqrt(1 - nx * nx);
    const double upper = std::atan2(ny, nx);
    const double lower = std::atan2(-ny, nx);

    const auto arc = [this](QPointF c, double r, double from, double to) {
        // One point per LINE_STEP_CM of length, at least two, with the end angle left out for the
        // next piece to start from. The wide bend (about 205 degrees) gets 233 points and the
        // tight one gets 109.
        const int steps = std::max(2, int(std::ceil(r * (to - from) / LINE_STEP_CM)));
        for (int i = 0; i < steps; ++i) {
            const double a = from + (to - from) * i / steps;
            FLine.append(c + r * QPointF(std::cos(a), std::sin(a)));
        }
    };
    const auto straight = [this](QPointF a, QPointF b) {
        const QPointF ab = b - a;
        const int steps = std::max(1, int(std::ceil(std::hypot(ab.x(), ab.y()) / LINE_STEP_CM)));
        for (int i = 0; i < steps; ++i)
            FLine.append(a + ab * (double(i) / steps));
    };
    const QPointF n1(nx, -ny);
    arc(c1, r1, upper, lower + 2 * std::numbers::pi);
    straight(c1 + r1 * n1, c2 + r2 * n1);
    arc(c2, r2, lower, upper);
    straight(c2 + r2 * QPointF(nx, ny), c1 + r1 * QPointF(nx, ny));
    // Repeating the first point closes the polyline, so the loops that pair consecutive points
    // also cover the last segment.
    FLine.append(FLine.first());

    const QPointF a = c1 + r1 * n1, b = c2 + r2 * n1;
    const QPointF mid = (a + b) / 2;
    // The lower tangent points are about (114.1, 36.6) and (223.7, 61.0), so the start is near
    // (168.9, 48.8), heading about 12.6 degrees.
    FStart = {mid.x(), mid.y(), std::atan2(b.y() - a.y(), b.x() - a.x()) / DEG};
}

double TVirtualKitArena::LineWidth() const
{
    return FLine.isEmpty() ? 0 : LINE_WIDTH_CM;
}

double TVirtualKitArena::DistanceToLine(QPointF p) const
{
    // Infinity when FLine has fewer than two points, as in every arena but linha.
    double best = std::numeric_limits<double>::infinity();
    for (qsizetype i = 1; i < FLine.size(); ++i)
        best = std::min(best, SegmentDistance(p, FLine[i - 1], FLine[i]));
    return best;
}

bool TVirtualKitArena::InsideLine(QPointF p) const
{
    // Even-odd rule on the closed polyline.
    bool inside = false;
    for (qsizetype i = 1; i < FLine.size(); ++i) {
        const QPointF a = FLine[i - 1], b = FLine[i];
        // Only edges that cross p's horizontal count. The strict comparisons count a vertex at
        // exactly p.y once and skip horizontal edges, which also keeps the division below from
        // dividing by zero.
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            const double x = a.x() + (p.y() - a.y()) / (b.y() - a.y()) * (b.x() - a.x());
            if (p.x() < x)
                inside = !inside;
        }
    }
    return inside;
}

double TVirtualKitArena::Reflectance(QPointF p) const
{
    switch (FKind) {
    case ARENA_LINHA:
        return DistanceToLine(p) <= LINE_WIDTH_CM / 2 ? TAPE_BLACK : FLOOR_LIGHT;
    case ARENA_SUMO: {
        const QPointF d = p - RingCentre();
        const double r = std::hypot(d.x(), d.y());
        // Beyond 77 cm is grey floor, 72 to 77 cm is white border, and inside that is black; r 74
        // reads white.
        if (r > RING_RADIUS_CM)
            return FLOOR_GREY;
        return r > RING_RADIUS_CM - RING_BORDER_CM ? RING_WHITE : RING_BLACK;
    }
    default:
        return FLOOR_LIGHT;
    }
}

void TVirtualKitArena::SetLight(QPointF p)
{
    // Clamps each coordinate separately. It moves FLight in any arena, though HasLight is true
    // only in luz.
    FLight = QPointF(std::clamp(p.x(), 0.0, FWidth), std::clamp(p.y(), 0.0, FDepth));
}

double TVirtualKitArena::Ray(QPointF from, double headingDeg, double maxCm) const
{
    // The edge terms assume from lies on the floor; a direction component near zero sets no bound
    // on that axis. Missed walls and boxes give infinity, and the final max turns a negative
    // result into 0.
    const QPointF d(std::cos(headingDeg * DEG), std::sin(headingDeg * DEG));
    // To the floor's edge from inside.
    double best = maxCm;
    if (d.x() > 1e-12)
        best = std::min(best, (FWidth - from.x()) / d.x());
    else if (d.x() < -1e-12)
        best = std::min(best, -from.x() / d.x());
    if (d.y() > 1e-12)
        best = std::min(best, (FDepth - from.y()) / d.y());
    else if (d.y() < -1e-12)
        best = std::min(best, -from.y() / d.y());
    for (const QList<QRectF> *rects : {&FWalls, &FBoxes}) {
        for (const QRectF &r : *rects)
            best = std::min(best, RayToRect(from, d, r));
    }
    return std::max(0.0, best);
}

double TVirtualKitArena::Clearance(QPointF p) const
{
    // dx and dy are zero when p lies within the rectangle's span on that axis, so a point inside
    // gives 0. Example: p (90,150) against the wall at x 98..102, y 135..200 gives dx 8, dy 0,
    // distance 8.
    double best = std::min({p.x(), FWidth - p.x(), p.y(), FDepth - p.y()});
    for (const QList<QRectF> *rects : {&FWalls, &FBoxes}) {
        for (const QRectF &r : *rects) {
            const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
            const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
            best = std::min(best, std::hypot(dx, dy));
        }
    }
    return best;
}

TVirtualKitArena::THit TVirtualKitArena::Hit(const TArenaPose &pose, double length, double width) const
{
    const TCorners car = Footprint(pose, length, width);
    for (const QPointF &p : car) {
        // The floor is a rectangle and the footprint is convex, so one corner off the floor is
        // enough to tell the footprint leaves it, and that counts as a wall.
        if (p.x() < 0 || p.x() > FWidth || p.y() < 0 || p.y() > FDepth)
            return HIT_WALL;
    }
    for (const QRectF &r : FWalls) {
        if (Overlap(car, Corners(r)))
            return HIT_WALL;
    }
    for (const QRectF &r : FBoxes) {
        if (Overlap(car, Corners(r)))
            return HIT_BOX;
    }
    return HIT_NONE;
}

double TVirtualKitArena::RingRadius() const
{
    // Zero outside sumo. InRing does not check this and measures from the floor's centre in any
    // arena.
    return HasRing() ? RING_RADIUS_CM : 0;
}

double TVirtualKitArena::RingBorder() const
{
    return HasRing() ? RING_BORDER_CM : 0;
}

bool TVirtualKitArena::InRing(QPointF p) const
{
    const QPointF d = p - RingCentre();
    return std::hypot(d.x(), d.y()) <= RING_RADIUS_CM;
}
