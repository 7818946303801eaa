// The platform seam: everything the game needs from the machine that is not
// plain drawing on memory bitmaps. Time, the pad, sound devices, the display,
// timer callbacks and the console's menu program are reached only through
// these calls. Two implementations stand behind them: a real window driven by
// Allegro's drivers, and the headless scripted runner with a virtual clock.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <functional>

// The pad's controls and the four duel keys, as bits of one held-state mask.
// The scripted runner and the keyboard layer both speak in these bits.
enum control_bit : unsigned {
  CTL_UP = 1u << 0,
  CTL_DOWN = 1u << 1,
  CTL_LEFT = 1u << 2,
  CTL_RIGHT = 1u << 3,
  CTL_B = 1u << 4,
  CTL_X = 1u << 5,
  CTL_Y = 1u << 6,
  CTL_A = 1u << 7,
  CTL_R = 1u << 8,
  CTL_L = 1u << 9,
  CTL_CLICK = 1u << 10,
  CTL_DEL = 1u << 11,
  CTL_RSHIFT = 1u << 12,
  CTL_1 = 1u << 13,
  CTL_2 = 1u << 14,
};

// Joystick 0's button indices, as the console's pad reports them.
constexpr int BUTTON_B = 0;
constexpr int BUTTON_X = 1;
constexpr int BUTTON_Y = 2;
constexpr int BUTTON_A = 3;
constexpr int BUTTON_R = 4;
constexpr int BUTTON_L = 5;
constexpr int BUTTON_CLICK = 6;
constexpr int PAD_BUTTONS = 7;

// The console's display.
constexpr int SCREEN_W_PIXELS = 320;
constexpr int SCREEN_H_PIXELS = 240;

// --- Start-up, in the order main brings the drivers up --------------------
// The step numbers are those of start-up's list in src/shell/startup.cpp.
// Called by start-up step 2. Brings up Allegro (or its null system headless).
void sys_allegro_init();
// Called by start-up step 3.
void sys_install_keyboard();
// Called by start-up step 4: joystick 0 becomes the pad (keyboard and gamepad).
void sys_install_joystick();
// Called by start-up step 5.
void sys_install_timer();
// Called by start-up step 6: a 320x240 8-bit `screen`. False when it failed.
bool sys_set_gfx_mode();
// Called by start-up step 9: a digital driver when there is one, else silence.
void sys_install_sound();

// --- Time -----------------------------------------------------------------
// The game's only clock: sleeps ms milliseconds (advances the virtual clock
// headless). Timer callbacks and scripted input take effect here.
void sys_rest(unsigned ms);
// The level pass's rest: at least ms, and as long as it takes to hold the
// passes to the player's pace (passes per second), counted from the start of
// one pass to the start of the next, whatever the work in between.
void sys_pass_rest(unsigned ms);
// Installs (or re-times) a once-every-ms callback, as Allegro's install_int.
void sys_install_int(void (*callback)(), int ms);
// Removes a callback; nothing happens when it is not installed.
void sys_remove_int(void (*callback)());
// The seed that replaces the current time wherever the game seeds rand().
unsigned sys_random_seed();

// --- Input ----------------------------------------------------------------
// Refreshes joy[0] (the pad) from the keyboard, a gamepad or the script.
void sys_poll_joystick();
// The controls (control_bit) held at the last poll: the pad's and the four
// duel keys, which the duel reads from here, never from Allegro's `key`.
unsigned sys_polled_controls();

// The kinds of screen whose controls differ on a PC's keyboard and gamepads.
// Scripts, traces and demos speak of pad controls only, whatever the screen.
enum class game_screen : unsigned char {
  menu,     // every menu but the two below
  slots,    // the campaign's "SLOT" menu, where "A" deletes a save
  level,    // a campaign level
  prompt,   // a message or prompt that any button answers
  credits,  // the credits rolling
  duel,     // the duel's match
  editor,   // the duel's profile editor
};
constexpr int GAME_SCREENS = 7;
// Each screen calls this at its start: the keyboard's and gamepads' map of
// that screen applies to the polls that follow.
void sys_enter_screen(game_screen screen);

// --- Sound ----------------------------------------------------------------
void sys_play_sample(SAMPLE *sample, int volume, int pan, int frequency, int loop);
void sys_stop_sample(SAMPLE *sample);
void sys_set_volume(int digital, int midi);

// --- Display --------------------------------------------------------------
// Makes pal the screen palette.
void sys_set_palette(const RGB *pal);
// The screen palette as last set.
const RGB *sys_screen_palette();
// Fades the screen palette from black to pal (speed 1 to 64), as fade_in.
void sys_fade_in(const RGB *pal, int speed);
// Fades the screen palette to black, as fade_out.
void sys_fade_out(int speed);
// Called by present_frame once the frame stands on `screen`.
void sys_frame_presented();

// --- Files the game acts on -----------------------------------------------------
// What reading or writing a save slot tells the game.
enum file_outcome : unsigned char {
  OUTCOME_SLOT_READ = 1,    // a slot read: found or not, and its record
  OUTCOME_SLOT_SAVED = 2,   // a slot written: whether it worked
  OUTCOME_SLOT_REMOVED = 3  // a slot deleted (nothing to tell)
};
// Runs act, which works on a save slot's file and leaves what the game is to
// learn of it in bytes[0..size). A demo being recorded keeps those bytes; a
// replay gives the recorded ones back instead of running act, so that it
// meets the files as the session did and never touches the player's own.
void sys_file_outcome(file_outcome kind, unsigned char *bytes, size_t size,
                      const std::function<void()> &act);

// --- Leaving ----------------------------------------------------------------
// Shuts the drivers down (allegro_exit), putting back what the display layer
// changed. Called once, by shutdown_game.
void sys_allegro_exit();
// Changes to the menu program's directory and replaces the process with it.
// Returns only when the program could not be started.
void sys_exec_menu_program();
// Ends the run at once after a fatal error: status goes to the OS.
[[noreturn]] void sys_fail(int status);
