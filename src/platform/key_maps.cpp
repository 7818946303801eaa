// The keyboard's map by screen; see key_maps.h. The defaults, screen by
// screen:
//   menus ("SLOT" and the profile editor too): arrows; B Enter, Space;
//     X Escape, Backspace; in "SLOT" only, A (delete the save) Delete
//   campaign level: arrows; B (fire) Space, either Ctrl; R (leave) Escape
//   prompts and messages: any key is B
//   credits: L (faster) Space, Enter, either Ctrl
//   duel: player 1 arrows, L (fire) Right Ctrl, the shield Delete, the
//     laser Right Shift; player 2 W S A D (the pad's Y X A B), R (fire)
//     Left Ctrl, the shield 1, the laser 2; Escape held half a second is
//     B, X, Y and A together (abandon the match)
#include "key_maps.h"

#include <cstring>
#include <utility>

namespace {

constexpr screen_set MENUS = screen_bit(game_screen::menu) | screen_bit(game_screen::slots) |
                             screen_bit(game_screen::editor);
constexpr screen_set SLOTS = screen_bit(game_screen::slots);
constexpr screen_set LEVEL = screen_bit(game_screen::level);
constexpr screen_set CREDITS = screen_bit(game_screen::credits);
constexpr screen_set DUEL = screen_bit(game_screen::duel);
constexpr screen_set STEERED = MENUS | LEVEL | DUEL;  // screens the arrows steer

// Keys that belong to the window (pause, help, full screen) and so answer
// no prompt.
constexpr int WINDOW_KEYS[] = {KEY_P,   KEY_PAUSE, KEY_F1,   KEY_F11,
                               KEY_ALT, KEY_ALTGR, KEY_LWIN, KEY_RWIN};

// The screens' names in the settings, in game_screen order.
constexpr const char *SCREEN_NAMES[GAME_SCREENS] = {"menu",    "slots", "level", "prompt",
                                                    "credits", "duel",  "editor"};

game_screen current = game_screen::menu;
unsigned long abandon_down_since = 0;  // game time the abandon key went down
bool abandon_down = false;             // the abandon key was down at the last look

bool is_window_key(int scancode) {
  for (int k : WINDOW_KEYS)
    if (k == scancode) return true;
  return false;
}

// Any key but the window's own (Enter too while Alt is held).
bool any_key(const key_state &keys, bool alt) {
  for (int k = 1; k < KEY_MAX; k++)
    if (keys.down[k] && !is_window_key(k) && !(alt && k == KEY_ENTER)) return true;
  return false;
}

// Escape held on the duel's screen: since when, and whether long enough.
bool abandon_held(const key_state &keys, unsigned long now_ms) {
  const bool down = keys.down[ABANDON_KEY];
  if (down && !abandon_down) abandon_down_since = now_ms;
  abandon_down = down;
  return down && now_ms - abandon_down_since >= ABANDON_HOLD_MS;
}

}  // namespace

std::vector<screen_key> screen_key_map = {
    {STEERED, CTL_UP, KEY_UP},      {STEERED, CTL_DOWN, KEY_DOWN},
    {STEERED, CTL_LEFT, KEY_LEFT},  {STEERED, CTL_RIGHT, KEY_RIGHT},
    {MENUS, CTL_B, KEY_ENTER},      {MENUS, CTL_B, KEY_ENTER_PAD},
    {MENUS, CTL_B, KEY_SPACE},      {MENUS, CTL_X, KEY_ESC},
    {MENUS, CTL_X, KEY_BACKSPACE},  {SLOTS, CTL_A, KEY_DEL},
    {LEVEL, CTL_B, KEY_SPACE},      {LEVEL, CTL_B, KEY_LCONTROL},
    {LEVEL, CTL_B, KEY_RCONTROL},   {LEVEL, CTL_R, KEY_ESC},
    {CREDITS, CTL_L, KEY_SPACE},    {CREDITS, CTL_L, KEY_ENTER},
    {CREDITS, CTL_L, KEY_LCONTROL}, {CREDITS, CTL_L, KEY_RCONTROL},
    {DUEL, CTL_L, KEY_RCONTROL},    {DUEL, CTL_DEL, KEY_DEL},
    {DUEL, CTL_RSHIFT, KEY_RSHIFT}, {DUEL, CTL_Y, KEY_W},
    {DUEL, CTL_X, KEY_S},           {DUEL, CTL_A, KEY_A},
    {DUEL, CTL_B, KEY_D},           {DUEL, CTL_R, KEY_LCONTROL},
    {DUEL, CTL_1, KEY_1},           {DUEL, CTL_2, KEY_2},
};

void set_key_screen(game_screen screen) { current = screen; }
game_screen key_screen() { return current; }

unsigned keyboard_controls(const key_state &keys, unsigned long now_ms) {
  // Alt+Enter belongs to the window (it switches full screen): while Alt is
  // held, Enter stands for no control.
  const bool alt = keys.down[KEY_ALT] || keys.down[KEY_ALTGR];
  const screen_set here = screen_bit(current);
  unsigned held = 0;
  for (const screen_key &k : screen_key_map)
    if ((k.screens & here) && keys.down[k.scancode] && !(alt && k.scancode == KEY_ENTER))
      held |= k.control;
  if (current == game_screen::prompt && any_key(keys, alt)) held |= CTL_B;
  if (current == game_screen::duel) {
    // Player 2's four direction keys held together are no way out of the
    // match: only the abandon key, held on purpose, is.
    if ((held & ABANDON_CONTROLS) == ABANDON_CONTROLS) held &= ~ABANDON_CONTROLS;
    if (abandon_held(keys, now_ms)) held |= ABANDON_CONTROLS;
  } else {
    abandon_down = false;
  }
  return held;
}

void set_screen_keys(unsigned control, screen_set screens, const std::vector<int> &scancodes) {
  std::vector<screen_key> kept;
  for (screen_key k : screen_key_map) {
    if (k.control == control) k.screens &= ~screens;
    if (k.screens) kept.push_back(k);
  }
  for (int scancode : scancodes) kept.push_back({screens, control, scancode});
  screen_key_map = std::move(kept);
}

bool screen_from_name(const char *name, game_screen &screen) {
  for (int s = 0; s < GAME_SCREENS; s++)
    if (std::strcmp(name, SCREEN_NAMES[s]) == 0) {
      screen = static_cast<game_screen>(s);
      return true;
    }
  return false;
}
