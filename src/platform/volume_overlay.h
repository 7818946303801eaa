// The sound's level shown for a moment over the picture after a press of a
// volume key: drawn on a copy of the screen, never into the game's own, so
// traces and demos stay as they are. Game thread only (Allegro's text).
#pragma once

#include <allegro.h>

#include <cstdint>

// How long the level stays on the picture after the last press.
constexpr uint64_t VOLUME_OVERLAY_NS = 1500000000u;

// The level (0 to MAX_VOLUME, or muted) as a framed line with a bar, at the
// top of a 320x240 picture, in the brightest and darkest colours of pal.
void draw_volume_overlay(BITMAP *picture, const RGB *pal, int level, bool muted);
