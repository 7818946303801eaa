// The start-up screen's font: Allegro's built-in 8x8 font, every glyph as it
// is, but the full stop in a cell 6 pixels wide, its dot one column nearer
// each neighbour. The joke's first line is 40 characters ending in "...":
// in 8-pixel cells from the progress lines' edge (x 5) its last dot would
// be lit at x 320 and 321, off the 320-pixel screen; with the narrower full
// stops it ends at x 316. The font is made through Allegro's public API: the
// glyphs are drawn into a font image (the layout of load_bitmap_font) and
// grabbed from it.
#include <allegro.h>

#include "game_texts.h"

namespace {

constexpr int FIRST_CHAR = ' ';  // the range a font image holds
constexpr int LAST_CHAR = '~';
constexpr int CELL = 8;      // the built-in font's cells are 8x8
constexpr int BORDER = 255;  // between the glyphs of a font image
constexpr int INK = 1;       // the glyphs' one colour: the font is mono

// Glyphs whose cell is narrower than the built-in one, their ink kept
// in the middle (the columns cut are blank in the built-in glyph).
struct narrow_glyph {
  int c;
  int width;
};
constexpr narrow_glyph NARROW_GLYPHS[] = {{'.', 6}};

int cell_width(int c) {
  for (const narrow_glyph &g : NARROW_GLYPHS)
    if (g.c == c) return g.width;
  return CELL;
}

FONT *made_font = nullptr;

// A font image of the range: one row of glyph boxes, each framed by the
// border colour.
BITMAP *font_image() {
  int width = 1;
  for (int c = FIRST_CHAR; c <= LAST_CHAR; c++) width += cell_width(c) + 1;
  BITMAP *image = create_bitmap_ex(8, width, CELL + 2);
  if (!image) return nullptr;
  clear_to_color(image, BORDER);
  int x = 1;
  for (int c = FIRST_CHAR; c <= LAST_CHAR; c++) {
    const int w = cell_width(c);
    const char one[2] = {static_cast<char>(c), 0};
    rectfill(image, x, 1, x + w - 1, CELL, 0);
    set_clip_rect(image, x, 1, x + w - 1, CELL);
    textout_ex(image, font, one, x - (CELL - w) / 2, 1, INK, -1);
    set_clip_rect(image, 0, 0, image->w - 1, image->h - 1);
    x += w + 1;
  }
  return image;
}

}  // namespace

FONT *startup_texts::startup_font() {
  if (made_font) return made_font;
  BITMAP *image = font_image();
  if (image) {
    made_font = grab_font_from_bitmap(image);
    destroy_bitmap(image);
  }
  return made_font ? made_font : font;
}
