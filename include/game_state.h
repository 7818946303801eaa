// The game's shared state: globals that more than one subsystem reads or
// writes. Each lives for the whole run unless its comment says otherwise.
#pragma once

#include <allegro.h>

#include <atomic>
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
extern int16_t slot;             // current save slot, 1 to 5
extern int32_t score;            // points earned in missions, spent in the shop
extern int32_t level;            // level being played: 1-3, 4 boss, 5 ending
extern int16_t firepower;        // shop upgrade "Schusskraft": duel strength
extern int16_t defence;          // shop upgrade "Verteidigung": duel health
extern int16_t difficulty;       // 1 "Leicht", 2 "Mittel", 3 "Schwer"
extern int16_t shield_unlocked;  // 1 once level 2 is won: duel shield owned
extern int16_t laser_unlocked;   // 1 once the boss is beaten: duel laser owned

// ---- Duel profiles: entry 0 player 1, entry 1 player 2 ---------------------
extern int16_t player_strength[2];  // damage of one bolt hit
extern int16_t player_health[2];    // hit points at the start of a round
extern int16_t player_shield[2];    // not 0: the shield charges
extern int16_t player_laser[2];     // not 0: the laser charges
extern int16_t player_slot[2];      // save slot chosen in "Laden", 1 to 5

// ---- Duel devices, shared between the frame loop and duel_tick -------------
// duel_tick runs on the timer thread, so every value is an atomic 16-bit int.
extern std::atomic<int16_t> laser_charge[2];     // 0-16; fires above 15
extern std::atomic<int16_t> laser_direction[2];  // beam being traced, 0 none
extern std::atomic<int16_t> shield_active[2];    // 1 while the shield is on
extern std::atomic<int16_t> shield_energy[2];    // 0-16; switches on above 15
