// Colours on bitmaps; see pixels.h.
#include "pixels.h"

// Visits each pixel of the rectangle row by row; a width or height of 0 or less counts nothing.
int count_colour(BITMAP *bmp, int x, int y, int w, int h, int c) {
  int n = 0;
  for (int row = y; row < y + h; row++)
    for (int column = x; column < x + w; column++)
      if (getpixel(bmp, column, row) == c) n++;
  return n;
}

int colour_midpoint(BITMAP *bmp, int y, int h, int c) {
  // Both start outside any match, so right stays -1 only when no pixel of colour c was found.
  int left = bmp->w, right = -1;
  for (int row = y; row < y + h; row++)
    for (int x = 0; x < bmp->w; x++)
      if (getpixel(bmp, x, row) == c) {
        if (x < left) left = x;
        if (x > right) right = x;
      }
  // The midpoint rounds down: matches at columns 10 and 15 give 12.
  return right < 0 ? -1 : (left + right) / 2;
}

bool same_pixels(BITMAP *from, int fx, int fy, BITMAP *to, int tx, int ty, int w, int h) {
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (getpixel(from, fx + x, fy + y) != getpixel(to, tx + x, ty + y)) return false;
  return true;
}
