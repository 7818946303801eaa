// The campaign flow in-process, where the game state tells what a run of the
// binary cannot: the state a level starts with, the screens and the save
// after a won level (a level is won by putting its clock past the end in its
// first pass), a level won while the ship's explosion runs, and "GAME OVER".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "campaign.h"
#include "campaign_player.h"
#include "data_index.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "profile.h"
#include "profile_support.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

constexpr int MESSAGE_Y = 80;  // "MISSION ERFOLGREICH" and the save's message
constexpr int UNLOCK_Y = 120;  // the weapon unlocked for the duel

class CampaignScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    dir = make_game_dir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    player_down = 0;
  }
  void TearDown() override {
    destroy_bitmap(success_screen);
    destroy_bitmap(saved_screen);
  }

  // Runs the campaign from the "SLOT" menu: the player works it, and
  // `in_level` sees every poll of a level pass first; what it returns, if
  // not 0, is held instead. The first picture after a won level ("MISSION
  // ERFOLGREICH") and the last (the save's message) are kept.
  void play(int new_game_difficulty, std::function<unsigned()> in_level) {
    campaign_player player(new_game_difficulty);
    steer([&] {
      const unsigned controls = player.controls();
      switch (player.screen()) {
        case campaign_screen::level:
          won_before = false;
          if (unsigned own = in_level()) return own;
          break;
        case campaign_screen::won_level:
          keep_screen(won_before ? saved_screen : success_screen);
          won_before = true;
          frames_at_saved = sys_frames_presented();
          break;
        case campaign_screen::credits:
          credits_frames_seen = true;
          return 0u;  // the roll needs no button
        default:
          break;
      }
      return controls;
    });
    run_campaign();
    lost_at_level = player.lost_at_level;
  }

  static void keep_screen(BITMAP *&keep) {
    if (!keep) keep = create_bitmap(screen->w, screen->h);
    blit(screen, keep, 0, 0, 0, 0, screen->w, screen->h);
  }

  // Wins the level now running before its next pass.
  static void win_level() {
    mission_state.level_clock = LEVEL_WON_CLOCK + 1;
    mission_state.enemy_count = 0;
    mission_state.boss_active = 0;
  }

  std::string dir;
  BITMAP *success_screen = nullptr;
  BITMAP *saved_screen = nullptr;
  bool won_before = false;
  bool credits_frames_seen = false;
  unsigned long frames_at_saved = 0;  // at the last poll after a won level
  int32_t lost_at_level = 0;
};

// The extent of the pixels of colour c in the text rows at play-area row y
// of a screen, as {left, right}; {-1, -1} when there are none.
std::pair<int, int> text_extent(BITMAP *shot, int y, int rows, int c) {
  int left = -1, right = -1;
  for (int row = y; row < y + rows; row++)
    for (int x = 0; x < PLAY_W; x++)
      if (getpixel(shot, x, PLAY_AREA_ROW + row) == c) {
        if (left < 0 || x < left) left = x;
        if (x > right) right = x;
      }
  return {left, right};
}

// A text centred on x 160 at row y in colour c, as wide as its font draws
// it (the last column of a glyph is its spacing).
// Only the top `rows` of the text are looked at when given.
void expect_centred_text(BITMAP *shot, int y, FONT *f, const char *text, int c, int rows = 0) {
  const auto [left, right] = text_extent(shot, y, rows ? rows : text_height(f), c);
  ASSERT_GE(left, 0) << text;
  EXPECT_NEAR(right - left + 1, text_length(f, text), 2) << text;
  EXPECT_NEAR((left + right) / 2, PLAY_W / 2, 2) << text;
}

TEST_F(CampaignScreens, ALevelStartsWith50EnergyTheShipAt300And180AndTheClockAt1) {
  struct start {
    const char *name;
    std::string slot_file;  // "" for a new game
    int32_t level;
  };
  const start starts[] = {
      {"a new game at Leicht", "", 1},
      {"a slot resuming at 0 starts at 1", slot_bytes({800, -1, 10, 50, 1, 0, 0}), 1},
      {"a slot resuming at 3", slot_bytes({800, 2, 10, 50, 3, 1, 0}), 3},
  };
  for (const start &s : starts) {
    SCOPED_TRACE(s.name);
    std::remove("slot1.dat");
    if (!s.slot_file.empty()) write_file("slot1.dat", s.slot_file);
    // Energy and place left over from an earlier campaign.
    ship_x = 12;
    ship_y = 34;
    int32_t seen_level = 0, seen_clock = 0, seen_energy = 0, seen_x = 0, seen_y = 0;
    int seen_cycle = -1;
    play(1, [&] {
      // The first pass has moved the clock on by one before its poll; the
      // ship moves only after it.
      seen_level = level;
      seen_clock = mission_state.level_clock - 1;
      seen_energy = mission_state.ship_energy;
      seen_x = ship_x;
      seen_y = ship_y;
      seen_cycle = cycle_enabled;
      return static_cast<unsigned>(CTL_R);
    });
    EXPECT_EQ(seen_level, s.level);
    EXPECT_EQ(seen_clock, 1);
    EXPECT_EQ(seen_energy, 50);
    EXPECT_EQ(seen_x, 300);
    EXPECT_EQ(seen_y, 180);
    EXPECT_EQ(seen_cycle, 1);
    EXPECT_EQ(cycle_enabled, 0) << "cycling is off once the campaign is left";
    EXPECT_EQ(mission_state.scroll_bitmap, nullptr);
  }
}

