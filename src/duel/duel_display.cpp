// What a duel frame draws: the two status panels, the ships in their poses
// with the shared engine sound, the bolts, and the erasing of all of them.
#include <allegro.h>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {

// Status panels: player 1 top left, player 2 bottom right.
constexpr int PANEL_X[DUEL_PLAYERS] = {20, 275};
constexpr int PANEL_Y[DUEL_PLAYERS] = {15, 165};
constexpr int BAR_H = 3;        // every bar is three rows high
constexpr int BAR_SPACING = 5;  // rows from one bar to the next
constexpr int STRENGTH_PER_PIXEL = 2;
constexpr int HEALTH_PER_PIXEL = 5;

// Ship sprites: four runs of eight poses, the first object of each run.
constexpr int SHIP_RUN[DUEL_PLAYERS] = {DAT_SHIP1_SPRITES, DAT_SHIP2_SPRITES};
constexpr int SHIELD_RUN[DUEL_PLAYERS] = {DAT_SHIP1_SHIELD_SPRITES, DAT_SHIP2_SHIELD_SPRITES};
// Pose offset within a run by facing (index 0 unused): moving left, right,
// down, up are 0 to 3; the same still are 4 to 7.
constexpr int POSE_OF_FACING[DIRECTIONS] = {0, 3, 2, 0, 1};
constexpr int POSE_STILL = 4;

constexpr int BOLT_PICTURE[DUEL_PLAYERS] = {DAT_BOLT1, DAT_BOLT2};

// Copies width columns of a bar picture's top rows; 0 or less draws nothing.
void draw_bar(int picture, int x, int y, int width) {
  blit(dat_bitmap(picture), back_buffer, 0, 0, x, y, width, BAR_H);
}

// A device bar: full in its own picture, else as long as its level.
void draw_device_bar(int level, int x, int y) {
  if (level > DEVICE_READY)
    draw_bar(DAT_BAR_FULL, x, y, DEVICE_FULL);
  else
    draw_bar(DAT_BAR_CHARGING, x, y, level);
}

// Starts or stops the engine sound by the player's `moving`. All players
// share one sample, so one stopping silences the other too.
void run_engine(duel_player &me) {
  if (me.moving) {
    if (!me.engine_on) {
      me.engine_on = 1;
      play_sound(DAT_ENGINE_SOUND, SOUND_FULL_VOLUME, SOUND_LOOP);
    }
  } else if (me.engine_on) {
    sys_stop_sample(dat_sample(DAT_ENGINE_SOUND));
    me.engine_on = 0;
  }
}

}  // namespace

void draw_status_panel(int p) {
  int x = PANEL_X[p], y = PANEL_Y[p];
  blit(blank_panel, back_buffer, 0, 0, x, y, STATUS_PANEL_W, STATUS_PANEL_H);
  draw_bar(DAT_BAR_STRENGTH, x, y, player_strength[p] / STRENGTH_PER_PIXEL);
  draw_bar(DAT_BAR_HEALTH, x, y + BAR_SPACING, duel.player[p].hit_points / HEALTH_PER_PIXEL);
  draw_device_bar(shield_energy[p], x, y + 2 * BAR_SPACING);
  draw_device_bar(laser_charge[p], x, y + 3 * BAR_SPACING);
}

int ship_sprite(int p) {
  const duel_player &me = duel.player[p];
  int run = shield_active[p] != 0 ? SHIELD_RUN[p] : SHIP_RUN[p];
  return run + POSE_OF_FACING[me.facing] + (me.moving ? 0 : POSE_STILL);
}

void draw_ship(int p) {
  duel_player &me = duel.player[p];
  run_engine(me);
  masked_blit(dat_bitmap(ship_sprite(p)), back_buffer, 0, 0, me.x, me.y, SHIP_SIZE, SHIP_SIZE);
}

void draw_bolt(int p) {
  const duel_player &me = duel.player[p];
  if (me.bolt_direction == DIR_NONE) return;
  blit(dat_bitmap(BOLT_PICTURE[p]), back_buffer, 0, 0, me.bolt_x, me.bolt_y, BOLT_SIZE, BOLT_SIZE);
}

void erase_player(int p) {
  const duel_player &me = duel.player[p];
  blit(blank_tile, back_buffer, 0, 0, me.x, me.y, SHIP_SIZE, SHIP_SIZE);
  if (me.bolt_direction != DIR_NONE)
    blit(blank_dot, back_buffer, 0, 0, me.bolt_x, me.bolt_y, BOLT_SIZE, BOLT_SIZE);
}
