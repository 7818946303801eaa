// duel_tick: the laser charge and the shield energy filling once a second
// and the running shield draining.
#include <gtest/gtest.h>

#include "duel.h"
#include "duel_support.h"
#include "game_state.h"
#include "platform.h"
#include "runner.h"
#include "test_pad.h"

namespace {

class DuelTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    start_duel_test();
    apply_mode_preset(MODE_TECHNO);
  }
};

}  // namespace

TEST_F(DuelTimer, DevicesAreFullSixteenTicksAfterEmpty) {
  for (int tick = 1; tick <= 20; tick++) {
    duel_tick();
    int expected = tick < 16 ? tick : 16;
    for (int p = 0; p < DUEL_PLAYERS; p++) {
      EXPECT_EQ(laser_charge[p], expected) << "tick " << tick;
      EXPECT_EQ(shield_energy[p], expected) << "tick " << tick;
    }
  }
}

TEST_F(DuelTimer, RunningShieldGoesThirteenTenSevenFourOneOff) {
  shield_energy[1] = 16;
  shield_active[1] = 1;
  for (int expected : {13, 10, 7, 4, 1}) {
    duel_tick();
    EXPECT_EQ(shield_energy[1], expected);
    EXPECT_EQ(shield_active[1], 1);
  }
  duel_tick();
  EXPECT_EQ(shield_energy[1], 0);
  EXPECT_EQ(shield_active[1], 0);
  EXPECT_EQ(shield_energy[0], 6) << "player 1's shield charged meanwhile";

  // It can be switched on again only once full, 16 ticks later.
  hold_and_poll(CTL_1);
  for (int tick = 1; tick <= 16; tick++) {
    switch_shield(1);
    EXPECT_EQ(shield_active[1], 0) << "after " << tick - 1 << " ticks";
    duel_tick();
  }
  switch_shield(1);
  EXPECT_EQ(shield_active[1], 1);
}

TEST_F(DuelTimer, NothingChargesWithoutTheProfilesDevice) {
  player_shield[0] = 0;  // player 1 has only the laser, player 2 only the shield
  player_laser[1] = 0;
  for (int tick = 0; tick < 20; tick++) duel_tick();
  EXPECT_EQ(shield_energy[0], 0);
  EXPECT_EQ(laser_charge[0], 16);
  EXPECT_EQ(shield_energy[1], 16);
  EXPECT_EQ(laser_charge[1], 0);

  start_duel_test();  // "Normal": neither device
  for (int tick = 0; tick < 20; tick++) duel_tick();
  hold_and_poll(CTL_DEL | CTL_RSHIFT | CTL_1 | CTL_2);
  int frames = static_cast<int>(sys_frames_presented());
  run_duel_frame_steps();
  EXPECT_EQ(static_cast<int>(sys_frames_presented()), frames) << "no laser shot";
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    EXPECT_EQ(shield_energy[p], 0);
    EXPECT_EQ(laser_charge[p], 0);
    EXPECT_EQ(shield_active[p], 0);
  }
}

TEST_F(DuelTimer, RoundStartInstallsTheTickOnceASecond) {
  start_round();
  sys_rest(999);
  EXPECT_EQ(laser_charge[0], 0);
  sys_rest(1);
  EXPECT_EQ(laser_charge[0], 1);
  start_round();  // an installed timer is only set again, and the values zeroed
  EXPECT_EQ(laser_charge[0], 0);
  sys_rest(1000);
  EXPECT_EQ(laser_charge[0], 1);
  sys_remove_int(duel_tick);
}
