// The final boss: its setup by difficulty, the glide-in, the sweep, the bomb
// attack with its pass counts, the shot's box, the hits that destroy it with
// the bonus and the wreck, the fragments against the ship, and the one pass
// the campaign plays after the destruction.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "campaign_player.h"
#include "data_index.h"
#include "level_fixture.h"
#include "profile_support.h"

namespace {

constexpr int32_t TOP_ROW = 0;  // where the boss stays once it has glided in
constexpr int BOMB_ODDS = 30;   // an idle boss drops a bomb on a roll of 1 in 30
constexpr int32_t BOSS_W = 29;
constexpr int32_t BOSS_H = 31;

class Boss : public level_test {
 protected:
  void SetUp() override {
    level_test::SetUp();
    difficulty = 1;
    setup_boss();
  }

  // The boss at the top, idle, at x.
  static void boss_at_top(int32_t x, int16_t dir = 0) {
    mission_state.boss_x = x;
    mission_state.boss_y = TOP_ROW;
    mission_state.boss_dir = dir;
  }

  // The next value rand() gives, without taking it from the sequence.
  static int next_rand_after(unsigned seed, int draws) {
    std::srand(seed);
    for (int i = 0; i < draws; i++) std::rand();
    return std::rand();
  }
};

TEST_F(Boss, SetupPutsTheBossAboveThePlayAreaWithTheHitPointsOfTheDifficulty) {
  const std::pair<int16_t, int32_t> cases[] = {{1, 100},
                                               {2, 200},
                                               {3, 400},
                                               // a damaged slot: the hit points of "Mittel"
                                               {0, 200},
                                               {7, 200},
                                               {-1, 200}};
  for (const auto &[d, hp] : cases) {
    SCOPED_TRACE(d);
    reset_mission_state();
    difficulty = d;
    setup_boss();
    const mission_record &m = mission_state;
    EXPECT_EQ(m.boss_active, 1);
    EXPECT_EQ(m.boss_x, 145);
    EXPECT_EQ(m.boss_y, -100);
    EXPECT_EQ(m.boss_hp, hp);
    EXPECT_EQ(m.boss_dir, 0) << "the first sweep goes right";
    EXPECT_EQ(m.boss_attack, BOSS_IDLE);
  }
}

TEST_F(Boss, GlidesInFor100PassesWithoutAttackingOrRolling) {
  const unsigned seed = 77;
  std::srand(seed);
  for (int pass = 1; pass <= 100; pass++) {
    move_boss();
    ASSERT_EQ(mission_state.boss_y, -100 + pass);
    ASSERT_EQ(mission_state.boss_x, 145 + pass);
    ASSERT_EQ(mission_state.boss_attack, BOSS_IDLE);
  }
  // The glide-in draws no random number; from row 0 on every pass draws one.
  const int after_glide = std::rand();
  EXPECT_EQ(after_glide, next_rand_after(seed, 0));
  std::srand(seed);
  move_boss();
  EXPECT_EQ(mission_state.boss_y, TOP_ROW) << "the boss stays at row 0";
  const int after_roll = std::rand();
  EXPECT_EQ(after_roll, next_rand_after(seed, 1));
}

TEST_F(Boss, SweepsBetweenXMinus1And292) {
  struct turn {
    int32_t x;
    int16_t dir;
    std::vector<int32_t> next;
  };
  const turn turns[] = {
      {290, 0, {291, 292, 291, 290}},  // turns once past 291
      {1, 1, {0, -1, 0, 1}},           // turns once below 0
  };
  for (const turn &t : turns) {
    SCOPED_TRACE(t.x);
    boss_at_top(t.x, t.dir);
    for (int32_t want : t.next) {
      move_boss();
      EXPECT_EQ(mission_state.boss_x, want);
    }
  }
  boss_at_top(145);
  int32_t lowest = 145, highest = 145;
  for (int pass = 0; pass < 2000; pass++) {
    move_boss();
    lowest = std::min(lowest, mission_state.boss_x);
    highest = std::max(highest, mission_state.boss_x);
    ASSERT_EQ(mission_state.boss_y, TOP_ROW);
  }
  EXPECT_EQ(lowest, -1);
  EXPECT_EQ(highest, 292);
}

TEST_F(Boss, AnAttackDropsOnTheFirstRollOf1AndRunsItsStatesFor146Passes) {
  const unsigned seed = 2024;
  // The rolls an idle boss at the top makes, one per pass.
  std::srand(seed);
  int first_one = 0;
  while (std::rand() % BOMB_ODDS != 1) first_one++;

  boss_at_top(100);
  std::srand(seed);
  std::vector<int16_t> states;
  int32_t bomb_x = 0;
  for (int pass = 0; pass <= first_one + 200; pass++) {
    move_boss();
    states.push_back(mission_state.boss_attack);
    if (pass == first_one) {
      bomb_x = mission_state.boss_x + 9;
      EXPECT_EQ(mission_state.bomb_x, bomb_x);
      EXPECT_EQ(mission_state.bomb_y, 32) << "dropped at row 31 and falling in the same pass";
    }
    if (states.size() > 1 && states[states.size() - 2] == BOSS_FRAGMENTS_FANNING &&
        states.back() == BOSS_FRAGMENTS_FALLING) {
      for (int k = 0; k < BOSS_FRAGMENTS; k++) {
        EXPECT_EQ(mission_state.fragment_x[k], bomb_x + 80 * (k - 2)) << k;
        EXPECT_EQ(mission_state.fragment_y[k], 71) << k;
      }
    }
  }
  // The states after each pass, as runs: idle until the drop, 39 passes
  // falling (rows 32 to 70), one bursting, 80 fanning out, 26 falling.
  std::vector<std::pair<int16_t, int>> runs;
  for (int16_t s : states) {
    if (runs.empty() || runs.back().first != s) runs.push_back({s, 0});
    runs.back().second++;
  }
  ASSERT_GE(runs.size(), 6u);
  EXPECT_EQ(runs[0], std::make_pair(BOSS_IDLE, first_one));
  EXPECT_EQ(runs[1], std::make_pair(BOSS_BOMB_FALLING, 39));
  EXPECT_EQ(runs[2], std::make_pair(BOSS_BOMB_BURSTING, 1));
  EXPECT_EQ(runs[3], std::make_pair(BOSS_FRAGMENTS_FANNING, 80));
  EXPECT_EQ(runs[4], std::make_pair(BOSS_FRAGMENTS_FALLING, 26));
  EXPECT_EQ(runs[5].first, BOSS_IDLE);
  // Every pass at the top rolled once, attacking or not.
  const int after_attack = std::rand();
  EXPECT_EQ(after_attack, next_rand_after(seed, static_cast<int>(states.size())));
}

TEST_F(Boss, TheShotHitsInTheBoxAroundTheBossAndIsSpent) {
  struct point {
    int32_t dx, dy;
    bool hits;
  };
  const point points[] = {
      {-3, -3, true},  {29, -3, true},  {-3, 31, true},  {29, 31, true},  {14, 15, true},
      {-4, 10, false}, {30, 10, false}, {10, -4, false}, {10, 32, false},
  };
  for (const point &p : points) {
    SCOPED_TRACE(testing::Message() << p.dx << "," << p.dy);
    setup_boss();
    boss_at_top(100);
    shot_x = 100 + p.dx;
    shot_y = TOP_ROW + p.dy;
    test_shot_against_boss();
    EXPECT_EQ(mission_state.boss_hp, p.hits ? 90 : 100);
    EXPECT_EQ(shot_y, p.hits ? -1 : TOP_ROW + p.dy);
  }
}

TEST_F(Boss, AShotHitsTheGlidingBossAboveTheTopEdgeAndGoesOutAfterOneMorePass) {
  // The boss at row -25 reaches down to row 5; its box to row 6.
  mission_state.boss_y = -25;
  mission_state.boss_x = 140;
  mission_state.shot_active = 1;
  shot_x = 150;
  shot_y = 9;
  run_passes(1);  // the shot moves to row 6 and hits
  EXPECT_EQ(mission_state.boss_hp, 90);
  EXPECT_EQ(shot_y, -1);
  EXPECT_EQ(mission_state.shot_active, 1) << "drawn once more at the top edge";
  run_passes(1);
  EXPECT_EQ(mission_state.shot_active, 0);
  EXPECT_EQ(mission_state.boss_hp, 90) << "a spent shot hits nothing more";
}

TEST_F(Boss, TheBonusFillsTheScoreUpToTheLargestTheSlotHolds) {
  const int32_t top = std::numeric_limits<int32_t>::max();
  reset_mission_state();
  difficulty = 3;
  setup_boss();
  boss_at_top(60);
  score = top - 1000;
  for (int hits = 0; mission_state.boss_active && hits < 100; hits++) {
    shot_x = 70;
    shot_y = 10;
    test_shot_against_boss();
  }
  EXPECT_EQ(mission_state.boss_active, 0);
  EXPECT_EQ(score, top);
}

TEST_F(Boss, HitsDestroyTheBossPayTheBonusShowTheWreckAndEndTheLevel) {
  struct destruction {
    int16_t difficulty;
    int hits;
    int32_t bonus;
  };
  const destruction cases[] = {{1, 10, 6000}, {2, 20, 12000}, {3, 40, 24000}, {5, 20, 0}};
  for (const destruction &c : cases) {
    SCOPED_TRACE(c.difficulty);
    reset_mission_state();
    difficulty = c.difficulty;
    setup_boss();
    boss_at_top(60);
    mission_state.enemy_count = 3;
    mission_state.level_clock = 4321;
    score = 500;
    int hits = 0;
    unsigned long frames = 0, time = 0;
    while (mission_state.boss_active && hits < 100) {
      frames = sys_frames_presented();
      time = sys_now_ms();
      shot_x = 70;
      shot_y = 10;
      test_shot_against_boss();
      hits++;
    }
    EXPECT_EQ(hits, c.hits);
    EXPECT_EQ(score, 500 + c.bonus);
    EXPECT_EQ(mission_state.enemy_count, 0);
    EXPECT_EQ(mission_state.level_clock, 10000);
    EXPECT_EQ(sys_frames_presented() - frames, 6u) << "six pictures of the wreck";
    EXPECT_EQ(sys_now_ms() - time, 5 * 100u + 100 + 1000);
  }
  // The last picture stands where the boss was, not masked.
  BITMAP *wreck = dat_bitmap(DAT_BOSS_WRECK + 5);
  int differ = 0;
  for (int y = 0; y < BOSS_H; y++)
    for (int x = 0; x < BOSS_W; x++)
      if (getpixel(back_buffer, 60 + x, TOP_ROW + y) != getpixel(wreck, x, y)) differ++;
  EXPECT_EQ(differ, 0);
}

// Falling fragments with the middle one in the ship's column, the others
// far from it; the boss sweeps along the top.
void fragments_falling_over_the_ship() {
  mission_record &m = mission_state;
  m.boss_x = 0;
  m.boss_y = TOP_ROW;
  m.boss_attack = BOSS_FRAGMENTS_FALLING;
  for (int k = 0; k < BOSS_FRAGMENTS; k++) {
    m.fragment_x[k] = ship_x + 2 + 80 * (k - 2);
    m.fragment_y[k] = 71;
  }
}

TEST_F(Boss, AFragmentInTheShipsColumnTakes50OnFourPassesInARow) {
  fragments_falling_over_the_ship();
  mission_state.ship_energy = 1000;
  std::vector<int> hit_passes;
  std::vector<int32_t> hit_rows;
  for (int pass = 1; pass <= 30; pass++) {
    const int32_t before = mission_state.ship_energy;
    const int32_t row = mission_state.fragment_y[2];
    run_passes(1);
    if (mission_state.ship_energy != before) {
      EXPECT_EQ(before - mission_state.ship_energy, 50);
      hit_passes.push_back(pass);
      hit_rows.push_back(row);
    }
  }
  EXPECT_EQ(hit_rows, (std::vector<int32_t>{176, 181, 186, 191}));
  ASSERT_EQ(hit_passes.size(), 4u);
  EXPECT_EQ(hit_passes.back() - hit_passes.front(), 3) << "four passes in a row";
  EXPECT_EQ(mission_state.boss_attack, BOSS_IDLE) << "the attack has ended";
}

TEST_F(Boss, OneFragmentDestroysAShipWithFullEnergy) {
  fragments_falling_over_the_ship();
  while (mission_state.ship_energy == START_SHIP_ENERGY && mission_state.fragment_y[2] < 200)
    run_passes(1);
  EXPECT_EQ(mission_state.ship_energy, 0);
  run_passes(1);
  EXPECT_EQ(player_down, 1);
}

// The campaign, opened at the boss level on "Leicht" and played by the test
// pilot: after the pass that destroys the boss, one more pass is played
// before "MISSION ERFOLGREICH" (which rests a second without polling).
TEST(BossCampaign, OneMorePassIsPlayedAfterTheDestruction) {
  start_headless_game();
  const std::string dir = make_game_dir();
  ASSERT_EQ(chdir(dir.c_str()), 0);
  write_file("slot1.dat", slot_bytes({12000, LEVEL_BOSS - 1, 10, 50, 1, 1, 0}));
  campaign_player player(1);
  bool destroyed = false;
  std::vector<unsigned long> polls_after;  // times of the polls after the destruction
  steer([&] {
    const unsigned controls = player.controls();
    const campaign_screen screen = player.screen();
    if (level == LEVEL_BOSS && !mission_state.boss_active &&
        (screen == campaign_screen::level || screen == campaign_screen::won_level))
      destroyed = true;
    if (destroyed) polls_after.push_back(sys_now_ms());
    return controls;
  });
  player_down = 0;
  run_campaign();
  ASSERT_EQ(player.lost_at_level, 0);
  ASSERT_TRUE(destroyed);
  // The polls 5 ms apart are the passes'; the first gap is the message.
  size_t passes = 1;
  while (passes < polls_after.size() && polls_after[passes] - polls_after[passes - 1] < 1000)
    passes++;
  EXPECT_EQ(passes, 1u);
  EXPECT_EQ(stored_campaign(read_file("slot1.dat")).laser_unlocked, 1);
}

}  // namespace
