// The pad layer: joystick 0 as the console's pad (one stick, seven buttons),
// filled from a held-state mask of control_bit values. The keyboard and a
// gamepad reach it through two maps that the settings file may change.
#pragma once

#include <allegro.h>

#include <vector>

#include "platform.h"

// One control and a key of Allegro's `key` array that stands for it.
struct pad_key {
  unsigned control;  // a control_bit
  int scancode;      // KEY_*
};

// One control and a gamepad button (the driver's numbering, from 0) that
// stands for it.
struct pad_gamepad_button {
  unsigned control;  // a control_bit
  int button;        // index into the gamepad's JOYSTICK_INFO::button
};

// The keys that drive the pad and the four duel keys (several may share a
// control). Starts as the default map.
extern std::vector<pad_key> pad_key_map;
// The gamepad buttons that drive the pad. Starts as the default map; the
// gamepad's sticks (and a d-pad the driver reports as a stick) always drive
// the four directions besides.
extern std::vector<pad_gamepad_button> pad_gamepad_map;

// Makes joy[0] the console's pad: one digital stick and seven named buttons.
void pad_init();
// Writes held into joy[0]'s direction flags and buttons, and keeps the
// whole mask (the duel keys too) as the controls of this poll.
void pad_fill(unsigned held);
// The controls held at the last pad_fill.
unsigned pad_polled_controls();
// The controls that the keyboard holds by pad_key_map.
unsigned keyboard_held();
// The controls that a gamepad in this state holds by pad_gamepad_map and its
// sticks.
unsigned gamepad_held(const JOYSTICK_INFO &gamepad);
// Makes exactly these keys stand for control (none: no key).
void set_control_keys(unsigned control, const std::vector<int> &scancodes);
// Makes exactly these gamepad buttons stand for control (none: no button).
void set_control_buttons(unsigned control, const std::vector<int> &buttons);
