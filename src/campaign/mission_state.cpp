// The campaign's working record, the enemy table's two operations and the
// spawning step that feeds the table from the level's schedule.
#include <cstdlib>
#include <cstring>

#include "campaign.h"
#include "level_steps.h"

mission_record mission_state;

namespace {

// Where an enemy of each kind enters: a random column along the top edge
// (COLUMN_CHOICES columns COLUMN_STEP apart) or a random height at a side.
constexpr int COLUMN_CHOICES = 102;  // columns 0, 3, ... 303
constexpr int COLUMN_STEP = 3;
constexpr int HEIGHT_CHOICES = 100;  // heights 0 to 99
constexpr int32_t HOMER_ENTRY_Y = -20;
constexpr int32_t FALLER_ENTRY_Y = -15;
constexpr int32_t PATROL_ENTRY_X = -15;
constexpr int32_t TRACKER_ENTRY_X = 315;

// The spawn tables in the order the spawning scan visits them at each index.
int32_t *const SPAWN_TABLES[ENEMY_KINDS] = {spawn_table_1, spawn_table_2, spawn_table_3,
                                            spawn_table_4};

void copy_slot(mission_record &m, int to, int from) {
  m.enemy_kind[to] = m.enemy_kind[from];
  m.enemy_x[to] = m.enemy_x[from];
  m.enemy_y[to] = m.enemy_y[from];
  m.enemy_shot_x[to] = m.enemy_shot_x[from];
  m.enemy_shot_y[to] = m.enemy_shot_y[from];
  m.enemy_dir[to] = m.enemy_dir[from];
}

}  // namespace

void reset_mission_state() {
  BITMAP *scroll_bitmap = mission_state.scroll_bitmap;
  std::memset(&mission_state, 0, sizeof mission_state);
  mission_state.scroll_bitmap = scroll_bitmap;
  mission_state.level_clock = START_LEVEL_CLOCK;
  mission_state.scroll_row = START_SCROLL_ROW;
  mission_state.halves_in_order = 1;
  mission_state.ship_energy = START_SHIP_ENERGY;
}

void spawn_enemy(int kind) {
  if (kind < ENEMY_HOMER || kind > ENEMY_FALLER) return;
  mission_record &m = mission_state;
  if (++m.enemy_count > MAX_ENEMIES) m.enemy_count = MAX_ENEMIES;
  const int s = m.enemy_count;
  m.enemy_kind[s] = kind;
  switch (kind) {
    case ENEMY_HOMER:
      m.enemy_x[s] = COLUMN_STEP * (std::rand() % COLUMN_CHOICES);
      m.enemy_y[s] = HOMER_ENTRY_Y;
      break;
    case ENEMY_PATROL:
      m.enemy_x[s] = PATROL_ENTRY_X;
      m.enemy_y[s] = std::rand() % HEIGHT_CHOICES;
      m.enemy_dir[s] = ENEMY_DIR_RIGHT;
      break;
    case ENEMY_TRACKER:
      m.enemy_x[s] = TRACKER_ENTRY_X;
      m.enemy_y[s] = std::rand() % HEIGHT_CHOICES;
      break;
    case ENEMY_FALLER:
      m.enemy_x[s] = COLUMN_STEP * (std::rand() % COLUMN_CHOICES);
      m.enemy_y[s] = FALLER_ENTRY_Y;
      break;
  }
  if (enemy_shoots(kind)) {
    m.enemy_shot_x[s] = m.enemy_x[s] + ENEMY_MUZZLE_X;
    m.enemy_shot_y[s] = m.enemy_y[s] + ENEMY_MUZZLE_Y;
  }
}

void remove_enemy(int slot) {
  mission_record &m = mission_state;
  if (slot < 1 || slot > m.enemy_count) return;
  m.enemy_count--;
  for (int j = slot; j <= m.enemy_count; j++) copy_slot(m, j, j + 1);
}

void spawn_scheduled_enemies() {
  const int32_t clock = mission_state.level_clock;
  for (int t = 0; t < SPAWN_ENTRIES; t++)
    for (int k = 0; k < ENEMY_KINDS; k++)
      if (SPAWN_TABLES[k][t] == clock) spawn_enemy(ENEMY_HOMER + k);
}
