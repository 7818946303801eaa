// The laser: a beam traced pixel by pixel from the muzzle to the next wall
// or the edge of the play area, destroying the other ship wherever it
// passes, shown for 100 ms and then erased again. The wall tests read the
// screen, which shows the frame before the shot while the beam is traced
// into back_buffer.
#include <allegro.h>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {

// A point range, inclusive, relative to some origin.
struct span {
  int x0, x1, y0, y1;
};

// Everything in which the four directions of a beam differ (index 0 unused).
// Offsets are from the beam's tip unless the comment names the ship.
struct laser_rule {
  int tip_x, tip_y;  // tip start, from the ship's corner
  span window;       // the start window, tested for walls at the muzzle
  bool vertical;     // an up or down beam
  int blocked;       // after a blocked start: ty = y + blocked (vertical), tx = x + blocked
  int head;          // muzzle piece object
  int head_x, head_y, head_w, head_h;  // where it is drawn and its size
  span flight;                         // wall test in each step of the trace
  int slice;                           // beam slice object
  int slice_w, slice_h;
  int dx, dy;      // the tip's step
  span hit;        // hit box: the tip, relative to the other ship's corner
  int erase_last;  // erasing walks back from the tip to ship y or x + erase_last
};

// By direction: up, down, left, right. A beam is 5 pixels wide and runs
// along columns (or rows) 5 to 9 of the ship; the muzzle piece is 3 long.
// clang-format off
constexpr laser_rule LASER_RULES[DIRECTIONS] = {
    {},
    // tip      start window   vert.  blocked  muzzle piece, at, size
    //          flight test    slice, size              step    hit box          erase to
    {5, -4,     {0, 5, 0, 3},  true,  -1,      DAT_LASER_HEAD_UP, 0, 1, 5, 3,          // up
                {0, 5, 0, 0},  DAT_LASER_SLICE_V, 5, 1, 0, -1,  {-4, 15, 0, 15}, 1},
    {5, 18,     {0, 5, -3, 0}, true,  15,      DAT_LASER_HEAD_DOWN, 0, -3, 5, 3,       // down
                {0, 5, 0, 0},  DAT_LASER_SLICE_V, 5, 1, 0, 1,   {-4, 15, 0, 15}, 15},
    {-3, 5,     {0, 3, 0, 5},  false, 0,       DAT_LASER_HEAD_LEFT, 0, 0, 3, 5,        // left
                {0, 0, 0, 5},  DAT_LASER_SLICE_H, 1, 5, -1, 0,  {0, 15, -4, 15}, 16},
    {18, 5,     {-3, 0, 0, 5}, false, 15,      DAT_LASER_HEAD_RIGHT, -3, 0, 3, 5,      // right
                {0, 0, 0, 5},  DAT_LASER_SLICE_H, 1, 5, 1, 0,   {0, 15, -4, 15}, 15},
};
// clang-format on

// The tip's limits: a beam stops once it is past them.
constexpr int TIP_LOW = 1;
constexpr int TIP_HIGH_X = PLAY_W - 1;
constexpr int TIP_HIGH_Y = PLAY_H - 1;

bool any_wall(const span &s, int x, int y) {
  for (int j = y + s.y0; j <= y + s.y1; j++)
    for (int i = x + s.x0; i <= x + s.x1; i++)
      if (wall_pixel(i, j)) return true;
  return false;
}

bool inside(const span &s, int x, int y) {
  return x >= s.x0 && x <= s.x1 && y >= s.y0 && y <= s.y1;
}

// Blanks the trail from the tip's last place back to the ship, one slice
// at a time; nothing when the tip never left the ship.
void erase_trail(const laser_rule &rule, const duel_player &me, int tx, int ty) {
  if (rule.vertical) {
    int step = -rule.dy, last = me.y + rule.erase_last;
    for (int row = ty + step; step * (last - row) >= 0; row += step)
      blit(blank_tile, back_buffer, 0, 0, tx, row, rule.slice_w, rule.slice_h);
  } else {
    int step = -rule.dx, last = me.x + rule.erase_last;
    for (int col = tx + step; step * (last - col) >= 0; col += step)
      blit(blank_tile, back_buffer, 0, 0, col, ty, rule.slice_w, rule.slice_h);
  }
}

}  // namespace

void fire_lasers() {
  for (int p = 0; p < DUEL_PLAYERS; p++)
    if (duel_control_held(p, ACT_LASER) && laser_charge[p] > DEVICE_READY) fire_laser(p);
}

void fire_laser(int p) {
  duel_player &me = duel.player[p];
  duel_player &other = duel.player[1 - p];
  const laser_rule &rule = LASER_RULES[me.facing];
  laser_direction[p] = static_cast<int16_t>(me.facing);
  play_sound(DAT_LASER_SOUND, SOUND_FULL_VOLUME);

  int tx = me.x + rule.tip_x, ty = me.y + rule.tip_y;
  if (any_wall(rule.window, tx, ty)) {
    laser_direction[p] = DIR_NONE;
    if (rule.vertical)
      ty = me.y + rule.blocked;
    else
      tx = me.x + rule.blocked;
  } else {
    blit(dat_bitmap(rule.head), back_buffer, 0, 0, tx + rule.head_x, ty + rule.head_y, rule.head_w,
         rule.head_h);
  }

  while (laser_direction[p] != DIR_NONE) {
    if (any_wall(rule.flight, tx, ty)) laser_direction[p] = DIR_NONE;
    if (tx > TIP_HIGH_X || tx < TIP_LOW || ty > TIP_HIGH_Y || ty < TIP_LOW)
      laser_direction[p] = DIR_NONE;
    // The beam passes through the other ship, shield or not.
    if (inside(rule.hit, tx - other.x, ty - other.y)) {
      other.hit_points = 0;
      other.down = 1;
    }
    if (laser_direction[p] != DIR_NONE) {
      blit(dat_bitmap(rule.slice), back_buffer, 0, 0, tx, ty, rule.slice_w, rule.slice_h);
      tx += rule.dx;
      ty += rule.dy;
    }
  }

  laser_charge[p] = 0;
  present_frame();
  sys_rest(LASER_SHOW_MS);
  erase_trail(rule, me, tx, ty);
}
