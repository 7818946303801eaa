// The single-player campaign: flow, level pass, enemies, ship, display,
// boss, credits and the level schedules.
#pragma once

#include <allegro.h>

#include <cstdint>

// ---- Enemy table and kinds ---------------------------------------------------
constexpr int MAX_ENEMIES = 20;               // capacity of the enemy table
constexpr int ENEMY_SLOTS = MAX_ENEMIES + 1;  // slots 0 to 20; slot 0 stays unused

constexpr int ENEMY_HOMER = 1;    // enters at the top, homes in on the ship
constexpr int ENEMY_PATROL = 2;   // enters at the left, patrols sideways, bombs
constexpr int ENEMY_TRACKER = 3;  // enters at the right, follows the ship, bombs
constexpr int ENEMY_FALLER = 4;   // enters at the top, falls straight down
constexpr int ENEMY_KINDS = 4;

constexpr int BOSS_FRAGMENTS = 5;  // pieces a burst boss bomb splits into

// States of the boss's bomb attack (boss_attack).
constexpr int16_t BOSS_IDLE = 0;               // no bomb out
constexpr int16_t BOSS_BOMB_FALLING = 1;       // the bomb falls below the boss
constexpr int16_t BOSS_BOMB_BURSTING = 2;      // the bomb bursts into fragments
constexpr int16_t BOSS_FRAGMENTS_FANNING = 3;  // the fragments spread sideways
constexpr int16_t BOSS_FRAGMENTS_FALLING = 4;  // the fragments rain down

// ---- The campaign's working record -------------------------------------------
// Lives while run_campaign runs; reset_mission_state gives it its start values.
struct mission_record {
  int32_t enemy_count;                 // live enemies, in slots 1 to enemy_count
  int32_t enemy_kind[ENEMY_SLOTS];     // kind of the enemy in each slot, 1 to 4
  int32_t enemy_x[ENEMY_SLOTS];        // top-left corner of its 15x15 sprite, x
  int32_t enemy_y[ENEMY_SLOTS];        // top-left corner of its 15x15 sprite, y
  int32_t enemy_shot_x[ENEMY_SLOTS];   // top-left corner of its 3x3 shot, x (kinds 2, 3)
  int32_t enemy_shot_y[ENEMY_SLOTS];   // top-left corner of its 3x3 shot, y (kinds 2, 3)
  int16_t enemy_dir[ENEMY_SLOTS];      // kind 2's direction: 0 right, 1 left
  int32_t level_clock;                 // ticks of the current level, 1 at its start
  BITMAP *scroll_bitmap;               // 320x400 background that scrolls (the flow's)
  int32_t scroll_row;                  // row of scroll_bitmap at the top of the play area
  int16_t halves_in_order;             // 1: scroll_bitmap holds the picture's halves in order
  int16_t pass_parity;                 // flips every pass; background and sideways pace
  int32_t explosion_timer;             // running explosion, 1 to 35; 0 when none
  int32_t explosion_x;                 // top-left corner of the explosion, x
  int32_t explosion_y;                 // top-left corner of the explosion, y
  int32_t ship_energy;                 // the ship's energy; 50 at every level start
  int16_t shot_active;                 // 1 while the ship's shot (shot_x, shot_y) flies
  int16_t boss_active;                 // 1 while the final boss is in play
  int32_t boss_x;                      // top-left corner of the boss's 29x31 sprite, x
  int32_t boss_y;                      // top-left corner of the boss's 29x31 sprite, y
  int32_t boss_hp;                     // the boss's hit points
  int16_t boss_dir;                    // the boss's sideways direction: 0 right, else left
  int16_t boss_attack;                 // bomb attack: 0 idle, 1 falling, 2 burst, 3 fan, 4 rain
  int32_t bomb_x;                      // top-left corner of the 10x10 bomb, x
  int32_t bomb_y;                      // top-left corner of the 10x10 bomb, y
  int32_t fragment_x[BOSS_FRAGMENTS];  // top-left corners of the 5x5 fragments, x
  int32_t fragment_y[BOSS_FRAGMENTS];  // top-left corners of the 5x5 fragments, y

  // Hands every field but scroll_bitmap (a pointer, whose pixels count
  // instead) to add, for the demos' checkpoints: a field added above belongs
  // here too.
  template <typename Add>
  void add_numbers(Add add) const {
    add(enemy_count), add(enemy_kind), add(enemy_x), add(enemy_y), add(enemy_shot_x);
    add(enemy_shot_y), add(enemy_dir), add(level_clock), add(scroll_row), add(halves_in_order);
    add(pass_parity), add(explosion_timer), add(explosion_x), add(explosion_y), add(ship_energy);
    add(shot_active), add(boss_active), add(boss_x), add(boss_y), add(boss_hp), add(boss_dir);
    add(boss_attack), add(bomb_x), add(bomb_y), add(fragment_x), add(fragment_y);
  }
};

