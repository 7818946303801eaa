// The keyboard's map by screen: which keys stand for which pad controls on
// each kind of screen (platform.h's game_screen), so that the keys a PC
// player expects drive each screen and no key that moves a ship or a cursor
// deletes, leaves or abandons anything. The settings file may change the
// map for every screen or for one.
#pragma once

#include <allegro.h>

#include <vector>

#include "platform.h"

// A set of screens: bit n for game_screen n.
using screen_set = unsigned;
constexpr screen_set ALL_SCREENS = (1u << GAME_SCREENS) - 1;
constexpr screen_set screen_bit(game_screen s) { return 1u << static_cast<unsigned>(s); }

// One key standing for one control on some screens.
struct screen_key {
  screen_set screens;
  unsigned control;  // a control_bit
  int scancode;      // KEY_*
};

// The map in use; starts as the default map.
extern std::vector<screen_key> screen_key_map;

// Which keys are down, by Allegro scancode (KEY_*).
struct key_state {
  bool down[KEY_MAX] = {};
};

// The key held this long on the duel's screen abandons the match, as the
// pad's B, X, Y and A held together do.
constexpr int ABANDON_KEY = KEY_ESC;
constexpr unsigned ABANDON_CONTROLS = CTL_B | CTL_X | CTL_Y | CTL_A;
constexpr unsigned long ABANDON_HOLD_MS = 500;

// The screen whose map applies, as the game last entered one.
void set_key_screen(game_screen screen);
game_screen key_screen();

// The controls that the keys held stand for on the current screen, at game
// time now_ms (which times the abandon key). On a prompt any key but the
// window's own stands for B too.
unsigned keyboard_controls(const key_state &keys, unsigned long now_ms);

// Makes exactly these keys stand for control on the given screens (none:
// no key there); other screens keep theirs.
void set_screen_keys(unsigned control, screen_set screens, const std::vector<int> &scancodes);

// The screen called name in the settings ("menu", "slots", "level",
// "prompt", "credits", "duel", "editor"); false when there is none.
bool screen_from_name(const char *name, game_screen &screen);
