// The duel profile flows: "Laden" takes each player's profile from a campaign
// save slot, "Benutzer" edits both by hand from the "Normal" preset. Both end
// in the match or, on X, back at the main menu.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "profile.h"
#include "profile_support.h"
#include "script_builder.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

// A duel profile: strength, health, shield, laser.
struct profile {
  int16_t strength, health, shield, laser;
  bool operator==(const profile &o) const {
    return strength == o.strength && health == o.health && shield == o.shield && laser == o.laser;
  }
};

std::ostream &operator<<(std::ostream &out, const profile &p) {
  return out << p.strength << "/" << p.health << "/" << p.shield << "/" << p.laser;
}

constexpr profile NORMAL = {10, 50, 0, 0};
constexpr profile ODD = {91, 81, 71, 61};  // no flow and no preset gives this
constexpr int16_t ODD_SLOT = 9;

profile profile_of(int r) {
  return {player_strength[r], player_health[r], player_shield[r], player_laser[r]};
}

void set_profile(int r, const profile &p) {
  player_strength[r] = p.strength;
  player_health[r] = p.health;
  player_shield[r] = p.shield;
  player_laser[r] = p.laser;
}

void set_odd_profiles() {
  for (int r = 0; r < DUEL_PLAYERS; r++) {
    set_profile(r, ODD);
    player_slot[r] = ODD_SLOT;
  }
}

// A long hold after the pushes, so that a flow that took another way than
// the test expects still ends: X leaves, B accepts.
constexpr unsigned long GUARD_MS = 1000000;

// The pad runs through the steps, then lets go and holds `guard`.
void play_then_hold(std::vector<pad_step> steps, unsigned guard) {
  steps.push_back({0, TAP_MS});
  steps.push_back({guard, GUARD_MS});
  play_pad(steps);
}

// Each control tapped in turn, then `guard` held.
void press_then_hold(std::initializer_list<unsigned> controls, unsigned guard) {
  play_then_hold(taps(controls), guard);
}

// Whether the screen shows `text` in `colour` on the menu background with
// its top-left corner at play-area (x, y).
bool screen_shows(const char *text, int x, int y, int colour) {
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  BITMAP *expected = create_bitmap(text_length(menu_font, text), text_height(menu_font));
  clear_to_color(expected, MENU_BACKGROUND);
  textout_ex(expected, menu_font, text, 0, 0, colour, -1);
  bool same = true;
  for (int ty = 0; ty < expected->h; ty++)
    for (int tx = 0; tx < expected->w; tx++)
      if (getpixel(screen, x + tx, y + ty + PLAY_AREA_ROW) != getpixel(expected, tx, ty))
        same = false;
  destroy_bitmap(expected);
  return same;
}

// Whether text is drawn without a background: a blank leaves a bitmap as it was.
bool text_is_transparent() {
  constexpr int PAPER = 5;
  BITMAP *paper = create_bitmap(32, 32);
  clear_to_color(paper, PAPER);
  textout(paper, dat_font(DAT_MENU_FONT), " ", 0, 0, MENU_ENTRY);
  const int untouched = count_colour(paper, 0, 0, paper->w, paper->h, PAPER);
  destroy_bitmap(paper);
  return untouched == 32 * 32;
}

// A ship's sprite drawn masked at play-area (x, y) of a shot.
struct ship_cover {
  BITMAP *sprite;
  int x, y;
  bool covers(int px, int py) const {
    int sx = px - x, sy = py - y;
    return sx >= 0 && sy >= 0 && sx < SHIP_SIZE && sy < SHIP_SIZE &&
           getpixel(sprite, sx, sy) != bitmap_mask_color(sprite);
  }
};

// The width of the bar drawn from `picture` at play-area (x, y) of a shot:
// the leading columns whose three rows are the picture's own, but where the
// ship was drawn over them.
int bar_width(BITMAP *shot, int x, int y, int picture, const ship_cover &ship) {
  constexpr int PANEL_W = 32, BAR_H = 3;
  BITMAP *bar = dat_bitmap(picture);
  int width = 0;
  for (; width < PANEL_W && width < bar->w; width++)
    for (int row = 0; row < BAR_H; row++)
      if (!ship.covers(x + width, y + row) &&
          getpixel(shot, x + width, y + row + PLAY_AREA_ROW) != getpixel(bar, width, row))
        return width;
  return width;
}

class DuelProfiles : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    dir = make_game_dir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    set_odd_profiles();
  }
  // Writes slot n's file as a save of state s leaves it.
  void write_slot(int n, const campaign_record &s) {
    write_file(dir + "/slot" + std::to_string(n) + ".dat", slot_bytes(s));
  }
  std::string dir;
};

