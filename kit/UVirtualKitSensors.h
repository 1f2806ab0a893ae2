#pragma once

// The virtual kit's car body and sensors: what each sensor reads with the car
// at a pose in an arena, as a small kit car's would.
//  - two infrared floor sensors under the nose, either side of the middle,
//    closer together than the line is wide plus a little, so a car centred on
//    the line sees white on both and one sensor finds the black as it drifts;
//  - light sensors (light-dependent resistors) at the nose: one looking
//    ahead through a narrow tube, or two looking 30 degrees out to each side;
//  - a distance sensor at the nose looking ahead (with a narrow cone as wide
//    as the car), which also looks to either side when the car has to choose
//    a way round; and short-range proximity sensors round the body, which
//    tell whether the car has room to turn on the spot.
//
// Car frame: centimetres forward and to the left of the car's centre.

#include "UVirtualKitArena.h"

// A small two-wheel kit car.
inline constexpr double VKIT_CAR_LENGTH_CM = 20;
inline constexpr double VKIT_CAR_WIDTH_CM = 14;

inline constexpr double VKIT_IR_FORWARD_CM = 8;
inline constexpr double VKIT_IR_LATERAL_CM = 1.6;
// Floor readings below this are black.
inline constexpr int VKIT_IR_BLACK_BELOW = 512;

inline constexpr double VKIT_LDR_LATERAL_CM = 5;   // the pair; the single one sits in the middle
inline constexpr double VKIT_LDR_PAIR_ANGLE_DEG = 30;
inline constexpr int VKIT_LIGHT_AMBIENT = 100;
// The light is seen above this reading, and reached above the next.
inline constexpr int VKIT_LIGHT_SEEN = VKIT_LIGHT_AMBIENT + 20;
// Closer than this to the light a sensor reads it whichever way it looks;
// then it reads above VKIT_LIGHT_REACHED, which no sensor reads farther off
// unless it looks straight at the light.
inline constexpr double VKIT_LIGHT_FLOODS_CM = 25;
inline constexpr int VKIT_LIGHT_REACHED = 900;

inline constexpr double VKIT_DISTANCE_MAX_CM = 200;
inline constexpr double VKIT_DISTANCE_SIDE_DEG = 50;

struct TKitSensorReadings {
    int irLeft = 0;  // 0 (black) .. 1023 (white)
    int irRight = 0;
    bool lineLeft = false;  // that sensor is over the black
    bool lineRight = false;
    int lightFront = 0;  // 0 .. 1023; ambient light reads VKIT_LIGHT_AMBIENT
    int lightLeft = 0;
    int lightRight = 0;
    double distance = -1;      // cm from the nose to what lies ahead, -1 = nothing in range
    double distanceLeft = -1;  // the same, looking to each side
    double distanceRight = -1;
    double room = 0; // cm from the car's centre to the nearest wall or box
    bool operator==(const TKitSensorReadings &) const = default;
};

TKitSensorReadings ReadKitSensors(const TVirtualKitArena &arena, const TArenaPose &pose);
