// The level pass: one tick of the level clock. Everything is drawn and shown
// first, from the state the pass before left; then the pass rests, reads the
// pad and moves and tests everything once. The order of the steps is part
// of the game: it decides what hits what, and when.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "level_steps.h"
#include "platform.h"
#include "shell.h"

namespace {}  // namespace

int32_t for_difficulty(const difficulty_row &row) {
  if (difficulty < 1 || difficulty >= DIFFICULTY_COLUMNS) return 0;
  return row[difficulty];
}

void add_points(int32_t points) {
  const int64_t sum = int64_t{score} + points;
  score = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
}

// Steps 1 to 12.
void prepare_level_frame() {
  const mission_record &m = mission_state;
  spawn_scheduled_enemies();
  mission_state.level_clock++;
  draw_background();
  if (m.boss_active) draw_boss_bar();
  if (player_down == 0) draw_energy_bar();
  test_ship_destroyed();
  if (player_down == 1) follow_ship_explosion();
  draw_explosion();
  draw_level_texts();
  draw_enemies();
  if (m.boss_active) draw_boss();
  draw_shot_and_ship();
}

// Steps 16 to 23.
void play_level_step() {
  const mission_record &m = mission_state;
  erase_sprites();
  sys_poll_joystick();
  move_ship_and_fire();
  if (m.shot_active) {
    const bool spent = move_shot_against_enemies();
    if (m.boss_active && !spent) test_shot_against_boss();
  }
  if (m.boss_active) test_fragments_against_ship();
  test_enemy_shots();
  move_enemies();
  if (m.boss_active) move_boss();
  test_rams();
}

bool run_level_pass() {
  prepare_level_frame();
  present_frame();
  if (player_down == 1 && mission_state.explosion_timer == 0) {
    show_game_over();
    return false;
  }
  sys_pass_rest(LEVEL_PASS_REST_MS);
  play_level_step();
  return true;
}
