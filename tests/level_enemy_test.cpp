// The enemy table and the four enemy kinds, driven through the level pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "level_fixture.h"

namespace {

using LevelEnemies = level_test;

TEST_F(LevelEnemies, ASpawnIntoAFullTableReplacesSlot20) {
  for (int i = 0; i < MAX_ENEMIES; i++) place_enemy(ENEMY_PATROL, 10 * i, 50);
  mission_state.level_clock = 777;
  spawn_table_4[5] = 777;
  run_passes(1);
  const mission_record &m = mission_state;
  EXPECT_EQ(m.enemy_count, MAX_ENEMIES);
  for (int s = 1; s < MAX_ENEMIES; s++) {
    EXPECT_EQ(m.enemy_kind[s], ENEMY_PATROL) << "slot " << s;
    EXPECT_EQ(m.enemy_y[s], 50) << "slot " << s;
  }
  EXPECT_EQ(m.enemy_kind[MAX_ENEMIES], ENEMY_FALLER);
  EXPECT_EQ(m.enemy_y[MAX_ENEMIES], -13);  // entered at -15, fell once
}

TEST_F(LevelEnemies, RemovingASlotMovesTheLaterEnemiesDownWithAllTheirColumns) {
  for (int i = 1; i <= 5; i++) {
    place_enemy(i % 2 ? ENEMY_PATROL : ENEMY_TRACKER, 10 * i, 20 * i, 100 + i, 120 + i);
    mission_state.enemy_dir[i] = static_cast<int16_t>(i % 2);
  }
  remove_enemy(3);
  const mission_record &m = mission_state;
  ASSERT_EQ(m.enemy_count, 4);
  const int former[] = {0, 1, 2, 4, 5};
  for (int s = 1; s <= 4; s++) {
    const int i = former[s];
    SCOPED_TRACE(testing::Message() << "slot " << s);
    EXPECT_EQ(m.enemy_kind[s], i % 2 ? ENEMY_PATROL : ENEMY_TRACKER);
    EXPECT_EQ(m.enemy_x[s], 10 * i);
    EXPECT_EQ(m.enemy_y[s], 20 * i);
    EXPECT_EQ(m.enemy_shot_x[s], 100 + i);
    EXPECT_EQ(m.enemy_shot_y[s], 120 + i);
    EXPECT_EQ(m.enemy_dir[s], i % 2);
  }
  remove_enemy(0);
  remove_enemy(5);
  EXPECT_EQ(m.enemy_count, 4);
  remove_enemy(4);
  EXPECT_EQ(m.enemy_count, 3);
  EXPECT_EQ(m.enemy_x[3], 40);
}

// A scan that removes an enemy goes on with the one that moved into its slot,
// so every enemy moves exactly once per pass.
TEST_F(LevelEnemies, AScanHandlesTheEnemyThatMovedIntoAFreedSlot) {
  place_enemy(ENEMY_FALLER, 0, 198);   // leaves
  place_enemy(ENEMY_FALLER, 30, 198);  // leaves
  place_enemy(ENEMY_HOMER, 100, 180);  // at the ship's row: vanishes
  place_enemy(ENEMY_HOMER, 130, 180);  // vanishes
  place_enemy(ENEMY_HOMER, 60, 100);   // stays
  place_enemy(ENEMY_FALLER, 90, 198);  // leaves
  place_enemy(ENEMY_FALLER, 120, 50);  // stays
  run_passes(1);
  const mission_record &m = mission_state;
  ASSERT_EQ(m.enemy_count, 2);
  EXPECT_EQ(m.enemy_kind[1], ENEMY_HOMER);
  EXPECT_EQ(m.enemy_x[1], 61);
  EXPECT_EQ(m.enemy_y[1], 101);
  EXPECT_EQ(m.enemy_kind[2], ENEMY_FALLER);
  EXPECT_EQ(m.enemy_y[2], 52);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(m.ship_energy, 50);
}

TEST_F(LevelEnemies, AHomerSteersAtTheShipAndVanishesAtItsRow) {
  place_enemy(ENEMY_HOMER, 100, 170);
  for (int pass = 1; pass <= 10; pass++) {
    run_passes(1);
    ASSERT_EQ(mission_state.enemy_x[1], 100 + pass);
    ASSERT_EQ(mission_state.enemy_y[1], 170 + pass);
  }
  run_passes(1);
  EXPECT_EQ(mission_state.enemy_count, 0);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(mission_state.ship_energy, 50);
  EXPECT_EQ(mission_state.explosion_timer, 0);

  // Level with the ship and right of it: it steps left only.
  place_enemy(ENEMY_HOMER, 310, 100);
  ship_x = 305;
  run_passes(10);
  EXPECT_EQ(mission_state.enemy_x[1], 305);
  EXPECT_EQ(mission_state.enemy_y[1], 110);
}

TEST_F(LevelEnemies, APatrolSweepsBetweenTheEdgesOnePixelEverySecondPass) {
  difficulty = 0;  // its shots take no energy: the ship outlives the sweeps
  place_enemy(ENEMY_PATROL, -15, 40);
  std::vector<int32_t> xs;
  for (int pass = 0; pass < 2000; pass++) {
    run_passes(1);
    xs.push_back(mission_state.enemy_x[1]);
  }
  ASSERT_EQ(mission_state.enemy_count, 1);
  // The first pass of a fresh record flips the parity to 1: it moves.
  EXPECT_EQ(xs[0], -14);
  EXPECT_EQ(xs[1], -14);
  EXPECT_EQ(xs[2], -13);
  const auto first_turn = std::find(xs.begin(), xs.end(), 305);
  ASSERT_NE(first_turn, xs.end());
  EXPECT_EQ(first_turn - xs.begin(), 2 * 320 - 2);  // 320 moves right
  EXPECT_EQ(*std::max_element(xs.begin(), xs.end()), 305);
  EXPECT_EQ(*std::min_element(first_turn, xs.end()), 0);
  const auto second_turn = std::find(first_turn, xs.end(), 0);
  EXPECT_EQ(second_turn - first_turn, 2 * 305);
  EXPECT_EQ(*(second_turn + 2), 1);  // back to the right
  for (size_t i = 1; i < xs.size(); i++) ASSERT_LE(std::abs(xs[i] - xs[i - 1]), 1);
  EXPECT_EQ(mission_state.enemy_y[1], 40);
}

// The shot falls 2 pixels a pass wherever the enemy goes; once below row 199
// it is fired again from just below the middle of the enemy.
TEST_F(LevelEnemies, APatrolsAndATrackersShotFallsAndIsFiredAgain) {
  place_enemy(ENEMY_PATROL, 100, 40, 20, 190);
  place_enemy(ENEMY_TRACKER, 150, 60, 60, 194);
  const mission_record &m = mission_state;
  run_passes(1);
  EXPECT_EQ(m.enemy_shot_x[1], 20);
  EXPECT_EQ(m.enemy_shot_y[1], 192);
  run_passes(2);
  // The tracker's shot passed row 199 in its third move and was fired again
  // from where the tracker stood before that move (x 151).
  EXPECT_EQ(m.enemy_shot_x[2], 158);
  EXPECT_EQ(m.enemy_shot_y[2], 75);
  EXPECT_EQ(m.enemy_x[2], 152);
  run_passes(2);
  EXPECT_EQ(m.enemy_shot_x[1], 102 + 7);
  EXPECT_EQ(m.enemy_shot_y[1], 40 + 15);
  EXPECT_EQ(m.enemy_shot_x[2], 158);
  EXPECT_EQ(m.enemy_shot_y[2], 79);
}

TEST_F(LevelEnemies, ATrackerFollowsTheShipAtHalfItsSpeed) {
  difficulty = 0;  // its shots take no energy: the ship outlives them
  place_enemy(ENEMY_TRACKER, 200, 40);
  place_enemy(ENEMY_TRACKER, 315, 80);
  run_passes(29);
  EXPECT_EQ(mission_state.enemy_x[1], 215);
  EXPECT_EQ(mission_state.enemy_x[2], 300);
  run_passes(171);
  EXPECT_EQ(mission_state.enemy_x[1], 300);
  EXPECT_EQ(mission_state.enemy_x[2], 300);
  hold(CTL_LEFT);
  run_passes(100);
  EXPECT_EQ(ship_x, 200);
  EXPECT_EQ(mission_state.enemy_x[1], 250);
  EXPECT_EQ(mission_state.enemy_y[1], 40);
}

TEST_F(LevelEnemies, AFallerDropsTwoPixelsAPassAndLeavesAfter108Passes) {
  mission_state.level_clock = 50;
  spawn_table_4[1] = 50;
  run_passes(1);
  mission_state.enemy_x[1] = 30;  // away from the ship
  run_passes(106);
  ASSERT_EQ(mission_state.enemy_count, 1);
  EXPECT_EQ(mission_state.enemy_y[1], 199);
  run_passes(1);
  EXPECT_EQ(mission_state.enemy_count, 0);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(mission_state.explosion_timer, 0);
}

}  // namespace
