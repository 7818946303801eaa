// The four enemy kinds: how each is drawn and how it moves, fires and leaves.
#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "level_steps.h"
#include "shell.h"

namespace {

// Sprite of each kind (entry 0 unused).
constexpr int ENEMY_SPRITES[ENEMY_KINDS + 1] = {0, DAT_HOMER, DAT_PATROL, DAT_TRACKER, DAT_FALLER};

constexpr int32_t ENEMY_SHOT_FALL = 2;        // pixels an enemy shot falls per pass
constexpr int32_t ENEMY_SHOT_LAST_ROW = 199;  // below it the enemy fires again
constexpr int32_t FALLER_FALL = 2;            // pixels a faller drops per pass
constexpr int32_t FALLER_LAST_ROW = 199;      // below it the faller is gone
constexpr int32_t PATROL_LEFT_TURN = 0;       // at or left of it a patrol turns right
constexpr int32_t PATROL_RIGHT_TURN = 304;    // right of it a patrol turns left

int32_t step_towards(int32_t from, int32_t to) {
  if (from > to) return from - 1;
  if (from < to) return from + 1;
  return from;
}

// The falling shot of a patrol or a tracker; once below the play area it is
// fired again from the enemy's muzzle.
void move_enemy_shot(mission_record &m, int s) {
  m.enemy_shot_y[s] += ENEMY_SHOT_FALL;
  if (m.enemy_shot_y[s] <= ENEMY_SHOT_LAST_ROW) return;
  play_sound(DAT_BOLT_SOUND);
  m.enemy_shot_x[s] = m.enemy_x[s] + ENEMY_MUZZLE_X;
  m.enemy_shot_y[s] = m.enemy_y[s] + ENEMY_MUZZLE_Y;
}

// Each move returns true when it removed the enemy from the table.
bool move_homer(mission_record &m, int s) {
  if (m.enemy_y[s] == ship_y) {
    remove_enemy(s);
    return true;
  }
  m.enemy_x[s] = step_towards(m.enemy_x[s], ship_x);
  m.enemy_y[s] = step_towards(m.enemy_y[s], ship_y);
  return false;
}

bool move_patrol(mission_record &m, int s) {
  move_enemy_shot(m, s);
  if (m.pass_parity == 1) m.enemy_x[s] += m.enemy_dir[s] == ENEMY_DIR_LEFT ? -1 : 1;
  if (m.enemy_x[s] <= PATROL_LEFT_TURN && m.enemy_dir[s] == ENEMY_DIR_LEFT)
    m.enemy_dir[s] = ENEMY_DIR_RIGHT;
  if (m.enemy_x[s] > PATROL_RIGHT_TURN && m.enemy_dir[s] == ENEMY_DIR_RIGHT)
    m.enemy_dir[s] = ENEMY_DIR_LEFT;
  return false;
}

bool move_tracker(mission_record &m, int s) {
  move_enemy_shot(m, s);
  if (m.pass_parity == 1) {
    if (m.enemy_x[s] < ship_x) m.enemy_x[s]++;
    if (m.enemy_x[s] > ship_x) m.enemy_x[s]--;
  }
  return false;
}

bool move_faller(mission_record &m, int s) {
  m.enemy_y[s] += FALLER_FALL;
  if (m.enemy_y[s] <= FALLER_LAST_ROW) return false;
  remove_enemy(s);
  return true;
}

using enemy_move = bool (*)(mission_record &m, int s);

// The moves of each kind, in the order the kinds are scanned (entry 0 unused).
constexpr enemy_move ENEMY_MOVES[ENEMY_KINDS + 1] = {nullptr, move_homer, move_patrol, move_tracker,
                                                     move_faller};

// One scan over the table for one kind. After a removal the scan goes on
// with the enemy that moved into the freed slot.
void move_kind(int kind) {
  mission_record &m = mission_state;
  for (int s = 1; s <= m.enemy_count;) {
    if (m.enemy_kind[s] == kind && ENEMY_MOVES[kind](m, s)) continue;
    s++;
  }
}

}  // namespace

void draw_enemies() {
  const mission_record &m = mission_state;
  BITMAP *shot = dat_bitmap(DAT_ENEMY_SHOT);
  for (int s = 1; s <= m.enemy_count; s++) {
    const int32_t kind = m.enemy_kind[s];
    if (kind < ENEMY_HOMER || kind > ENEMY_FALLER) continue;
    masked_blit(dat_bitmap(ENEMY_SPRITES[kind]), back_buffer, 0, 0, m.enemy_x[s], m.enemy_y[s],
                SPRITE_SIZE, SPRITE_SIZE);
    if (enemy_shoots(kind))
      masked_blit(shot, back_buffer, 0, 0, m.enemy_shot_x[s], m.enemy_shot_y[s], SHOT_SIZE,
                  SHOT_SIZE);
  }
}

void move_enemies() {
  for (int kind = ENEMY_HOMER; kind <= ENEMY_FALLER; kind++) move_kind(kind);
}
