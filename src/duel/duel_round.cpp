// The match: rounds in the chosen arena until a player has won five, each
// round a loop of frames until a ship is destroyed, then the explosion, the
// round marks and at last the winner's picture.
//
// The steps of a frame, in this order; the duel's files cite them as
// "frame step N":
//    1. The status panels: player 1's, then player 2's.
//    2. Player 1's ship: its engine sound and its sprite.
//    3. The bolts in flight: player 1's, then player 2's.
//    4. Player 2's ship: its engine sound and its sprite.
//    5. present_frame; the frame's rest; the pad is polled.
//    6. "B", "X", "Y" and "A" held together abandon the match.
//    7. The lasers: player 1's, then player 2's.
//    8. Both ships and their bolts in flight are erased.
//    9. Player 1 moves, fires a bolt, switches the shield on; his bolt flies.
//   10. The same for player 2.
//   11. The bolts' hits: player 1's on player 2, then player 2's on player 1.
//   12. For player 1, then player 2: the wrap-around at the edges, the end
//       of a bolt that left the play area, `moving` from the controls held.
#include <allegro.h>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {

// The round's end: the winner's ship still and facing up, drawn opaque,
// while the loser's explodes frame by frame.
constexpr int WINNER_POSE[DUEL_PLAYERS] = {DAT_SHIP1_SPRITES + 7, DAT_SHIP2_SPRITES + 7};
constexpr int EXPLOSION_FRAMES = 6;
constexpr unsigned EXPLOSION_FRAME_MS = 50;
constexpr unsigned AFTER_EXPLOSION_MS = 1000;

// The score display: one 60x60 mark per round won, a row per player.
constexpr int ROUND_MARK[DUEL_PLAYERS] = {DAT_ROUND_MARK1, DAT_ROUND_MARK2};
constexpr int MARK_SIZE = 60;
constexpr int MARK_ROW_Y[DUEL_PLAYERS] = {30, 120};
constexpr unsigned SCORE_DISPLAY_MS = 1000;

constexpr int WINNER_PICTURE[DUEL_PLAYERS] = {DAT_WINNER1_PICTURE, DAT_WINNER2_PICTURE};
constexpr unsigned WINNER_DISPLAY_MS = 3000;

bool round_running() { return !duel.player[0].down && !duel.player[1].down; }

void show_explosion(int winner) {
  duel_player &won = duel.player[winner];
  duel_player &lost = duel.player[1 - winner];
  won.round_wins++;
  blit(dat_bitmap(WINNER_POSE[winner]), back_buffer, 0, 0, won.x, won.y, SHIP_SIZE, SHIP_SIZE);
  for (int f = 0; f < EXPLOSION_FRAMES; f++) {
    blit(dat_bitmap(DAT_EXPLOSION_FRAMES + f), back_buffer, 0, 0, lost.x, lost.y, SHIP_SIZE,
         SHIP_SIZE);
    present_frame();
    sys_rest(EXPLOSION_FRAME_MS);
  }
  blit(blank_tile, back_buffer, 0, 0, lost.x, lost.y, SHIP_SIZE, SHIP_SIZE);
  present_frame();
  sys_rest(AFTER_EXPLOSION_MS);
}

void show_round_marks() {
  clear_bitmap(back_buffer);
  for (int p = 0; p < DUEL_PLAYERS; p++)
    for (int i = 0; i < duel.player[p].round_wins; i++)
      blit(dat_bitmap(ROUND_MARK[p]), back_buffer, 0, 0, MARK_SIZE * i, MARK_ROW_Y[p], MARK_SIZE,
           MARK_SIZE);
  present_frame();
  sys_rest(SCORE_DISPLAY_MS);
}

// A player's half of frame steps 9 and 10.
void player_acts(int p) {
  move_player(p);
  fire_bolt(p);
  switch_shield(p);
  fly_bolt(p);
}

// A player's half of frame step 12.
void player_settles(int p) {
  wrap_player(p);
  bolt_leaves_area(p);
  duel.player[p].moving = duel_control_held(p, ACT_UP) || duel_control_held(p, ACT_DOWN) ||
                          duel_control_held(p, ACT_LEFT) || duel_control_held(p, ACT_RIGHT);
}

}  // namespace

void start_round() {
  sys_install_int(duel_tick, DUEL_TICK_MS);
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    shield_active[p] = 0;
    laser_direction[p] = 0;
    shield_energy[p] = 0;
    laser_charge[p] = 0;
    duel_player &me = duel.player[p];
    me.hit_points = player_health[p];
    me.x = START_X[p];
    me.y = START_Y[p];
    me.bolt_direction = DIR_NONE;
    me.facing = DIR_UP;
    me.down = 0;
  }
  clear_bitmap(back_buffer);
  blit(dat_bitmap(DAT_ARENA1 + duel.arena - 1), back_buffer, 0, 0, 0, 0, PLAY_W, PLAY_H);
  present_frame();
}

void draw_duel_frame() {
  draw_status_panel(0);
  draw_status_panel(1);
  draw_ship(0);
  draw_bolt(0);
  draw_bolt(1);
  draw_ship(1);
}

bool abandon_held() {
  return button_held(BUTTON_B) && button_held(BUTTON_X) && button_held(BUTTON_Y) &&
         button_held(BUTTON_A);
}

void run_duel_frame_steps() {
  fire_lasers();
  erase_player(0);
  erase_player(1);
  player_acts(0);
  player_acts(1);
  bolt_hit(0);
  bolt_hit(1);
  player_settles(0);
  player_settles(1);
}

bool duel_frame() {
  draw_duel_frame();
  present_frame();
  sys_rest(FRAME_REST_MS);
  sys_poll_joystick();
  if (abandon_held()) return false;
  run_duel_frame_steps();
  return true;
}

void end_round() {
  play_sound(DAT_EXPLOSION_SOUND, SOUND_FULL_VOLUME);
  if (duel.player[1].down) show_explosion(0);
  if (duel.player[0].down) show_explosion(1);
  show_round_marks();
}

bool play_round() {
  start_round();
  while (round_running())
    if (!duel_frame()) return false;
  end_round();
  return true;
}

void show_winner(int p) {
  blit(dat_bitmap(WINNER_PICTURE[p]), back_buffer, 0, 0, 0, 0, PLAY_W, PLAY_H);
  present_frame();
  sys_rest(WINNER_DISPLAY_MS);
}

void play_match() {
  sys_enter_screen(game_screen::duel);
  for (duel_player &player : duel.player) {
    player.moving = 0;
    player.engine_on = 0;
  }
  for (;;) {
    if (!play_round()) return;
    // Player 2 is asked first: when both reach five together, he has won.
    for (int p = DUEL_PLAYERS - 1; p >= 0; p--)
      if (duel.player[p].round_wins >= ROUNDS_TO_WIN) {
        show_winner(p);
        return;
      }
  }
}
