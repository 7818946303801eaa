// Title, winner pictures, round marks and the campaign background.
#include "pictures.h"

#include <cmath>
#include <vector>

#include "canvas.h"
#include "fonts.h"
#include "palette.h"
#include "space.h"
#include "sprites.h"

using namespace colour;

namespace {

// Sky of the title and winner pictures, and the dimmer one of the campaign.
constexpr sky_look SHOWCASE_SKY = {9, 0.55, 260, 14};
constexpr sky_look CAMPAIGN_SKY = {4, 0.5, 420, 6};

// The name on the title picture, in its own heavy block letters.
constexpr const char *LOGO_Z = R"(
##########
##########
##########
......####
.....####.
....####..
...####...
..####....
.####.....
##########
##########
##########
)";
constexpr const char *LOGO_E = R"(
##########
##########
##########
####......
####......
########..
########..
####......
####......
##########
##########
##########
)";
constexpr const char *LOGO_L = R"(
####.....
####.....
####.....
####.....
####.....
####.....
####.....
####.....
####.....
#########
#########
#########
)";
constexpr const char *LOGO_O = R"(
..######..
.########.
##########
####..####
####..####
####..####
####..####
####..####
####..####
##########
.########.
..######..
)";
constexpr const char *LOGO_X = R"(
####....####
####....####
.####..####.
..########..
...######...
....####....
....####....
...######...
..########..
.####..####.
####....####
####....####
)";
constexpr const char *LOGO_LETTERS[] = {LOGO_Z, LOGO_E, LOGO_L, LOGO_O, LOGO_X};
constexpr int LOGO_GAP = 2;        // blank columns between letters
constexpr int LOGO_DOUBLINGS = 2;  // the letters are blown up four times
constexpr int LOGO_Y = 26;

// Chrome lettering, one colour per letter row: light sky colours above the
// horizon line, the magenta glow of the plasma ring below it, all in the
// glowing entries.
const std::vector<int> CHROME_ROWS = {GLOW_WHITE,      GLOW_CYAN,       GLOW_ENERGY + 4,
                                      GLOW_ENERGY + 3, GLOW_ENERGY + 2, GLOW_ENERGY + 1,
                                      GLOW_PLASMA + 1, GLOW_PLASMA + 2, GLOW_PLASMA + 1,
                                      GLOW_PLASMA + 3, GLOW_PLASMA + 4, GLOW_PLASMA + 4};
const std::vector<int> TITLE_ROWS = {
    GLOW_WHITE,      GLOW_WHITE,      GLOW_CYAN,       GLOW_ENERGY + 4, GLOW_ENERGY + 3,
    GLOW_ENERGY + 2, GLOW_ENERGY + 1, GLOW_PLASMA + 1, GLOW_PLASMA + 2, GLOW_PLASMA + 1,
    GLOW_PLASMA + 3, GLOW_PLASMA + 4, GLOW_PLASMA + 4, GLOW_PLASMA + 3};

// Draws the name centred at centre_x with a dark outline and drop shadow.
// Returns the height of the lettering.
int draw_logo(BITMAP *bmp, int centre_x, int y) {
  std::vector<pixel_rows> letters;
  for (const char *letter : LOGO_LETTERS) letters.push_back(picture_rows(letter));
  int w = 0;
  for (const pixel_rows &letter : letters) w += letter[0].size() + LOGO_GAP;
  w -= LOGO_GAP;
  const int rows = letters[0].size();
  BITMAP *mask = new_bitmap(w, rows);
  int x = 0;
  for (const pixel_rows &letter : letters) {
    for (int r = 0; r < rows; r++)
      for (size_t c = 0; c < letter[r].size(); c++)
        if (letter[r][c] == '#') mask->line[r][x + c] = 1;
    x += letter[0].size() + LOGO_GAP;
  }
  for (int i = 0; i < LOGO_DOUBLINGS; i++) {
    BITMAP *bigger = scale2x(mask);
    destroy_bitmap(mask);
    mask = bigger;
  }
  const int scale = 1 << LOGO_DOUBLINGS, left = centre_x - mask->w / 2;
  auto ink = [&](int mx, int my) {
    return mx >= 0 && my >= 0 && mx < mask->w && my < mask->h && mask->line[my][mx];
  };
  // Shadow, then outline, then the chrome.
  for (int my = -2; my < mask->h + scale + 2; my++)
    for (int mx = -2; mx < mask->w + scale + 2; mx++) {
      if (ink(mx - scale, my - scale)) putpixel(bmp, left + mx, y + my, DEEP + 1);
      bool near = false;
      for (int d = 0; d < 9 && !near; d++) near = ink(mx + d % 3 - 1, my + d / 3 - 1);
      if (near) putpixel(bmp, left + mx, y + my, BLACK);
    }
  for (int my = 0; my < mask->h; my++)
    for (int mx = 0; mx < mask->w; mx++)
      if (ink(mx, my)) putpixel(bmp, left + mx, y + my, CHROME_ROWS[my / scale]);
  const int h = mask->h;
  destroy_bitmap(mask);
  return h;
}

