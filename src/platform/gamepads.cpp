// Gamepads through SDL2's game-controller layer; see gamepads.h.
#include "gamepads.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "key_maps.h"

std::vector<pad_gamepad_button> pad_gamepad_map = {
    {CTL_B, SDL_CONTROLLER_BUTTON_A},
    {CTL_X, SDL_CONTROLLER_BUTTON_B},
    {CTL_A, SDL_CONTROLLER_BUTTON_X},
    {CTL_Y, SDL_CONTROLLER_BUTTON_Y},
    {CTL_L, SDL_CONTROLLER_BUTTON_LEFTSHOULDER},
    {CTL_R, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
    {CTL_CLICK, SDL_CONTROLLER_BUTTON_LEFTSTICK},
};

namespace {

// A stick pushed beyond this (of 32767) holds its direction.
constexpr int STICK_THRESHOLD = 16384;

// The directions: the d-pad's buttons and the left stick's axes.
struct direction {
  int dpad_button;
  SDL_GameControllerAxis axis;
  int sign;  // the axis's side: -1 or +1
};
constexpr direction DIRECTIONS[4] = {
    {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_AXIS_LEFTY, -1},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY, +1},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_AXIS_LEFTX, -1},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX, +1},
};
// Outside the duel the directions are the pad's stick, in DIRECTIONS order.
constexpr unsigned PAD_DIRECTIONS[4] = {CTL_UP, CTL_DOWN, CTL_LEFT, CTL_RIGHT};

// A duel player's controls on the gamepad: the four directions (DIRECTIONS
// order), and the buttons for fire, shield and laser.
struct duel_gamepad {
  unsigned directions[4];
  unsigned fire, shield, laser;
};
constexpr duel_gamepad DUEL_GAMEPADS[MAX_GAMEPADS] = {
    {{CTL_UP, CTL_DOWN, CTL_LEFT, CTL_RIGHT}, CTL_L, CTL_DEL, CTL_RSHIFT},  // player 1
    {{CTL_Y, CTL_X, CTL_A, CTL_B}, CTL_R, CTL_1, CTL_2},                    // player 2
};
// The standard buttons of each duel action.
struct duel_button {
  int button;
  unsigned duel_gamepad::*action;
};
constexpr duel_button DUEL_GAMEPAD_BUTTONS[] = {
    {SDL_CONTROLLER_BUTTON_A, &duel_gamepad::fire},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, &duel_gamepad::fire},
    {SDL_CONTROLLER_BUTTON_X, &duel_gamepad::shield},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, &duel_gamepad::shield},
    {SDL_CONTROLLER_BUTTON_B, &duel_gamepad::laser},
    {SDL_CONTROLLER_BUTTON_Y, &duel_gamepad::laser},
};
// The buttons that answer a prompt: every face and shoulder button.
constexpr int PROMPT_BUTTONS[] = {
    SDL_CONTROLLER_BUTTON_A,
    SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_X,
    SDL_CONTROLLER_BUTTON_Y,
    SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
    SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
    SDL_CONTROLLER_BUTTON_LEFTSTICK,
    SDL_CONTROLLER_BUTTON_RIGHTSTICK,
};
constexpr unsigned ABANDON_CONTROLS = CTL_B | CTL_X | CTL_Y | CTL_A;

// One gamepad in use.
struct gamepad {
  SDL_GameController *controller = nullptr;
  SDL_JoystickID id = -1;
  bool back_down = false;             // Back held at the last update
  unsigned long back_down_since = 0;  // game time Back went down
};
gamepad pads[MAX_GAMEPADS];
bool started = false;

bool held(const gamepad &g, int button) {
  return SDL_GameControllerGetButton(g.controller, static_cast<SDL_GameControllerButton>(button));
}

bool direction_held(const gamepad &g, const direction &d) {
  const int value = SDL_GameControllerGetAxis(g.controller, d.axis);
  return held(g, d.dpad_button) || value * d.sign > STICK_THRESHOLD;
}

void plug_in(int device_index) {
  if (!SDL_IsGameController(device_index)) return;
  for (gamepad &g : pads) {
    if (g.controller) continue;
    g.controller = SDL_GameControllerOpen(device_index);
    if (!g.controller) return;
    g.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(g.controller));
    g.back_down = false;
    return;
  }
}

// True when the gamepad was one in use.
bool unplug(SDL_JoystickID id) {
  for (gamepad &g : pads)
    if (g.controller && g.id == id) {
      SDL_GameControllerClose(g.controller);
      g = gamepad{};
      return true;
    }
  return false;
}

