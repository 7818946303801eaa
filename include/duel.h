// The two-player duel: arena and mode menus, rounds, bolts, lasers, shields.
#pragma once

// "Mehrspieler": the arena and mode menus and the match.
void run_duel();
// The once-a-second timer callback that charges and drains the devices.
void duel_tick();
// Sets both players' profiles from preset 1, 2 or 3; other modes change nothing.
void apply_mode_preset(int mode);