TEST_F(CampaignScreens, AWonLevelShowsItsSuccessSavesAndNamesTheWeaponItUnlocks) {
  struct won {
    int32_t level;
    const char *unlock;  // nullptr: none
    int16_t shield, laser;
  };
  const won levels[] = {
      {1, nullptr, 0, 0},
      {2, "Im Multiplay-Modus ist jetzt die Waffe 'Schild' verfuegbar!", 1, 0},
      {3, nullptr, 1, 0},
      {4, "Im Multiplay-Modus ist jetzt die Waffe 'Laser' verfuegbar!", 1, 1},
  };
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  FONT *small_font = dat_font(DAT_SMALL_FONT);
  for (const won &w : levels) {
    SCOPED_TRACE(w.level);
    write_file("slot1.dat", slot_bytes({5000, w.level - 1, 10, 50, 2, w.level > 2, 0}));
    bool boss_fought = false;
    play(2, [&] {
      if (level == w.level) {
        boss_fought = mission_state.boss_active;
        win_level();
        return 0u;
      }
      return static_cast<unsigned>(CTL_R);  // leave when the next level starts
    });
    EXPECT_EQ(boss_fought, w.level == LEVEL_BOSS);
    ASSERT_NE(success_screen, nullptr);
    ASSERT_NE(saved_screen, nullptr);
    // Drawn over the level's last picture: after the boss's first pass that
    // still holds the joke line at row 90, below the message's top rows.
    expect_centred_text(success_screen, MESSAGE_Y, menu_font, "MISSION ERFOLGREICH", 4, 10);
    expect_centred_text(saved_screen, MESSAGE_Y, menu_font, "Spiel wurde gespeichert", 1);
    const int small_rows = text_height(small_font);
    if (w.unlock) {
      expect_centred_text(saved_screen, UNLOCK_Y, small_font, w.unlock, 4);
    } else {
      EXPECT_EQ(text_extent(saved_screen, UNLOCK_Y, small_rows, 4).first, -1);
    }
    EXPECT_EQ(stored_campaign(read_file("slot1.dat")),
              (campaign_record{5000, w.level + 1, 10, 50, 2, w.shield, w.laser}));
    EXPECT_EQ(level, w.level + 1) << "the next level began";
  }
}

