// The headless implementation: an off-screen 320x240 8-bit display, no audio
// and a virtual clock. A rest advances the clock instead of sleeping, and the
// timer callbacks and the script's events fire by it in time order, so a run
// is exact and much faster than real time. Headless runs never pause.
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "demo.h"
#include "platform.h"
#include "platform_backend.h"
#include "runner.h"

namespace {

// A run that has used up its script and goes on this long is stuck: it ends.
// (Tests restart the count for every game they play in one process.)
constexpr unsigned long SCRIPT_OVERRUN_MS = 600000;

class headless_backend : public platform_backend {
 public:
  void init_allegro() override {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
      std::fprintf(stderr, "zelox: cannot initialise Allegro\n");
      std::exit(GAME_FAILED);
    }
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
  }
  void install_keyboard() override {}
  void install_joystick() override {}
  void install_timer() override {}
  bool set_gfx_mode() override {
    screen = create_bitmap(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    if (!screen) return false;
    clear_bitmap(screen);
    return true;
  }
  void install_sound() override {}

  uint64_t clock_ns() override { return now_ns_; }

  // The script's events and the timers, earliest first; a script event
  // goes before a timer due at the same moment.
  void sleep_until(uint64_t target_ns) override {
    game_timers &timers = platform_timers();
    for (;;) {
      unsigned long script_ms = platform_next_event_time();
      uint64_t script_ns = script_ms == ~0ul ? game_timers::NO_TIMER_DUE : ms_to_ns(script_ms);
      uint64_t timer_ns = timers.next_due();
      if (script_ns <= target_ns && script_ns <= timer_ns) {
        now_ns_ = script_ns;
        platform_reach(ns_to_ms(now_ns_));
      } else if (timer_ns <= target_ns) {
        now_ns_ = timer_ns;
        uint64_t due = 0;
        if (timer_callback fired = timers.fire_next(now_ns_, due)) platform_timer_fired(fired, due);
      } else {
        break;
      }
    }
    now_ns_ = target_ns;
    platform_reach(ns_to_ms(now_ns_));
    // A replay ends with its demo, whatever the script holds.
    if (!demo_replaying() &&
        ns_to_ms(now_ns_) > platform_overrun_budget_start() + SCRIPT_OVERRUN_MS) {
      std::fprintf(stderr, "zelox: the script ran out without 'end'\n");
      platform_quit(SCRIPT_RAN_OUT);
    }
  }

  unsigned device_held() override { return 0; }
  // No window to keep: a wait for the network takes no virtual time.
  void hold(const char *) override {}
  void end_hold() override {}
  void notice(const char *) override {}
  void play_sample(SAMPLE *, int, int, int, int) override {}
  void stop_sample(SAMPLE *) override {}
  void set_volume(int, int) override {}
  void show_palette(const RGB *) override {}
  void frame_presented() override {}
  void allegro_exit() override {
    if (exited_) return;
    exited_ = true;
    platform_timers().clear();
    if (screen) destroy_bitmap(screen);
    screen = nullptr;
    ::allegro_exit();
  }

 private:
  uint64_t now_ns_ = 0;
  bool exited_ = false;
};

}  // namespace

platform_backend *make_headless_backend() { return new headless_backend(); }
