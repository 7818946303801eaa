// The game's shared state: globals that more than one subsystem reads or
// writes. Each lives for the whole run unless its comment says otherwise.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <cstdio>

// ---- Shell: bitmaps and palettes created at start-up ---------------------
extern BITMAP *back_buffer;    // 320x200 play area every screen draws into
extern BITMAP *blank_tile;     // 15x15 of colour 0, erases ships and sprites
extern BITMAP *blank_dot;      // 3x3 of colour 0, erases shots and bolts
extern BITMAP *blank_panel;    // 32x30 of colour 0, erases a duel status panel
extern PALETTE title_palette;  // palette of "tbild.pcx", animated by cycling
extern FILE *log_file;         // "log.txt", the start-up log

// ---- Shell: menus ----------------------------------------------------------
extern int menu_choice;  // 1-based cursor shared by every menu

// ---- Ship globals: the campaign's ship, also the duel's player 1 ----------
extern int32_t ship_x;   // top-left corner of the ship, x
extern int32_t ship_y;   // top-left corner of the ship, y
extern int32_t shot_x;   // top-left corner of the ship's shot (bolt), x
extern int32_t shot_y;   // top-left corner of the ship's shot (bolt), y
extern int player_down;  // the ship (player 1 in the duel) is destroyed

// ---- Campaign state, stored in the save slots ------------------------------
// The seven values of a slot record in the file's order, then the slot they
// belong to. No padding between or after them (checkpoint.h checks it): a
// demo's checkpoint takes the record's bytes as they are.
struct campaign_record {
  int32_t score;            // points earned in missions, spent in the shop
  int32_t level;            // level being played: 1-3, 4 boss, 5 ending
  int16_t firepower;        // shop upgrade "Schusskraft": duel strength
  int16_t defence;          // shop upgrade "Verteidigung": duel health
  int16_t difficulty;       // 1 "Leicht", 2 "Mittel", 3 "Schwer"
  int16_t shield_unlocked;  // 1 once level 2 is won: duel shield owned
  int16_t laser_unlocked;   // 1 once the boss is beaten: duel laser owned
  int16_t slot = 0;         // current save slot, 1 to 5; 0 in a slot's own record
};
extern campaign_record campaign_state;  // the campaign state, for the whole run
// The game reads and writes its fields by their own names.
inline int32_t &score = campaign_state.score;
inline int32_t &level = campaign_state.level;
inline int16_t &firepower = campaign_state.firepower;
inline int16_t &defence = campaign_state.defence;
inline int16_t &difficulty = campaign_state.difficulty;
inline int16_t &shield_unlocked = campaign_state.shield_unlocked;
inline int16_t &laser_unlocked = campaign_state.laser_unlocked;
inline int16_t &slot = campaign_state.slot;

// ---- Duel state: entry 0 player 1, entry 1 player 2 ------------------------
// The profiles live for the whole run; the devices are set at each round's
// start, and duel_tick changes them, on the game thread in a rest. Numbers
// only, no padding.
struct duel_record {
  int16_t player_strength[2];  // profile: damage of one bolt hit
  int16_t player_health[2];    // profile: hit points at the start of a round
  int16_t player_shield[2];    // profile: not 0, the shield charges
  int16_t player_laser[2];     // profile: not 0, the laser charges
  int16_t player_slot[2];      // profile: save slot chosen in "Laden", 1 to 5
  int16_t laser_charge[2];     // device: 0-16; fires above 15
  int16_t laser_direction[2];  // device: beam being traced, 0 none
  int16_t shield_active[2];    // device: 1 while the shield is on
  int16_t shield_energy[2];    // device: 0-16; switches on above 15
};
extern duel_record duel_state;  // the duel's profiles and devices
// The game reads and writes its fields by their own names.
inline int16_t (&player_strength)[2] = duel_state.player_strength;
inline int16_t (&player_health)[2] = duel_state.player_health;
inline int16_t (&player_shield)[2] = duel_state.player_shield;
inline int16_t (&player_laser)[2] = duel_state.player_laser;
inline int16_t (&player_slot)[2] = duel_state.player_slot;
inline int16_t (&laser_charge)[2] = duel_state.laser_charge;
inline int16_t (&laser_direction)[2] = duel_state.laser_direction;
inline int16_t (&shield_active)[2] = duel_state.shield_active;
inline int16_t (&shield_energy)[2] = duel_state.shield_energy;
