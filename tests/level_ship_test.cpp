// The player's ship in the level pass: flight, its shot and the hits, enemy
// shots, rams, destruction and the hand-over to "GAME OVER".
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "level_fixture.h"
#include "run_options.h"

namespace {

class LevelShip : public level_test {
 protected:
  static void put_shot(int32_t x, int32_t y) {
    mission_state.shot_active = 1;
    shot_x = x;
    shot_y = y;
  }
  static void restart() {
    reset_mission_state();
    score = 0;
    ship_x = 300;
  }
  // "GAME OVER" stands two seconds and then waits for a button: one comes.
  static void press_a_button_after_game_over() { play_pad({{0, 2100}, {CTL_X, TAP_MS}}); }
};

TEST_F(LevelShip, TheShipMovesAPixelAPassBetweenX0And305) {
  hold(CTL_RIGHT);
  run_passes(1);
  EXPECT_EQ(ship_x, 301);
  run_passes(20);
  EXPECT_EQ(ship_x, 305);
  hold(CTL_LEFT | CTL_UP);
  run_passes(5);
  EXPECT_EQ(ship_x, 300);
  run_passes(400);
  EXPECT_EQ(ship_x, 0);
  EXPECT_EQ(ship_y, 180);
}

// Fired at row 180 the shot flies 61 moves, y 177 down to -3, and is switched
// off at -3; with "B" held the next leaves in the pass after.
TEST_F(LevelShip, AHeldFireButtonShootsOnceEvery61Passes) {
  hold(CTL_B);
  for (int pass = 1; pass <= 3 * 61; pass++) {
    run_passes(1);
    const int move = (pass - 1) % 61;
    ASSERT_EQ(shot_y, 177 - 3 * move) << "pass " << pass;
    ASSERT_EQ(shot_x, 306) << "pass " << pass;
    ASSERT_EQ(mission_state.shot_active, move == 60 ? 0 : 1) << "pass " << pass;
  }
}

TEST_F(LevelShip, TheShotIsTestedOnceMoreWhereItLeavesTheTopEdge) {
  place_enemy(ENEMY_TRACKER, 300, -19);  // box rows -21 to -2
  hold(CTL_B);
  run_passes(1);
  hold(0);
  run_passes(59);
  ASSERT_EQ(shot_y, 0);
  ASSERT_EQ(mission_state.enemy_count, 1);
  run_passes(1);
  EXPECT_EQ(mission_state.enemy_count, 0);
  EXPECT_EQ(score, 50);
  EXPECT_EQ(mission_state.shot_active, 0);
}

TEST_F(LevelShip, TheShotHitsInsideTheBoxFromMinus2To17) {
  struct box_case {
    int dx, dy;
    bool hits;
  };
  const box_case cases[] = {{-2, -2, true}, {17, 17, true}, {-2, 17, true}, {17, -2, true},
                            {-3, 5, false}, {18, 5, false}, {5, -3, false}, {5, 18, false}};
  for (const box_case &c : cases) {
    SCOPED_TRACE(testing::Message() << "shot at +" << c.dx << ", +" << c.dy);
    restart();
    place_enemy(ENEMY_PATROL, 100, 100);
    put_shot(100 + c.dx, 100 + c.dy + 3);  // where it stands after its move
    run_passes(1);
    EXPECT_EQ(mission_state.enemy_count, c.hits ? 0 : 1);
    EXPECT_EQ(mission_state.shot_active, c.hits ? 0 : 1);
  }
}

TEST_F(LevelShip, AShotInTwoBoxesDestroysOnlyTheEnemyInTheLowerSlot) {
  place_enemy(ENEMY_PATROL, 100, 100);
  place_enemy(ENEMY_PATROL, 103, 101);
  put_shot(110, 113);
  run_passes(1);
  const mission_record &m = mission_state;
  ASSERT_EQ(m.enemy_count, 1);
  EXPECT_EQ(m.enemy_y[1], 101);
  EXPECT_EQ(m.enemy_x[1], 104);  // moved on as usual
  EXPECT_EQ(score, 50);
  EXPECT_EQ(m.shot_active, 0);
  EXPECT_EQ(m.explosion_timer, 1);
  EXPECT_EQ(m.explosion_x, 100);
  EXPECT_EQ(m.explosion_y, 100);
}

TEST_F(LevelShip, PointsForAKillDependOnKindAndDifficulty) {
  // Points by difficulty 0 to 4; only 1 to 3 pay.
  const int32_t small[] = {0, 25, 50, 100, 0};
  const int32_t faller[] = {0, 100, 200, 400, 0};
  for (int kind = ENEMY_HOMER; kind <= ENEMY_FALLER; kind++) {
    for (int16_t d = 0; d <= 4; d++) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " difficulty " << d);
      restart();
      difficulty = d;
      place_enemy(kind, 100, 100);
      put_shot(105, 120);
      run_passes(1);
      EXPECT_EQ(mission_state.enemy_count, 0);
      EXPECT_EQ(score, kind == ENEMY_FALLER ? faller[d] : small[d]);
    }
  }
}

