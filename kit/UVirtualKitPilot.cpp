#include "UVirtualKitPilot.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int LEFT = 1;
constexpr int RIGHT = -1;
// Two light readings within this share of the brighter one count as alike.
constexpr double LIGHT_ALIKE = 0.08;
// Turning on the spot sweeps a circle through the car's corners; with less
// room than that (and a little), the smart car backs away first.
const double SPIN_ROOM_CM = std::hypot(VKIT_CAR_LENGTH_CM, VKIT_CAR_WIDTH_CM) / 2 + 1;

TKitWheels Ahead(double pace)
{
    return {pace, 0};
}

// Along an arc to the side (+1 left, -1 right).
TKitWheels Arc(int side, double pace, double radius)
{
    return {pace, side * pace / radius};
}

// On the spot: the wheels at half the pace, one forward, one back.
TKitWheels Spin(int side, double pace)
{
    return {0, side * pace / VKIT_CAR_WIDTH_CM};
}

double Room(double distance)
{
    return distance < 0 ? VKIT_DISTANCE_MAX_CM : distance;
}

} // namespace

bool TVirtualKitPilot::Drives(TCarTaskMode mode)
{
    return mode >= ZCAR_MODE_IRD_SEGUE && mode <= ZCAR_MODE_SMART;
}

TKitWheels TVirtualKitPilot::Step(TCarTaskMode mode, const TKitSensorReadings &r, double pace, double turnRadius,
                                  double seconds)
{
    if (FTurnLeft > 0) {
        // Turning round, away from the light.
        const TKitWheels spin = Spin(FTurnSide, pace);
        FTurnLeft -= std::abs(spin.turn) * seconds;
        return spin;
    }
    switch (mode) {
    case ZCAR_MODE_IRD_SEGUE:
        return FollowLine(r, pace, turnRadius);
    case ZCAR_MODE_IRD_REJEITA:
        return RejectLine(r, pace);
    case ZCAR_MODE_LDR_SINGLE_SEGUE:
    case ZCAR_MODE_LDR_SINGLE_REJEITA:
        return SingleLight(mode == ZCAR_MODE_LDR_SINGLE_SEGUE, r, pace, turnRadius);
    case ZCAR_MODE_LDR_DOUBLE_SEGUE:
    case ZCAR_MODE_LDR_DOUBLE_REJEITA:
        return DoubleLight(mode == ZCAR_MODE_LDR_DOUBLE_SEGUE, r, pace, turnRadius);
    case ZCAR_MODE_SMART:
        return Smart(r, pace);
    default:
        return {};
    }
}

TKitWheels TVirtualKitPilot::FollowLine(const TKitSensorReadings &r, double pace, double turnRadius) const
{
    if (r.lineLeft && !r.lineRight)
        return Arc(LEFT, pace, turnRadius);
    if (r.lineRight && !r.lineLeft)
        return Arc(RIGHT, pace, turnRadius);
    return Ahead(pace);
}

TKitWheels TVirtualKitPilot::RejectLine(const TKitSensorReadings &r, double pace) const
{
    if (r.lineLeft)
        return Spin(RIGHT, pace);
    if (r.lineRight)
        return Spin(LEFT, pace);
    return Ahead(pace);
}

TKitWheels TVirtualKitPilot::SingleLight(bool follow, const TKitSensorReadings &r, double pace, double turnRadius)
{
    const bool seen = r.lightFront >= VKIT_LIGHT_SEEN;
    if (!follow)
        return seen ? TurnRound(RIGHT, pace) : Ahead(pace);
    if (r.lightFront >= VKIT_LIGHT_REACHED)
        return {};
    if (!seen) {
        FLastLight = 0;
        return Spin(LEFT, pace);
    }
    // One sensor cannot tell left from right: the car weaves, and swings the
    // other way whenever the light grows dimmer.
    if (r.lightFront < FLastLight)
        FWeave = -FWeave;
    FLastLight = r.lightFront;
    return Arc(FWeave, pace, turnRadius);
}

TKitWheels TVirtualKitPilot::DoubleLight(bool follow, const TKitSensorReadings &r, double pace,
                                         double turnRadius)
{
    const int brighter = r.lightLeft >= r.lightRight ? LEFT : RIGHT;
    const int brightest = std::max(r.lightLeft, r.lightRight);
    const bool alike = std::abs(r.lightLeft - r.lightRight) <= LIGHT_ALIKE * brightest;
    if (follow) {
        if (std::min(r.lightLeft, r.lightRight) >= VKIT_LIGHT_REACHED)
            return {};
        if (brightest < VKIT_LIGHT_SEEN)
            return Spin(brighter, pace);
        return alike ? Ahead(pace) : Arc(brighter, pace, turnRadius);
    }
    if (brightest < VKIT_LIGHT_SEEN)
        return Ahead(pace);
    return TurnRound(alike ? RIGHT : -brighter, pace);
}

TKitWheels TVirtualKitPilot::TurnRound(int side, double pace)
{
    FTurnSide = side;
    FTurnLeft = std::numbers::pi;
    return Spin(side, pace);
}

TKitWheels TVirtualKitPilot::Smart(const TKitSensorReadings &r, double pace)
{
    const double ahead = Room(r.distance);
    if (FAvoid != 0 && ahead > VKIT_SMART_CLEAR_CM)
        FAvoid = 0;
    if (FAvoid == 0 && ahead < VKIT_SMART_NEAR_CM)
        FAvoid = Room(r.distanceLeft) >= Room(r.distanceRight) ? LEFT : RIGHT;
    if (FAvoid == 0)
        return Ahead(pace);
    return r.room < SPIN_ROOM_CM ? Ahead(-pace) : Spin(FAvoid, pace);
}
