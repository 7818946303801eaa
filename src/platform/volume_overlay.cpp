// The sound's level over the picture; see volume_overlay.h.
#include "volume_overlay.h"

#include <string>

#include "run_options.h"
#include "window_picture.h"

namespace {

constexpr int GLYPH_SIZE = 8;  // Allegro's built-in font
constexpr int BOX_TOP = 24;    // just inside the play area, below the status rows
constexpr int BOX_PAD = 4;     // blank inside the frame
constexpr int BAR_STEPS = 10;  // the bar's segments, one per VOLUME_STEP
constexpr int SEGMENT_W = 6;   // a segment and the gap after it
constexpr int SEGMENT_GAP = 2;
constexpr const char *LABEL = "TON";  // "sound"
constexpr const char *MUTED = "AUS";  // "off"

}  // namespace

void draw_volume_overlay(BITMAP *picture, const RGB *pal, int level, bool muted) {
  int bright = 0, dark = 0;
  pick_colours(pal, bright, dark);
  const std::string value = muted ? MUTED : std::to_string(level);
  const int label_w = (static_cast<int>(std::string(LABEL).size()) + 1) * GLYPH_SIZE;
  const int bar_w = BAR_STEPS * SEGMENT_W;
  const int value_w = 4 * GLYPH_SIZE;  // room for " 100"
  const int box_w = label_w + bar_w + value_w + 2 * BOX_PAD;
  const int box_h = GLYPH_SIZE + 2 * BOX_PAD;
  const int left = (picture->w - box_w) / 2, top = BOX_TOP;
  rectfill(picture, left, top, left + box_w - 1, top + box_h - 1, dark);
  rect(picture, left, top, left + box_w - 1, top + box_h - 1, bright);
  const int text_y = top + BOX_PAD;
  textout_ex(picture, font, LABEL, left + BOX_PAD, text_y, bright, -1);
  const int lit = muted ? 0 : (level * BAR_STEPS + MAX_VOLUME / 2) / MAX_VOLUME;
  for (int i = 0; i < BAR_STEPS; i++) {
    int x = left + BOX_PAD + label_w + i * SEGMENT_W;
    if (i < lit)
      rectfill(picture, x, text_y, x + SEGMENT_W - SEGMENT_GAP - 1, text_y + GLYPH_SIZE - 1,
               bright);
    else
      rect(picture, x, text_y, x + SEGMENT_W - SEGMENT_GAP - 1, text_y + GLYPH_SIZE - 1, bright);
  }
  textout_right_ex(picture, font, value.c_str(), left + box_w - BOX_PAD, text_y, bright, -1);
}
