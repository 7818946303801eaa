// Parses the letter shapes and builds the two fonts from them.
#include "fonts.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

constexpr int SMALL_SPACING = 1;  // blank columns after each small glyph
constexpr int MENU_SCALE = 2;     // the menu font doubles every shape
constexpr int MENU_SPACING = 1;   // blank columns after each menu glyph

// A shape: rows of '#'/'.' of equal width.
using shape = std::vector<std::string>;

// Exits with status 1, so a bad shape never reaches a font.
[[noreturn]] void bad_shapes(const std::string &why) {
  std::fprintf(stderr, "zelox_assets: letter shapes: %s\n", why.c_str());
  std::exit(1);
}

std::vector<std::string> split_words(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Reads every block of GLYPH_SHAPES into one shape per character.
std::map<int, shape> parse_shapes() {
  std::map<int, shape> shapes;
  std::istringstream in(GLYPH_SHAPES);
  std::string line;
  while (std::getline(in, line)) {
    // rfind with position 0 tests only whether the line starts with "> ".
    if (line.rfind("> ", 0) != 0) {
      if (!split_words(line).empty()) bad_shapes("row outside a block: " + line);
      continue;
    }
    std::vector<int> chars;
    for (const std::string &name : split_words(line.substr(2))) {
      if (name == "SP")
        chars.push_back(' ');
      else if (name.size() == 1)
        chars.push_back(static_cast<unsigned char>(name[0]));
      else
        bad_shapes("bad character name " + name);
    }
    std::vector<shape> block(chars.size());
    for (int row = 0; row < GLYPH_ROWS; row++) {
      if (!std::getline(in, line)) bad_shapes("block cut short");
      std::vector<std::string> cells = split_words(line);
      if (cells.size() != chars.size()) bad_shapes("wrong number of glyphs in: " + line);
      for (size_t i = 0; i < cells.size(); i++) {
        // Width must match only within one glyph; different glyphs may differ in width.
        if (!block[i].empty() && block[i][0].size() != cells[i].size())
          bad_shapes(std::string("uneven rows in glyph ") + static_cast<char>(chars[i]));
        block[i].push_back(cells[i]);
      }
    }
    for (size_t i = 0; i < chars.size(); i++) shapes[chars[i]] = block[i];
  }
  // Every character from FIRST_GLYPH to LAST_GLYPH needs a shape, so glyph_of can index without
  // gaps.
  for (int c = FIRST_GLYPH; c <= LAST_GLYPH; c++)
    if (!shapes.count(c)) bad_shapes(std::string("no shape for ") + static_cast<char>(c));
  return shapes;
}

// Cells outside the shape count as blank, so the scaling rule sees empty space beyond the edges.
bool ink(const shape &s, int x, int y) {
  if (y < 0 || y >= static_cast<int>(s.size()) || x < 0 || x >= static_cast<int>(s[0].size()))
    return false;
  return s[y][x] == '#';
}

glyph blank_glyph(int w, int h) {
  glyph g;
  g.w = w;
  g.h = h;
  g.pixels.assign(w * h, 0);
  return g;
}

// The glyph is one blank column wider than its shape; ink is stored as 1 and background as 0.
glyph small_glyph(const shape &s) {
  const int w = s[0].size();
  glyph g = blank_glyph(w + SMALL_SPACING, GLYPH_ROWS);
  for (int y = 0; y < GLYPH_ROWS; y++)
    for (int x = 0; x < w; x++) g.pixels[y * g.w + x] = ink(s, x, y);
  return g;
}

// Doubles a shape with the Scale2x rule, which rounds diagonal strokes
// instead of making stairs, and gives strokes two pixels: a bold face.
glyph menu_glyph(const shape &s) {
  // The glyph is 2w+1 wide. This is the same rule as scale2x, applied to ink flags, except that
  // outside cells are blank instead of copies of the edge.
  const int w = s[0].size();
  glyph g = blank_glyph(w * MENU_SCALE + MENU_SPACING, GLYPH_ROWS * MENU_SCALE);
  for (int y = 0; y < GLYPH_ROWS; y++)
    for (int x = 0; x < w; x++) {
      const bool p = ink(s, x, y), a = ink(s, x, y - 1), b = ink(s, x + 1, y), c = ink(s, x - 1, y),
                 d = ink(s, x, y + 1);
      const bool e0 = (c == a && c != d && a != b) ? a : p;
      const bool e1 = (a == b && a != c && b != d) ? b : p;
      const bool e2 = (d == c && d != b && c != a) ? c : p;
      const bool e3 = (b == d && b != a && d != c) ? d : p;
      uint8_t *top = &g.pixels[(2 * y) * g.w + 2 * x];
      uint8_t *bottom = &g.pixels[(2 * y + 1) * g.w + 2 * x];
      top[0] = e0;
      top[1] = e1;
      bottom[0] = e2;
      bottom[1] = e3;
    }
  return g;
}

// Reparses the shapes on every call. The glyph for character c lands at c - FIRST_GLYPH.
template <typename Make>
std::vector<glyph> build_font(Make make) {
  const std::map<int, shape> shapes = parse_shapes();
  std::vector<glyph> glyphs;
  for (int c = FIRST_GLYPH; c <= LAST_GLYPH; c++) glyphs.push_back(make(shapes.at(c)));
  return glyphs;
}

// Characters outside the range return null. Width and drawing then skip them, taking no space.
const glyph *glyph_of(const std::vector<glyph> &glyphs, char ch) {
  const int c = static_cast<unsigned char>(ch);
  if (c < FIRST_GLYPH || c > LAST_GLYPH) return nullptr;
  return &glyphs[c - FIRST_GLYPH];
}

}  // namespace

std::vector<glyph> small_font_glyphs() { return build_font(small_glyph); }
std::vector<glyph> menu_font_glyphs() { return build_font(menu_glyph); }

// The sum includes each glyph's trailing blank columns.
int glyph_text_width(const std::vector<glyph> &glyphs, const std::string &text) {
  int w = 0;
  for (char ch : text)
    if (const glyph *g = glyph_of(glyphs, ch)) w += g->w;
  return w;
}

// Glyph row gy takes row_colour[gy % size]: one colour paints the whole glyph, and several colours
// cycle down its rows.
void draw_glyph_text(BITMAP *bmp, const std::vector<glyph> &glyphs, const std::string &text, int x,
                     int y, const std::vector<int> &row_colour) {
  for (char ch : text) {
    const glyph *g = glyph_of(glyphs, ch);
    if (!g) continue;
    for (int gy = 0; gy < g->h; gy++)
      for (int gx = 0; gx < g->w; gx++)
        if (g->pixels[gy * g->w + gx])
          putpixel(bmp, x + gx, y + gy, row_colour[gy % row_colour.size()]);
    x += g->w;
  }
}
