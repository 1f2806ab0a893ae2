#pragma once

// TDriveInputs: what the kit's sending thread needs to know of the window to
// drive, as one value. The window computes it on the UI thread whenever one
// of its parts changes (the page, the start switch, a key, a pad button, the
// tilt, a slider) and hands a copy to the kit session; the passes read only
// the session's copy, never the window.

#include "ZTrikLib.h"

#include <cstdint>

struct TDriveInputs {
    enZTrikContext activity = ZTRIK_RESERVED; // the activity open now
    bool carSwitchOn = false;                 // the car's start switch
    // The movement held (pad, keys or tilt) as a drive command; a stop while
    // the start switch is off.
    std::uint8_t move = CAR_DRIVE_PARADO;
    std::uint16_t speed = 0;      // the drive pad's speed slider
    std::uint16_t curve = 0;      // the drive pad's curve slider
    std::uint16_t motorSpeed = 0; // the motor lab's speed slider

    friend bool operator==(const TDriveInputs &, const TDriveInputs &) = default;
};
