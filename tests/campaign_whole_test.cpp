// A whole campaign, played in-process on each difficulty: a new game in slot
// 1, levels 1 to 3, the credits with the joke, the boss, the final credits
// and back to the main menu. The pilot flies the ship; the menus are worked
// with taps. The slot file is read after every won level.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "campaign.h"
#include "campaign_pilot.h"
#include "game_state.h"
#include "pad_sequence.h"
#include "platform.h"
#include "profile_support.h"
#include "runner.h"
#include "shell.h"
#include "test_support.h"

namespace {

// Credits steps the driver speeds through with "L"; it lets go before the
// roll's last step, since "L" still held when a level starts quits it.
constexpr int CREDITS_STEPS_WITH_L = 1000;

// Works the pad for a whole campaign, reading the game state on every poll.
class campaign_driver {
 public:
  explicit campaign_driver(int chosen_difficulty) : start_(sys_now_ms()) {
    // "SLOT": B on slot 1; "NEUES SPIEL": down to the difficulty, B.
    std::vector<unsigned> menu = {CTL_B};
    for (int i = 1; i < chosen_difficulty; i++) menu.push_back(CTL_DOWN);
    menu.push_back(CTL_B);
    for (unsigned c : menu) {
      opening_.push_back({0, TAP_MS});
      opening_.push_back({c, TAP_MS});
    }
  }

  unsigned controls() {
    const mission_record &m = mission_state;
    const bool won = m.enemy_count == 0 && !m.boss_active && m.level_clock > LEVEL_WON_CLOCK;
    if (player_down == 1 && m.explosion_timer == 0) {
      lost_at_level = level;
      return tap_now();
    }
    if (won) return after_won_level();
    if (m.level_clock > START_LEVEL_CLOCK) return in_level();
    if (!played_) return timed(opening_, start_);
    return in_credits();
  }

  // What the slot file held after the save of each won level, by level.
  std::map<int32_t, std::string> saved_after;
  // The level the ship was lost in, 0 while it lives.
  int32_t lost_at_level = 0;

 private:
  unsigned in_level() {
    played_ = true;
    credits_polls_ = 0;
    return pilot_controls();
  }

  // The shop: up to "Ende", B; then B on the save's message. The taps run
  // round: the shop first waits for a held button to be let go, so it always
  // sees "up" before "B".
  unsigned after_won_level() {
    saved_after[level] = read_file("slot1.dat");
    static const std::vector<pad_step> round = {
        {0, 2 * TAP_MS}, {CTL_UP, TAP_MS}, {0, TAP_MS}, {CTL_B, TAP_MS}};
    return timed(round, sys_now_ms() - sys_now_ms() % (5 * TAP_MS));
  }

  unsigned in_credits() {
    return ++credits_polls_ <= CREDITS_STEPS_WITH_L ? static_cast<unsigned>(CTL_L) : 0u;
  }

  unsigned tap_now() { return (sys_now_ms() / TAP_MS) % 2 ? static_cast<unsigned>(CTL_B) : 0u; }

  static unsigned timed(const std::vector<pad_step> &steps, unsigned long start) {
    unsigned long at = sys_now_ms() - start;
    for (const pad_step &s : steps) {
      if (at < s.ms) return s.controls;
      at -= s.ms;
    }
    return 0;
  }

  std::vector<pad_step> opening_;
  unsigned long start_;
  int credits_polls_ = 0;
  bool played_ = false;
};

// A slot record as the state it stores (its level is the resume level).
campaign_state stored(const std::string &bytes) {
  campaign_state s{};
  if (bytes.size() != 18) return {-1, -1, -1, -1, -1, -1, -1};
  auto field = [&bytes](int at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  s.score = static_cast<int32_t>(field(0, 4));
  s.level = static_cast<int32_t>(field(4, 4));
  s.firepower = static_cast<int16_t>(field(8, 2));
  s.defence = static_cast<int16_t>(field(10, 2));
  s.difficulty = static_cast<int16_t>(field(12, 2));
  s.shield_unlocked = static_cast<int16_t>(field(14, 2));
  s.laser_unlocked = static_cast<int16_t>(field(16, 2));
  return s;
}

class whole_campaign : public ::testing::TestWithParam<int> {};

TEST_P(whole_campaign, from_a_new_game_through_the_boss_to_the_final_credits) {
  start_headless_game();
  const std::string dir = make_game_dir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  const int16_t chosen = static_cast<int16_t>(GetParam());
  campaign_driver driver(chosen);
  platform_set_input_hook([&driver](unsigned) { return driver.controls(); });
  player_down = 0;

  EXPECT_EQ(run_campaign(), 0);

  ASSERT_EQ(driver.lost_at_level, 0) << "the pilot lost the ship";
  EXPECT_EQ(level, LEVEL_ENDING);
  EXPECT_EQ(cycle_enabled, 0);
  EXPECT_EQ(mission_state.scroll_bitmap, nullptr);
  // After each won level the slot holds the next level, the points of that
  // moment and the weapons won so far; nothing was bought.
  int32_t last_score = 0;
  for (int32_t won = 1; won <= LEVEL_BOSS; won++) {
    SCOPED_TRACE("after level " + std::to_string(won));
    ASSERT_EQ(driver.saved_after.count(won), 1u);
    const campaign_state s = stored(driver.saved_after[won]);
    EXPECT_EQ(s.level, won + 1);
    EXPECT_EQ(s.difficulty, chosen);
    EXPECT_EQ(s.firepower, 10);
    EXPECT_EQ(s.defence, 50);
    EXPECT_EQ(s.shield_unlocked, won >= 2 ? 1 : 0);
    EXPECT_EQ(s.laser_unlocked, won == LEVEL_BOSS ? 1 : 0);
    EXPECT_GT(s.score, last_score) << "every level pays";
    last_score = s.score;
  }
  EXPECT_EQ(stored(read_file("slot1.dat")), stored(driver.saved_after[LEVEL_BOSS]));
  EXPECT_EQ(score, last_score);
}

std::string difficulty_name(const ::testing::TestParamInfo<int> &info) {
  static const char *const NAMES[] = {"", "Leicht", "Mittel", "Schwer"};
  return NAMES[info.param];
}

INSTANTIATE_TEST_SUITE_P(difficulties, whole_campaign, ::testing::Values(1, 2, 3), difficulty_name);

}  // namespace
