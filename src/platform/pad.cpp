// The pad layer. On the console joystick 0 was its own pad; here the keyboard,
// a gamepad and the scripted runner all reduce to one mask of held controls,
// which this layer writes into joy[0] the way the pad's driver did. The four
// duel keys travel in the same mask and are kept as the poll saw them.
#include "pad.h"

#include <allegro.h>

#include "key_maps.h"
#include "platform.h"

namespace {

// The pad's buttons in joystick order, with the names its driver gives them.
struct pad_button {
  unsigned control;
  const char *name;
};
constexpr pad_button PAD_BUTTON_TABLE[PAD_BUTTONS] = {
    {CTL_B, "B"}, {CTL_X, "X"}, {CTL_Y, "Y"},         {CTL_A, "A"},
    {CTL_R, "R"}, {CTL_L, "L"}, {CTL_CLICK, "Click"},
};

// The controls held at the last poll, the duel keys included.
unsigned polled_controls = 0;

constexpr int AXIS_FULL = 127;  // axis position of a held digital direction

void fill_axis(JOYSTICK_AXIS_INFO &axis, bool low, bool high) {
  axis.d1 = low;
  axis.d2 = high;
  axis.pos = low ? -AXIS_FULL : (high ? AXIS_FULL : 0);
}

}  // namespace

void pad_init() {
  num_joysticks = 1;
  JOYSTICK_INFO &pad = joy[0];
  pad.flags = JOYFLAG_DIGITAL;
  pad.num_sticks = 1;
  pad.stick[0].flags = JOYFLAG_DIGITAL | JOYFLAG_SIGNED;
  pad.stick[0].num_axis = 2;
  pad.stick[0].name = "Stick";
  pad.stick[0].axis[0].name = "X";
  pad.stick[0].axis[1].name = "Y";
  pad.num_buttons = PAD_BUTTONS;
  for (int i = 0; i < PAD_BUTTONS; i++) pad.button[i].name = PAD_BUTTON_TABLE[i].name;
  pad_fill(0);
}

void pad_fill(unsigned held) {
  JOYSTICK_INFO &pad = joy[0];
  fill_axis(pad.stick[0].axis[0], held & CTL_LEFT, held & CTL_RIGHT);
  fill_axis(pad.stick[0].axis[1], held & CTL_UP, held & CTL_DOWN);
  for (int i = 0; i < PAD_BUTTONS; i++) pad.button[i].b = (held & PAD_BUTTON_TABLE[i].control) != 0;
  // The duel keys are not joystick buttons; they stay in this snapshot.
  // Allegro's `key` array belongs to its keyboard driver, which writes it
  // from its own thread: the game only ever reads it.
  polled_controls = held;
}

unsigned pad_polled_controls() { return polled_controls; }

unsigned keyboard_held(unsigned long now_ms) {
  key_state keys;
  for (int k = 0; k < KEY_MAX; k++) keys.down[k] = key[k] != 0;
  return keyboard_controls(keys, now_ms);
}
