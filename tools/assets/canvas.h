// Drawing helpers of the asset builder. Sprites are first laid out as a
// "material map": an 8-bit bitmap whose pixels are letters naming a
// material ('H' hull, 'C' canopy, ...; 0 is empty). Painting turns each
// material into shades of its palette ramp, lit from the top left, so that
// every sprite gets the same light and outline without hand-shading.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// How a material is painted: `len` entries of a ramp from `first`, `base`
// the step of a flat pixel. A ramp of length 1 is a fixed colour (glows).
struct paint {
  int first;
  int len;
  int base;
};
using material_table = std::map<char, paint>;

// Rows of letters; '.' is empty.
using pixel_rows = std::vector<std::string>;
// The rows of a picture written as a raw string, one row per line; the line
// breaks right after R"( and right before )" begin and end the picture. Rows
// of unequal width end the build with a message.
pixel_rows picture_rows(const char *picture);

// Quarter turns of a picture that points up.
enum class facing { up, down, left, right };

// A new 8-bit bitmap cleared to colour 0.
BITMAP *new_bitmap(int w, int h);
// A material map from rows of letters.
BITMAP *material_map(const pixel_rows &rows);
// A copy of map turned from pointing up to pointing `to`.
BITMAP *turned(BITMAP *map, facing to);
// Paints a material map: every material shaded along its ramp, lighter on
// edges that face the light (top, left), darker on edges turned away.
BITMAP *paint_materials(BITMAP *map, const material_table &materials);

// The builder's own random numbers: the same seed gives the same art and
// sounds on every machine.
class noise_source {
 public:
  explicit noise_source(uint32_t seed) : state(seed ? seed : 1) {}
  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  // A number in [0, 1).
  double unit() { return (next() >> 8) * (1.0 / 16777216.0); }
  // A whole number in [0, n).
  int below(int n) { return static_cast<int>(unit() * n); }

 private:
  uint32_t state;
};

// A copy of src scaled up by 2 with the Scale2x rule (rounded diagonals).
BITMAP *scale2x(BITMAP *src);
// Text of the menu font's shapes, drawn into bmp with each glyph row coloured
// from row_colour and scaled up `scale` times (1, 2 or 4; rounded by Scale2x).
void draw_big_text(BITMAP *bmp, const std::string &text, int centre_x, int y, int scale,
                   const std::vector<int> &row_colour, int shadow_colour);
