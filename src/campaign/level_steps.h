// The steps of a level pass as the campaign's files share them, and the
// rules that rate hits and contacts: boxes, points and energy.
#pragma once

#include <cstdint>

#include "campaign.h"

// An enemy's shot leaves from just below the middle of its sprite.
constexpr int32_t ENEMY_MUZZLE_X = 7;
constexpr int32_t ENEMY_MUZZLE_Y = 15;

// Kind 2's direction (enemy_dir).
constexpr int16_t ENEMY_DIR_RIGHT = 0;
constexpr int16_t ENEMY_DIR_LEFT = 1;

// Kinds 2 and 3 carry a shot; kinds 1 and 4 do not.
inline bool enemy_shoots(int32_t kind) { return kind == ENEMY_PATROL || kind == ENEMY_TRACKER; }

// ---- Hit boxes ---------------------------------------------------------------------
// A point hits when it lies in the inclusive box from (x + left, y + top) to
// (x + right, y + bottom) around a sprite's corner (x, y).
struct hit_box {
  int32_t left, right, top, bottom;
};
constexpr hit_box SHOT_ON_ENEMY_BOX = {-2, 17, -2, 17};  // ship's shot point, enemy corner
constexpr hit_box SHOT_ON_SHIP_BOX = {-3, 15, -3, 15};   // enemy shot point, ship corner
constexpr hit_box RAM_BOX = {-15, 15, 0, 15};            // ship corner, enemy corner

inline bool in_box(const hit_box &box, int32_t x, int32_t y, int32_t point_x, int32_t point_y) {
  return point_x >= x + box.left && point_x <= x + box.right && point_y >= y + box.top &&
         point_y <= y + box.bottom;
}

// ---- Worth and cost by difficulty -----------------------------------------------------
// Each row holds the amounts for 1 "Leicht", 2 "Mittel", 3 "Schwer"; column 0
// is unused. Any other difficulty gives and takes nothing.
constexpr int DIFFICULTY_COLUMNS = 4;
using difficulty_row = int32_t[DIFFICULTY_COLUMNS];

// Points for shooting an enemy down, by kind (row 0 unused).
constexpr difficulty_row KILL_POINTS[ENEMY_KINDS + 1] = {
    {0, 0, 0, 0},        //
    {0, 25, 50, 100},    // homer
    {0, 25, 50, 100},    // patrol
    {0, 25, 50, 100},    // tracker
    {0, 100, 200, 400},  // faller
};
// Energy an enemy takes when it rams the ship, by kind (row 0 unused).
constexpr difficulty_row RAM_ENERGY[ENEMY_KINDS + 1] = {
    {0, 0, 0, 0},     //
    {0, 10, 20, 40},  // homer
    {0, 0, 0, 0},     // patrol: flies too high to ram
    {0, 0, 0, 0},     // tracker: flies too high to ram
    {0, 15, 30, 60},  // faller
};
// Energy an enemy shot takes when it hits the ship.
constexpr difficulty_row ENEMY_SHOT_ENERGY = {0, 5, 10, 20};

// The amount of a row for the current difficulty; 0 outside 1 to 3.
int32_t for_difficulty(const difficulty_row &row);
// Adds points to the score; the sum stays within what the slot's 32-bit
// field holds (a score read from a slot may already be near its top).
void add_points(int32_t points);

// ---- The steps, in the order of a pass ---------------------------------------------------
// Numbered as in the list of the level pass's steps in level_pass.cpp.
void spawn_scheduled_enemies();  // step 1
void draw_background();          // step 3
void draw_boss_bar();            // step 4
void draw_energy_bar();          // step 5
void test_ship_destroyed();      // step 6
void follow_ship_explosion();    // step 7
void draw_explosion();           // step 8
void draw_level_texts();         // step 9
void draw_enemies();             // step 10
void draw_shot_and_ship();       // step 12
void erase_sprites();            // step 16
void move_ship_and_fire();       // step 17, after the poll
// Step 18 without the boss: moves the shot and tests it against the enemies.
// Returns true when the shot was spent on an enemy.
bool move_shot_against_enemies();
void test_enemy_shots();  // step 20
void move_enemies();      // step 21
void test_rams();         // step 23