TEST_F(CampaignScreens, ASaveThatFailsIsReportedAndTheCampaignGoesOn) {
  write_file("slot1.dat", slot_bytes({5000, 1, 10, 50, 2, 0, 0}));
  play(2, [&] {
    if (level == 2) {
      // The slot cannot be written any more: a directory stands in its place.
      std::remove("slot1.dat");
      mkdir("slot1.dat", 0777);
      win_level();
      return 0u;
    }
    return static_cast<unsigned>(CTL_R);
  });
  ASSERT_NE(saved_screen, nullptr);
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  expect_centred_text(saved_screen, MESSAGE_Y, menu_font, "Spiel konnte nicht gespeichert werden!",
                      1);
  // The weapon is still named: it is won for this campaign.
  expect_centred_text(saved_screen, UNLOCK_Y, dat_font(DAT_SMALL_FONT),
                      "Im Multiplay-Modus ist jetzt die Waffe 'Schild' verfuegbar!", 4);
  EXPECT_EQ(level, 3) << "level 3 began";
  EXPECT_EQ(shield_unlocked, 1);
  struct stat info;
  ASSERT_EQ(stat("slot1.dat", &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(CampaignScreens, WinningLevel3LeadsThroughTheCreditsIntoTheBossFight) {
  write_file("slot1.dat", slot_bytes({5000, 2, 10, 50, 1, 1, 0}));
  unsigned long frames_at_boss = 0;
  bool boss_in_play = false;
  play(1, [&] {
    if (level == 3) {
      win_level();
      return 0u;
    }
    frames_at_boss = sys_frames_presented();
    boss_in_play = mission_state.boss_active;
    return static_cast<unsigned>(CTL_R);
  });
  EXPECT_EQ(level, LEVEL_BOSS);
  EXPECT_TRUE(boss_in_play);
  EXPECT_TRUE(credits_frames_seen);
  // After the save's message, with no button pressed: the roll's 1101
  // frames, the joke, the boss level's first pass.
  EXPECT_EQ(frames_at_boss - frames_at_saved, 1101u + 1 + 1);
}

// A shoulder button held over from the screen before is no command for the
// next level, which waits until it is let go: the save's message answered
// with "B" and "R" together leads into level 3, and the credits sped up with
// "L" to their very end lead into the boss fight. A press made during the
// level still leaves it.
TEST_F(CampaignScreens, AShoulderButtonHeldFromTheScreenBeforeIsNoCommandForTheLevel) {
  write_file("slot1.dat", slot_bytes({5000, 1, 10, 50, 1, 0, 0}));
  campaign_player player(1);
  constexpr int PASSES_PLAYED = 20;
  int level_3_passes = 0, boss_passes = 0, l_polls_at_boss_start = 0;
  steer([&] {
    const unsigned controls = player.controls();
    switch (player.screen()) {
      case campaign_screen::won_level:
        return controls & CTL_B ? controls | CTL_R : controls;
      // Before level 3 nothing; before the boss "L" from the roll's first
      // step until well into the boss level's wait.
      case campaign_screen::credits:
        return static_cast<unsigned>(CTL_L);
      case campaign_screen::level_start:
        if (level == LEVEL_BOSS && ++l_polls_at_boss_start <= PASSES_PLAYED)
          return static_cast<unsigned>(CTL_L);
        return 0u;
      case campaign_screen::level:
        if (level == 2 || (level == 3 && ++level_3_passes == PASSES_PLAYED)) win_level();
        if (level == LEVEL_BOSS && ++boss_passes == PASSES_PLAYED)
          return static_cast<unsigned>(CTL_R);
        return 0u;
      default:
        return controls;
    }
  });
  run_campaign();
  EXPECT_EQ(level_3_passes, PASSES_PLAYED) << "level 3 was played after the save's B and R";
  EXPECT_GT(l_polls_at_boss_start, PASSES_PLAYED) << "L was still held when the boss level began";
  EXPECT_EQ(boss_passes, PASSES_PLAYED) << "the boss was fought until R";
  EXPECT_EQ(level, LEVEL_BOSS);
}

TEST_F(CampaignScreens, ALevelWonWhileTheShipExplodesIsSavedAndTheNextOneEndsIt) {
  write_file("slot1.dat", slot_bytes({5000, 0, 10, 50, 2, 0, 0}));
  bool armed = false;
  int level_2_passes = 0;
  play(2, [&] {
    if (level == 1 && !armed) {
      // The ship is hit for good as the last enemy goes and the clock ends.
      armed = true;
      clear_spawn_tables();
      mission_state.enemy_count = 0;
      mission_state.ship_energy = 0;
      mission_state.level_clock = LEVEL_WON_CLOCK - 1;
    }
    if (level == 2) level_2_passes++;
    return 0u;
  });
  EXPECT_EQ(stored_campaign(read_file("slot1.dat")).level, 2) << "level 1 counted as won";
  EXPECT_EQ(lost_at_level, 2);
  EXPECT_EQ(player_down, 1);
  EXPECT_GT(level_2_passes, 0);
  EXPECT_LT(level_2_passes, 35) << "GAME OVER once the explosion has run out";
}

TEST_F(CampaignScreens, GameOverStandsOverTheLastPictureUntilAButtonAfterTwoSeconds) {
  clear_to_color(back_buffer, 9);
  // A press in the first two seconds does not count; the next one does.
  play_pad({{0, 1000}, {CTL_B, 100}, {0, 1400}, {CTL_X, 100}});
  const unsigned long start = sys_now_ms(), frames = sys_frames_presented();
  show_game_over();
  EXPECT_GE(sys_now_ms() - start, 2500u);
  EXPECT_LT(sys_now_ms() - start, 2520u);
  EXPECT_EQ(sys_frames_presented() - frames, 1u);
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  const int rows = text_height(menu_font);
  const auto [left, right] = text_extent(screen, 90, rows, 4);
  EXPECT_NEAR(left, 120, 2) << "not centred: it starts at x 120";
  EXPECT_NEAR(right - left + 1, text_length(menu_font, "GAME OVER"), 2);
  const int text = count_colour(screen, 0, PLAY_AREA_ROW + 90, PLAY_W, rows, 4);
  EXPECT_EQ(count_colour(screen, 0, PLAY_AREA_ROW, PLAY_W, PLAY_H, 9), PLAY_W * PLAY_H - text);
}

}  // namespace
