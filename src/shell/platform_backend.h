// What each platform implementation (window, headless) provides. The sys_*
// calls of platform.h forward here after the common work (trace, script).
#pragma once

#include <allegro.h>

class platform_backend {
 public:
  virtual ~platform_backend() = default;
  virtual void init_allegro() = 0;
  virtual void install_keyboard() = 0;
  virtual void install_joystick() = 0;
  virtual void install_timer() = 0;
  virtual bool set_gfx_mode() = 0;
  virtual void install_sound() = 0;
  // Lets ms milliseconds pass; calls platform_reach as time goes by.
  virtual void rest(unsigned ms) = 0;
  // Milliseconds since the run began (virtual headless).
  virtual unsigned long now() = 0;
  virtual void install_int(void (*callback)(), int ms) = 0;
  virtual void remove_int(void (*callback)()) = 0;
  // Controls held on the machine's own devices (keyboard, gamepad).
  virtual unsigned device_held() = 0;
  virtual void play_sample(SAMPLE *sample, int volume, int pan, int frequency, int loop) = 0;
  virtual void stop_sample(SAMPLE *sample) = 0;
  virtual void set_volume(int digital, int midi) = 0;
  // The screen palette changed to pal.
  virtual void show_palette(const RGB *pal) = 0;
  // A frame now stands on `screen`.
  virtual void frame_presented() = 0;
  virtual void allegro_exit() = 0;
};

// The implementations.
platform_backend *make_window_backend();
platform_backend *make_headless_backend();

// Runs the script's events up to time now (holds, shots, the end).
void platform_reach(unsigned long now);
// Time of the script's next event, or ~0ul when none is left.
unsigned long platform_next_event_time();
// Time of the script's last event, 0 without a script.
unsigned long platform_last_event_time();
// Ends the run: closes the trace, shuts the backend down, exits with status.
[[noreturn]] void platform_quit(int status);
