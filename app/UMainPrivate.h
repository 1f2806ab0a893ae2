#pragma once

// What the files of TFMain share and nobody else needs.

#include "UMain.h"