// A score read from a slot may stand near the top of its 32-bit field: a
// kill then fills it up and goes no further.
TEST_F(LevelShip, PointsStopAtTheLargestScoreTheSlotHolds) {
  const int32_t top = std::numeric_limits<int32_t>::max();
  for (int32_t start : {top - 500, top - 400, top}) {
    SCOPED_TRACE(start);
    restart();
    difficulty = 3;
    score = start;
    place_enemy(ENEMY_FALLER, 100, 100);
    put_shot(105, 120);
    run_passes(1);
    EXPECT_EQ(mission_state.enemy_count, 0);
    EXPECT_EQ(score, start == top - 500 ? top - 100 : top);
  }
}

// An enemy shot in the ship's box takes energy by difficulty and is put below
// the play area, so the enemy fires again in the same pass's move.
TEST_F(LevelShip, AnEnemyShotThatHitsTakesEnergyAndIsFiredAgain) {
  const int32_t taken[] = {0, 5, 10, 20, 0};
  for (int16_t d = 0; d <= 4; d++) {
    SCOPED_TRACE(testing::Message() << "difficulty " << d);
    restart();
    difficulty = d;
    place_enemy(ENEMY_PATROL, 100, 40, 300, 180);
    run_passes(1);
    EXPECT_EQ(mission_state.ship_energy, 50 - taken[d]);
    EXPECT_EQ(mission_state.enemy_shot_x[1], 107);
    EXPECT_EQ(mission_state.enemy_shot_y[1], 55);
  }
  struct box_case {
    int dx, dy;
    bool hits;
  };
  const box_case edges[] = {{-3, -3, true}, {15, 15, true}, {-4, 0, false},
                            {16, 0, false}, {0, -4, false}, {0, 16, false}};
  difficulty = 2;
  for (const box_case &c : edges) {
    SCOPED_TRACE(testing::Message() << "shot at +" << c.dx << ", +" << c.dy);
    restart();
    place_enemy(ENEMY_TRACKER, 100, 40, 300 + c.dx, 180 + c.dy);
    run_passes(1);
    EXPECT_EQ(mission_state.ship_energy, c.hits ? 40 : 50);
  }
}

TEST_F(LevelShip, TenEnemyShotHitsOnLeichtDestroyTheShip) {
  difficulty = 1;
  for (int i = 0; i < 10; i++)
    place_enemy(i % 2 ? ENEMY_PATROL : ENEMY_TRACKER, 20 * i, 30, 300, 180);
  run_passes(1);
  EXPECT_EQ(mission_state.ship_energy, 0);
  EXPECT_EQ(player_down, 0);
  run_passes(1);
  EXPECT_EQ(player_down, 1);
  EXPECT_EQ(mission_state.ship_energy, 200);
  EXPECT_EQ(mission_state.explosion_timer, 2);
  EXPECT_EQ(mission_state.explosion_x, 300);
}

// Every rammer takes its energy; the shot goes into the rammer with the
// smallest x, then the smallest y. Positions are those after the move.
TEST_F(LevelShip, RamsTakeEnergyAndPutTheShotIntoOneRammer) {
  struct rammer {
    int kind;
    int32_t x, y;  // after this pass's move
  };
  struct ram_case {
    const char *what;
    std::vector<rammer> rammers;
    int32_t energy_left;
    bool shot;
    int32_t shot_x_at, shot_y_at;
  };
  constexpr int F = ENEMY_FALLER, H = ENEMY_HOMER;
  const ram_case cases[] = {
      {"one faller", {{F, 300, 170}}, 20, true, 305, 175},
      {"box's left edge", {{F, 285, 165}}, 20, true, 290, 170},
      {"box's right edge", {{F, 315, 180}}, 20, true, 320, 185},
      {"too far left", {{F, 284, 170}}, 50, false, 0, 0},
      {"too far right", {{F, 316, 170}}, 50, false, 0, 0},
      {"too high", {{F, 300, 164}}, 50, false, 0, 0},
      {"too low", {{F, 300, 181}}, 50, false, 0, 0},
      {"smaller x, upper slot", {{F, 295, 170}, {F, 290, 175}}, -10, true, 295, 180},
      {"smaller x, lower slot", {{F, 290, 175}, {F, 295, 170}}, -10, true, 295, 180},
      {"same x, smaller y in upper slot", {{F, 290, 175}, {F, 290, 170}}, -10, true, 295, 175},
      {"same x, smaller y in lower slot", {{F, 290, 170}, {F, 290, 175}}, -10, true, 295, 175},
      {"homer and faller", {{H, 300, 165}, {F, 296, 166}}, 0, true, 301, 171},
  };
  for (const ram_case &c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    put_shot(10, 100);
    for (const rammer &r : c.rammers) {
      // A faller falls 2 in the pass; a homer right above the ship falls 1.
      place_enemy(r.kind, r.x, r.y - (r.kind == ENEMY_FALLER ? 2 : 1));
    }
    run_passes(1);
    EXPECT_EQ(mission_state.ship_energy, c.energy_left);
    if (c.shot) {
      EXPECT_EQ(mission_state.shot_active, 1);
      EXPECT_EQ(shot_x, c.shot_x_at);
      EXPECT_EQ(shot_y, c.shot_y_at);
    } else {
      EXPECT_EQ(shot_y, 97);  // the old shot flies on
    }
  }
}

