// The data file made by the asset builder: the catalogue the game checks,
// and the conventions the game's rules rely on (colour 7 is wall in the
// duel, start squares and edge openings in the arenas, walls that stop bolts
// fired point-blank, the tiling campaign background, the small font's width,
// clean sounds, one palette).
#include <allegro.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "data_index.h"
#include "duel.h"
#include "duel_support.h"
#include "pixels.h"
#include "platform.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

constexpr int WALL = 7;
constexpr int SHIP = 15;  // ships are 15x15

class Assets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { start_headless_game(); }
};

// Brightness of a palette entry, 0..63.
double brightness(const RGB &c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; }

// Deviation of a sample value from silence, 0..1.
double level(const SAMPLE *s, unsigned long i) {
  if (s->bits == 8) return (static_cast<const unsigned char *>(s->data)[i] - 128) / 128.0;
  return (static_cast<const unsigned short *>(s->data)[i] - 32768) / 32768.0;
}

TEST_F(Assets, CatalogueOfTheGameIsSatisfied) {
  const char *problem = check_catalogue(game_data);
  EXPECT_EQ(problem, nullptr) << problem;
}

TEST_F(Assets, NothingTheDuelDrawsUsesTheWallColour) {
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

TEST_F(Assets, ArenasHaveWallsOpenStartsAndEdgeOpenings) {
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

// ---- Walls stop bolts fired point-blank ----------------------------------------
// The duel tests a new bolt only after its first move, so the pixels of its
// start square are never tested. A ship held against a wall stands one pixel
// off it, or touches it when it slid in from round a corner, and one step
// back it is two pixels off: a bolt fired from any of these places starts on
// the wall and must meet colour 7 at its first tested place, or it flies on
// inside the wall (and out of the play area through an outer wall).

// A ship's top-left corner.
struct spot {
  int x, y;
};

// Player 1's controls for DIR_UP..DIR_RIGHT.
constexpr unsigned MOVE_CONTROL[DIRECTIONS] = {0, CTL_UP, CTL_DOWN, CTL_LEFT, CTL_RIGHT};

// Corners a ship can have: wrap-around keeps them within these bounds.
constexpr int REACH_LOW = -5, REACH_HIGH_X = 315, REACH_HIGH_Y = 195;
constexpr int FAR_AWAY = -1000;  // player 2's corner, out of every test's reach

class ArenaWalls : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    hold_and_poll(0);
    place(1, FAR_AWAY, FAR_AWAY, DIR_UP);
    duel.player[0].bolt_direction = DIR_NONE;
  }
  // The arena as presented: the duel reads walls from the screen.
  static void present_arena(int object) {
    clear_bitmap(screen);
    blit(dat_bitmap(object), screen, 0, 0, 0, PLAY_AREA_ROW, PLAY_W, PLAY_H);
  }
};

// Every corner player 1's ship reaches from the two start squares with the
// duel's own movement and wrap-around, one direction at a time.
std::vector<spot> reachable_spots() {
  const int columns = REACH_HIGH_X - REACH_LOW + 1, rows = REACH_HIGH_Y - REACH_LOW + 1;
  std::vector<bool> seen(columns * rows, false);
  std::vector<spot> all, frontier;
  auto visit = [&](spot s, std::vector<spot> &into) {
    const int i = (s.y - REACH_LOW) * columns + (s.x - REACH_LOW);
    if (seen[i]) return;
    seen[i] = true;
    into.push_back(s);
    all.push_back(s);
  };
  for (int p = 0; p < DUEL_PLAYERS; p++) visit({START_X[p], START_Y[p]}, frontier);
  while (!frontier.empty()) {
    std::vector<spot> next;
    for (int d = DIR_UP; d <= DIR_RIGHT; d++) {
      hold_and_poll(MOVE_CONTROL[d]);
      for (const spot &s : frontier) {
        place(0, s.x, s.y, d);
        move_player(0);
        wrap_player(0);
        visit({duel.player[0].x, duel.player[0].y}, next);
      }
    }
    frontier.swap(next);
  }
  hold_and_poll(0);
  return all;
}

