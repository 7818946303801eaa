// The level pass: one tick of the level clock. Everything is drawn and shown
// first, from the state the pass before left; then the pass rests, reads the
// pad and moves and tests everything once. The order of the steps is part
// of the game: it decides what hits what, and when. The campaign's files
// cite the steps by these numbers ("step 17 of the level pass"):
//
//    1. Spawn the enemies that the level's schedule holds for level_clock.
//    2. level_clock + 1.
//    3. The background: on every second pass it is drawn, one row further.
//    4. The boss's bar, while the boss is in play.
//    5. The energy bar, while the ship is not destroyed.
//    6. Energy of 0 or less destroys the ship: player_down, an explosion.
//    7. A destroyed ship's explosion takes the ship's place.
//    8. The explosion's current frame; its timer advances.
//    9. The score and the difficulty's label.
//   10. The enemies and their shots.
//   11. The boss and its bomb or fragments, while the boss is in play.
//   12. The player's shot in flight; the ship, unless destroyed.
//   13. present_frame.
//   14. The destroyed ship's explosion has run out: "GAME OVER", and the
//       campaign ends here.
//   15. The pass's rest.
//   16. The sprites are erased from back_buffer.
//   17. The pad is polled; the ship moves and fires.
//   18. The shot in flight moves and is tested against the enemies, then,
//       while the boss is in play and the shot was not spent, the boss.
//   19. The boss's bomb fragments against the ship.
//   20. The enemies' shots against the ship.
//   21. The enemies move: those of kind 1, then kinds 2, 3 and 4.
//   22. The boss moves and runs its bomb attack.
//   23. The enemies that touch the ship ram it.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "level_steps.h"
#include "platform.h"
#include "shell.h"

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
  present_frame();  // step 13
  if (player_down == 1 && mission_state.explosion_timer == 0) {
    show_game_over();  // step 14
    return false;
  }
  sys_pass_rest(LEVEL_PASS_REST_MS);  // step 15
  play_level_step();
  return true;
}
