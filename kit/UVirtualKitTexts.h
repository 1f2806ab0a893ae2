#pragma once

// What the virtual kit's window tells children, in Portuguese and in the
// words the main window uses: the activity as its menu row reads ("Seguidor
// de linha", not ZTRIK_SENSECAR), the car's mode as its switches read
// ("Segue linha", "Modo manual"), the drive command as a direction, the lab
// board's devices by colour. The decoded datagram list keeps the kit's own
// names (KitDecoder) for teachers.
//
// An unknown value gives an empty text.

#include "ZTrikLib.h"

#include <QString>

#include <cstdint>

// The activity (its select's value); in the followers' activity the car's
// mode tells the line follower from the light follower.
QString KitActivityTitle(std::uint8_t activity, TCarTaskMode carMode);
QString KitCarModeTitle(TCarTaskMode mode);
QString KitDriveTitle(std::uint16_t command);
QString KitLabDeviceTitle(std::uint8_t device);
QString KitLabModeTitle(std::uint8_t mode);
