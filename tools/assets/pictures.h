// The game's full-screen pictures: title, winner pictures, round marks, the
// campaign's scrolling background and the three duel arenas. Each function
// returns a new 8-bit bitmap; the caller destroys it.
#pragma once

#include <allegro.h>

constexpr int PICTURE_W = 320, PICTURE_H = 200;
constexpr int BACKGROUND_H = 400;  // the campaign background tiles vertically
constexpr int ROUND_MARK_SIZE = 60;
constexpr int ARENAS = 3;

BITMAP *make_title_picture();
// Player 1 or 2 has won the duel.
BITMAP *make_winner_picture(int player);
// One round won by player 1 or 2.
BITMAP *make_round_mark(int player);
BITMAP *make_scroll_background();
// Duel arena 1-3: walls in colour 7 on a black floor.
BITMAP *make_arena(int number);

// Where ships start and the status panels stand in the duel; arenas keep
// these free of walls (the panels are blanked to colour 0 every frame).
struct area {
  int x, y, w, h;
};
constexpr area SHIP1_START = {20, 20, 15, 15};
constexpr area SHIP2_START = {290, 170, 15, 15};
constexpr area PANEL1 = {20, 15, 32, 30};
constexpr area PANEL2 = {275, 165, 32, 30};
