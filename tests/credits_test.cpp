// The credits: 1101 steps of 30 ms, "L" dropping the rests, the joke line
// with its 3 s after mode 1, the roll rising into the last picture, and each
// line passing the play area's top at its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

constexpr int STEPS = 1101;  // rows -100 to 1000
constexpr unsigned long STEP_MS = 30;
constexpr unsigned long JOKE_MS = 3000;
constexpr int FIRST_ROW = -100;  // the credits row at the play area's top at step 1
constexpr int HEADLINE = 4;

class Credits : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    polls = 0;
  }
  void TearDown() override {
    for (auto &[step, bmp] : shots) destroy_bitmap(bmp);
  }

  // The pad holds "L" for the first `with_l` steps; the screen is copied at
  // the steps in `shoot` (1-based).
  void watch_roll(int with_l, std::vector<int> shoot = {}) {
    steer([this, with_l, shoot] {
      ++polls;
      if (std::find(shoot.begin(), shoot.end(), polls) != shoot.end()) {
        BITMAP *copy = create_bitmap(screen->w, screen->h);
        blit(screen, copy, 0, 0, 0, 0, screen->w, screen->h);
        shots[polls] = copy;
      }
      return polls <= with_l ? static_cast<unsigned>(CTL_L) : 0u;
    });
  }

  int polls = 0;
  std::map<int, BITMAP *> shots;
};

// The step at which credits row y stands at play-area row `at`.
int step_showing(int y, int at) { return y - at - FIRST_ROW + 1; }

TEST_F(Credits, Rolls1101StepsWithRestsThatLSkipsAndAddsTheJokeInMode1) {
  struct roll {
    const char *name;
    int mode, with_l;
    unsigned long ms;
    bool joke;
  };
  const roll rolls[] = {
      {"mode 2 without L", 2, 0, STEPS * STEP_MS, false},
      {"mode 2 with L held", 2, STEPS, 0, false},
      {"L let go after 500 steps", 2, 500, (STEPS - 500) * STEP_MS, false},
      {"mode 1 without L", 1, 0, STEPS * STEP_MS + JOKE_MS, true},
      {"mode 1 with L held", 1, STEPS, JOKE_MS, true},
      {"any other mode has no joke", 0, STEPS, 0, false},
  };
  for (const roll &r : rolls) {
    SCOPED_TRACE(r.name);
    polls = 0;
    watch_roll(r.with_l);
    const unsigned long frames = sys_frames_presented(), start = sys_now_ms();
    show_credits(r.mode);
    EXPECT_EQ(polls, STEPS);
    EXPECT_EQ(sys_frames_presented() - frames, STEPS + (r.joke ? 1u : 0u));
    EXPECT_EQ(sys_now_ms() - start, r.ms);
    // The roll ends on the credits' empty bottom rows; the joke stands
    // centred on row 90.
    const int rows = text_height(dat_font(DAT_SMALL_FONT));
    const int joke = count_colour(back_buffer, 0, 90, PLAY_W, rows, HEADLINE);
    EXPECT_EQ(joke > 0, r.joke);
    if (r.joke) {
      EXPECT_NEAR(colour_midpoint(back_buffer, 90, rows, HEADLINE), 160, 1);
    }
    EXPECT_EQ(count_colour(back_buffer, 0, 0, PLAY_W, PLAY_H, 0), PLAY_W * PLAY_H - joke);
  }
}

TEST_F(Credits, TheFirstStepRisesIntoTheLowerHalfOfTheLastPicture) {
  clear_to_color(back_buffer, 9);
  watch_roll(STEPS, {1});
  show_credits(2);
  ASSERT_EQ(shots.count(1), 1u);
  BITMAP *first = shots[1];
  const int top = PLAY_AREA_ROW, middle = PLAY_AREA_ROW + PLAY_H / 2;
  EXPECT_EQ(count_colour(first, 0, top, PLAY_W, PLAY_H / 2, 9), PLAY_W * PLAY_H / 2)
      << "the upper half keeps the last picture";
  EXPECT_EQ(count_colour(first, 0, middle, PLAY_W, PLAY_H / 2, 9), 0);
  // Credits row 90, the congratulation, is at play-area row 190.
  EXPECT_GT(count_colour(first, 0, middle + 90, PLAY_W, PLAY_H / 2 - 90, HEADLINE), 0);
  EXPECT_EQ(count_colour(first, 0, middle, PLAY_W, 90, HEADLINE), 0);
}

TEST_F(Credits, EachLinePassesAtItsRowInItsColourCentred) {
  struct line {
    int y, colour;
  };
  // Title, roles (14), names (1), thanks (4) and the maker's notice (15).
  const line lines[] = {{90, 4},   {280, 14}, {300, 1}, {310, 1},  {380, 14}, {400, 1},
                        {410, 1},  {480, 14}, {500, 1}, {510, 1},  {520, 1},  {530, 1},
                        {580, 14}, {600, 1},  {610, 1}, {680, 14}, {700, 1},  {710, 1},
                        {720, 1},  {730, 1},  {800, 4}, {900, 15}};
  constexpr int AT = 50;  // the play-area row each line is looked for at
  std::vector<int> steps;
  for (const line &l : lines) steps.push_back(step_showing(l.y, AT));
  watch_roll(STEPS, steps);
  show_credits(2);
  const int rows = text_height(dat_font(DAT_SMALL_FONT));
  for (const line &l : lines) {
    SCOPED_TRACE(l.y);
    BITMAP *shot = shots[step_showing(l.y, AT)];
    ASSERT_NE(shot, nullptr);
    const int y = PLAY_AREA_ROW + AT;
    EXPECT_GT(count_colour(shot, 0, y, PLAY_W, rows, l.colour), 0);
    EXPECT_NEAR(colour_midpoint(shot, y, rows, l.colour), 160, 1);
    // The line fits into the play area.
    EXPECT_EQ(count_colour(shot, 0, y, 1, rows, l.colour), 0);
    EXPECT_EQ(count_colour(shot, PLAY_W - 1, y, 1, rows, l.colour), 0);
  }
}

}  // namespace