// Lettering shaded in a player's ramp, light at the top.
std::vector<int> ramp_rows(int ramp) {
  return {ramp + 15, ramp + 15, ramp + 14, ramp + 13, ramp + 13, ramp + 12, ramp + 11,
          ramp + 10, ramp + 9,  ramp + 9,  ramp + 8,  ramp + 8,  ramp + 7,  ramp + 6};
}

int player_ramp(int player) { return player == 1 ? BLUE : RED; }

void draw_small_text_centred(BITMAP *bmp, const std::string &text, int y, int colour_index) {
  static const std::vector<glyph> glyphs = small_font_glyphs();
  draw_glyph_text(bmp, glyphs, text, (bmp->w - glyph_text_width(glyphs, text)) / 2, y,
                  {colour_index});
}

// A flat many-pointed star, for emblems.
void draw_star(BITMAP *bmp, int cx, int cy, double outer, double inner, int points, int c,
               double turn) {
  std::vector<int> pts;
  for (int i = 0; i < points * 2; i++) {
    const double r = i % 2 ? inner : outer;
    const double a = turn + i * M_PI / points - M_PI / 2;
    pts.push_back(static_cast<int>(std::lround(cx + std::cos(a) * r)));
    pts.push_back(static_cast<int>(std::lround(cy + std::sin(a) * r)));
  }
  polygon(bmp, points * 2, pts.data(), c);
}

}  // namespace

BITMAP *make_title_picture() {
  BITMAP *bmp = new_bitmap(PICTURE_W, PICTURE_H);
  draw_sky(bmp, SHOWCASE_SKY, 0x7171E, false);
  draw_planet(bmp, 262, 168, 64, VIOLET, shade(AQUA, 13));
  draw_planet(bmp, 52, 150, 12, RUST, shade(GOLD, 13));
  const int logo_h = draw_logo(bmp, PICTURE_W / 2, LOGO_Y);
  // Two duelling ships under the name.
  BITMAP *ship1 = make_ship(1, 1, false);  // moving right
  BITMAP *ship2 = make_ship(2, 0, false);  // moving left
  draw_big_sprite(bmp, ship1, 70, 122, 1);
  draw_big_sprite(bmp, ship2, 200, 108, 1);
  destroy_bitmap(ship1);
  destroy_bitmap(ship2);
  BITMAP *bolt = make_bolt(1);
  draw_big_sprite(bmp, bolt, 128, 128, 1);
  destroy_bitmap(bolt);
  draw_small_text_centred(bmp, "Weltraum-Shooter fuer ein oder zwei Spieler", LOGO_Y + logo_h + 10,
                          shade(GREY, 12));
  return bmp;
}

BITMAP *make_winner_picture(int player) {
  BITMAP *bmp = new_bitmap(PICTURE_W, PICTURE_H);
  draw_sky(bmp, SHOWCASE_SKY, player == 1 ? 0x51E61 : 0x51E62, false);
  const int ramp = player_ramp(player);
  // A ring of light behind the winner's ship.
  for (int r = 44; r >= 30; r -= 2) circlefill(bmp, 160, 118, r, ramp + (44 - r) / 3);
  draw_star(bmp, 160, 118, 40, 30, 12, ramp + 6, 0);
  BITMAP *ship = make_ship(player, 3, false);  // moving up
  draw_big_sprite(bmp, ship, 160 - 30, 118 - 30, 2);
  destroy_bitmap(ship);
  const std::string who = player == 1 ? "SPIELER 1" : "SPIELER 2";
  draw_big_text(bmp, who, PICTURE_W / 2, 8, 2, ramp_rows(ramp), DEEP + 1);
  draw_big_text(bmp, "GEWINNT!", PICTURE_W / 2, 158, 2, TITLE_ROWS, DEEP + 1);
  return bmp;
}

BITMAP *make_round_mark(int player) {
  BITMAP *bmp = new_bitmap(ROUND_MARK_SIZE, ROUND_MARK_SIZE);
  const int c = ROUND_MARK_SIZE / 2, ramp = player_ramp(player);
  if (player == 1) {
    // Player 1: a round medal.
    for (int r = 27; r >= 20; r--) circlefill(bmp, c, c, r, ramp + 4 + (27 - r));
    circlefill(bmp, c, c, 19, ramp + 3);
    draw_star(bmp, c, c, 18, 8, 5, shade(GOLD, 11), 0);
  } else {
    // Player 2: a diamond shield.
    for (int r = 27; r >= 20; r--) {
      int pts[] = {c, c - r, c + r, c, c, c + r, c - r, c};
      polygon(bmp, 4, pts, ramp + 4 + (27 - r));
    }
    int inner[] = {c, c - 19, c + 19, c, c, c + 19, c - 19, c};
    polygon(bmp, 4, inner, ramp + 3);
    draw_star(bmp, c, c, 17, 7, 4, shade(GOLD, 11), M_PI / 4);
  }
  draw_big_text(bmp, player == 1 ? "1" : "2", c + 1, c - 8, 1, {ramp + 15, ramp + 14}, ramp + 1);
  return bmp;
}

BITMAP *make_scroll_background() {
  BITMAP *bmp = new_bitmap(PICTURE_W, BACKGROUND_H);
  draw_sky(bmp, CAMPAIGN_SKY, 0xBAC6, true);
  return bmp;
}
