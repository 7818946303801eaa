// Helpers for the duel's tests: the duel put in a known state, walls drawn
// by hand and ships placed by hand.
#pragma once

// Starts the game headless (once per process), then puts the duel in a known
// state: screen and back_buffer blank, player 1 at (100, 100) and player 2
// at (200, 150), both facing up, still, no bolts, hit points 50, profiles
// "Normal", devices empty, no control held, no timer, and the trace marked
// (its sounds from here on: traced_since_mark() in trace_reader.h).
void start_duel_test();

// A wall pixel at play-area (x, y): colour 7 in back_buffer and on the screen
// (as if presented).
void put_wall(int x, int y);
// Walls on every pixel of the box, corners included.
void wall_box(int x0, int y0, int x1, int y1);

// Places player p's ship with its facing.
void place(int p, int x, int y, int facing);
