// Colours on bitmaps: the game's own (`screen`, `back_buffer`) and shots
// loaded from PNG files. Every rectangle is given as Allegro's blit gives
// it: the top-left corner (x, y), then width and height.
#pragma once

#include <allegro.h>

// Pixels of colour c in the w x h rectangle of bmp at (x, y).
int count_colour(BITMAP *bmp, int x, int y, int w, int h, int c);
// Midpoint between the leftmost and rightmost pixel of colour c in the h
// rows of bmp from row y; -1 when there is none.
int colour_midpoint(BITMAP *bmp, int y, int h, int c);
// Whether the w x h rectangle of `from` at (fx, fy) equals that of `to` at (tx, ty).
bool same_pixels(BITMAP *from, int fx, int fy, BITMAP *to, int tx, int ty, int w, int h);