// On "Schwer" a faller's ram (60) destroys a ship of 50; the shot put into
// it kills it in the next pass for 400, in which the ship's explosion also
// starts and is then restarted by the kill. The game ends 35 passes later.
TEST_F(LevelShip, AFatalRamStillPaysAndTheKillDelaysGameOver) {
  difficulty = 3;
  place_enemy(ENEMY_FALLER, 300, 168);
  run_passes(1);
  EXPECT_EQ(mission_state.ship_energy, -10);
  EXPECT_EQ(player_down, 0);
  run_passes(1);
  const mission_record &m = mission_state;
  EXPECT_EQ(player_down, 1);
  EXPECT_EQ(score, 400);
  EXPECT_EQ(m.enemy_count, 0);
  EXPECT_EQ(m.explosion_timer, 1);
  EXPECT_EQ(m.explosion_x, 300);
  EXPECT_EQ(m.explosion_y, 170);
  run_passes(34);
  EXPECT_EQ(m.explosion_x, 300);
  EXPECT_EQ(m.explosion_y, 180);  // the level pass's step 7 (level_pass.cpp) put it back
  press_a_button_after_game_over();
  EXPECT_FALSE(run_level_pass());
}

// Energy at 0: the ship is destroyed before anything but the bars is drawn;
// its explosion runs 35 passes, and the pass that draws its blank square
// hands over to "GAME OVER" right after presenting: no rest, no moves.
TEST_F(LevelShip, TheDestroyedShipsExplosionEndsTheCampaignAfter35Passes) {
  mission_state.ship_energy = 0;
  hold(CTL_LEFT | CTL_B);
  for (int pass = 1; pass <= 34; pass++) {
    const unsigned long time = sys_now_ms();
    const unsigned long frames = sys_frames_presented();
    ASSERT_TRUE(run_level_pass()) << "pass " << pass;
    ASSERT_EQ(sys_now_ms() - time, 1000u / options.pace);  // one pass at the pace
    ASSERT_EQ(sys_frames_presented() - frames, 1u);
    ASSERT_EQ(mission_state.explosion_timer, pass + 1);
    ASSERT_EQ(player_down, 1);
    ASSERT_EQ(mission_state.ship_energy, 200);
  }
  EXPECT_EQ(ship_x, 266);  // it still flies and fires, unseen
  EXPECT_EQ(mission_state.shot_active, 1);
  const unsigned long time = sys_now_ms();
  const unsigned long frames = sys_frames_presented();
  press_a_button_after_game_over();
  EXPECT_FALSE(run_level_pass());
  EXPECT_GE(sys_now_ms() - time, 2000u);           // "GAME OVER"'s own wait only
  EXPECT_EQ(sys_frames_presented() - frames, 2u);  // the pass's frame, then "GAME OVER"
  EXPECT_EQ(mission_state.explosion_timer, 0);
  EXPECT_EQ(ship_x, 266);
}

TEST_F(LevelShip, EnergyLostAgainWhileTheShipBurnsRestartsItsExplosion) {
  mission_state.ship_energy = -3;
  run_passes(20);
  EXPECT_EQ(mission_state.explosion_timer, 21);
  mission_state.ship_energy = 0;
  run_passes(1);
  EXPECT_EQ(mission_state.explosion_timer, 2);
  EXPECT_EQ(mission_state.ship_energy, 200);
  run_passes(33);
  press_a_button_after_game_over();
  EXPECT_FALSE(run_level_pass());
}

}  // namespace