// A new game at "Mittel", saved at once.
constexpr campaign_record NEW_GAME = {0, 0, 10, 50, 2, 0, 0};
// Level 2 won and the shield earned; 20 "Schusskraft" and 2 "Verteidigung"
// bought: a strength above the editor's 32.
constexpr campaign_record AFTER_LEVEL_2 = {1500, 2, 50, 70, 3, 1, 0};

}  // namespace

// ---- "Laden" -------------------------------------------------------------------

TEST_F(DuelProfiles, LadenRefusesAMissingSlotAndPlayerOnesSlotThenStartsWithBoth) {
  write_slot(2, NEW_GAME);
  write_slot(4, AFTER_LEVEL_2);
  press_then_hold({CTL_DOWN, CTL_DOWN, CTL_B,             // player 1: slot 3 has no file
                   CTL_DOWN, CTL_B,                       // again from "Slot 1": slot 2
                   CTL_DOWN, CTL_B,                       // player 2: slot 2 is player 1's
                   CTL_DOWN, CTL_DOWN, CTL_DOWN, CTL_B},  // again from "Slot 1": slot 4
                  CTL_X);
  ASSERT_TRUE(choose_duel_slots());
  EXPECT_EQ(player_slot[0], 2);
  EXPECT_EQ(player_slot[1], 4);
  EXPECT_EQ(profile_of(0), NORMAL);
  EXPECT_EQ(profile_of(1), (profile{50, 70, 1, 0})) << "taken as loaded, above the editor's range";
  EXPECT_TRUE(text_is_transparent());

  // The last frame: player 2's menu with "Slot 4" under the cursor.
  EXPECT_TRUE(screen_shows("SPIELER 2", 110, 5, MENU_TITLE));
  EXPECT_TRUE(screen_shows("Slot 1", 110, 50, MENU_ENTRY));
  EXPECT_TRUE(screen_shows("Slot 4", 110, 140, MENU_CURSOR));
  EXPECT_TRUE(screen_shows("Slot 5", 110, 170, MENU_ENTRY));
}

// Slots written by the game itself: a new game, and one whose shop sold
// "Schusskraft" twenty times.
TEST_F(DuelProfiles, LadenTakesSlotsAsTheNewGameAndTheShopLeftThem) {
  slot = 1;
  press_then_hold({CTL_B}, 0);  // "NEUES SPIEL": "Leicht"
  ASSERT_EQ(open_campaign_slot(), 0);

  slot = 5;
  set_campaign({20 * SHOP_PRICE, 1, 10, 50, 1, 0, 0});
  std::vector<pad_step> shop;
  for (int i = 0; i < 20; i++)
    for (const pad_step &s : taps({CTL_B})) shop.push_back(s);
  for (const pad_step &s : taps({CTL_DOWN, CTL_DOWN, CTL_B})) shop.push_back(s);
  play_then_hold(shop, 0);
  ASSERT_EQ(run_shop(), 0);
  ASSERT_EQ(firepower, 50);

  press_then_hold({CTL_B, CTL_UP, CTL_B}, CTL_X);  // slot 1, then slot 5
  ASSERT_TRUE(choose_duel_slots());
  EXPECT_EQ(profile_of(0), NORMAL);
  EXPECT_EQ(profile_of(1), (profile{50, 50, 0, 0}));
}

TEST_F(DuelProfiles, LadenXLeavesAlsoTogetherWithB) {
  write_slot(1, NEW_GAME);
  write_slot(2, AFTER_LEVEL_2);
  const struct {
    const char *name;
    std::vector<unsigned> presses;
    profile player1;  // profile 1 after leaving
  } cases[] = {
      {"X on player 1", {CTL_X}, ODD},
      {"X and B on player 1", {CTL_X | CTL_B}, ODD},
      {"X and B on player 2", {CTL_B, CTL_DOWN, CTL_X | CTL_B}, NORMAL},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    set_odd_profiles();
    std::vector<pad_step> steps;
    for (unsigned p : c.presses)
      for (const pad_step &s : taps({p})) steps.push_back(s);
    play_then_hold(steps, CTL_X);
    EXPECT_FALSE(choose_duel_slots());
    EXPECT_EQ(profile_of(0), c.player1);
    EXPECT_EQ(profile_of(1), ODD) << "player 2 took no slot";
    EXPECT_EQ(player_slot[1], ODD_SLOT);
    EXPECT_TRUE(text_is_transparent());
  }
}

// ---- "Benutzer" -----------------------------------------------------------------