extern mission_record mission_state;  // the campaign's working record

// Start values of the record (the rest of it is cleared to 0).
constexpr int32_t START_LEVEL_CLOCK = 1;   // the clock at a level's start
constexpr int32_t START_SCROLL_ROW = 200;  // first window row of the background
constexpr int32_t START_SHIP_ENERGY = 50;  // the ship's energy at a level's start

// Gives mission_state its start values, all of them, once per campaign. The
// scroll bitmap is left as it is: the flow creates and destroys it.
void reset_mission_state();

// ---- The enemy table ----------------------------------------------------------
// Puts a new enemy of kind 1 to 4 into the next free slot at its entry edge
// (one rand() per call). In a full table it replaces the enemy in slot 20.
void spawn_enemy(int kind);
// Takes the enemy in slot 1 to enemy_count out; those above move down a slot.
void remove_enemy(int slot);

// ---- Level spawn schedules ------------------------------------------------------
constexpr int SPAWN_ENTRIES = 201;  // entries 0 to 200 of each spawn table

extern int32_t spawn_table_1[SPAWN_ENTRIES];  // ticks at which a homer (kind 1) enters
extern int32_t spawn_table_2[SPAWN_ENTRIES];  // ticks at which a patrol (kind 2) enters
extern int32_t spawn_table_3[SPAWN_ENTRIES];  // ticks at which a tracker (kind 3) enters
extern int32_t spawn_table_4[SPAWN_ENTRIES];  // ticks at which a faller (kind 4) enters

// Sets every entry of the four tables to 0 (an entry of 0 never fires).
void clear_spawn_tables();
// Write one level's schedule into the tables, from entry 1 upward; call
// clear_spawn_tables just before.
void fill_level_1_schedule();
void fill_level_2_schedule();
void fill_level_3_schedule();

// ---- The level pass ---------------------------------------------------------------
constexpr int LEVEL_WON_CLOCK = 10000;      // the clock must pass this to win a level
constexpr unsigned LEVEL_PASS_REST_MS = 5;  // the pass's only wait

// One pass of a level, one tick of its clock: draws and presents the frame,
// rests, erases the sprites, reads the pad and moves and tests everything.
// Returns false when the pass ended the campaign: the destroyed ship's
// explosion had run out and show_game_over() has been called. The flow tests
// for quitting and for the won level before each pass.
bool run_level_pass();
// The pass's work before present_frame (spawning, the clock, the background,
// the bars, the destruction test, the explosion, the texts and every sprite).
void prepare_level_frame();
// The pass's work after the rest (erasing, the pad, the ship, the shots, the
// enemies' moves, the boss and the rams).
void play_level_step();

// Copies the background picture into scroll_bitmap: natural order puts its
// rows 0-199 and 200-399 at rows 0-199 and 200-399, swapped order the other
// way round. The flow calls it in natural order when the campaign starts.
void copy_scroll_background(bool halves_swapped);

// ---- Final boss ---------------------------------------------------------------------
// Puts the boss in play for level 4: active, at its start above the play
// area, with the hit points of the difficulty, sweeping to the right first.
void setup_boss();
// Its steps in the level pass, each run only while boss_active is 1; the
// numbers are those of the pass's list of steps in level_pass.cpp.
// Step 11: draws the boss and its bomb or fragments.
void draw_boss();
// Step 18: the player's shot, not spent on an enemy, against the boss.
void test_shot_against_boss();
// Step 19: the bomb fragments against the ship.
void test_fragments_against_ship();
// Step 22: moves the boss and runs its bomb attack.
void move_boss();

// ---- Credits ------------------------------------------------------------------------------
constexpr int CREDITS_WITH_JOKE = 1;  // after level 3: ends with the forgotten-boss joke
constexpr int CREDITS_FINAL = 2;      // after the boss: the credits alone

// Rolls the credits up the play area (faster while "L" is held); mode 1 adds
// the joke line at the end. Stops the engine sound.
void show_credits(int mode);

// ---- The campaign flow ----------------------------------------------------------------
constexpr int32_t LEVEL_BOSS = 4;            // the level of the final boss
constexpr int32_t LEVEL_ENDING = 5;          // the final credits; play ends there
constexpr int CAMPAIGN_SAMPLE_VOLUME = 150;  // sample volume from the campaign on

// Plays the campaign from the slot menu to its end.
void run_campaign();
// The "GAME OVER" message of a lost campaign; the level pass calls it in the
// pass in which the destroyed ship's explosion has run out.
void show_game_over();
