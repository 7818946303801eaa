/*
 * Turns text pictures into painted 8-bit sprites and draws enlarged text. A sprite's path is
 * picture_rows (check and split the raw string), then material_map (each letter becomes its
 * character code as a pixel, '.' becomes 0), then optionally turned, then paint_materials (each
 * material shaded along its palette ramp). scale2x and draw_big_text enlarge menu-font text with
 * rounded diagonals. Each function that returns a bitmap makes a new one that the caller must
 * destroy. A malformed picture ends the process with status 1.
 */
#include "canvas.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fonts.h"

namespace {

// Only this letter becomes pixel 0, so every other letter is stored as its own character code and
// names a material.
constexpr char EMPTY = '.';
constexpr int LIT_EDGE = 2;     // steps lighter on an edge facing the light
constexpr int SHADOW_EDGE = 3;  // steps darker on an edge turned away

// Anything outside the map counts as empty, so pixels on the bitmap border are shaded as edges.
bool empty_at(BITMAP *map, int x, int y) {
  if (x < 0 || y < 0 || x >= map->w || y >= map->h) return true;
  return map->line[y][x] == 0;
}

int clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Exits instead of returning, so callers never receive rows from a bad picture.
[[noreturn]] void bad_picture(const std::string &why) {
  std::fprintf(stderr, "zelox_assets: picture: %s\n", why.c_str());
  std::exit(1);
}

}  // namespace

// Always 8-bit whatever the current colour depth; cleared because create_bitmap_ex leaves the
// pixels undefined.
BITMAP *new_bitmap(int w, int h) {
  BITMAP *bmp = create_bitmap_ex(8, w, h);
  clear_to_color(bmp, 0);
  return bmp;
}

// Example: "\nAB\nCD\n" gives {"AB", "CD"}. Because the text must end in a line break, getline
// yields no trailing empty row. A blank line inside the picture gives an empty row and is
// rejected.
pixel_rows picture_rows(const char *picture) {
  const std::string text = picture;
  if (text.empty() || text.front() != '\n')
    bad_picture("a picture must begin on a line of its own");
  if (text.back() != '\n') bad_picture("a picture must end on a line of its own");
  // Drops the leading line break so the first row is not empty.
  std::istringstream in(text.substr(1));
  pixel_rows rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  if (rows.empty()) bad_picture("a picture without rows");
  for (const std::string &row : rows)
    if (row.size() != rows[0].size() || row.empty()) bad_picture("rows of unequal width: " + row);
  return rows;
}

// The width comes from the first row; picture_rows has already made every row that wide.
BITMAP *material_map(const pixel_rows &rows) {
  BITMAP *map = new_bitmap(rows[0].size(), rows.size());
  for (size_t y = 0; y < rows.size(); y++)
    for (size_t x = 0; x < rows[y].size(); x++)
      if (rows[y][x] != EMPTY) map->line[y][x] = rows[y][x];
  return map;
}

// Example for facing::left with a 3-wide, 2-tall map: pixel (2,0) goes to (0,0) in a 2-wide,
// 3-tall result. The top of the picture becomes its left side. down is a half turn and right is
// the mirror of left.
BITMAP *turned(BITMAP *map, facing to) {
  const int w = map->w, h = map->h;
  const bool sideways = to == facing::left || to == facing::right;
  BITMAP *out = new_bitmap(sideways ? h : w, sideways ? w : h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      int nx = x, ny = y;
      switch (to) {
        case facing::up:
          break;
        case facing::down:
          nx = w - 1 - x;
          ny = h - 1 - y;
          break;
        case facing::left:
          nx = y;
          ny = w - 1 - x;
          break;
        case facing::right:
          nx = h - 1 - y;
          ny = x;
          break;
      }
      out->line[ny][nx] = map->line[y][x];
    }
  return out;
}