// From the preset, player 1 steps left past the row's minimum and player 2
// right past its maximum; the other rows keep the preset.
TEST_F(DuelProfiles, EditorValuesWrapAtBothEndsOfEveryRow) {
  const struct {
    int row;  // 1 strength, 2 health, 3 shield, 4 laser
    int16_t min, max;
  } rows[] = {{1, 1, 32}, {2, 1, 160}, {3, 0, 1}, {4, 0, 1}};
  for (const auto &c : rows) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    set_odd_profiles();
    const int16_t NORMAL_VALUES[] = {NORMAL.strength, NORMAL.health, NORMAL.shield, NORMAL.laser};
    const int16_t start = NORMAL_VALUES[c.row - 1];
    std::vector<pad_step> steps;
    auto tap_times = [&steps](unsigned control, int times) {
      for (int i = 0; i < times; i++)
        for (const pad_step &s : taps({control})) steps.push_back(s);
    };
    for (int16_t step : {int16_t(-1), int16_t(+1)}) {
      tap_times(CTL_DOWN, c.row - 1);
      tap_times(step < 0 ? CTL_LEFT : CTL_RIGHT, step < 0 ? start - c.min + 1 : c.max - start + 1);
      tap_times(CTL_B, 1);
    }
    play_then_hold(steps, CTL_X);
    ASSERT_TRUE(edit_duel_profiles());

    profile want[DUEL_PLAYERS] = {NORMAL, NORMAL};
    int16_t *player1[] = {&want[0].strength, &want[0].health, &want[0].shield, &want[0].laser};
    int16_t *player2[] = {&want[1].strength, &want[1].health, &want[1].shield, &want[1].laser};
    *player1[c.row - 1] = c.max;  // left from the minimum
    *player2[c.row - 1] = c.min;  // right from the maximum
    EXPECT_EQ(profile_of(0), want[0]);
    EXPECT_EQ(profile_of(1), want[1]);
  }
}

