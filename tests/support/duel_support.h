// Helpers for the duel's tests: the game started in-process with a trace of
// its sounds, walls drawn by hand, ships placed by hand, and a timeline of
// held controls by virtual time for the flows that poll on their own.
#pragma once

#include <allegro.h>

#include <string>
#include <utility>
#include <vector>

// Starts the game headless (once per process) with its sounds traced, then
// puts the duel in a known state: screen and back_buffer blank, player 1 at
// (100, 100) and player 2 at (200, 150), both facing up, still, no bolts,
// hit points 50, profiles "Normal", devices empty, no control held.
void start_duel_test();

// Holds exactly these control_bit values and polls the pad. (Timelines of
// controls: play_timeline in test_support.h.)
void press(unsigned controls);

// A wall pixel at play-area (x, y): colour 7 in back_buffer and on the screen
// (as if presented).
void put_wall(int x, int y);
// Walls on every pixel of the box, corners included.
void wall_box(int x0, int y0, int x1, int y1);

// Places player p's ship with its facing.
void place(int p, int x, int y, int facing);

// Sounds: remember where the trace stands, then count the plays of a data
// file object (and the stops) since then, or list them in order.
void mark_sounds();
int sounds_played(int object);
int sounds_stopped(int object);
std::vector<int> sounds_in_order();

// Replaces data file object `index` (a bitmap) for this process.
void replace_bitmap(int index, BITMAP *bitmap);

// Whether the w x h area of `from` at (fx, fy) equals that of `to` at (tx, ty).
bool same_pixels(BITMAP *from, int fx, int fy, BITMAP *to, int tx, int ty, int w, int h);