// Fails with std::out_of_range from map::at when a letter has no entry in materials. Worked
// example with base 3 and len 6, for a lone pixel: top and left differ, +2 gives 5; bottom and
// right differ, -3 gives 2; right is empty, -1 gives 1; clamped to [0,5], so colour first+1. A
// pixel only on a top edge gets 5.
BITMAP *paint_materials(BITMAP *map, const material_table &materials) {
  BITMAP *out = new_bitmap(map->w, map->h);
  for (int y = 0; y < map->h; y++)
    for (int x = 0; x < map->w; x++) {
      const int m = map->line[y][x];
      if (!m) continue;
      const paint &p = materials.at(static_cast<char>(m));
      int step = p.base;
      // A ramp of one entry skips shading, so glowing materials keep one colour even on edges.
      if (p.len > 1) {
        // An edge is where the neighbour holds another material or nothing.
        auto other = [&](int nx, int ny) {
          return empty_at(map, nx, ny) || map->line[ny][nx] != m;
        };
        if (other(x, y - 1) || other(x - 1, y)) step += LIT_EDGE;
        if (other(x, y + 1) || other(x + 1, y)) step -= SHADOW_EDGE;
        // This extra step darkens only pixels beside empty space, giving sprites a darker outline
        // on the bottom and right than where two materials meet.
        if (empty_at(map, x + 1, y) || empty_at(map, x, y + 1)) step -= 1;
        step = clamp(step, 0, p.len - 1);
      }
      out->line[y][x] = p.first + step;
    }
  return out;
}

// a, b, c and d are the pixels above, right, left and below. A corner takes a neighbour's colour
// only where its two adjacent neighbours match each other and differ from the opposite ones.
// Otherwise it copies p. Clamping makes the border treat outside pixels as copies of the edge.
BITMAP *scale2x(BITMAP *src) {
  BITMAP *out = new_bitmap(src->w * 2, src->h * 2);
  auto at = [&](int x, int y) {
    x = clamp(x, 0, src->w - 1);
    y = clamp(y, 0, src->h - 1);
    return src->line[y][x];
  };
  for (int y = 0; y < src->h; y++)
    for (int x = 0; x < src->w; x++) {
      const int p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y),
                d = at(x, y + 1);
      out->line[2 * y][2 * x] = (c == a && c != d && a != b) ? a : p;
      out->line[2 * y][2 * x + 1] = (a == b && a != c && b != d) ? b : p;
      out->line[2 * y + 1][2 * x] = (d == c && d != b && c != a) ? c : p;
      out->line[2 * y + 1][2 * x + 1] = (b == d && b != a && d != c) ? d : p;
    }
  return out;
}

// The glyphs are built once per process and kept in a static. The mask is doubled while s < scale:
// scale 4 doubles twice and scale 1 not at all. The text is centred on centre_x using the mask's
// final width.
void draw_big_text(BITMAP *bmp, const std::string &text, int centre_x, int y, int scale,
                   const std::vector<int> &row_colour, int shadow_colour) {
  static const std::vector<glyph> glyphs = menu_font_glyphs();
  const int w = glyph_text_width(glyphs, text);
  // Every menu glyph has the same height, so the first one gives the line height.
  const int h = glyphs[0].h;
  // Draw the ink as 1 into a mask, scale the mask, then colour it by rows.
  BITMAP *mask = new_bitmap(w, h);
  // Every ink pixel is drawn as 1 in the mask, so the mask holds only 0 and 1 and scale2x can
  // round it.
  draw_glyph_text(mask, glyphs, text, 0, 0, {1});
  for (int s = 1; s < scale; s *= 2) {
    BITMAP *bigger = scale2x(mask);
    destroy_bitmap(mask);
    mask = bigger;
  }
  const int left = centre_x - mask->w / 2;
  // One colour spans `scale` mask rows, so each glyph row keeps one colour after scaling. At scale
  // 2, mask rows 0 and 1 take row_colour[0].
  const int rows_per_colour = scale > 1 ? scale : 1;
  for (int pass = 0; pass < 2; pass++) {
    // The shadow is drawn before the text, offset by `scale` pixels, so the text covers it. A
    // negative shadow_colour skips this pass.
    const int off = pass == 0 ? scale : 0;  // shadow first, down and right
    if (pass == 0 && shadow_colour < 0) continue;
    for (int my = 0; my < mask->h; my++)
      for (int mx = 0; mx < mask->w; mx++) {
        if (!mask->line[my][mx]) continue;
        const int c =
            pass == 0 ? shadow_colour : row_colour[(my / rows_per_colour) % row_colour.size()];
        putpixel(bmp, left + mx + off, y + my + off, c);
      }
  }
  destroy_bitmap(mask);
}
