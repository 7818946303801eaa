// The weapons shop: what the points buy, how the shop is left and saved,
// and what its screen shows.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "data_index.h"
#include "game_state.h"
#include "game_texts.h"
#include "pixels.h"
#include "platform.h"
#include "profile.h"
#include "profile_support.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

// Leaves the shop from the "Schusskraft" row: down twice to "Ende", B.
constexpr unsigned LEAVE_FROM_ROW_1[] = {CTL_DOWN, CTL_DOWN, CTL_B};

// Each test gets a headless game and a fresh working directory, where its slot files land; slot 3
// makes the shop save to slot3.dat.
class Shop : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    enter_new_dir();
    slot = 3;
  }
  // Called again for each case, so no case reads another case's slot file.
  void enter_new_dir() {
    dir = make_game_dir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
  }
  std::string dir;
};

TEST_F(Shop, PointsBuyStepsOnTheRowUnderTheCursorAndEveryWayOutSaves) {
  struct shop_case {
    const char *name;
    int32_t score;
    int16_t firepower, defence;
    std::vector<unsigned> presses;
    int32_t want_score;
    int16_t want_firepower, want_defence;
  };
  // A step costs 3000 points, and firepower rises by 2 or defence by 10. Worked: 9000 buys
  // firepower 10 to 16 and leaves 0, so the fourth B is refused. From 32765, one step reaches
  // 32767 and the next would overflow int16, so 6000 is left. Defence 32758 + 10 would pass 32767,
  // so nothing is bought.
  const shop_case cases[] = {
      {"exactly 3000 buys one step", 3000, 10, 50, {CTL_B}, 0, 12, 50},
      {"2999 buys nothing", 2999, 10, 50, {CTL_B}, 2999, 10, 50},
      {"9000 buys three, the fourth is refused",
       9000,
       10,
       50,
       {CTL_B, CTL_B, CTL_B, CTL_B},
       0,
       16,
       50},
      {"no press leaves the state as it was", 5000, 10, 50, {}, 5000, 10, 50},
      {"firepower up to the 16-bit limit", 9000, 32765, 50, {CTL_B, CTL_B}, 6000, 32767, 50},
      {"a negative score buys nothing", INT_MIN, 10, 50, {CTL_B}, INT_MIN, 10, 50},
      {"defence past the 16-bit limit is refused",
       9000,
       10,
       32758,
       {CTL_DOWN, CTL_B, CTL_UP},
       9000,
       10,
       32758},
      {"defence", 6500, 10, 50, {CTL_DOWN, CTL_B, CTL_UP}, 3500, 10, 60},
  };
  for (const shop_case &c : cases) {
    SCOPED_TRACE(c.name);
    enter_new_dir();
    const campaign_record start = {c.score, 2, c.firepower, c.defence, 3, 1, 0};
    set_campaign(start);
    std::vector<unsigned> presses = c.presses;
    // Every case ends with the leaving presses, so its own presses must put the cursor back on row
    // 1; that is why the defence cases end with up.
    presses.insert(presses.end(), std::begin(LEAVE_FROM_ROW_1), std::end(LEAVE_FROM_ROW_1));
    std::vector<pad_step> pad;
    for (unsigned p : presses)
      for (const pad_step &s : taps({p})) pad.push_back(s);
    play_pad(pad);

    EXPECT_EQ(run_shop(), 0);
    campaign_record want = start;
    want.score = c.want_score;
    want.firepower = c.want_firepower;
    want.defence = c.want_defence;
    EXPECT_EQ(current_campaign(), want);
    EXPECT_EQ(read_file("slot3.dat"), slot_bytes(want));
    // Whichever way the shop is left, menu_choice ends at 3 and _textmode at -1.
    EXPECT_EQ(menu_choice, 3);
    EXPECT_EQ(_textmode, -1);
  }
}

