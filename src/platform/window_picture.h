// What the window shows: the game's 320x240 8-bit screen scaled by a whole
// factor and centred in the window, in the colours of the window's depth,
// and the pause marker laid over a copy of it. The scaling is plain pixel
// work on memory bitmaps, faster at every scale than Allegro's stretch_blit
// and free of the static working state that makes stretch_blit unsafe
// beside the game's own drawing. The marker draws text with Allegro: game
// thread only.
#pragma once

#include <allegro.h>

#include <cstdint>

// Where the picture stands in a window: the largest whole factor at which
// it fits (at least 1), and its top-left corner, centred (the rest black).
struct window_layout {
  int factor = 1;
  int left = 0, top = 0;
};
window_layout fit_picture(int window_width, int window_height, int picture_width,
                          int picture_height);

// The palette's colours as pixels of a bitmap of colour depth `depth`:
// each 0-63 component widened to eight bits in full (its top bits repeated
// below, so 63 is 255) and placed by makecol_depth; at depth 8 the palette
// entries themselves.
struct window_colours {
  int depth = 8;
  uint32_t pixel[PAL_SIZE] = {};
};
void make_window_colours(const RGB *pal, int depth, window_colours &colours);

// A memory bitmap of colour depth `depth` for a picture of width x height
// scaled by `factor`, whose every `factor` rows in a row are one row in
// memory: a picture is converted into it at a factor-th of the work, and a
// blit from it writes the whole scaled picture. Freed with destroy_bitmap.
BITMAP *create_frame(int depth, int width, int height, int factor);
// Converts the 8-bit `picture` into `frame` (from create_frame, for the
// picture's size) with every pixel a factor-by-factor square.
void convert_picture(BITMAP *picture, const window_colours &colours, BITMAP *frame);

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
