// What a level pass draws besides the sprites: the scrolling background, the
// bars, the explosion, the texts; and the erasing after each frame. The
// expected pictures come from the data file's own bitmaps, so the checks
// hold whatever the art looks like.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data_index.h"
#include "level_fixture.h"

namespace {

constexpr int BAR_ROWS = 10;

class LevelDisplay : public level_test {
 protected:
  // A colour that DAT_BAR's first 50 columns and the small font's pixels do
  // not use, to tell drawn pixels from untouched ones.
  static int untouched_colour() {
    BITMAP *bar = dat_bitmap(DAT_BAR);
    std::vector<bool> used(256, false);
    used[0] = true;
    for (int y = 0; y < BAR_ROWS; y++)
      for (int x = 0; x < 50; x++) used[getpixel(bar, x, y)] = true;
    for (int c : {4, 10, 14, 219}) used[c] = true;
    for (int c = 1; c < 256; c++)
      if (!used[c]) return c;
    return -1;
  }

  static bool region_equals(BITMAP *picture, int x, int y) {
    for (int j = 0; j < picture->h; j++)
      for (int i = 0; i < picture->w; i++)
        if (getpixel(back_buffer, x + i, y + j) != getpixel(picture, i, j)) return false;
    return true;
  }

  static bool region_is(int x, int y, int w, int h, int colour) {
    for (int j = 0; j < h; j++)
      for (int i = 0; i < w; i++)
        if (getpixel(back_buffer, x + i, y + j) != colour) return false;
    return true;
  }
};

// Energy bar: the right-hand e columns of the bar picture at x 320 - e.
// Boss bar: hp / 8 columns ending at x 49. Nothing else in the top rows.
TEST_F(LevelDisplay, TheBarsShowEnergyAndBossHitPointsAsWidths) {
  struct bar_case {
    int32_t energy;
    int down;
    int boss_active;
    int32_t boss_hp;
    int energy_width, boss_width;
  };
  const bar_case cases[] = {
      {50, 0, 0, 0, 50, 0},    {40, 0, 0, 0, 40, 0},    {1, 0, 0, 0, 1, 0},
      {0, 0, 0, 0, 0, 0},      {-5, 0, 0, 0, 0, 0},     {50, 1, 0, 0, 0, 0},
      {50, 0, 1, 400, 50, 50}, {50, 0, 1, 200, 50, 25}, {50, 0, 1, 100, 50, 12},
      {50, 0, 1, 90, 50, 11},  {50, 0, 1, 7, 50, 0},    {30, 0, 0, 400, 30, 0},
  };
  const int untouched = untouched_colour();
  ASSERT_GT(untouched, 0);
  BITMAP *bar = dat_bitmap(DAT_BAR);
  for (const bar_case &c : cases) {
    SCOPED_TRACE(testing::Message() << "energy " << c.energy << " down " << c.down << " boss "
                                    << c.boss_active << " hp " << c.boss_hp);
    reset_mission_state();  // parity 0: this pass draws no background
    mission_state.ship_energy = c.energy;
    mission_state.boss_active = static_cast<int16_t>(c.boss_active);
    mission_state.boss_hp = c.boss_hp;
    mission_state.boss_y = -100;  // the boss itself above the play area
    player_down = c.down;
    clear_to_color(back_buffer, untouched);
    prepare_level_frame();
    for (int y = 0; y < BAR_ROWS; y++)
      for (int x = 0; x < PLAY_W; x++) {
        int want = untouched;
        if (x >= PLAY_W - c.energy_width) want = getpixel(bar, x - (PLAY_W - 50), y);
        if (x < 50 && x >= 50 - c.boss_width) want = getpixel(bar, x, y);
        ASSERT_EQ(getpixel(back_buffer, x, y), want) << "at " << x << ", " << y;
      }
  }
}

// An explosion shows nothing for 4 passes, frames 1 to 6 for 5 passes each,
// then a blank square in its 35th pass, and is over.
TEST_F(LevelDisplay, AnExplosionRuns35Passes) {
  mission_state.explosion_timer = 1;
  mission_state.explosion_x = 50;
  mission_state.explosion_y = 100;
  for (int pass = 1; pass <= 35; pass++) {
    SCOPED_TRACE(testing::Message() << "pass " << pass);
    run_passes(1);
    const int frame = pass / 5;
    for (int f = 1; f <= 6; f++) {
      const bool shown = region_equals(dat_bitmap(DAT_EXPLOSION_FRAMES + f - 1), 50, 100);
      if (f == frame) {
        EXPECT_TRUE(shown) << "frame " << f;
      } else if (frame == 0) {
        EXPECT_FALSE(shown) << "frame " << f;
      }
    }
    if (pass == 35) {
      EXPECT_TRUE(region_is(50, 100, 15, 15, 0));
    }
    EXPECT_EQ(mission_state.explosion_timer, pass == 35 ? 0 : pass + 1);
  }
}

TEST_F(LevelDisplay, TheScoreAndTheDifficultyLabelStandAtTheTop) {
  struct label_case {
    int16_t difficulty;
    const char *text;
    int colour;
  };
  const label_case cases[] = {{0, nullptr, 0},  {1, "Leicht", 10}, {2, "Mittel", 219},
                              {3, "Schwer", 4}, {4, nullptr, 0},   {-1, nullptr, 0}};
  const int untouched = untouched_colour();
  BITMAP *expected = create_bitmap(PLAY_W, PLAY_H);
  for (const label_case &c : cases) {
    for (int32_t points : {0, 12345}) {
      SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " score " << points);
      reset_mission_state();
      difficulty = c.difficulty;
      score = points;
      clear_to_color(back_buffer, untouched);
      prepare_level_frame();
      clear_to_color(expected, untouched);
      textout(expected, font, points ? "12345" : "0", 10, 10, 14);
      if (c.text) textout_centre(expected, font, c.text, 160, 10, c.colour);
      for (int y = BAR_ROWS; y < 30; y++)
        for (int x = 0; x < PLAY_W; x++)
          ASSERT_EQ(getpixel(back_buffer, x, y), getpixel(expected, x, y)) << x << ", " << y;
    }
  }
  destroy_bitmap(expected);
}