TEST_F(DuelProfiles, EditorStepsOncePerPushAndMovesTheCursorFirst) {
  const struct {
    const char *name;
    std::vector<pad_step> player1;  // player 1's pad, before his B
    profile want;
  } cases[] = {
      {"nothing pushed shows the preset, not the last profile", {}, NORMAL},
      {"up-left on row 2 lowers strength", taps({CTL_DOWN, CTL_UP | CTL_LEFT}), {9, 50, 0, 0}},
      {"down-right on row 4 wraps to row 1", taps({CTL_UP, CTL_DOWN | CTL_RIGHT}), {11, 50, 0, 0}},
      {"down-left from row 1 lowers health", taps({CTL_DOWN | CTL_LEFT}), {10, 49, 0, 0}},
      {"a stick held left is one step", {{0, TAP_MS}, {CTL_LEFT, 2000}}, {9, 50, 0, 0}},
      {"a stick held right on row 3 is one step",
       {{0, TAP_MS},
        {CTL_UP, TAP_MS},
        {0, TAP_MS},
        {CTL_UP, TAP_MS},
        {0, TAP_MS},
        {CTL_RIGHT, 2000}},
       {10, 50, 1, 0}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    set_odd_profiles();
    std::vector<pad_step> steps = c.player1;
    // Player 1 accepts; player 2 accepts what his editor starts with.
    for (const pad_step &s : taps({CTL_B, CTL_B})) steps.push_back(s);
    play_then_hold(steps, CTL_X);
    ASSERT_TRUE(edit_duel_profiles());
    EXPECT_EQ(profile_of(0), c.want);
    EXPECT_EQ(profile_of(1), NORMAL) << "player 2 starts from the preset";
    EXPECT_TRUE(text_is_transparent());
  }
}

TEST_F(DuelProfiles, EditorXLeavesAlsoTogetherWithBAndTextIsTransparentAgain) {
  const struct {
    const char *name;
    std::initializer_list<unsigned> presses;
  } cases[] = {
      {"X on player 1", {CTL_X}},
      {"X and B on player 1", {CTL_X | CTL_B}},
      {"X and B on player 2", {CTL_B, CTL_X | CTL_B}},
      {"X on player 2 after player 1 edited", {CTL_LEFT, CTL_B, CTL_RIGHT, CTL_X}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // B held from then on would accept: only X ends the flow with false.
    press_then_hold(c.presses, CTL_B);
    EXPECT_FALSE(edit_duel_profiles());
    EXPECT_TRUE(text_is_transparent());
  }
}

// Whether the screen shows the value `shown` at play-area (x, y) and nothing
// of the longer value `old` drawn there before it: the rest of old's width
// is background.
bool shows_value_over(const char *shown, const char *old, int x, int y) {
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  const int from = x + text_length(menu_font, shown), to = x + text_length(menu_font, old);
  const int top = y + PLAY_AREA_ROW, bottom = top + text_height(menu_font);
  return screen_shows(shown, x, y, MENU_ENTRY) &&
         count_colour(screen, from, top, to - from, bottom - top, MENU_BACKGROUND) ==
             (to - from) * (bottom - top);
}

// The last frame of player 2's editor after strength went from 10 to 9 and
// health from 100 to 99: the rows in place, the short label of the row under
// the cursor highlighted, and no digit of an old value left over.
TEST_F(DuelProfiles, EditorScreenShowsTheRowsAndWipesOldValues) {
  std::vector<pad_step> steps = taps({CTL_B, CTL_LEFT, CTL_DOWN});  // player 1 accepts
  for (int i = 0; i < 50; i++)
    for (const pad_step &s : taps({CTL_RIGHT})) steps.push_back(s);
  for (const pad_step &s : taps({CTL_LEFT, CTL_B})) steps.push_back(s);
  play_then_hold(steps, CTL_X);
  ASSERT_TRUE(edit_duel_profiles());
  ASSERT_EQ(profile_of(1), (profile{9, 99, 0, 0}));

  EXPECT_TRUE(screen_shows("Benutzer 2", 110, 5, MENU_TITLE));
  EXPECT_TRUE(screen_shows("Staerke:", 110, 50, MENU_ENTRY));
  EXPECT_TRUE(shows_value_over("9", "10", 180, 50));
  EXPECT_TRUE(screen_shows("Health:", 110, 80, MENU_CURSOR));
  EXPECT_TRUE(shows_value_over("99", "100", 180, 80));
  EXPECT_TRUE(screen_shows("Schild:", 110, 110, MENU_ENTRY));
  EXPECT_TRUE(screen_shows("0", 180, 110, MENU_ENTRY));
  EXPECT_TRUE(screen_shows("Laser:", 110, 140, MENU_ENTRY));
  EXPECT_TRUE(screen_shows("0", 180, 140, MENU_ENTRY));
}

// Two campaign slots, chosen in "Laden" through the real binary: the match's
// first frame shows each player's strength and health as loaded, and the
// abandon combination leads back to "AUSWAHL".
TEST(DuelProfilesRun, LadenFromTwoCampaignSlotsIntoTheMatch) {
  start_headless_game();  // the bar pictures to compare with
  const std::string dir = make_game_dir();
  write_file(dir + "/slot2.dat", slot_bytes(NEW_GAME));
  write_file(dir + "/slot4.dat", slot_bytes(AFTER_LEVEL_2));

  unsigned long t = MAIN_MENU_TIME;
  std::string script = script_to_main_menu() + at(t, "shot menu-before.png") +
                       tap_at(t + 100, "down") + tap_at(t + 300, "B");
  t += 600;
  script += tap_at(t, "B");  // "LEVELS": "Level 1"
  t += 300;
  for (int i = 1; i < MODE_LOAD; i++, t += 200) script += tap_at(t, "down");
  script += tap_at(t, "B");  // "SPIELMODUS": "Laden"
  t += 300;
  script += tap_at(t, "down") + tap_at(t + 200, "B");  // slot 2
  t += 500;
  for (int i = 1; i < 4; i++, t += 200) script += tap_at(t, "down");
  // Slot 4 for player 2; B is let go at once, since it is also his "right".
  script += hold_for(t, "B", 10) + at(t + 10, "shot match.png");
  t += 500;
  script += tap_at(t, "B,X,Y,A") + at(t + 1000, "shot menu-after.png") + at(t + 1100, "end");
  ASSERT_EQ(run_zelox(dir, script), 0);

  BITMAP *match = load_shot(dir + "/match.png");
  ASSERT_TRUE(match);
  // The round starts with both ships still and facing up, player 1's over
  // the left part of his hit-point bar.
  ship_cover ships[DUEL_PLAYERS];
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    duel.player[p].facing = DIR_UP;
    duel.player[p].moving = 0;
    shield_active[p] = 0;
    ships[p] = {dat_bitmap(ship_sprite(p)), START_X[p], START_Y[p]};
  }
  const struct {
    const char *name;
    int p, x, y, picture, width;
  } bars[] = {
      {"player 1's strength", 0, 20, 15, DAT_BAR_STRENGTH, 10 / 2},
      {"player 1's health", 0, 20, 20, DAT_BAR_HEALTH, 50 / 5},
      // Strength 50 would be 25 wide: the bar shows its whole picture, no more.
      {"player 2's strength", 1, 275, 165, DAT_BAR_STRENGTH, dat_bitmap(DAT_BAR_STRENGTH)->w},
      {"player 2's health", 1, 275, 170, DAT_BAR_HEALTH, 70 / 5},
  };
  for (const auto &b : bars)
    EXPECT_EQ(bar_width(match, b.x, b.y, b.picture, ships[b.p]), b.width) << b.name;
  destroy_bitmap(match);

  const std::string before = read_file(dir + "/menu-before.png");
  EXPECT_FALSE(before.empty());
  EXPECT_EQ(read_file(dir + "/menu-after.png"), before) << "back at \"AUSWAHL\"";
}
