// The headless implementation: an off-screen 320x240 8-bit display, no audio
// and a virtual clock. rest() advances the clock instead of sleeping, and the
// timer callbacks and the script's events fire by it, so a run is exact and
// much faster than real time.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform.h"
#include "platform_backend.h"

namespace {

// A run that has used up its script and goes on this long is stuck: it ends.
constexpr unsigned long SCRIPT_OVERRUN_MS = 600000;

struct virtual_timer {
  void (*callback)();
  unsigned long period;  // milliseconds
  unsigned long due;     // virtual time of the next call
};

class headless_backend : public platform_backend {
 public:
  void init_allegro() override {
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) {
      std::fprintf(stderr, "zelox: cannot initialise Allegro\n");
      std::exit(1);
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

  void rest(unsigned ms) override {
    unsigned long target = now_ + ms;
    for (;;) {
      unsigned long script_time = platform_next_event_time();
      virtual_timer *timer = next_timer();
      unsigned long timer_time = timer ? timer->due : ~0ul;
      if (script_time <= target && script_time <= timer_time) {
        now_ = script_time;
        platform_reach(now_);
      } else if (timer_time <= target) {
        now_ = timer_time;
        timer->due += timer->period;
        timer->callback();
      } else {
        break;
      }
    }
    now_ = target;
    platform_reach(now_);
    if (now_ > platform_last_event_time() + SCRIPT_OVERRUN_MS) {
      std::fprintf(stderr, "zelox: the script ran out without 'end'\n");
      platform_quit(3);
    }
  }
  unsigned long now() override { return now_; }

  void install_int(void (*callback)(), int ms) override {
    unsigned long period = ms > 0 ? static_cast<unsigned long>(ms) : 1;
    for (virtual_timer &t : timers_)
      if (t.callback == callback) {
        t.period = period;  // as Allegro: an installed callback is only re-timed
        return;
      }
    timers_.push_back({callback, period, now_ + period});
  }
  void remove_int(void (*callback)()) override {
    for (size_t i = 0; i < timers_.size(); i++)
      if (timers_[i].callback == callback) {
        timers_.erase(timers_.begin() + static_cast<long>(i));
        return;
      }
  }

  unsigned device_held() override { return 0; }
  void play_sample(SAMPLE *, int, int, int, int) override {}
  void stop_sample(SAMPLE *) override {}
  void set_volume(int, int) override {}
  void show_palette(const RGB *) override {}
  void frame_presented() override {}
  void allegro_exit() override {
    if (exited_) return;
    exited_ = true;
    timers_.clear();
    if (screen) destroy_bitmap(screen);
    screen = nullptr;
    ::allegro_exit();
  }

 private:
  virtual_timer *next_timer() {
    virtual_timer *first = nullptr;
    for (virtual_timer &t : timers_)
      if (!first || t.due < first->due) first = &t;
    return first;
  }

  unsigned long now_ = 0;
  std::vector<virtual_timer> timers_;
  bool exited_ = false;
};

}  // namespace

platform_backend *make_headless_backend() { return new headless_backend(); }
