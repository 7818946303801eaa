// The window's pictures; see window_picture.h.
#include "window_picture.h"

#include <cstring>

namespace {

// The pause marker: the word in Allegro's 8x8 font, inside a frame, the box
// drawn MARKER_ZOOM times as large as the picture's own pixels.
constexpr const char *PAUSE_WORD = "PAUSE";
constexpr int GLYPH_SIZE = 8;   // Allegro's built-in font
constexpr int MARKER_PAD = 3;   // blank around the word, in marker pixels
constexpr int MARKER_EDGE = 1;  // the frame's width, in marker pixels
constexpr int MARKER_ZOOM = 2;

// The brightness of a palette entry, for picking the marker's colours.
int brightness(const RGB &c) { return c.r * 3 + c.g * 6 + c.b; }

// One row of `from` widened factor times into dst.
void widen_row(const unsigned char *src, unsigned char *dst, int width, int factor) {
  if (factor == 1) {
    std::memcpy(dst, src, static_cast<size_t>(width));
    return;
  }
  for (int x = 0; x < width; x++)
    std::memset(dst + x * factor, src[x], static_cast<size_t>(factor));
}

}  // namespace

void pick_colours(const RGB *pal, int &bright, int &dark) {
  bright = dark = 0;
  for (int i = 1; i < PAL_SIZE; i++) {
    if (brightness(pal[i]) > brightness(pal[bright])) bright = i;
    if (brightness(pal[i]) < brightness(pal[dark])) dark = i;
  }
}

void scale_picture(BITMAP *from, BITMAP *to, int factor, int left, int top) {
  const int row_bytes = from->w * factor;
  for (int y = 0; y < from->h; y++) {
    unsigned char *first = to->line[top + y * factor] + left;
    widen_row(from->line[y], first, from->w, factor);
    for (int copy = 1; copy < factor; copy++)
      std::memcpy(to->line[top + y * factor + copy] + left, first, static_cast<size_t>(row_bytes));
  }
}

void draw_pause_marker(BITMAP *picture, const RGB *pal) {
  int bright = 0, dark = 0;
  pick_colours(pal, bright, dark);
  const int word_w = static_cast<int>(std::strlen(PAUSE_WORD)) * GLYPH_SIZE;
  const int inner = MARKER_EDGE + MARKER_PAD;
  BITMAP *marker = create_bitmap(word_w + 2 * inner, GLYPH_SIZE + 2 * inner);
  if (!marker) return;
  clear_to_color(marker, bright);
  rectfill(marker, MARKER_EDGE, MARKER_EDGE, marker->w - 1 - MARKER_EDGE,
           marker->h - 1 - MARKER_EDGE, dark);
  textout_ex(marker, font, PAUSE_WORD, inner, inner, bright, -1);
  scale_picture(marker, picture, MARKER_ZOOM, (picture->w - marker->w * MARKER_ZOOM) / 2,
                (picture->h - marker->h * MARKER_ZOOM) / 2);
  destroy_bitmap(marker);
}
