// The set-up the level tests share: the game brought up headless, a fresh
// campaign record with its scroll bitmap, empty spawn tables, the ship at its
// level start and nothing held on the pad. Each suite of level tests is a
// name for it (`using LevelShip = level_test;`) or a class derived from it.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

#include "campaign.h"
#include "game_state.h"
#include "platform.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

class level_test : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    hold_and_poll(0);
    std::srand(1);
    if (!mission_state.scroll_bitmap)
      mission_state.scroll_bitmap = create_bitmap(PLAY_W, 2 * PLAY_H);
    reset_mission_state();
    copy_scroll_background(false);
    clear_spawn_tables();
    clear_bitmap(back_buffer);
    difficulty = 2;
    score = 0;
    player_down = 0;
    ship_x = 300;
    ship_y = 180;
    shot_x = shot_y = 0;
  }

  // Puts an enemy of a kind into the next slot at (x, y), as spawn_enemy
  // does, then moves it; a patrol's or tracker's shot is put off the play
  // area's left edge unless given, where it falls for 100 passes before the
  // enemy fires again. Returns its slot.
  static int place_enemy(int kind, int32_t x, int32_t y, int32_t shot_x_at = -50,
                         int32_t shot_y_at = 0) {
    spawn_enemy(kind);
    const int s = mission_state.enemy_count;
    mission_state.enemy_x[s] = x;
    mission_state.enemy_y[s] = y;
    mission_state.enemy_shot_x[s] = shot_x_at;
    mission_state.enemy_shot_y[s] = shot_y_at;
    return s;
  }

  // Runs passes; fails the test when one of them ends the campaign.
  static void run_passes(int passes) {
    for (int i = 0; i < passes; i++) ASSERT_TRUE(run_level_pass()) << "pass " << i + 1;
  }
};
