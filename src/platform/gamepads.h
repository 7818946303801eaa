// Gamepads through SDL2's game-controller layer: the standard layout of
// SDL's controller database (south, east, west, north, shoulders, Start,
// Back mean the same on every common controller), gamepads plugged in or
// out while the game runs, up to two at once. SDL is started for game
// controllers only and without its signal handlers; Allegro keeps the
// display, the sound and the keyboard.
//
// Threads: only the game thread calls SDL, here, from the window's polls
// and rests (SDL's event queue is pumped by gamepads_update).
//
// On every screen but the duel either gamepad drives the pad by
// pad_gamepad_map (a prompt takes any face or shoulder button as B). In the
// duel gamepad 1 is player 1 and gamepad 2 player 2, each by its own table
// (DUEL_GAMEPAD_BUTTONS in gamepads.cpp); Back held half a second abandons
// the match there.
#pragma once

#include <string>
#include <vector>

#include "platform.h"

// The gamepads the game keeps apart: player 1's and player 2's.
constexpr int MAX_GAMEPADS = 2;

// One control and a standard button (SDL_GameControllerButton) for it.
struct pad_gamepad_button {
  unsigned control;  // a control_bit
  int button;        // SDL_CONTROLLER_BUTTON_*
};
// The buttons that drive the pad outside the duel. Starts as the default
// map; the d-pad and the left stick always drive the four directions besides.
extern std::vector<pad_gamepad_button> pad_gamepad_map;
// Makes exactly these buttons stand for control (none: no button).
void set_control_buttons(unsigned control, const std::vector<int> &buttons);
// The standard button named name: SDL's name ("a", "leftshoulder", "start")
// or its number; -1 when there is none.
int gamepad_button_from_name(const std::string &name);

// Starts SDL's game-controller layer. False (with a line on stderr) when it
// cannot start: the game then plays without gamepads.
bool gamepads_open();
void gamepads_close();

// What happened on the gamepads since the last update, for the window.
struct gamepad_news {
  bool start_pressed = false;   // Start pressed on either: the pause
  bool help_pressed = false;    // Back pressed (in the duel: let go soon)
  bool unplugged = false;       // a gamepad in use went away
  bool button_pressed = false;  // any button pressed (the help's way back)
};
// Takes SDL's events: gamepads plugged in or out, Start and Back.
gamepad_news gamepads_update(game_screen screen, unsigned long now_ms);
// The controls the gamepads hold on screen, at game time now_ms.
unsigned gamepads_controls(game_screen screen, unsigned long now_ms);
// The gamepads in use (0 to MAX_GAMEPADS).
int gamepads_in_use();
