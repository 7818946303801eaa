// The game shell: frame presentation and palette cycling, the waits on the
// pad, the menu pattern, start-up and shutdown, sounds and the data file's
// catalogue.
#pragma once

#include <allegro.h>

#include <functional>

#include "platform.h"

// ---- Play area ----------------------------------------------------------------
constexpr int PLAY_W = 320;        // width of back_buffer
constexpr int PLAY_H = 200;        // height of back_buffer
constexpr int PLAY_AREA_ROW = 20;  // screen row where the play area begins

// What the blank bitmaps of start-up erase, and so their sizes.
constexpr int SPRITE_SIZE = 15;     // ships, enemies, explosion frames: blank_tile
constexpr int SHOT_SIZE = 3;        // the ship's shot, enemy shots, duel bolts: blank_dot
constexpr int STATUS_PANEL_W = 32;  // a duel player's status panel: blank_panel
constexpr int STATUS_PANEL_H = 30;

// ---- Frame presentation and palette cycling -----------------------------------
constexpr int CYCLE_CURSORS = 13;  // animated palette entries
constexpr int CYCLE_PERIOD = 10;   // a step every CYCLE_PERIOD + 1 frames

extern int cycle_enabled;               // 1 while the campaign runs
extern int cycle_tick;                  // frames counted while cycling is on
extern int cycle_index[CYCLE_CURSORS];  // source cursors of the 13 entries
extern int cycle_dir;                   // +1 or -1, shared by cursors 11 and 12

// Ends every frame: steps the cycling, copies back_buffer to screen row 20.
void present_frame();
// Puts every cycling cursor at its start value and the direction at +1.
void cycle_init();
// One step of the palette animation; only present_frame calls it.
void cycle_step();

// ---- Pad state and waits --------------------------------------------------------
inline bool stick_left() { return joy[0].stick[0].axis[0].d1 != 0; }
inline bool stick_right() { return joy[0].stick[0].axis[0].d2 != 0; }
inline bool stick_up() { return joy[0].stick[0].axis[1].d1 != 0; }
inline bool stick_down() { return joy[0].stick[0].axis[1].d2 != 0; }
inline bool button_held(int button) { return joy[0].button[button].b != 0; }

// Returns once joystick's buttons match wanted (1 some down, 0 all up).
void wait_buttons(int joystick, int wanted);
// Waits until all buttons are up, then until one is down.
void wait_any_button();
// Returns once none of the four stick directions is held.
void wait_stick_centred();

// ---- The menu pattern -------------------------------------------------------------
// Every menu of the game is one loop, run_menu. It opens with the cursor
// (menu_choice) on entry 1, back_buffer cleared and all buttons released,
// so that the B that confirmed the screen before does not confirm this one
// too. Then, as long as the button that ends the menu is not held (tested
// before every pass, on the last poll), one pass draws the menu, presents
// it, polls the pad, steps the cursor (stick up, then stick down, each
// wrapping around), tests the menu's own buttons on the same poll and waits
// until the stick is centred: one cursor step per push of the stick.

// Colours and places every menu uses.
constexpr int MENU_BACKGROUND = 1;         // colour the menu screen is cleared to
constexpr int MENU_TITLE = 4;              // colour of a menu's title
constexpr int MENU_ENTRY = 7;              // colour of an entry
constexpr int MENU_CURSOR = 14;            // colour of the entry under the cursor
constexpr int MENU_TITLE_X = 110;          // left edge of a title (and of most menus' entries)
constexpr int MENU_TITLE_Y = 5;            // row of every menu's title
constexpr int MENU_CENTRE_X = PLAY_W / 2;  // centre of a centred title
constexpr int TEXT_TRANSPARENT = -1;       // the game's text mode: no background to glyphs

// What button X does in a menu.
enum class menu_x {
  ignored,   // nothing: only B ends the menu
  leaves,    // leaves the menu at once, on the pass's own poll, after the cursor step
  ends_too,  // the loop ends on B or X, and X wins when both are held
};

// What one menu adds to the pattern.
struct menu_screen {
  int entries = 0;                         // the cursor runs from 1 to entries
  game_screen screen = game_screen::menu;  // whose keys drive the menu
  std::function<void()> draw;              // one pass's picture, into back_buffer
  int background = MENU_BACKGROUND;        // colour back_buffer is cleared to when the menu opens
  menu_x x_button = menu_x::ignored;
  // The main menu clears the stick's up and down flags itself after acting
  // on them (wait_stick_centred polls again, so this changes nothing seen).
  bool clears_stick_flags = false;
  // The menu's own controls, tested on the pass's poll after the cursor
  // step (and after X): "A" in the slot menu, left and right in the editor.
  std::function<void()> own_controls;
  // Called when B ended the loop: true when the menu goes on, with the
  // cursor where it was, once all buttons are released again (the shop
  // after a purchase). Without it B ends the menu.
  std::function<bool()> goes_on;
};

// Runs a menu to its end. True when B chose the entry in menu_choice, false
// when X left the menu.
bool run_menu(const menu_screen &menu);
// Draws a title at the menus' title place in the title colour, then the
// entries with draw_menu_entries; all in DAT_MENU_FONT.
void draw_menu(const char *title, const char *const *texts, int entries, int x, const int *ys);
// Draws the entries at x, ys[i] in the entry colour in DAT_MENU_FONT, then
// the one under the cursor again in the cursor colour.
void draw_menu_entries(const char *const *texts, int entries, int x, const int *ys);
// The cursor step: stick up, then stick down, on the same poll, each
// wrapping around `entries`.
void move_menu_cursor(int entries);

// ---- Start-up and shutdown ---------------------------------------------------------
// Start-up with its progress lines and the log, then the title sequence;
// the main menu comes next.
void start_game();
// Releases everything start-up made, shuts Allegro down and starts the
// console's menu program in the game's place. Returns only when that
// program could not be started.
void shutdown_game();

// ---- Sound effects -------------------------------------------------------------------
constexpr int SOUND_FULL_VOLUME = 255;  // the volume of almost every sound
constexpr int SOUND_ONCE = 0;           // play the sample once
constexpr int SOUND_LOOP = 1;           // loop it (only the engine hum does)

// Plays a sample of the data file, centred at its own pitch.
void play_sound(int dat_index, int volume = SOUND_FULL_VOLUME, int loop = SOUND_ONCE);

// ---- The data file catalogue --------------------------------------------------------
// Checks every object 0-87 for its type and size. Returns nullptr when the
// file is good, else a message naming the first bad index and what it needs.
const char *check_catalogue(const DATAFILE *data);
// Writes one line to log.txt and stderr, then ends the run with GAME_FAILED.
[[noreturn]] void fatal_error(const char *message);
