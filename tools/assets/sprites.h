// The game's sprites: ships, enemies, boss, explosions, shots, laser pieces
// and bars. Each function returns a new 8-bit bitmap in the game's palette;
// the caller destroys it. Colour 0 is see-through; no sprite uses colour 7,
// the duel's wall colour.
#pragma once

#include <allegro.h>

#include "canvas.h"

constexpr int SPRITE_SIZE = 15;  // ships, enemies and explosion frames
constexpr int SHIP_POSES = 8;    // moving left/right/down/up, then still
constexpr int EXPLOSION_FRAMES = 6;
constexpr int BOSS_W = 29, BOSS_H = 31;
constexpr int BOSS_WRECK_FRAMES = 6;

// player 1 or 2; pose 0-7 in the order of the data file; shielded or not.
BITMAP *make_ship(int player, int pose, bool shielded);
// Enemy kind 1 (homer), 2 (patrol), 3 (tracker) or 4 (faller).
BITMAP *make_enemy(int kind);
// Explosion frame 0-5, opaque on black.
BITMAP *make_explosion_frame(int frame);
BITMAP *make_boss();
// Boss wreck frame 0-5, opaque on black: the boss breaking apart.
BITMAP *make_boss_wreck(int frame);
BITMAP *make_bomb();
BITMAP *make_fragment();
// Bolt of player 1 or 2 (player 1's is also the campaign shot).
BITMAP *make_bolt(int player);
BITMAP *make_enemy_shot();
// Laser muzzle piece of a beam going `dir`, 3x5 (left, right) or 5x3.
BITMAP *make_laser_head(facing dir);
// One slice of a horizontal (1x5) or vertical (5x1) beam.
BITMAP *make_laser_slice(bool horizontal);
// The campaign's bar picture, 50x10, shown from its right-hand columns.
BITMAP *make_campaign_bar();
// The duel's panel bars.
enum class duel_bar { strength, health, charging, full };
BITMAP *make_duel_bar(duel_bar which);
