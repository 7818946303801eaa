// Object indices of the game's data file "zelox.dat".
// The game never looks an object up by name: object n is entry n of game_data.
#pragma once

#include <allegro.h>

// The loaded data file; object n is game_data[n].dat.
extern DATAFILE *game_data;

constexpr int DAT_ENGINE_SOUND = 1;           // sample, looped engine hum
constexpr int DAT_SHIP1_SPRITES = 2;          // 2-9: player 1 ship, eight poses, 15x15
constexpr int DAT_WINNER1_PICTURE = 10;       // 320x200: player 1 has won the duel
constexpr int DAT_ROUND_MARK1 = 11;           // 60x60: a round won by player 1
constexpr int DAT_EXPLOSION_SOUND = 12;       // sample
constexpr int DAT_EXPLOSION_FRAMES = 13;      // 13-18: six 15x15 explosion frames
constexpr int DAT_DELETE_SAMPLE = 19;         // sample: a save slot is deleted
constexpr int DAT_BOSS = 20;                  // 29x31 masked: the final boss
constexpr int DAT_BOMB = 21;                  // 10x10 masked: the boss's bomb
constexpr int DAT_FRAGMENT = 22;              // 5x5 masked: one bomb fragment
constexpr int DAT_BOSS_WRECK = 23;            // 23-28: six 29x31 wreck frames
constexpr int DAT_BAR = 30;                   // at least 50x10: campaign bars
constexpr int DAT_HOMER = 31;                 // 15x15: enemy kind 1
constexpr int DAT_PATROL = 32;                // 15x15: enemy kind 2
constexpr int DAT_TRACKER = 33;               // 15x15: enemy kind 3
constexpr int DAT_FALLER = 34;                // 15x15: enemy kind 4
constexpr int DAT_ENEMY_SHOT = 35;            // 3x3: shot of enemy kinds 2 and 3
constexpr int DAT_HIT_SOUND = 36;             // sample
constexpr int DAT_LASER_HEAD_LEFT = 37;       // 3x5 laser muzzle, beam going left
constexpr int DAT_LASER_HEAD_UP = 38;         // 5x3 laser muzzle, beam going up
constexpr int DAT_LASER_HEAD_RIGHT = 39;      // 3x5 laser muzzle, beam going right
constexpr int DAT_LASER_HEAD_DOWN = 40;       // 5x3 laser muzzle, beam going down
constexpr int DAT_LASER_SLICE_H = 41;         // 1x5 slice of a horizontal beam
constexpr int DAT_LASER_SLICE_V = 42;         // 5x1 slice of a vertical beam
constexpr int DAT_LASER_SOUND = 43;           // sample
constexpr int DAT_BAR_STRENGTH = 45;          // at least 16x3: duel strength bar
constexpr int DAT_BAR_HEALTH = 46;            // at least 32x3: duel hit-point bar
constexpr int DAT_BAR_CHARGING = 48;          // at least 15x3: device still charging
constexpr int DAT_BAR_FULL = 49;              // 16x3: device full
constexpr int DAT_MAIN_PALETTE = 51;          // palette of the title and the menus
constexpr int DAT_WINNER2_PICTURE = 52;       // 320x200: player 2 has won the duel
constexpr int DAT_ROUND_MARK2 = 53;           // 60x60: a round won by player 2
constexpr int DAT_SHIP2_SPRITES = 54;         // 54-61: player 2 ship, eight poses
constexpr int DAT_SHIP1_SHIELD_SPRITES = 62;  // 62-69: player 1 ship, shield on
constexpr int DAT_BOLT1 = 70;                 // 3x3: player 1 bolt, campaign shot
constexpr int DAT_BOLT2 = 71;                 // 3x3: player 2 bolt
constexpr int DAT_BOLT_SOUND = 72;            // sample: a shot is fired
constexpr int DAT_SHIP2_SHIELD_SPRITES = 73;  // 73-80: player 2 ship, shield on
constexpr int DAT_SCROLL_BACKGROUND = 81;     // 320x400: campaign background
constexpr int DAT_TITLE_PICTURE = 82;         // 320x200: the title picture
constexpr int DAT_ARENA1 = 83;                // 320x200: duel arena "Level 1"
constexpr int DAT_ARENA2 = 84;                // 320x200: duel arena "Level 2"
constexpr int DAT_ARENA3 = 85;                // 320x200: duel arena "Level 3"
constexpr int DAT_MENU_FONT = 86;             // font of every menu
constexpr int DAT_SMALL_FONT = 87;            // narrow font: credits, messages

constexpr int DAT_OBJECT_COUNT = 88;  // the file holds at least objects 0-87

// Typed access to an object of the loaded data file.
inline BITMAP *dat_bitmap(int index) { return static_cast<BITMAP *>(game_data[index].dat); }
inline SAMPLE *dat_sample(int index) { return static_cast<SAMPLE *>(game_data[index].dat); }
inline FONT *dat_font(int index) { return static_cast<FONT *>(game_data[index].dat); }
inline RGB *dat_palette(int index) { return static_cast<RGB *>(game_data[index].dat); }
