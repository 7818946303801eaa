// The player's ship: its drawing, its sideways flight and its one shot, the
// hits of that shot, the enemies' shots and rams against the ship, and its
// destruction.
#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "level_steps.h"
#include "platform.h"
#include "shell.h"

namespace {

constexpr int SHIP_SPRITE = DAT_SHIP1_SPRITES + 3;  // player 1's ship pointing up
constexpr int32_t SHIP_LEFTMOST_X = 0;              // the ship moves left while right of it
constexpr int32_t SHIP_RIGHT_LIMIT = 304;           // the ship moves right while at most here
constexpr int32_t SHOT_MUZZLE_X = 6;                // the shot leaves from the ship's middle
constexpr int32_t SHOT_SPEED = 3;                   // pixels the shot climbs per pass
constexpr int32_t RAM_SHOT_OFFSET = 5;              // a ram puts the shot this far into the rammer
constexpr int32_t WRECK_ENERGY = 200;               // energy a destroyed ship is given
constexpr int32_t ENEMY_SHOT_SPENT_Y = 210;         // an enemy shot that hit goes below the area

// The player's shot destroys the enemy in slot s.
void shoot_down(int s) {
  mission_record &m = mission_state;
  add_points(for_difficulty(KILL_POINTS[m.enemy_kind[s]]));
  sys_stop_sample(dat_sample(DAT_EXPLOSION_SOUND));
  play_sound(DAT_EXPLOSION_SOUND);
  m.explosion_timer = 1;
  m.explosion_x = m.enemy_x[s];
  m.explosion_y = m.enemy_y[s];
  m.shot_active = 0;
  remove_enemy(s);
}

}  // namespace

void test_ship_destroyed() {
  mission_record &m = mission_state;
  if (m.ship_energy > 0) return;
  player_down = 1;
  m.explosion_timer = 1;
  m.ship_energy = WRECK_ENERGY;
}

void draw_shot_and_ship() {
  if (mission_state.shot_active)
    masked_blit(dat_bitmap(DAT_BOLT1), back_buffer, 0, 0, shot_x, shot_y, SHOT_SIZE, SHOT_SIZE);
  if (player_down == 0)
    masked_blit(dat_bitmap(SHIP_SPRITE), back_buffer, 0, 0, ship_x, ship_y, SPRITE_SIZE,
                SPRITE_SIZE);
}

void move_ship_and_fire() {
  mission_record &m = mission_state;
  if (stick_left() && ship_x > SHIP_LEFTMOST_X) ship_x--;
  if (stick_right() && ship_x <= SHIP_RIGHT_LIMIT) ship_x++;
  if (button_held(BUTTON_B) && !m.shot_active) {
    play_sound(DAT_BOLT_SOUND);
    m.shot_active = 1;
    shot_x = ship_x + SHOT_MUZZLE_X;
    shot_y = ship_y;
  }
}

bool move_shot_against_enemies() {
  mission_record &m = mission_state;
  shot_y -= SHOT_SPEED;
  if (shot_y < 0) m.shot_active = 0;  // its last position is still tested
  for (int s = 1; s <= m.enemy_count; s++) {
    if (in_box(SHOT_ON_ENEMY_BOX, m.enemy_x[s], m.enemy_y[s], shot_x, shot_y)) {
      shoot_down(s);
      return true;
    }
  }
  return false;
}

void test_enemy_shots() {
  mission_record &m = mission_state;
  for (int s = 1; s <= m.enemy_count; s++) {
    if (!enemy_shoots(m.enemy_kind[s])) continue;
    if (!in_box(SHOT_ON_SHIP_BOX, ship_x, ship_y, m.enemy_shot_x[s], m.enemy_shot_y[s])) continue;
    play_sound(DAT_HIT_SOUND);
    m.enemy_shot_y[s] = ENEMY_SHOT_SPENT_Y;
    m.ship_energy -= for_difficulty(ENEMY_SHOT_ENERGY);
  }
}

// Every rammer takes its energy; the shot ends in the rammer furthest left,
// then highest up, then in the highest slot among equal places.
void test_rams() {
  mission_record &m = mission_state;
  int target = 0;
  for (int s = 1; s <= m.enemy_count; s++) {
    const int32_t x = m.enemy_x[s];
    const int32_t y = m.enemy_y[s];
    if (!in_box(RAM_BOX, x, y, ship_x, ship_y)) continue;
    m.ship_energy -= for_difficulty(RAM_ENERGY[m.enemy_kind[s]]);
    if (target == 0 || x < m.enemy_x[target] || (x == m.enemy_x[target] && y <= m.enemy_y[target]))
      target = s;
  }
  if (target == 0) return;
  m.shot_active = 1;
  shot_x = m.enemy_x[target] + RAM_SHOT_OFFSET;
  shot_y = m.enemy_y[target] + RAM_SHOT_OFFSET;
}
