// Helpers for the duel's tests; see duel_support.h.
#include "duel_support.h"

#include <allegro.h>

#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"
#include "trace_reader.h"

void start_duel_test() {
  start_headless_game();
  // With duel_tick removed and nothing held, no timer or control changes the state the test sets
  // up.
  sys_remove_int(duel_tick);
  hold_and_poll(0);
  clear_bitmap(screen);
  clear_bitmap(back_buffer);
  apply_mode_preset(MODE_NORMAL);
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    laser_charge[p] = 0;
    laser_direction[p] = 0;
    shield_active[p] = 0;
    shield_energy[p] = 0;
    duel_player &me = duel.player[p];
    me.moving = 0;
    me.engine_on = 0;
    // Hit points come from player_health, not a fixed number.
    me.hit_points = player_health[p];
    me.bolt_direction = DIR_NONE;
    me.round_wins = 0;
    me.down = 0;
  }
  place(0, 100, 100, DIR_UP);
  place(1, 200, 150, DIR_UP);
  duel.arena = 1;
  // Marked last, so sounds made while setting up are not counted.
  mark_trace();
}

void put_wall(int x, int y) {
  putpixel(back_buffer, x, y, WALL_COLOUR);
  // The screen copy sits PLAY_AREA_ROW rows lower, since back_buffer uses play-area coordinates.
  putpixel(screen, x, y + PLAY_AREA_ROW, WALL_COLOUR);
}

void wall_box(int x0, int y0, int x1, int y1) {
  // Both bounds are inclusive: (0, 0, 2, 1) draws 6 pixels.
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) put_wall(x, y);
}

void place(int p, int x, int y, int facing) {
  duel.player[p].x = x;
  duel.player[p].y = y;
  duel.player[p].facing = facing;
}
