// Bolts and shields: where a bolt starts and flies, walls, the hit box,
// damage and the shield, and the edges of the play area.
#include <gtest/gtest.h>

#include "data_index.h"
#include "duel.h"
#include "duel_support.h"
#include "game_state.h"
#include "platform.h"
#include "test_pad.h"
#include "trace_reader.h"

namespace {

constexpr int X = 100, Y = 100;  // player 1's ship in these tests

struct facing_case {
  const char *name;
  int facing;
  int start_x, start_y;  // where the bolt starts, from the ship's corner
  int dx, dy;            // its flight per frame
};
constexpr facing_case FACING_CASES[] = {
    {"up", DIR_UP, 6, -3, 0, -3},
    {"down", DIR_DOWN, 6, 15, 0, 3},
    {"left", DIR_LEFT, -3, 6, -3, 0},
    {"right", DIR_RIGHT, 15, 6, 3, 0},
};

class DuelBolts : public ::testing::Test {
 protected:
  void SetUp() override {
    start_duel_test();
    place(0, X, Y, DIR_UP);
    place(1, 250, 20, DIR_UP);  // far from every bolt of these tests
  }
};

// Player 1 fires with "L" and the bolt makes its first flight, as in frame
// step 9 (duel_round.cpp).
void fire_and_fly() {
  hold_and_poll(CTL_L);
  fire_bolt(0);
  fly_bolt(0);
}

}  // namespace

TEST_F(DuelBolts, BoltStartsByFacingAndMovesBeforeItIsDrawn) {
  for (const facing_case &c : FACING_CASES) {
    start_duel_test();
    place(0, X, Y, c.facing);
    fire_and_fly();
    EXPECT_EQ(duel.player[0].bolt_direction, c.facing) << c.name;
    EXPECT_EQ(shot_x, X + c.start_x + c.dx) << c.name;
    EXPECT_EQ(shot_y, Y + c.start_y + c.dy) << c.name;
    EXPECT_EQ(count_plays(traced_since_mark(), DAT_BOLT_SOUND), 1) << c.name;
    fly_bolt(0);
    EXPECT_EQ(shot_x, X + c.start_x + 2 * c.dx) << c.name;
    EXPECT_EQ(shot_y, Y + c.start_y + 2 * c.dy) << c.name;
  }
}

TEST_F(DuelBolts, OneBoltAtATimeAndPlayer2FiresWithR) {
  fire_and_fly();
  int x = shot_x;
  fire_bolt(0);  // still in flight: no new bolt, no sound
  EXPECT_EQ(shot_x, x);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_BOLT_SOUND), 1);

  hold_and_poll(CTL_L);
  fire_bolt(1);
  EXPECT_EQ(duel.player[1].bolt_direction, DIR_NONE) << "L is player 1's";
  hold_and_poll(CTL_R);
  fire_bolt(1);
  EXPECT_EQ(duel.player[1].bolt_direction, DIR_UP);
  EXPECT_EQ(bolt2_x, 256);
  EXPECT_EQ(bolt2_y, 17);
}

TEST_F(DuelBolts, BoltIsTestedForWallsOnlyWhereItLandsAfterEachMove) {
  for (const facing_case &c : FACING_CASES) {
    // A wall pixel on the last pixel of the first landing square ends the
    // bolt in the frame it is fired, before it is ever drawn.
    start_duel_test();
    place(0, X, Y, c.facing);
    put_wall(X + c.start_x + c.dx + 2, Y + c.start_y + c.dy + 2);
    fire_and_fly();
    EXPECT_EQ(duel.player[0].bolt_direction, DIR_NONE) << c.name;

    // A wall inside the start square, which it jumps over, is not seen.
    start_duel_test();
    place(0, X, Y, c.facing);
    wall_box(X + c.start_x, Y + c.start_y, X + c.start_x + 2, Y + c.start_y + 2);
    fire_and_fly();
    EXPECT_EQ(duel.player[0].bolt_direction, c.facing) << c.name;
  }
}