bool wall_in_square(int x, int y) {
  for (int j = 0; j < BOLT_SIZE; j++)
    for (int i = 0; i < BOLT_SIZE; i++)
      if (wall_pixel(x + i, y + j)) return true;
  return false;
}

// Point-blank shots of one arena, fired from every reachable spot in every
// direction whose bolt starts on a wall (colour 7 in its start square), and
// those of them that stop at their first test.
struct point_blank_shots {
  int reachable = 0;
  int fired = 0;
  int fired_facing[DIRECTIONS] = {};  // by the direction fired in
  int stopped = 0;
  std::string first_misses;  // a few of the shots that flew on, for the message
};

point_blank_shots fire_point_blank(const std::vector<spot> &spots) {
  constexpr int MISSES_SHOWN = 5;
  point_blank_shots shots;
  shots.reachable = static_cast<int>(spots.size());
  hold_and_poll(CTL_L);  // player 1's bolt
  duel_player &me = duel.player[0];
  for (const spot &s : spots)
    for (int d = DIR_UP; d <= DIR_RIGHT; d++) {
      place(0, s.x, s.y, d);
      me.bolt_direction = DIR_NONE;
      fire_bolt(0);
      if (!wall_in_square(me.bolt_x, me.bolt_y)) continue;
      shots.fired++;
      shots.fired_facing[d]++;
      fly_bolt(0);
      if (me.bolt_direction == DIR_NONE) {
        shots.stopped++;
      } else if (shots.fired - shots.stopped <= MISSES_SHOWN) {
        std::ostringstream miss;
        miss << " ship (" << s.x << ", " << s.y << ") facing " << d << ";";
        shots.first_misses += miss.str();
      }
    }
  hold_and_poll(0);
  return shots;
}

TEST_F(ArenaWalls, BoltsFiredPointBlankIntoAWallStopAtTheirFirstTest) {
  for (int i = DAT_ARENA1; i <= DAT_ARENA3; i++) {
    SCOPED_TRACE("arena object " + std::to_string(i));
    present_arena(i);
    const point_blank_shots shots = fire_point_blank(reachable_spots());
    const std::string arena = "arena" + std::to_string(i - DAT_ARENA1 + 1);
    RecordProperty(arena + "_reachable_spots", shots.reachable);
    RecordProperty(arena + "_point_blank_shots", shots.fired);
    // The ships roam the whole arena and meet walls on every side.
    EXPECT_GT(shots.reachable, 10000);
    for (int d = DIR_UP; d <= DIR_RIGHT; d++)
      EXPECT_GT(shots.fired_facing[d], 100) << "facing " << d;
    EXPECT_EQ(shots.stopped, shots.fired) << "flew on:" << shots.first_misses;
  }
}

TEST_F(Assets, ScrollBackgroundJoinsTopToBottom) {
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

TEST_F(Assets, FontsCoverPrintableAsciiAndTheSmallOneFitsTheLongestLine) {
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

TEST_F(Assets, SoundsAreAudibleCleanAndTheEngineLoopsSeamlessly) {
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

TEST_F(Assets, TitlePictureFileCarriesTheGamePaletteAndMenuColoursContrast) {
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

TEST_F(Assets, BuilderGivesTheSameBytesEveryTime) {
  const std::string dir = make_scratch_dir();
  const std::string builder = ZELOX_DATA_DIR "/../tools/assets/zelox_assets";
  ASSERT_EQ(std::system((builder + " " + dir).c_str()), 0);
  for (const char *name : {"/zelox.dat", "/tbild.pcx"}) {
    const std::string again = read_file(dir + name);
    EXPECT_FALSE(again.empty());
    EXPECT_TRUE(again == read_file(std::string(ZELOX_DATA_DIR) + name)) << name;
  }
  EXPECT_LT(read_file(dir + "/zelox.dat").size(), 1024u * 1024u);
}

}  // namespace
