#pragma once

// TVirtualKitPilot: how the virtual kit drives itself in the sensor modes
// (3..8) and the smart mode (9), from its sensor readings, as a kit's own
// program would. The application's speed sets the pace and its curve how
// sharply the kit turns.
//  - 3 follow the line: a sensor over the black steers towards its side;
//    white (or black) under both drives straight on;
//  - 4 reject the line: a sensor over the black turns the car on the spot
//    away from it until both see white, then it drives on;
//  - 5 / 6, one light sensor looking ahead: following, the car weaves
//    towards the light while it sees it (swinging the other way whenever the
//    reading drops) and turns on the spot to the left to look for it;
//    rejecting, it turns round on the spot (to the right) when it sees it,
//    and drives on;
//  - 7 / 8, two light sensors looking out to the sides: following, the car
//    steers towards the brighter side (straight on when both read alike,
//    turning on the spot when neither sees the light); rejecting, it turns
//    round on the spot towards the darker side. A follower stops once the
//    light is reached;
//  - 9 smart: drives ahead; an obstacle close ahead turns it on the spot
//    towards the side with more room until the way ahead is clear (backing
//    away first while a wall or box is too close beside it to turn).
//
// Holds the smart mode's choice of side and the single light sensor's weave
// between steps.

#include "UVirtualKitSensors.h"
#include "ZTrikLib.h"

// What the wheels do: speed along the heading and turn rate.
struct TKitWheels {
    double forward = 0; // cm/s
    double turn = 0;    // rad/s, anticlockwise
    bool operator==(const TKitWheels &) const = default;
};

// The smart car turns away from what lies closer ahead than this, and drives
// on once the way is clear this far.
inline constexpr double VKIT_SMART_NEAR_CM = 30;
inline constexpr double VKIT_SMART_CLEAR_CM = 45;

class TVirtualKitPilot {
public:
    // Whether the kit drives itself in this mode.
    static bool Drives(TCarTaskMode mode);

    // The wheels for the next moment. pace: cm/s at the application's speed;
    // turnRadius: cm, the radius of the kit's steering arcs at its curve.
    // seconds: how long these wheels will turn.
    TKitWheels Step(TCarTaskMode mode, const TKitSensorReadings &r, double pace, double turnRadius, double seconds);
    void Reset()
    {
        FAvoid = 0;
        FWeave = 1;
        FLastLight = 0;
        FTurnLeft = 0;
    }

private:
    TKitWheels FollowLine(const TKitSensorReadings &r, double pace, double turnRadius) const;
    TKitWheels RejectLine(const TKitSensorReadings &r, double pace) const;
    TKitWheels SingleLight(bool follow, const TKitSensorReadings &r, double pace, double turnRadius);
    TKitWheels DoubleLight(bool follow, const TKitSensorReadings &r, double pace, double turnRadius);
    TKitWheels Smart(const TKitSensorReadings &r, double pace);
    // Starts a half turn on the spot to that side.
    TKitWheels TurnRound(int side, double pace);

    int FAvoid = 0;     // smart mode: turning away, +1 left, -1 right; 0 = driving on
    int FWeave = 1;     // single light sensor: the side it swings to now
    int FLastLight = 0; // and the reading before
    double FTurnLeft = 0; // light rejecter: radians still to turn round
    int FTurnSide = 1;
};