TEST_F(DuelBolts, HitBoxAroundTheOtherShip) {
  constexpr int OX = 150, OY = 100;
  const struct {
    int dx, dy;  // bolt corner from the other ship's corner
    bool hits;
  } cases[] = {
      {-3, -3, true}, {16, 14, true}, {-3, 14, true}, {16, -3, true}, {7, 7, true},
      {-4, 0, false}, {17, 0, false}, {0, -4, false}, {0, 15, false},
  };
  for (const auto &c : cases) {
    start_duel_test();
    place(1, OX, OY, DIR_UP);
    duel.player[0].bolt_direction = DIR_RIGHT;
    shot_x = OX + c.dx;
    shot_y = OY + c.dy;
    bolt_hit(0);
    EXPECT_EQ(duel.player[0].bolt_direction == DIR_NONE, c.hits) << c.dx << "," << c.dy;
    EXPECT_EQ(duel.player[1].hit_points, c.hits ? 40 : 50) << c.dx << "," << c.dy;
  }
}

TEST_F(DuelBolts, DamageDestroysAtZeroAndTheShieldSwallowsTheBolt) {
  const struct {
    const char *name;
    int strength, hit_points, shield;
    int left;
    bool destroyed;
    int hit_sounds;
  } cases[] = {
      {"Normal: 10 of 50", 10, 50, 0, 40, false, 1},
      {"Normal: the fifth hit", 10, 10, 0, 0, true, 1},
      {"Sudden Death: one hit", 20, 20, 0, 0, true, 1},
      {"below zero", 20, 5, 0, -15, true, 1},
      {"shield on: no damage, no sound", 20, 20, 1, 20, false, 0},
  };
  for (const auto &c : cases) {
    start_duel_test();
    place(1, 150, 100, DIR_UP);
    player_strength[1] = static_cast<int16_t>(c.strength);  // player 2 shoots player 1
    duel.player[0].hit_points = c.hit_points;
    shield_active[0] = static_cast<int16_t>(c.shield);
    duel.player[1].bolt_direction = DIR_LEFT;
    bolt2_x = X + 10;
    bolt2_y = Y + 6;
    bolt_hit(1);
    EXPECT_EQ(duel.player[1].bolt_direction, DIR_NONE) << c.name << ": the bolt ends";
    EXPECT_EQ(duel.player[0].hit_points, c.left) << c.name;
    EXPECT_EQ(player_down != 0, c.destroyed) << c.name;
    EXPECT_EQ(count_plays(traced_since_mark(), DAT_HIT_SOUND), c.hit_sounds) << c.name;
  }
}

TEST_F(DuelBolts, BoltEndsOutsideThePlayArea) {
  const struct {
    int x, y;
    bool ends;
  } cases[] = {
      {-5, 50, false}, {-6, 50, true}, {320, 50, false}, {321, 50, true},
      {50, -5, false}, {50, -6, true}, {50, 200, false}, {50, 201, true},
  };
  for (const auto &c : cases) {
    duel.player[0].bolt_direction = DIR_UP;
    shot_x = c.x;
    shot_y = c.y;
    bolt_leaves_area(0);
    EXPECT_EQ(duel.player[0].bolt_direction == DIR_NONE, c.ends) << c.x << "," << c.y;
  }
}

TEST_F(DuelBolts, ShieldSwitchesOnOnlyWhenFullAndWithTheKey) {
  const struct {
    const char *name;
    int p;
    unsigned key;
    int energy;
    bool on;
  } cases[] = {
      {"player 1, Delete, full", 0, CTL_DEL, 16, true},
      {"player 1, Delete, 15", 0, CTL_DEL, 15, false},
      {"player 1, key 1 is player 2's", 0, CTL_1, 16, false},
      {"player 2, key 1, full", 1, CTL_1, 16, true},
      {"player 2, no key", 1, 0, 16, false},
  };
  for (const auto &c : cases) {
    start_duel_test();
    shield_energy[c.p] = static_cast<int16_t>(c.energy);
    hold_and_poll(c.key);
    switch_shield(c.p);
    EXPECT_EQ(shield_active[c.p] != 0, c.on) << c.name;
    EXPECT_EQ(shield_energy[c.p], c.energy) << c.name << ": switching on spends nothing yet";
  }
}