// After the frame, blank squares go over every sprite's place: 15x15 over
// each enemy and the ship, 3x3 over the enemies' shots and the player's shot,
// 10x10 over the boss's bomb or 5x5 over each fragment. Nothing else changes.
TEST_F(LevelDisplay, ErasingBlanksExactlyTheSpritesPlaces) {
  struct rect {
    int x, y, w, h;
  };
  struct erase_case {
    const char *what;
    int16_t boss_active, boss_attack;
    std::vector<rect> blanks;
  };
  const std::vector<rect> common = {
      {100, 50, 15, 15}, {200, 60, 15, 15}, {300, 180, 15, 15}, {150, 100, 3, 3}, {250, 120, 3, 3}};
  const erase_case cases[] = {
      {"no boss", 0, BOSS_BOMB_FALLING, {}},
      {"bomb", 1, BOSS_BOMB_FALLING, {{20, 120, 10, 10}}},
      {"fragments",
       1,
       BOSS_FRAGMENTS_FANNING,
       {{5, 140, 5, 5}, {25, 140, 5, 5}, {45, 140, 5, 5}, {65, 140, 5, 5}, {85, 140, 5, 5}}},
      {"boss idle", 1, BOSS_IDLE, {}},
  };
  const int untouched = untouched_colour();
  for (const erase_case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_mission_state();
    place_enemy(ENEMY_PATROL, 100, 50, 150, 100);
    place_enemy(ENEMY_FALLER, 200, 60);
    mission_state.shot_active = 1;
    shot_x = 250;
    shot_y = 120;
    mission_state.boss_active = c.boss_active;
    mission_state.boss_attack = c.boss_attack;
    mission_state.bomb_x = 20;
    mission_state.bomb_y = 120;
    for (int k = 0; k < BOSS_FRAGMENTS; k++) {
      mission_state.fragment_x[k] = 5 + 20 * k;
      mission_state.fragment_y[k] = 140;
    }
    clear_to_color(back_buffer, untouched);
    play_level_step();
    std::vector<rect> blanks = common;
    blanks.insert(blanks.end(), c.blanks.begin(), c.blanks.end());
    for (int y = 0; y < PLAY_H; y++)
      for (int x = 0; x < PLAY_W; x++) {
        bool blank = false;
        for (const rect &r : blanks)
          if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) blank = true;
        ASSERT_EQ(getpixel(back_buffer, x, y), blank ? 0 : untouched) << x << ", " << y;
      }
  }
}

// Every second pass shows the window one row higher in the picture: its top
// row runs 200, 199, ... 1, 0, 399, ... 201, 200, through the halves that
// the refills swap; after 800 passes all is as at the start.
TEST_F(LevelDisplay, TheBackgroundGlidesDownARowEverySecondPassWithoutEnd) {
  BITMAP *picture = dat_bitmap(DAT_SCROLL_BACKGROUND);
  bool rows_differ = false;
  for (int y = 1; y < 2 * PLAY_H && !rows_differ; y++)
    rows_differ = std::memcmp(picture->line[y], picture->line[0], PLAY_W) != 0;
  ASSERT_TRUE(rows_differ) << "a picture of equal rows cannot show the scrolling";

  constexpr int FIRST_ROW = 20, LAST_ROW = 170;  // below the texts, above the ship
  int top = -1;  // picture row at the window's top; -1 before the first redraw
  for (int pass = 1; pass <= 802; pass++) {
    run_passes(1);
    if (pass % 2 == 0) {
      const int redraw = pass / 2;
      top = ((201 - redraw) % 400 + 400) % 400;
    }
    for (int y = FIRST_ROW; y <= LAST_ROW; y++) {
      if (top < 0) {
        ASSERT_TRUE(region_is(0, y, PLAY_W, 1, 0)) << "pass 1 draws no background";
        continue;
      }
      ASSERT_EQ(std::memcmp(back_buffer->line[y], picture->line[(top + y) % 400], PLAY_W), 0)
          << "pass " << pass << " row " << y;
    }
    if (pass == 800) {
      EXPECT_EQ(mission_state.scroll_row, START_SCROLL_ROW);
      EXPECT_EQ(mission_state.halves_in_order, 1);
      EXPECT_EQ(mission_state.pass_parity, 0);
    }
  }
}

}  // namespace
