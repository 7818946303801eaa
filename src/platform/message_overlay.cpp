// A framed line over the picture; see message_overlay.h.
#include "message_overlay.h"

#include <algorithm>
#include <cstring>

#include "window_picture.h"

namespace {
constexpr int GLYPH_SIZE = 8;  // Allegro's built-in font
constexpr int BOX_TOP = 24;    // just inside the play area, below the status rows
constexpr int BOX_PAD = 4;     // blank inside the frame
}  // namespace

void draw_message_overlay(BITMAP *picture, const RGB *pal, const char *text, message_place place) {
  int bright = 0, dark = 0;
  pick_colours(pal, bright, dark);
  const int text_w = static_cast<int>(std::strlen(text)) * GLYPH_SIZE;
  const int box_w = std::min(text_w + 2 * BOX_PAD, picture->w);
  const int box_h = GLYPH_SIZE + 2 * BOX_PAD;
  const int left = (picture->w - box_w) / 2;
  const int top = place == message_place::top ? BOX_TOP : (picture->h - box_h) / 2;
  rectfill(picture, left, top, left + box_w - 1, top + box_h - 1, dark);
  rect(picture, left, top, left + box_w - 1, top + box_h - 1, bright);
  textout_centre_ex(picture, font, text, picture->w / 2, top + BOX_PAD, bright, -1);
}
