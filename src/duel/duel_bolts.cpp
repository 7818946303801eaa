// Bolts and shields: firing a bolt in the facing direction, its flight of
// three pixels a frame with the wall test, its hit on the other ship, and
// switching the shield on.
#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {

// Where a new bolt starts, from the ship's corner, and its flight per frame,
// by direction (index 0 unused).
struct bolt_rule {
  int start_x, start_y;
  int dx, dy;
};
constexpr bolt_rule BOLT_RULES[DIRECTIONS] = {
    {0, 0, 0, 0},
    {6, -BOLT_SIZE, 0, -BOLT_SPEED},  // up: above the middle of the nose
    {6, SHIP_SIZE, 0, BOLT_SPEED},    // down
    {-BOLT_SIZE, 6, -BOLT_SPEED, 0},  // left
    {SHIP_SIZE, 6, BOLT_SPEED, 0},    // right
};

// The hit box: a bolt whose corner lies within these bounds of the other
// ship's corner has reached it.
constexpr int HIT_LEFT = -3;
constexpr int HIT_RIGHT = 16;
constexpr int HIT_TOP = -3;
constexpr int HIT_BOTTOM = 14;

// A bolt outside these bounds has left the play area; bolts do not wrap.
constexpr int BOLT_LOW = -5;
constexpr int BOLT_HIGH_X = PLAY_W;
constexpr int BOLT_HIGH_Y = PLAY_H;

bool bolt_on_wall(int bx, int by) {
  for (int j = 0; j < BOLT_SIZE; j++)
    for (int i = 0; i < BOLT_SIZE; i++)
      if (wall_pixel(bx + i, by + j)) return true;
  return false;
}

}  // namespace

void fire_bolt(int p) {
  duel_player &me = duel.player[p];
  if (!duel_control_held(p, ACT_BOLT) || me.bolt_direction != DIR_NONE) return;
  play_sound(DAT_BOLT_SOUND, BOLT_VOLUME);
  me.bolt_direction = me.facing;
  me.bolt_x = me.x + BOLT_RULES[me.facing].start_x;
  me.bolt_y = me.y + BOLT_RULES[me.facing].start_y;
}

void switch_shield(int p) {
  if (duel_control_held(p, ACT_SHIELD) && shield_active[p] == 0 && shield_energy[p] > DEVICE_READY)
    shield_active[p] = 1;
}

void fly_bolt(int p) {
  duel_player &me = duel.player[p];
  if (me.bolt_direction == DIR_NONE) return;
  me.bolt_x += BOLT_RULES[me.bolt_direction].dx;
  me.bolt_y += BOLT_RULES[me.bolt_direction].dy;
  if (bolt_on_wall(me.bolt_x, me.bolt_y)) me.bolt_direction = DIR_NONE;
}

void bolt_hit(int p) {
  duel_player &me = duel.player[p];
  int o = 1 - p;
  duel_player &other = duel.player[o];
  if (me.bolt_direction == DIR_NONE) return;
  int rx = me.bolt_x - other.x, ry = me.bolt_y - other.y;
  if (rx < HIT_LEFT || rx > HIT_RIGHT || ry < HIT_TOP || ry > HIT_BOTTOM) return;
  // A shielded ship swallows the bolt silently.
  if (shield_active[o] == 0) {
    play_sound(DAT_HIT_SOUND, SOUND_FULL_VOLUME);
    other.hit_points -= player_strength[p];
    if (other.hit_points <= 0) other.down = 1;
  }
  me.bolt_direction = DIR_NONE;
}

void bolt_leaves_area(int p) {
  duel_player &me = duel.player[p];
  if (me.bolt_direction == DIR_NONE) return;
  if (me.bolt_x < BOLT_LOW || me.bolt_x > BOLT_HIGH_X || me.bolt_y < BOLT_LOW ||
      me.bolt_y > BOLT_HIGH_Y)
    me.bolt_direction = DIR_NONE;
}
