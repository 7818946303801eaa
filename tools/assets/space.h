// Space scenery shared by the pictures: nebulae, stars and planets, all
// drawn so that they can wrap round vertically for a tiling background.
#pragma once

#include <allegro.h>

#include "canvas.h"

// How bright the scenery may get: the campaign's background stays dim, so
// that sprites read well over it.
struct sky_look {
  int nebula_steps;     // how many steps of the nebula ramp the clouds reach
  double nebula_cover;  // 0..1, share of the sky under clouds
  int stars;            // number of stars
  int bright_stars;     // of which big, bright ones
};

// Fills bmp with deep space: dithered clouds, then stars. When `tile` is
// true, everything wraps round at the bottom edge to the top.
void draw_sky(BITMAP *bmp, const sky_look &look, uint32_t seed, bool tile);
// A shaded planet lit from the top left, with a thin atmosphere rim.
void draw_planet(BITMAP *bmp, int cx, int cy, int r, int ramp, int rim_colour);
// A sprite blown up by 2^doublings with rounded edges, masked onto bmp.
void draw_big_sprite(BITMAP *bmp, BITMAP *sprite, int x, int y, int doublings);
