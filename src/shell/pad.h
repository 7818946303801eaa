// The pad layer: joystick 0 as the console's pad (one stick, seven buttons),
// filled from a held-state mask of control_bit values.
#pragma once

#include <vector>

// One control and a key of Allegro's `key` array that stands for it.
struct pad_key {
  unsigned control;  // a control_bit
  int scancode;      // KEY_*
};

// The keys that drive the pad and the four duel keys (several may share a
// control). Starts as the default map.
extern std::vector<pad_key> pad_key_map;

// Makes joy[0] the console's pad: one digital stick and seven named buttons.
void pad_init();
// Writes held into joy[0]'s direction flags and buttons and the duel keys.
void pad_fill(unsigned held);
// The controls that the keyboard holds by pad_key_map.
unsigned keyboard_held();
