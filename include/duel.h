// The two-player duel: arena and mode menus, rounds, bolts, lasers, shields.
//
// A match is played in frames whose steps are separate calls, so that the
// tests and the benchmarks can run any of them on their own. The per-player
// state lives in `duel.player[p]`, p = 0 for player 1 and 1 for player 2.
#pragma once

#include <cstdint>

#include "shell.h"

// ---- Directions, wherever the duel stores one ------------------------------
constexpr int DIR_NONE = 0;  // no bolt in flight, no beam being traced
constexpr int DIR_UP = 1;
constexpr int DIR_DOWN = 2;
constexpr int DIR_LEFT = 3;
constexpr int DIR_RIGHT = 4;
constexpr int DIRECTIONS = 5;  // size of a table indexed by direction

// ---- Rules and sizes of the match --------------------------------------------
constexpr int DUEL_PLAYERS = 2;
constexpr int ROUNDS_TO_WIN = 5;         // the match ends when a player has won five
constexpr int SHIP_SIZE = SPRITE_SIZE;   // a ship is a 15x15 square
constexpr int BOLT_SIZE = SHOT_SIZE;     // a bolt is a 3x3 square
constexpr int BOLT_SPEED = 3;            // pixels a bolt flies per frame
constexpr int WALL_COLOUR = 7;           // arena pixels of this colour block
constexpr int DEVICE_FULL = 16;          // top of shield energy and laser charge
constexpr int DEVICE_READY = 15;         // a device works when above this
constexpr int SHIELD_DRAIN = 3;          // energy a running shield loses per tick
constexpr int DUEL_TICK_MS = 1000;       // period of duel_tick
constexpr unsigned FRAME_REST_MS = 10;   // pause at the end of every frame
constexpr unsigned LASER_SHOW_MS = 100;  // a fired beam stands this long
constexpr int ARENAS = 3;                // "Level 1" to "Level 3"

constexpr int BOLT_VOLUME = 220;  // a bolt being fired (other sounds: full volume)

// Game modes of "SPIELMODUS", by their menu entry.
constexpr int MODE_SUDDEN_DEATH = 1;
constexpr int MODE_NORMAL = 2;
constexpr int MODE_TECHNO = 3;
constexpr int MODE_LOAD = 4;  // "Laden": profiles from save slots
constexpr int MODE_EDIT = 5;  // "Benutzer": profiles edited by hand

// Round start positions of the two ships.
constexpr int START_X[DUEL_PLAYERS] = {20, 290};
constexpr int START_Y[DUEL_PLAYERS] = {20, 170};

// The controls a duel player acts with; see duel_control_held.
enum duel_action {
  ACT_UP,      // move up
  ACT_DOWN,    // move down
  ACT_LEFT,    // move left
  ACT_RIGHT,   // move right
  ACT_BOLT,    // fire a bolt
  ACT_LASER,   // fire the laser
  ACT_SHIELD,  // switch the shield on
  DUEL_ACTIONS
};

// One duel player. Player 1's position, bolt and destroyed flag are the
// campaign's ship globals (ship_x, ship_y, shot_x, shot_y, player_down);
// player 2's are ship2_x, ship2_y, bolt2_x, bolt2_y and ship2_down.
struct duel_player {
  int32_t &x;          // the ship's top-left corner, x
  int32_t &y;          // the ship's top-left corner, y
  int32_t &bolt_x;     // the top-left corner of the bolt in flight, x
  int32_t &bolt_y;     // the top-left corner of the bolt in flight, y
  int &down;           // destroyed in this round
  int facing;          // DIR_UP..DIR_RIGHT: the last direction moved
  int moving;          // a direction was held when the controls were last read
  int engine_on;       // this player started the engine sound and not stopped it
  int hit_points;      // hit points left in this round
  int bolt_direction;  // DIR_NONE, or the direction of the bolt in flight
  int round_wins;      // rounds won in this match

  // Hands every field to add, for the demos' checkpoints: a field added
  // above belongs here too.
  template <typename Add>
  void add_numbers(Add add) const {
    add(x), add(y), add(bolt_x), add(bolt_y), add(down), add(facing), add(moving);
    add(engine_on), add(hit_points), add(bolt_direction), add(round_wins);
  }
};

