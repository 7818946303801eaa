// The game's ship as the window's icon. The data is rendered from zelox.dat
// by the icon maker (tools/icon) when the game is built.
#pragma once

#include <cstdint>

// The icon as ARGB pixels, ZELOX_ICON_SIZE by ZELOX_ICON_SIZE, row by row.
extern const int ZELOX_ICON_SIZE;
extern const uint32_t ZELOX_ICON_ARGB[];
