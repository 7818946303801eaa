// What each platform implementation (window, headless) provides. The sys_*
// calls of platform.h forward here after the common work (script, trace,
// pace, timers, quit requests).
#pragma once

#include <allegro.h>

#include <cstdint>

#include "game_timers.h"

class platform_backend {
 public:
  virtual ~platform_backend() = default;
  virtual void init_allegro() = 0;
  virtual void install_keyboard() = 0;
  virtual void install_joystick() = 0;
  virtual void install_timer() = 0;
  virtual bool set_gfx_mode() = 0;
  virtual void install_sound() = 0;
  // The game clock in nanoseconds since the run began: virtual headless; in
  // the window the monotonic clock less the time spent paused.
  virtual uint64_t clock_ns() = 0;
  // Lets the game clock reach target_ns. On the way the due timers fire (see
  // game_timers.h) and the script's events run (platform_reach).
  virtual void sleep_until(uint64_t target_ns) = 0;
  // Controls held on the machine's own devices (keyboard, gamepad).
  virtual unsigned device_held() = 0;
  virtual void play_sample(SAMPLE *sample, int volume, int pan, int frequency, int loop) = 0;
  virtual void stop_sample(SAMPLE *sample) = 0;
  virtual void set_volume(int digital, int midi) = 0;
  // The screen palette changed to pal.
  virtual void show_palette(const RGB *pal) = 0;
  // A frame now stands on `screen`.
  virtual void frame_presented() = 0;
  // The game waits for the other side of a network match, between two of
  // its steps: the window stays alive (its close button, full screen,
  // signals) and shows marker over the frozen picture (nullptr: nothing
  // yet); the time held does not count on the game clock. Called again and
  // again while the wait lasts, each call brief; end_hold() when it is over.
  virtual void hold(const char *marker) = 0;
  virtual void end_hold() = 0;
  // A message over the picture for a few seconds (a network match ended).
  virtual void notice(const char *text) = 0;
  virtual void allegro_exit() = 0;
};

// The implementations.
platform_backend *make_window_backend();
platform_backend *make_headless_backend();

// The game's timer callbacks, shared by the sys_* calls and the backend.
game_timers &platform_timers();
// A timer callback due at due_ns ran during the current rest (for the trace
// and a demo's record).
void platform_timer_fired(timer_callback callback, uint64_t due_ns);

// The backend's hold, end_hold and notice, for the network duel.
void platform_hold(const char *marker);
void platform_end_hold();
void platform_notice(const char *text);

// Runs the script's events up to time now_ms (holds, shots, the end).
void platform_reach(unsigned long now_ms);
// Time of the script's next event in ms, or ~0ul when none is left.
unsigned long platform_next_event_time();
// Time in ms from which the headless runner counts a run past its script:
// the script's last event, or the last platform_restart_overrun_budget()
// if that came later; 0 without either.
unsigned long platform_overrun_budget_start();
// Ends the run at once when a signal asked for it (status 128 + signal).
void platform_check_quit();
// Ends the run: closes the trace, shuts the backend down, exits with status.
[[noreturn]] void platform_quit(int status);
