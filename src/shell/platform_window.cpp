// The window implementation: Allegro's own drivers in a real window.
//
// The game draws on a 320x240 8-bit memory bitmap that stands in for
// `screen`, exactly as on the console. Each presented frame is copied aside
// (a plain 77 KB copy); a presenter thread scales that copy into the window at
// the display's pace and applies palette changes there, so a level pass pays
// almost nothing for the window.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "pad.h"
#include "platform.h"
#include "platform_backend.h"
#include "run_options.h"

namespace {

constexpr int PRESENT_INTERVAL_MS = 16;  // the presenter's pace, about 60 Hz

std::atomic<bool> close_requested{false};

void close_button_pressed() { close_requested = true; }

class window_backend : public platform_backend {
 public:
  void init_allegro() override {
    if (::allegro_init() != 0) {
      std::fprintf(stderr, "zelox: cannot initialise Allegro: %s\n", allegro_error);
      std::exit(1);
    }
    set_window_title("Zelox");
    set_close_button_callback(close_button_pressed);
    start_ = std::chrono::steady_clock::now();
  }
  void install_keyboard() override { ::install_keyboard(); }
  void install_joystick() override {
    have_gamepad_ = ::install_joystick(JOY_TYPE_AUTODETECT) == 0 && num_joysticks > 0;
    if (have_gamepad_) gamepad_ = joy[0];
  }
  void install_timer() override { ::install_timer(); }

  bool set_gfx_mode() override {
    int w = SCREEN_W_PIXELS * options.scale, h = SCREEN_H_PIXELS * options.scale;
    int card = options.fullscreen ? GFX_AUTODETECT_FULLSCREEN : GFX_AUTODETECT_WINDOWED;
    set_color_depth(8);
    if (::set_gfx_mode(card, w, h, 0, 0) != 0 &&
        (!options.fullscreen || ::set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0))
      return false;
    window_ = screen;
    window_w_ = SCREEN_W;
    window_h_ = SCREEN_H;
    screen = create_bitmap(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    shown_ = create_bitmap(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    clear_bitmap(screen);
    clear_bitmap(shown_);
    {
      std::lock_guard<std::mutex> lock(shown_mutex_);
      std::memcpy(pending_palette_, default_palette, sizeof pending_palette_);
      palette_dirty_ = true;
    }
    presenter_ = std::thread([this] { present_loop(); });
    return true;
  }

  void install_sound() override {
    // ALSA and OSS report every missing device on stderr; a PC without a
    // sound card plays on silently, so their lines are kept off the terminal.
    fflush(stderr);
    int saved = dup(2), null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 2);
    sound_ok_ = ::install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
    if (saved >= 0) dup2(saved, 2);
    if (null >= 0) close(null);
    if (saved >= 0) close(saved);
  }

  void rest(unsigned ms) override {
    if (!frame_seen_) copy_screen();  // start-up writes straight onto the screen
    ::rest(ms);
    check_close();
    platform_reach(now());
  }
  unsigned long now() override {
    return static_cast<unsigned long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - start_)
                                          .count());
  }
  void install_int(void (*callback)(), int ms) override { ::install_int(callback, ms); }
  void remove_int(void (*callback)()) override { ::remove_int(callback); }

  unsigned device_held() override {
    check_close();
    return keyboard_held() | polled_gamepad_held();
  }

  void play_sample(SAMPLE *sample, int volume, int pan, int frequency, int loop) override {
    if (sound_ok_) ::play_sample(sample, volume, pan, frequency, loop);
  }
  void stop_sample(SAMPLE *sample) override {
    if (sound_ok_) ::stop_sample(sample);
  }
  void set_volume(int digital, int midi) override {
    if (sound_ok_) ::set_volume(digital, midi);
  }

  void show_palette(const RGB *pal) override {
    std::lock_guard<std::mutex> lock(shown_mutex_);
    std::memcpy(pending_palette_, pal, sizeof pending_palette_);
    palette_dirty_ = true;
  }
  void frame_presented() override {
    frame_seen_ = true;
    copy_screen();
  }

  void allegro_exit() override {
    if (exited_) return;
    exited_ = true;
    if (presenter_.joinable()) {
      stop_ = true;
      presenter_.join();
    }
    if (window_) {
      destroy_bitmap(screen);
      destroy_bitmap(shown_);
      screen = window_;
      window_ = nullptr;
    }
    ::allegro_exit();
  }

 private:
  void check_close() {
    if (close_requested) platform_quit(0);
  }

  unsigned polled_gamepad_held() {
    if (!have_gamepad_) return 0;
    // joy[0] is the pad; the gamepad's own state is kept aside and put back
    // only while Allegro's driver updates it.
    JOYSTICK_INFO pad = joy[0];
    joy[0] = gamepad_;
    ::poll_joystick();
    gamepad_ = joy[0];
    joy[0] = pad;
    return gamepad_held(gamepad_);
  }

  void copy_screen() {
    std::lock_guard<std::mutex> lock(shown_mutex_);
    blit(screen, shown_, 0, 0, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    shown_dirty_ = true;
  }

  // The presenter thread: brings the window up to date with the last copy.
  // It holds the lock only to take a copy, so the game never waits for the
  // slow scaling into the window.
  void present_loop() {
    BITMAP *frame = create_bitmap(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    PALETTE pal;
    while (!stop_) {
      bool palette_changed = false, frame_changed = false;
      {
        std::lock_guard<std::mutex> lock(shown_mutex_);
        if (palette_dirty_) std::memcpy(pal, pending_palette_, sizeof pal);
        if (shown_dirty_) blit(shown_, frame, 0, 0, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
        palette_changed = palette_dirty_;
        frame_changed = shown_dirty_;
        shown_dirty_ = palette_dirty_ = false;
      }
      if (palette_changed) set_palette(pal);
      if (frame_changed || palette_changed)
        stretch_blit(frame, window_, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS, 0, 0, window_w_,
                     window_h_);
      std::this_thread::sleep_for(std::chrono::milliseconds(PRESENT_INTERVAL_MS));
    }
    destroy_bitmap(frame);
  }

  std::chrono::steady_clock::time_point start_;
  BITMAP *window_ = nullptr;  // Allegro's real screen, the window
  int window_w_ = 0, window_h_ = 0;
  bool have_gamepad_ = false;
  JOYSTICK_INFO gamepad_{};  // the gamepad's state between polls
  bool sound_ok_ = false;
  std::thread presenter_;
  std::atomic<bool> stop_{false};
  bool frame_seen_ = false;     // a frame has been presented
  std::mutex shown_mutex_;      // guards everything below
  BITMAP *shown_ = nullptr;     // the screen as last presented
  bool shown_dirty_ = true;     // shown_ changed since the window copy
  PALETTE pending_palette_;     // the screen palette to show
  bool palette_dirty_ = false;  // pending_palette_ not yet shown
  bool exited_ = false;
};

}  // namespace

platform_backend *make_window_backend() { return new window_backend(); }