// The pad's controls of one gamepad, outside the duel.
unsigned pad_controls(const gamepad &g, game_screen screen) {
  unsigned controls = 0;
  for (int d = 0; d < 4; d++)
    if (direction_held(g, DIRECTIONS[d])) controls |= PAD_DIRECTIONS[d];
  for (const pad_gamepad_button &b : pad_gamepad_map)
    if (held(g, b.button)) controls |= b.control;
  if (screen == game_screen::prompt)
    for (int button : PROMPT_BUTTONS)
      if (held(g, button)) controls |= CTL_B;
  return controls;
}

// A duel player's controls from gamepad number p.
unsigned duel_controls(const gamepad &g, int p, unsigned long now_ms) {
  const duel_gamepad &table = DUEL_GAMEPADS[p];
  unsigned controls = 0;
  for (int d = 0; d < 4; d++)
    if (direction_held(g, DIRECTIONS[d])) controls |= table.directions[d];
  for (const duel_button &b : DUEL_GAMEPAD_BUTTONS)
    if (held(g, b.button)) controls |= table.*b.action;
  if (g.back_down && now_ms - g.back_down_since >= ABANDON_HOLD_MS) controls |= ABANDON_CONTROLS;
  return controls;
}

// Back and Start as SDL's events report them.
void take_button(const SDL_ControllerButtonEvent &e, game_screen screen, unsigned long now_ms,
                 gamepad_news &news) {
  for (gamepad &g : pads) {
    if (!g.controller || g.id != e.which) continue;
    const bool down = e.state == SDL_PRESSED;
    if (down) news.button_pressed = true;
    if (e.button == SDL_CONTROLLER_BUTTON_START && down) news.start_pressed = true;
    if (e.button != SDL_CONTROLLER_BUTTON_BACK) return;
    // In the duel, Back held is the way out of the match: only a short
    // press shows the controls, once it is let go.
    if (screen != game_screen::duel && down) news.help_pressed = true;
    if (screen == game_screen::duel && !down && g.back_down &&
        now_ms - g.back_down_since < ABANDON_HOLD_MS)
      news.help_pressed = true;
    if (down && !g.back_down) g.back_down_since = now_ms;
    g.back_down = down;
  }
}

}  // namespace

void set_control_buttons(unsigned control, const std::vector<int> &buttons) {
  std::vector<pad_gamepad_button> kept;
  for (const pad_gamepad_button &b : pad_gamepad_map)
    if (b.control != control) kept.push_back(b);
  for (int button : buttons) kept.push_back({control, button});
  pad_gamepad_map = std::move(kept);
}

int gamepad_button_from_name(const std::string &name) {
  if (!name.empty() && name.size() <= 2 &&
      name.find_first_not_of("0123456789") == std::string::npos) {
    const int number = std::atoi(name.c_str());
    return number < SDL_CONTROLLER_BUTTON_MAX ? number : -1;
  }
  return SDL_GameControllerGetButtonFromString(name.c_str());
}

bool gamepads_open() {
  if (started) return true;
  // Ctrl+C and the other signals stay the game's (platform.cpp).
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The game has no SDL window: gamepads count whichever window has the focus
  // (the window pauses the game when it loses it).
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "zelox: no gamepads: %s\n", SDL_GetError());
    return false;
  }
  started = true;
  // Gamepads already plugged in arrive as "added" events at the first update.
  return true;
}

void gamepads_close() {
  if (!started) return;
  for (gamepad &g : pads)
    if (g.controller) SDL_GameControllerClose(g.controller);
  for (gamepad &g : pads) g = gamepad{};
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  SDL_Quit();
  started = false;
}

gamepad_news gamepads_update(game_screen screen, unsigned long now_ms) {
  gamepad_news news;
  if (!started) return news;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_CONTROLLERDEVICEADDED:
        plug_in(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (unplug(event.cdevice.which)) news.unplugged = true;
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        take_button(event.cbutton, screen, now_ms, news);
        break;
      default:
        break;
    }
  }
  return news;
}

unsigned gamepads_controls(game_screen screen, unsigned long now_ms) {
  unsigned controls = 0;
  for (int p = 0; p < MAX_GAMEPADS; p++) {
    if (!pads[p].controller) continue;
    controls |= screen == game_screen::duel ? duel_controls(pads[p], p, now_ms)
                                            : pad_controls(pads[p], screen);
  }
  return controls;
}

int gamepads_in_use() {
  int count = 0;
  for (const gamepad &g : pads) count += g.controller != nullptr;
  return count;
}