// The state of a duel: the chosen arena and both players.
struct duel_match {
  int16_t arena;  // 1 to 3, the entry confirmed in "LEVELS"
  duel_player player[DUEL_PLAYERS];
};

// ---- Shared duel state ---------------------------------------------------------
extern int32_t ship2_x;  // player 2's ship, top-left corner x
extern int32_t ship2_y;  // player 2's ship, top-left corner y
extern int32_t bolt2_x;  // player 2's bolt, top-left corner x
extern int32_t bolt2_y;  // player 2's bolt, top-left corner y
extern int ship2_down;   // player 2's ship is destroyed in this round
extern duel_match duel;  // the arena and both players of the match

// ---- Setup: "Mehrspieler" ----------------------------------------------------------
// The arena and mode menus, the profiles, then the match.
void run_duel();
// "LEVELS": sets duel.arena, zeroes the round wins and clears the blank
// bitmaps and back_buffer. False when X leaves the duel.
bool choose_arena();
// "SPIELMODUS": leaves the chosen entry in menu_choice. False on X.
bool choose_game_mode();
// Sets both players' profiles from preset 1, 2 or 3; other modes change nothing.
void apply_mode_preset(int mode);
// "Laden": both players choose a save slot whose upgrades become their
// profiles. True when the match may start, false when X went back.
bool choose_duel_slots();
// "Benutzer": both profiles edited by hand, from the "Normal" preset. True
// when the match may start, false when X went back.
bool edit_duel_profiles();

// ---- The match -------------------------------------------------------------------
// Rounds until a player has five wins (winner picture) or the match is abandoned.
void play_match();
// One round from its start to the score display. False when abandoned.
bool play_round();
// Round start: the timer, the devices, hit points, positions, the arena.
void start_round();
// One frame: draw, present, rest, poll, then the steps. False when abandoned.
bool duel_frame();
// Frame steps 1 to 4 (the frame's list of steps is in duel_round.cpp):
// status panels, ships and bolts into back_buffer.
void draw_duel_frame();
// Frame steps 7 to 12, on the controls polled last.
void run_duel_frame_steps();
// The four face buttons held together.
bool abandon_held();
// The explosions, the round wins and the score display.
void end_round();
// The winner picture of player p, shown for three seconds.
void show_winner(int p);

// ---- Display of the frame ------------------------------------------------------------
void draw_status_panel(int p);
// The engine sound by p's `moving`, then the ship's sprite.
void draw_ship(int p);
// Data file object of p's ship for its facing, `moving` and shield.
int ship_sprite(int p);
void draw_bolt(int p);
// blank_tile over p's ship and blank_dot over p's bolt in flight.
void erase_player(int p);

// ---- Controls and movement -------------------------------------------------------------
// Whether player p holds the control of action (joystick 0 as last polled,
// the keys as they are now).
bool duel_control_held(int p, duel_action action);
// A play-area point shown in the wall colour on the last presented frame.
bool wall_pixel(int x, int y);
// p's steps for the directions held, with the other-ship and wall tests.
void move_player(int p);
// Wrap-around of p's position at the edges of the play area.
void wrap_player(int p);

// ---- Weapons -----------------------------------------------------------------------------
void fire_bolt(int p);         // when the bolt control is held and none is in flight
void switch_shield(int p);     // when the shield key is held and the energy is full
void fly_bolt(int p);          // moves p's bolt, which ends at a wall
void bolt_hit(int p);          // p's bolt against the other ship
void bolt_leaves_area(int p);  // p's bolt ends outside the play area
// Frame step 7 (duel_round.cpp): player 1's laser, then player 2's, each
// when its key is held and the charge is full.
void fire_lasers();
// A whole laser shot of player p: trace, show for 100 ms, erase.
void fire_laser(int p);

// ---- Timer ---------------------------------------------------------------------------------
// The once-a-second timer callback that charges and drains the devices.
// The platform runs it on the game thread, in a rest (headless and in the
// window alike), so it reads and writes the devices of duel_state as plainly
// as the frame loop does.
void duel_tick();
