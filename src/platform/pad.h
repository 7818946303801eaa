// The pad layer: joystick 0 as the console's pad (one stick, seven buttons),
// filled from a held-state mask of control_bit values. The keyboard (by the
// screen's map, key_maps.h) and the gamepads (gamepads.h) reach it through
// maps that the settings file may change.
#pragma once

#include <allegro.h>

#include "platform.h"

// Makes joy[0] the console's pad: one digital stick and seven named buttons.
void pad_init();
// Writes held into joy[0]'s direction flags and buttons, and keeps the
// whole mask (the duel keys too) as the controls of this poll.
void pad_fill(unsigned held);
// The controls held at the last pad_fill.
unsigned pad_polled_controls();
// The controls that Allegro's `key` array holds on the current screen
// (key_maps.h), at game time now_ms.
unsigned keyboard_held(unsigned long now_ms = 0);
