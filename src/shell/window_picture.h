// What the window shows: the game's 320x240 8-bit screen scaled by a whole
// factor, and the pause marker laid over a copy of it. The scaling is plain pixel work
// on 8-bit bitmaps, faster at every scale than Allegro's stretch_blit and
// free of the static working state that makes stretch_blit unsafe beside
// the game's own drawing. The marker draws text with Allegro: game thread only.
#pragma once

#include <allegro.h>

// Copies the 8-bit picture `from` into `to` with every pixel made a
// factor-by-factor square, the picture's top-left corner at (left, top).
// `to` must be 8-bit and hold the whole scaled picture there.
void scale_picture(BITMAP *from, BITMAP *to, int factor, int left, int top);

// The brightest and the darkest entry of pal, for marks laid over a picture.
void pick_colours(const RGB *pal, int &bright, int &dark);

// Lays the word "PAUSE" in a framed box over the middle of a 320x240
// picture (a copy of the screen, never the game's own), in the brightest and
// darkest colours of pal.
void draw_pause_marker(BITMAP *picture, const RGB *pal);
