// The pad layer. On the console joystick 0 was its own pad; here the keyboard,
// a gamepad and the scripted runner all reduce to one mask of held controls,
// which this layer writes into joy[0] the way the pad's driver did. The four
// duel keys travel in the same mask and are kept as the poll saw them.
#include "pad.h"

#include <allegro.h>

#include <utility>

#include "platform.h"

std::vector<pad_key> pad_key_map = {
    {CTL_UP, KEY_UP},      {CTL_DOWN, KEY_DOWN}, {CTL_LEFT, KEY_LEFT}, {CTL_RIGHT, KEY_RIGHT},
    {CTL_B, KEY_SPACE},    {CTL_B, KEY_ENTER},   {CTL_B, KEY_D},       {CTL_X, KEY_ESC},
    {CTL_X, KEY_S},        {CTL_Y, KEY_W},       {CTL_A, KEY_A},       {CTL_R, KEY_LCONTROL},
    {CTL_L, KEY_RCONTROL}, {CTL_CLICK, KEY_TAB}, {CTL_DEL, KEY_DEL},   {CTL_RSHIFT, KEY_RSHIFT},
    {CTL_1, KEY_1},        {CTL_2, KEY_2},
};

// Buttons as the Linux joystick driver numbers them on a common pad: 0 south,
// 1 east, 2 west, 3 north, 4 and 5 the shoulders, 9 the left stick's click.
std::vector<pad_gamepad_button> pad_gamepad_map = {
    {CTL_B, 0}, {CTL_X, 1}, {CTL_A, 2}, {CTL_Y, 3}, {CTL_L, 4}, {CTL_R, 5}, {CTL_CLICK, 9},
};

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
constexpr int AXIS_COUNT = 2;   // a stick's x and y

// Replaces every entry of map for control by one per value.
template <typename entry>
void replace_entries(std::vector<entry> &map, unsigned control, const std::vector<int> &values) {
  std::vector<entry> kept;
  for (const entry &e : map)
    if (e.control != control) kept.push_back(e);
  for (int value : values) kept.push_back({control, value});
  map = std::move(kept);
}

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

unsigned keyboard_held() {
  // Alt+Enter belongs to the window (it switches full screen): while Alt is
  // held, Enter stands for no control.
  const bool alt = key[KEY_ALT] || key[KEY_ALTGR];
  unsigned held = 0;
  for (const pad_key &k : pad_key_map)
    if (key[k.scancode] && !(alt && k.scancode == KEY_ENTER)) held |= k.control;
  return held;
}

unsigned gamepad_held(const JOYSTICK_INFO &gamepad) {
  unsigned held = 0;
  for (const pad_gamepad_button &g : pad_gamepad_map)
    if (g.button >= 0 && g.button < gamepad.num_buttons && gamepad.button[g.button].b)
      held |= g.control;
  for (int s = 0; s < gamepad.num_sticks; s++) {
    const JOYSTICK_STICK_INFO &stick = gamepad.stick[s];
    if (stick.num_axis < AXIS_COUNT) continue;
    if (stick.axis[0].d1) held |= CTL_LEFT;
    if (stick.axis[0].d2) held |= CTL_RIGHT;
    if (stick.axis[1].d1) held |= CTL_UP;
    if (stick.axis[1].d2) held |= CTL_DOWN;
  }
  return held;
}

void set_control_keys(unsigned control, const std::vector<int> &scancodes) {
  replace_entries(pad_key_map, control, scancodes);
}

void set_control_buttons(unsigned control, const std::vector<int> &buttons) {
  replace_entries(pad_gamepad_map, control, buttons);
}
