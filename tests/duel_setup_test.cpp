// The duel's setup: the arena menu "LEVELS" with its preview, the mode menu
// "SPIELMODUS" with its presets, and the ways back to "AUSWAHL".
#include <gtest/gtest.h>

#include <string>

#include "data_index.h"
#include "duel.h"
#include "duel_support.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "runner.h"
#include "script_builder.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

TEST(DuelSetup, PresetsSetBothPlayersAndOtherModesNothing) {
  const struct {
    int mode;
    int16_t strength, health, shield, laser;
  } cases[] = {
      {MODE_SUDDEN_DEATH, 20, 20, 0, 0},
      {MODE_NORMAL, 10, 50, 0, 0},
      {MODE_TECHNO, 10, 50, 1, 1},
      {MODE_LOAD, 7, 77, 3, 4},  // "Laden": the profiles stay as they were
      {0, 7, 77, 3, 4},
  };
  for (const auto &c : cases) {
    for (int p = 0; p < DUEL_PLAYERS; p++) {
      player_strength[p] = 7;
      player_health[p] = 77;
      player_shield[p] = 3;
      player_laser[p] = 4;
    }
    apply_mode_preset(c.mode);
    for (int p = 0; p < DUEL_PLAYERS; p++) {
      EXPECT_EQ(player_strength[p], c.strength) << "mode " << c.mode << " player " << p + 1;
      EXPECT_EQ(player_health[p], c.health) << "mode " << c.mode << " player " << p + 1;
      EXPECT_EQ(player_shield[p], c.shield) << "mode " << c.mode << " player " << p + 1;
      EXPECT_EQ(player_laser[p], c.laser) << "mode " << c.mode << " player " << p + 1;
    }
  }
}

TEST(DuelSetup, ArenaMenuWaitsForReleaseShowsThePreviewAndPreparesTheMatch) {
  start_duel_test();
  duel.player[0].round_wins = 2;
  duel.player[1].round_wins = 4;
  clear_to_color(blank_tile, 5);
  clear_to_color(blank_panel, 5);
  // B still held from "Mehrspieler", then two pushes down and B.
  play_pad(
      {{CTL_B, 300}, {0, 100}, {CTL_DOWN, 50}, {0, 150}, {CTL_DOWN, 50}, {0, 150}, {CTL_B, 50}});
  unsigned long start = sys_now_ms();
  ASSERT_TRUE(choose_arena());
  EXPECT_GE(sys_now_ms() - start, 800u) << "the B held on arrival confirmed nothing";
  EXPECT_EQ(duel.arena, 3);
  EXPECT_EQ(duel.player[0].round_wins, 0);
  EXPECT_EQ(duel.player[1].round_wins, 0);
  EXPECT_EQ(getpixel(blank_tile, 7, 7), 0);
  EXPECT_EQ(getpixel(blank_panel, 7, 7), 0);
  EXPECT_EQ(getpixel(back_buffer, 200, 100), 0) << "back_buffer is cleared for the match";

  // The last frame shown: "Level 3" under the cursor and object 85 at half size.
  BITMAP *half = create_bitmap(PLAY_W / 2, PLAY_H / 2);
  stretch_blit(dat_bitmap(DAT_ARENA3), half, 0, 0, PLAY_W, PLAY_H, 0, 0, PLAY_W / 2, PLAY_H / 2);
  EXPECT_TRUE(same_pixels(half, 0, 0, screen, 150, 50 + PLAY_AREA_ROW, PLAY_W / 2, PLAY_H / 2));
  destroy_bitmap(half);
  int cursor_pixels = 0;
  for (int y = 150; y < 165; y++)
    for (int x = 20; x < 100; x++) cursor_pixels += getpixel(screen, x, y + PLAY_AREA_ROW) == 14;
  EXPECT_GT(cursor_pixels, 0) << "\"Level 3\" in the cursor colour";
}

// Every way out of the setup leads back to "AUSWAHL" with the cursor on its
// first entry, and the next "Mehrspieler" starts again at "Level 1".
TEST(DuelSetup, WaysBackToTheMainMenu) {
  const struct {
    const char *name;
    std::string in_setup;  // from "LEVELS" on, starting at time 0 of the setup
  } cases[] = {
      {"X in LEVELS", tap_at(300, "down") + tap_at(500, "X")},
      {"X in SPIELMODUS", tap_at(300, "B") + tap_at(600, "down") + tap_at(800, "X")},
      {"Laden, then X", tap_at(300, "B") + tap_at(600, "up") + tap_at(800, "up") +
                            tap_at(1000, "B") + tap_at(1300, "X")},
      {"Benutzer, then X",
       tap_at(300, "B") + tap_at(600, "up") + tap_at(800, "B") + tap_at(1100, "X")},
  };
  start_headless_game();  // Allegro, for reading the shots
  for (const auto &c : cases) {
    unsigned long t = MAIN_MENU_TIME, setup = t + 300;
    std::string script = script_to_main_menu() + at(t, "shot menu-before.png") +
                         tap_at(t + 100, "down") + tap_at(setup, "B") +
                         later(setup + 100, c.in_setup);
    unsigned long back = setup + 2500;
    script += at(back, "shot menu-after.png") + tap_at(back + 100, "down") +
              tap_at(back + 300, "B") + at(back + 600, "shot levels.png") + at(back + 700, "end");
    std::string dir = make_game_dir();
    ASSERT_EQ(run_zelox(dir, script), 0) << c.name;
    std::string before = read_file(dir + "/menu-before.png");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(read_file(dir + "/menu-after.png"), before) << c.name;

    BITMAP *levels = load_shot(dir + "/levels.png");
    ASSERT_TRUE(levels) << c.name;
    int cursor_rows = 0;  // rows of "Level 1" drawn in the cursor colour
    for (int y = 50; y < 65; y++)
      for (int x = 20; x < 100; x++) cursor_rows += getpixel(levels, x, y + PLAY_AREA_ROW) == 14;
    EXPECT_GT(cursor_rows, 0) << c.name << ": \"Level 1\" under the cursor again";
    destroy_bitmap(levels);
  }
}
