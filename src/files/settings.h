// The player's settings file, $XDG_CONFIG_HOME/zelox/zelox.cfg: the window
// scale, the campaign's pace, full screen, the sound and its level, and
// which keys and gamepad buttons stand for the pad's controls. Options on
// the command line win over it.
//
//   # a comment; blank lines are ignored
//   scale = 4                      window scale factor, 1 to 6
//   pace = 100                     level passes per second, 50 to 200
//   fullscreen = yes               yes or no (also true/false, on/off, 1/0)
//   sound = no                     no sound device at all (yes or no, as above)
//   volume = 70                    the sound's level, 0 to 100
//   key B = SPACE ENTER D          keys for a control on every screen:
//                                  Allegro's KEY_ names without KEY_, any
//                                  case; "none" for none
//   key L in duel = RCONTROL       keys for a control on one screen: menu,
//                                  slots, level, prompt, credits, duel,
//                                  editor (key_maps.h)
//   button B = a start             gamepad buttons for a control outside
//                                  the duel: SDL's standard button names
//                                  (a south, b east, x west, y north,
//                                  leftshoulder, ...) or their numbers
//                                  (a 0, b 1, ...); "none" for none
//
// Controls: up down left right B X Y A R L Click, and the duel keys DEL
// RSHIFT 1 2 (player 1's shield and laser, player 2's). A key or button line
// replaces the control's keys or buttons (a key line on the screens it
// names, the others keep theirs); lines apply in order, so a later one for a
// setting wins. A bad line is reported on stderr with its line number and
// ignored.
#pragma once

#include <string>

// Reads the settings file at path and applies it: scale and full screen
// where the command line left them, and the pad layer's key and gamepad
// maps. bad_lines counts the lines reported and ignored. False when the file
// cannot be read, or is no regular file of at most 1 MB (error and errno
// tell why); then nothing changes.
bool read_settings(const std::string &path, int &bad_lines, std::string &error);
// Applies the text of a settings file, reporting each bad line on stderr
// under name with its number. Returns the count of bad lines.
int apply_settings_text(const std::string &text, const std::string &name);

// The settings of this run: --config's file, else the player's settings file
// unless the run is headless (headless runs stay reproducible). A missing
// player settings file is no fault. False, after a message on stderr, when
// --config's file cannot be read.
bool load_run_settings();

// The scancode (KEY_*) of a key name such as "SPACE", "a", "F1" or "0_PAD",
// 0 when there is no such key.
int scancode_from_name(const std::string &name);
