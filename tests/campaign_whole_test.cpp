// A whole campaign, played in-process on each difficulty: a new game in slot
// 1, levels 1 to 3, the credits with the joke, the boss, the final credits
// and back to the main menu. The campaign player works the menus and the
// pilot flies the ship, both by the game's state. The slot file is read
// after every won level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "campaign.h"
#include "campaign_player.h"
#include "game_state.h"
#include "platform.h"
#include "profile_support.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

class WholeCampaign : public ::testing::TestWithParam<int> {};

TEST_P(WholeCampaign, FromANewGameThroughTheBossToTheFinalCredits) {
  start_headless_game();
  const std::string dir = make_game_dir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const int16_t chosen = static_cast<int16_t>(GetParam());
  campaign_player player(chosen);
  steer([&player] { return player.controls(); });
  player_down = 0;

  run_campaign();

  ASSERT_EQ(player.lost_at_level, 0) << "the pilot lost the ship";
  EXPECT_EQ(level, LEVEL_ENDING);
  EXPECT_EQ(cycle_enabled, 0);
  EXPECT_EQ(mission_state.scroll_bitmap, nullptr);
  // After each won level the slot holds the next level, the points of that
  // moment and the weapons won so far; nothing was bought.
  int32_t last_score = 0;
  for (int32_t won = 1; won <= LEVEL_BOSS; won++) {
    SCOPED_TRACE("after level " + std::to_string(won));
    ASSERT_EQ(player.saved_after.count(won), 1u);
    const campaign_record s = stored_campaign(player.saved_after[won]);
    EXPECT_EQ(s.level, won + 1);
    EXPECT_EQ(s.difficulty, chosen);
    EXPECT_EQ(s.firepower, 10);
    EXPECT_EQ(s.defence, 50);
    EXPECT_EQ(s.shield_unlocked, won >= 2 ? 1 : 0);
    EXPECT_EQ(s.laser_unlocked, won == LEVEL_BOSS ? 1 : 0);
    EXPECT_GT(s.score, last_score) << "every level pays";
    last_score = s.score;
  }
  EXPECT_EQ(stored_campaign(read_file("slot1.dat")),
            stored_campaign(player.saved_after[LEVEL_BOSS]));
  EXPECT_EQ(score, last_score);
}

std::string difficulty_name(const ::testing::TestParamInfo<int> &info) {
  static const char *const NAMES[] = {"", "Leicht", "Mittel", "Schwer"};
  return NAMES[info.param];
}

INSTANTIATE_TEST_SUITE_P(Difficulties, WholeCampaign, ::testing::Values(1, 2, 3), difficulty_name);

}  // namespace
