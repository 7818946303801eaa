// The data file made by the asset builder: the catalogue the game checks,
// and the conventions the game's rules rely on (colour 7 is wall in the
// duel, start squares and edge openings in the arenas, the tiling campaign
// background, the small font's width, clean sounds, one palette).
#include <allegro.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_index.h"
#include "shell.h"
#include "test_support.h"

namespace {

constexpr int WALL = 7;
constexpr int SHIP = 15;  // ships are 15x15

class AssetsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_EQ(install_allegro(SYSTEM_NONE, &errno, atexit), 0);
    game_data = load_datafile(ZELOX_DATA_DIR "/zelox.dat");
    ASSERT_NE(game_data, nullptr);
  }
};

// Pixels of colour c within the rectangle.
int count_colour(BITMAP *bmp, int x, int y, int w, int h, int c) {
  int n = 0;
  for (int j = y; j < y + h; j++)
    for (int i = x; i < x + w; i++)
      if (getpixel(bmp, i, j) == c) n++;
  return n;
}

// Brightness of a palette entry, 0..63.
double brightness(const RGB &c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// Deviation of a sample value from silence, 0..1.
double level(const SAMPLE *s, unsigned long i) {
  if (s->bits == 8) return (static_cast<const unsigned char *>(s->data)[i] - 128) / 128.0;
  return (static_cast<const unsigned short *>(s->data)[i] - 32768) / 32768.0;
}

TEST_F(AssetsTest, CatalogueOfTheGameIsSatisfied) {
  const char *problem = check_catalogue(game_data);
  EXPECT_EQ(problem, nullptr) << problem;
}

TEST_F(AssetsTest, NothingTheDuelDrawsUsesTheWallColour) {
  struct run {
    int first, last;
  };
  const run runs[] = {
      {DAT_SHIP1_SPRITES, DAT_SHIP1_SPRITES + 7},
      {DAT_SHIP2_SPRITES, DAT_SHIP2_SPRITES + 7},
      {DAT_SHIP1_SHIELD_SPRITES, DAT_SHIP1_SHIELD_SPRITES + 7},
      {DAT_SHIP2_SHIELD_SPRITES, DAT_SHIP2_SHIELD_SPRITES + 7},
      {DAT_BOLT1, DAT_BOLT2},
      {DAT_LASER_HEAD_LEFT, DAT_LASER_SLICE_V},
      {DAT_BAR_STRENGTH, DAT_BAR_HEALTH},
      {DAT_BAR_CHARGING, DAT_BAR_FULL},
      {DAT_EXPLOSION_FRAMES, DAT_EXPLOSION_FRAMES + 5},
  };
  for (const run &r : runs)
    for (int i = r.first; i <= r.last; i++) {
      BITMAP *bmp = dat_bitmap(i);
      EXPECT_EQ(count_colour(bmp, 0, 0, bmp->w, bmp->h, WALL), 0) << "object " << i;
    }
}

// A ship-sized stretch along one edge of the arena, free of wall across the
// outer band, lets ships leave and wrap round.
bool has_edge_opening(BITMAP *arena) {
  const int depth = 8;  // deeper than any outer wall
  for (int along = 0; along + SHIP <= arena->w; along++)
    if (!count_colour(arena, along, 0, SHIP, depth, WALL) ||
        !count_colour(arena, along, arena->h - depth, SHIP, depth, WALL))
      return true;
  for (int along = 0; along + SHIP <= arena->h; along++)
    if (!count_colour(arena, 0, along, depth, SHIP, WALL) ||
        !count_colour(arena, arena->w - depth, along, depth, SHIP, WALL))
      return true;
  return false;
}

TEST_F(AssetsTest, ArenasHaveWallsOpenStartsAndEdgeOpenings) {
  for (int i = DAT_ARENA1; i <= DAT_ARENA3; i++) {
    BITMAP *arena = dat_bitmap(i);
    SCOPED_TRACE("arena object " + std::to_string(i));
    EXPECT_GT(count_colour(arena, 0, 0, PLAY_W, PLAY_H, WALL), 1000);
    // Start squares and the status panels, which are blanked every frame.
    EXPECT_EQ(count_colour(arena, 20, 20, SHIP, SHIP, WALL), 0);
    EXPECT_EQ(count_colour(arena, 290, 170, SHIP, SHIP, WALL), 0);
    EXPECT_EQ(count_colour(arena, 20, 15, 32, 30, WALL), 0);
    EXPECT_EQ(count_colour(arena, 275, 165, 32, 30, WALL), 0);
    EXPECT_TRUE(has_edge_opening(arena));
  }
  // Three different layouts.
  EXPECT_NE(count_colour(dat_bitmap(DAT_ARENA1), 0, 0, PLAY_W, PLAY_H, WALL),
            count_colour(dat_bitmap(DAT_ARENA2), 0, 0, PLAY_W, PLAY_H, WALL));
  EXPECT_NE(count_colour(dat_bitmap(DAT_ARENA2), 0, 0, PLAY_W, PLAY_H, WALL),
            count_colour(dat_bitmap(DAT_ARENA3), 0, 0, PLAY_W, PLAY_H, WALL));
}

TEST_F(AssetsTest, ScrollBackgroundJoinsTopToBottom) {
  BITMAP *bg = dat_bitmap(DAT_SCROLL_BACKGROUND);
  const RGB *pal = dat_palette(DAT_MAIN_PALETTE);
  auto row_step = [&](int a, int b) {
    double sum = 0;
    for (int x = 0; x < bg->w; x++)
      sum += std::fabs(brightness(pal[getpixel(bg, x, a)]) - brightness(pal[getpixel(bg, x, b)]));
    return sum / bg->w;
  };
  double inside = 0;
  for (int y = 0; y + 1 < bg->h; y++) inside += row_step(y, y + 1);
  inside /= bg->h - 1;
  // The seam (last row to first) steps little more than rows inside the
  // picture do; two unrelated rows differ about four times as much.
  EXPECT_LE(row_step(bg->h - 1, 0), 1.5 * inside + 0.3);
}

TEST_F(AssetsTest, FontsCoverPrintableAsciiAndTheSmallOneFitsTheLongestLine) {
  BITMAP *canvas = create_bitmap_ex(8, 64, 64);
  for (int f : {DAT_MENU_FONT, DAT_SMALL_FONT})
    for (int c = '!'; c <= '~'; c++) {
      const char text[2] = {static_cast<char>(c), 0};
      clear_bitmap(canvas);
      textout_ex(canvas, dat_font(f), text, 0, 0, 15, -1);
      EXPECT_GT(count_colour(canvas, 0, 0, 64, 64, 15), 0) << "font " << f << " char " << text;
    }
  destroy_bitmap(canvas);
  EXPECT_GT(text_length(dat_font(DAT_SMALL_FONT), " "), 0);
  EXPECT_LE(text_length(dat_font(DAT_SMALL_FONT),
                        "Im Multiplay-Modus ist jetzt die Waffe 'Schild' verfuegbar!"),
            PLAY_W);
  // The profile editor draws values at x 180, labels from x 110.
  EXPECT_LT(text_length(dat_font(DAT_MENU_FONT), "Staerke:"), 180 - 110);
}

TEST_F(AssetsTest, SoundsAreAudibleCleanAndTheEngineLoopsSeamlessly) {
  for (int i : {DAT_ENGINE_SOUND, DAT_EXPLOSION_SOUND, DAT_DELETE_SAMPLE, DAT_HIT_SOUND,
                DAT_LASER_SOUND, DAT_BOLT_SOUND}) {
    const SAMPLE *s = dat_sample(i);
    SCOPED_TRACE("sample object " + std::to_string(i));
    EXPECT_GE(s->freq, 11025);
    EXPECT_LE(s->freq, 22050);
    EXPECT_FALSE(s->stereo);
    double peak = 0;
    for (unsigned long n = 0; n < s->len; n++) peak = std::max(peak, std::fabs(level(s, n)));
    EXPECT_GT(peak, 0.3);
    // Loop ends meet; one-shot sounds start and end at silence.
    const double first = level(s, 0), last = level(s, s->len - 1);
    if (i == DAT_ENGINE_SOUND) {
      EXPECT_LT(std::fabs(first - last), 0.05);
    } else {
      EXPECT_LT(std::fabs(first), 0.01);
      EXPECT_LT(std::fabs(last), 0.01);
    }
  }
}

TEST_F(AssetsTest, TitlePictureFileCarriesTheGamePaletteAndMenuColoursContrast) {
  PALETTE pcx_palette;
  BITMAP *title = load_bitmap(ZELOX_DATA_DIR "/tbild.pcx", pcx_palette);
  ASSERT_NE(title, nullptr);
  destroy_bitmap(title);
  const RGB *pal = dat_palette(DAT_MAIN_PALETTE);
  for (int i = 0; i < PAL_SIZE; i++) {
    EXPECT_EQ(pcx_palette[i].r, pal[i].r) << i;
    EXPECT_EQ(pcx_palette[i].g, pal[i].g) << i;
    EXPECT_EQ(pcx_palette[i].b, pal[i].b) << i;
  }
  EXPECT_EQ(brightness(pal[0]), 0);
  // Title, entries and cursor stand out from the menu background, and the
  // background colour itself is readable as text on black (the credits).
  for (int c : {MENU_TITLE, MENU_ENTRY, MENU_CURSOR})
    EXPECT_GT(brightness(pal[c]) - brightness(pal[MENU_BACKGROUND]), 20) << c;
  EXPECT_GT(brightness(pal[MENU_BACKGROUND]), 10);
}

TEST_F(AssetsTest, BuilderGivesTheSameBytesEveryTime) {
  char pattern[] = "/tmp/zelox-assets-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string builder = ZELOX_DATA_DIR "/../tools/assets/zelox_assets";
  ASSERT_EQ(std::system((builder + " " + dir).c_str()), 0);
  for (const char *name : {"/zelox.dat", "/tbild.pcx"}) {
    const std::string again = read_file(dir + name);
    EXPECT_FALSE(again.empty());
    EXPECT_TRUE(again == read_file(std::string(ZELOX_DATA_DIR) + name)) << name;
  }
  EXPECT_LT(read_file(dir + "/zelox.dat").size(), 1024u * 1024u);
  ASSERT_EQ(std::system(("rm -rf '" + dir + "'").c_str()), 0);
}

}  // namespace
