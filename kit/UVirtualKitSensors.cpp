/*
 * Turns an arena and a car pose into one set of kit sensor readings. ToFloor places each sensor in
 * the car's frame. The IR points read the floor's reflectance scaled to 0..1023 and thresholded
 * into line flags, the three light sensors read a cone-weighted falloff from the light, and the
 * distance sensor casts rays from the nose, with -1 for nothing in range.
 */
#include "UVirtualKitSensors.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double DEG = std::numbers::pi / 180.0;
constexpr double NOSE_CM = VKIT_CAR_LENGTH_CM / 2;

// The light's reading falls to half at this distance.
constexpr double LIGHT_HALF_CM = 80;
// How sharply each light sensor's view narrows off its axis (a power of the
// cosine): the single sensor sits in a tube, the pair looks wide.
constexpr int SINGLE_CONE_POWER = 8;
constexpr int PAIR_CONE_POWER = 2;
// The distance sensor's cone, and the rays that stand for its width.
constexpr double DISTANCE_CONE_DEG = 12;
constexpr double DISTANCE_EDGE_CM = VKIT_CAR_WIDTH_CM / 2 + 1;

// Forward runs along the heading and left a quarter turn anticlockwise of it: heading 90, forward
// 10, left 2 maps to (x-2, y+10).
QPointF ToFloor(const TArenaPose &pose, double forward, double left)
{
    const double h = pose.heading * DEG;
    return {pose.x + forward * std::cos(h) - left * std::sin(h), pose.y + forward * std::sin(h) + left * std::cos(h)};
}

int FloorReading(const TVirtualKitArena &arena, QPointF p)
{
    return int(std::lround(arena.Reflectance(p) * 1023));
}

// The reading rises above ambient by facing times falloff. Facing is the cosine to the light
// raised to the cone power (zero behind), and falloff is 1/(1+(d/80)²), so a light 80 cm straight
// ahead gives half the span above ambient.
int LightReading(const TVirtualKitArena &arena, QPointF at, double facingDeg, int conePower)
{
    if (!arena.HasLight())
        return VKIT_LIGHT_AMBIENT;
    const QPointF d = arena.Light() - at;
    const double distance = std::hypot(d.x(), d.y());
    double facing = 1;
    if (distance > 1e-9) {
        const double cosine = (d.x() * std::cos(facingDeg * DEG) + d.y() * std::sin(facingDeg * DEG)) / distance;
        facing = cosine > 0 ? std::pow(cosine, conePower) : 0;
    }
    // Right by the light, the sensor is flooded whichever way it looks.
    if (distance < VKIT_LIGHT_FLOODS_CM)
        facing = 1;
    const double falloff = 1 / (1 + (distance / LIGHT_HALF_CM) * (distance / LIGHT_HALF_CM));
    return int(std::lround(VKIT_LIGHT_AMBIENT + (1023 - VKIT_LIGHT_AMBIENT) * facing * falloff));
}

double Range(double cm)
{
    // At or beyond range reads -1, meaning nothing seen.
    return cm >= VKIT_DISTANCE_MAX_CM ? -1 : cm;
}

} // namespace

TKitSensorReadings ReadKitSensors(const TVirtualKitArena &arena, const TArenaPose &pose)
{
    TKitSensorReadings r;
    r.irLeft = FloorReading(arena, ToFloor(pose, VKIT_IR_FORWARD_CM, VKIT_IR_LATERAL_CM));
    r.irRight = FloorReading(arena, ToFloor(pose, VKIT_IR_FORWARD_CM, -VKIT_IR_LATERAL_CM));
    r.lineLeft = r.irLeft < VKIT_IR_BLACK_BELOW;
    r.lineRight = r.irRight < VKIT_IR_BLACK_BELOW;

    r.lightFront = LightReading(arena, ToFloor(pose, NOSE_CM, 0), pose.heading, SINGLE_CONE_POWER);
    r.lightLeft = LightReading(arena, ToFloor(pose, NOSE_CM, VKIT_LDR_LATERAL_CM),
                               pose.heading + VKIT_LDR_PAIR_ANGLE_DEG, PAIR_CONE_POWER);
    r.lightRight = LightReading(arena, ToFloor(pose, NOSE_CM, -VKIT_LDR_LATERAL_CM),
                                pose.heading - VKIT_LDR_PAIR_ANGLE_DEG, PAIR_CONE_POWER);

    const QPointF nose = ToFloor(pose, NOSE_CM, 0);
    double ahead = VKIT_DISTANCE_MAX_CM;
    // Three rays across the cone and two straight ahead from just beyond each side of the car; the
    // nearest is kept, so an obstacle in front of either side is seen.
    for (const double angle : {-DISTANCE_CONE_DEG, 0.0, DISTANCE_CONE_DEG})
        ahead = std::min(ahead, arena.Ray(nose, pose.heading + angle, VKIT_DISTANCE_MAX_CM));
    for (const double edge : {-DISTANCE_EDGE_CM, DISTANCE_EDGE_CM})
        ahead = std::min(ahead, arena.Ray(ToFloor(pose, NOSE_CM, edge), pose.heading, VKIT_DISTANCE_MAX_CM));
    r.distance = Range(ahead);
    r.distanceLeft = Range(arena.Ray(nose, pose.heading + VKIT_DISTANCE_SIDE_DEG, VKIT_DISTANCE_MAX_CM));
    r.distanceRight = Range(arena.Ray(nose, pose.heading - VKIT_DISTANCE_SIDE_DEG, VKIT_DISTANCE_MAX_CM));
    r.room = arena.Clearance(QPointF(pose.x, pose.y));
    return r;
}