TEST_F(Shop, EndeReachedByWrappingUpLeavesAtOnceAndSaves) {
  const campaign_record start = {5000, 1, 10, 50, 1, 0, 0};
  set_campaign(start);
  // Up from the first row wraps onto Ende, and B there leaves without buying.
  tap({CTL_UP, CTL_B});
  EXPECT_EQ(run_shop(), 0);
  EXPECT_EQ(current_campaign(), start);
  // Winning level 1 resumes at level 2; level in memory stays 1.
  EXPECT_EQ(read_file("slot3.dat"),
            bytes_of({0x88, 0x13, 0, 0, 2, 0, 0, 0, 10, 0, 50, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(level, 1);
}

TEST_F(Shop, NewGameShowsNoScreenAndIsSaved) {
  // Levels 0 and -3 both count as a new game: no frame is presented and the back buffer keeps its
  // colour, but the slot is still written.
  for (int32_t new_level : {0, -3}) {
    SCOPED_TRACE(new_level);
    enter_new_dir();
    const campaign_record start = {0, new_level, 10, 50, 2, 0, 0};
    set_campaign(start);
    clear_to_color(back_buffer, MENU_BACKGROUND);
    const unsigned long frames = sys_frames_presented();
    EXPECT_EQ(run_shop(), 0);
    EXPECT_EQ(sys_frames_presented(), frames);
    EXPECT_EQ(getpixel(back_buffer, 0, 0), MENU_BACKGROUND) << "the shop cleared the screen";
    EXPECT_EQ(current_campaign(), start);
    EXPECT_EQ(read_file("slot3.dat"), slot_bytes(start));
    EXPECT_EQ(_textmode, -1);
  }
}

TEST_F(Shop, FailedSaveIsReportedAndTheGameKeepsItsState) {
  // A directory named slot3.dat makes every save fail.
  ASSERT_EQ(mkdir("slot3.dat", 0777), 0);
  struct fail_case {
    int32_t level;
    std::vector<unsigned> presses;
  };
  // At level 0 the shop shows no screen, so it needs no presses. At level 2 it buys one step and
  // then leaves through Ende.
  const fail_case cases[] = {{0, {}}, {2, {CTL_B, CTL_DOWN, CTL_DOWN, CTL_B}}};
  for (const fail_case &c : cases) {
    SCOPED_TRACE(c.level);
    set_campaign({4000, c.level, 10, 50, 1, 0, 0});
    std::vector<pad_step> pad;
    for (unsigned p : c.presses)
      for (const pad_step &s : taps({p})) pad.push_back(s);
    play_pad(pad);
    EXPECT_EQ(run_shop(), -1);
    // Worked: at level 2, 4000 - 3000 = 1000 points and firepower 12. The purchase stays in memory
    // although the save failed.
    const int32_t bought = c.level > 0 ? 1 : 0;
    EXPECT_EQ(current_campaign(),
              (campaign_record{4000 - bought * SHOP_PRICE, c.level,
                               static_cast<int16_t>(10 + 2 * bought), 50, 1, 0, 0}));
    EXPECT_EQ(_textmode, -1);
    // A failed save leaves no other entry behind.
    EXPECT_EQ(slot_entries(dir), std::set<std::string>{"slot3.dat"});
  }
}

// The last picture of a visit in which 3000 points became 0: the points'
// field is wiped, the rows are in place, the cursor stands on "Ende".
TEST_F(Shop, ScreenWipesLostDigitsAndShowsTheRows) {
  set_campaign({3000, 1, 10, 50, 1, 0, 0});
  tap({CTL_B, CTL_DOWN, CTL_DOWN, CTL_B});
  ASSERT_EQ(run_shop(), 0);
  ASSERT_EQ(score, 0);

  constexpr int GLYPH = 8;  // cells of Allegro's built-in font
  constexpr int SCORE_Y = 5;
  EXPECT_GT(count_colour(back_buffer, 0, SCORE_Y, GLYPH, GLYPH, MENU_CURSOR), 0)
      << "the 0 is missing";
  // The field's width in pixels, less the first glyph where the 0 stands; every pixel of it from x
  // 8 on must be colour 0.
  const int after_the_0 = static_cast<int>(std::strlen(shop_texts::SCORE_BLANKS)) * GLYPH - GLYPH;
  EXPECT_EQ(count_colour(back_buffer, GLYPH, SCORE_Y, after_the_0, GLYPH, 0), after_the_0 * GLYPH)
      << "old digits or other text left in the points' field";

  // Row height is the menu font's height, capped at 30.
  const int rows = std::min(text_height(dat_font(DAT_MENU_FONT)), 30);
  EXPECT_EQ(getpixel(back_buffer, PLAY_W - 1, PLAY_H - 1), 0);
  // The title's colour is centred within a pixel of column 160.
  EXPECT_NEAR(colour_midpoint(back_buffer, 10 + GLYPH, rows - GLYPH, MENU_TITLE), 160, 1);
  // For the two buy rows, the value starts at x 70, the price at x 240 and the label at x 110.
  // None of them is in the cursor colour, because the cursor stands on Ende at y 170.
  for (int y : {80, 110}) {
    SCOPED_TRACE(y);
    EXPECT_GT(count_colour(back_buffer, 70, y, 40, rows, MENU_TITLE), 0) << "value";
    EXPECT_GT(count_colour(back_buffer, 240, y, PLAY_W - 240, rows, MENU_TITLE), 0) << "price";
    EXPECT_GT(count_colour(back_buffer, 110, y, 130, rows, MENU_ENTRY), 0) << "label";
    EXPECT_EQ(count_colour(back_buffer, 110, y, 130, rows, MENU_CURSOR), 0) << "cursor";
  }
  EXPECT_GT(count_colour(back_buffer, 110, 170, PLAY_W - 110, rows, MENU_CURSOR), 0);
}

}  // namespace
