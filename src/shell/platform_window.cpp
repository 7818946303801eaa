// The window implementation: Allegro's drivers in a real window.
//
// The game draws on a 320x240 8-bit memory bitmap that stands in for
// `screen`, exactly as on the console. The game thread itself brings the
// window up to date, at most once per display frame: it scales the screen
// into the window's pixels with the project's own scaler and hands them to
// the X server in one request, so that no frame is ever shown torn. A frame
// presented sooner than the display can show it is shown at the next display
// frame, during the game's next rest, unless a newer one replaced it; a
// screen that did not change is not sent again. The window converts the
// palette's colours itself at their full precision (window_x11.cpp).
//
// Which thread touches what of Allegro:
// - The game thread: everything the game calls (drawing, palettes, sounds,
//   the graphics mode), SDL's gamepads (gamepads.cpp), the window's pixels under Allegro's X
//   lock, install_int/remove_int of the metronome, and the pause.
// - Allegro's X event thread: `key` (its keyboard driver), redraws of the
//   window from Allegro's own copy, and the callbacks below for keys, the
//   close button and the focus, which only set atomic flags.
// - Allegro's timer thread: the metronome, which runs the game's due timer
//   callbacks (the duel's charging) while the game thread sleeps, and only
//   then: the gate between the two is `gate_mutex`.
// - Signal handlers only note the signal (platform.cpp).
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "gamepads.h"
#include "help_overlay.h"
#include "key_maps.h"
#include "pad.h"
#include "platform.h"
#include "platform_backend.h"
#include "run_options.h"
#include "runner.h"
#include "window_picture.h"
#include "window_x11.h"

namespace {

constexpr uint64_t NS_PER_SECOND = 1000000000u;
constexpr uint64_t DISPLAY_FRAME_NS = NS_PER_SECOND / 60;  // a display frame at 60 Hz
// The longest the game thread sleeps at once: the close button, a signal
// or the pause key are seen at least this often.
constexpr uint64_t LONGEST_SLEEP_NS = ms_to_ns(20);
constexpr unsigned PAUSE_POLL_MS = 10;  // the pause's own pace
// Focus lost this soon after a switch between window and full screen comes
// from the switch itself, not from the player.
constexpr uint64_t SWITCH_FOCUS_GRACE_NS = ms_to_ns(1000);
// The metronome's period: how often Allegro's timer thread looks for due
// timer callbacks of the game. Every rest of the game is longer.
constexpr int METRONOME_MS = 4;
// Room the window manager's frame takes above a window, when it cannot be
// asked: a window is made no larger than the work area less this.
constexpr int TITLE_BAR_ALLOWANCE = 40;
constexpr int BORDER_COLOUR = 0;     // the game's black, around a full-screen picture
constexpr int SCANCODE_MASK = 0x7f;  // keyboard_lowlevel_callback: the key
constexpr int RELEASE_FLAG = 0x80;   // keyboard_lowlevel_callback: let go

// Requests from Allegro's threads to the game thread.
std::atomic<bool> close_requested{false};   // the window's close button
std::atomic<bool> focus_lost{false};        // the window lost the keyboard focus
std::atomic<int> pause_presses{0};          // presses of P or Pause not yet taken
std::atomic<bool> switch_requested{false};  // Alt+Enter or F11: window <-> full screen
std::atomic<int> help_presses{0};           // presses of F1 not yet taken
std::atomic<int> key_presses{0};            // presses of any key (the help's way back)

void on_close_button() { close_requested = true; }
void on_focus_lost() { focus_lost = true; }

// Allegro's keyboard thread, for every key pressed or let go.
void on_key(int scancode) {
  int code = scancode & SCANCODE_MASK;
  // Allegro's X driver reports the Pause key as a press on one press and as
  // a release on the next: either is one press.
  if (code == KEY_PAUSE) pause_presses++;
  if (scancode & RELEASE_FLAG) return;
  key_presses++;
  if (code == KEY_P) pause_presses++;
  if (code == KEY_F1) help_presses++;
  bool alt = key[KEY_ALT] || key[KEY_ALTGR];
  if (code == KEY_F11 || (code == KEY_ENTER && alt)) switch_requested = true;
}

uint64_t monotonic_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * NS_PER_SECOND + static_cast<uint64_t>(now.tv_nsec);
}

void sleep_until_monotonic(uint64_t when_ns) {
  timespec at;
  at.tv_sec = static_cast<time_t>(when_ns / NS_PER_SECOND);
  at.tv_nsec = static_cast<long>(when_ns % NS_PER_SECOND);
  clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr);  // a signal may end it early
}

void metronome();

class window_backend : public platform_backend {
 public:
  window_backend() { active = this; }

  void init_allegro() override {
    const char *display = std::getenv("DISPLAY");
    if (!display || !*display) {
      std::fprintf(stderr,
                   "zelox: no X display to open the window on: DISPLAY is not set. Start the "
                   "game from a desktop session; for scripted runs use --headless.\n");
      std::exit(GAME_FAILED);
    }
    x11_set_identity();
    if (::allegro_init() != 0) {
      std::fprintf(stderr,
                   "zelox: cannot reach the X server of DISPLAY=%s%s%s. Check that the desktop "
                   "is running and allows this user; for scripted runs use --headless.\n",
                   display, *allegro_error ? ": " : "", allegro_error);
      std::exit(GAME_FAILED);
    }
    set_window_title("Zelox");
    set_close_button_callback(on_close_button);
    set_display_switch_callback(SWITCH_OUT, on_focus_lost);
    start_ns_ = monotonic_ns();
  }

  void install_keyboard() override {
    ::install_keyboard();
    keyboard_lowlevel_callback = on_key;
  }
  // The gamepads are SDL's (gamepads.h); joy[0] stays the pad layer's.
  void install_joystick() override { gamepads_open(); }
  void install_timer() override { ::install_timer(); }

  bool set_gfx_mode() override {
    game_screen_ = create_bitmap(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    shown_ = create_bitmap(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    marked_ = create_bitmap(SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    if (!game_screen_ || !shown_ || !marked_) return false;
    clear_bitmap(game_screen_);
    std::memcpy(palette_, default_palette, sizeof palette_);
    fullscreen_ = options.fullscreen;
    if (!open_window(fullscreen_)) return false;
    screen = game_screen_;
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

  uint64_t clock_ns() override { return monotonic_ns() - start_ns_ - paused_total_ns_.load(); }

  void sleep_until(uint64_t target_ns) override {
    for (;;) {
      serve_requests();
      uint64_t now = clock_ns();
      if (now >= window_due()) refresh_window(now);
      now = clock_ns();
      if (now >= target_ns) break;
      sleep_resting(std::min({target_ns, window_due(), now + LONGEST_SLEEP_NS}));
      platform_reach(ns_to_ms(clock_ns()));
    }
    platform_reach(ns_to_ms(clock_ns()));
  }

  void timers_changed() override {
    bool wanted = !platform_timers().empty();
    if (wanted == metronome_on_) return;
    if (wanted)
      ::install_int(metronome, METRONOME_MS);
    else
      ::remove_int(metronome);
    metronome_on_ = wanted;
  }

  unsigned device_held() override {
    serve_requests();  // takes the gamepads' events too
    return keyboard_now() | gamepads_controls(key_screen(), ns_to_ms(clock_ns()));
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
    std::memcpy(palette_, pal, sizeof palette_);
    palette_pending_ = true;
    frame_presented();
  }
  void frame_presented() override {
    frame_pending_ = true;
    uint64_t now = clock_ns();
    if (now >= next_upload_ns_) refresh_window(now);
  }

  void allegro_exit() override {
    if (exited_) return;
    exited_ = true;
    {
      std::lock_guard<std::mutex> gate(gate_mutex_);
      closing_ = true;
    }
    keyboard_lowlevel_callback = nullptr;
    gamepads_close();
    if (window_) {
      screen = window_;  // Allegro closes its own screen
      window_ = nullptr;
      destroy_bitmap(game_screen_);
      destroy_bitmap(shown_);
      destroy_bitmap(marked_);
      game_screen_ = shown_ = marked_ = nullptr;
    }
    ::allegro_exit();
  }

  // Allegro's timer thread: the game's due timer callbacks, while the game
  // thread sleeps in a rest (never while it works or is paused).
  void run_due_timers() {
    std::lock_guard<std::mutex> gate(gate_mutex_);
    if (!resting_ || closing_) return;
    uint64_t now = clock_ns();
    while (timer_callback fired = platform_timers().fire_next(now)) platform_timer_fired(fired);
  }

  static window_backend *active;  // the one window, for the metronome

 private:
  // ---- Sleeping ---------------------------------------------------------------------

  // Sleeps until `wake` on the game clock with the gate open for the timers.
  void sleep_resting(uint64_t wake_ns) {
    {
      std::lock_guard<std::mutex> gate(gate_mutex_);
      resting_ = true;
    }
    sleep_until_monotonic(wake_ns + start_ns_ + paused_total_ns_.load());
    // Waits for a timer callback that is running to finish.
    std::lock_guard<std::mutex> gate(gate_mutex_);
    resting_ = false;
  }

  // The close button, signals, the full-screen switch and the pause.
  void serve_requests() {
    if (close_requested) platform_quit(0);
    platform_check_quit();
    if (switch_requested.exchange(false)) switch_fullscreen();
    const gamepad_news pads = gamepads_update(key_screen(), ns_to_ms(clock_ns()));
    bool focus_gone =
        focus_lost.exchange(false) && clock_ns() > switched_ns_ + SWITCH_FOCUS_GRACE_NS;
    if (help_presses.exchange(0) > 0 || pads.help_pressed)
      pause_game(true);
    else if (pause_presses.exchange(0) > 0 || pads.start_pressed || pads.unplugged || focus_gone)
      pause_game(false);
  }

  // ---- The window's picture ----------------------------------------------------------

  // When the window next wants to be looked at: at once for a waiting frame
  // once the display can take one, else at the next display frame (the
  // start-up lines are drawn straight onto the screen, without a frame).
  uint64_t window_due() const {
    return frame_pending_ ? next_upload_ns_ : std::max(next_check_ns_, next_upload_ns_);
  }

  bool screen_as_shown() const {
    for (int y = 0; y < SCREEN_H_PIXELS; y++)
      if (std::memcmp(game_screen_->line[y], shown_->line[y], SCREEN_W_PIXELS) != 0) return false;
    return true;
  }

  void refresh_window(uint64_t now) {
    next_check_ns_ = now + DISPLAY_FRAME_NS;
    frame_pending_ = false;
    if (!palette_pending_ && shown_valid_ && screen_as_shown()) return;
    upload_picture();
    next_upload_ns_ = now + DISPLAY_FRAME_NS;
  }

  // The screen, scaled into the window and sent in one piece.
  void upload_picture() {
    show_picture(game_screen_);
    blit(game_screen_, shown_, 0, 0, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    shown_valid_ = true;
  }

  // A 320x240 picture in the window, converted by the window itself where
  // the display allows, else by Allegro (whose new palette then makes it
  // convert and send the whole window once).
  void show_picture(BITMAP *picture) {
    if (!x11_show_picture(picture, palette_, factor_, left_, top_)) {
      x11_lock();
      scale_picture(picture, window_, factor_, left_, top_);
      if (palette_pending_)
        set_palette_range(palette_, 0, PAL_SIZE - 1, FALSE);  // no wait for a retrace
      else
        x11_upload(left_, top_, SCREEN_W_PIXELS * factor_, SCREEN_H_PIXELS * factor_);
      x11_unlock();
    }
    palette_pending_ = false;
  }

  // ---- Window and full screen -----------------------------------------------------------

  // The largest whole factor at which the picture fits width x height.
  static int fitting_factor(int width, int height) {
    return std::max(1, std::min(width / SCREEN_W_PIXELS, height / SCREEN_H_PIXELS));
  }

  // The factor of a window: the player's scale, lowered when it does not fit
  // the desktop's work area with the window's frame, else the largest that fits.
  int window_factor() {
    int work_w = 0, work_h = 0;
    if (!x11_work_area(work_w, work_h)) return options.scale ? options.scale : MIN_SCALE;
    int fits = fitting_factor(work_w, work_h - TITLE_BAR_ALLOWANCE);
    if (!options.scale) return fits;
    if (options.scale > fits && !scale_warned_) {
      std::fprintf(stderr, "zelox: scale %d does not fit the desktop's %dx%d; using %d\n",
                   options.scale, work_w, work_h, fits);
      scale_warned_ = true;
    }
    return std::min(options.scale, fits);
  }

  // Opens the window, or the full screen with the picture centred on black.
  bool open_window(bool full) {
    int width = 0, height = 0;
    if (full && get_desktop_resolution(&width, &height) == 0) {
      factor_ = fitting_factor(width, height);
    } else {
      full = false;
      factor_ = window_factor();
      width = SCREEN_W_PIXELS * factor_;
      height = SCREEN_H_PIXELS * factor_;
    }
    if (window_) screen = window_;  // Allegro closes the window it made
    set_color_depth(8);
    if (::set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) != 0) {
      window_ = nullptr;
      return false;
    }
    window_ = screen;
    screen = game_screen_;
    left_ = (window_->w - SCREEN_W_PIXELS * factor_) / 2;
    top_ = (window_->h - SCREEN_H_PIXELS * factor_) / 2;
    x11_lock();
    clear_to_color(window_, BORDER_COLOUR);
    x11_unlock();
    if (full) x11_request_fullscreen();
    x11_set_net_icon();
    // The new window has Allegro's default palette and nothing drawn yet.
    palette_pending_ = true;
    shown_valid_ = false;
    upload_picture();
    return true;
  }

  // Alt+Enter or F11: between the window and full screen. When the other
  // mode cannot be had, the old one comes back.
  void switch_fullscreen() {
    switched_ns_ = clock_ns();
    if (open_window(!fullscreen_)) {
      fullscreen_ = !fullscreen_;
    } else if (!open_window(fullscreen_)) {
      std::fprintf(stderr, "zelox: the window was lost switching to full screen\n");
      platform_quit(GAME_FAILED);
    }
    switched_ns_ = clock_ns();
  }

  // ---- The pause --------------------------------------------------------------------------

  // Nothing of the game runs: no pass, no timer (the metronome finds the
  // gate shut), no sound. The window shows the frozen picture with the
  // marker until P, Pause or Start is pressed again, or with the current
  // screen's controls (help) until any key or button is pressed; the paused
  // time does not count on the game clock.
  void pause_game(bool help) {
    uint64_t paused_at = monotonic_ns();
    pause_sounds();
    refresh_window(clock_ns());
    show_paused(help);
    key_presses = 0;
    for (;;) {
      rest_paused();
      if (close_requested) platform_quit(0);
      platform_check_quit();
      if (switch_requested.exchange(false)) {
        switch_fullscreen();
        show_paused(help);
      }
      focus_lost = false;
      help_presses = 0;
      const gamepad_news pads = gamepads_update(key_screen(), ns_to_ms(clock_ns()));
      const bool any_key = key_presses.exchange(0) > 0 || pads.button_pressed;
      if (pause_presses.exchange(0) > 0 || pads.start_pressed || (help && any_key)) break;
    }
    pause_presses = 0;
    paused_total_ns_ += monotonic_ns() - paused_at;
    shown_valid_ = false;  // the marker goes
    refresh_window(clock_ns());
    resume_sounds();
  }

  void rest_paused() { sleep_until_monotonic(monotonic_ns() + ms_to_ns(PAUSE_POLL_MS)); }

  // The frozen picture with the marker (or the screen's controls) over
  // it, in a copy of the screen.
  void show_paused(bool help) {
    blit(shown_, marked_, 0, 0, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    if (help)
      draw_help_overlay(marked_, palette_, key_screen());
    else
      draw_pause_marker(marked_, palette_);
    show_picture(marked_);
  }

  void pause_sounds() {
    paused_voices_.clear();
    if (!sound_ok_ || !digi_driver) return;
    for (int voice = 0; voice < digi_driver->voices; voice++)
      if (voice_check(voice) && voice_get_position(voice) >= 0) {
        voice_stop(voice);
        paused_voices_.push_back(voice);
      }
  }

  void resume_sounds() {
    for (int voice : paused_voices_)
      if (voice_check(voice)) voice_start(voice);
    paused_voices_.clear();
  }

  // ---- The keyboard -------------------------------------------------------------------------

  // The controls of the keys held now, on the current screen.
  unsigned keyboard_now() { return keyboard_held(ns_to_ms(clock_ns())); }

  // ---- State ---------------------------------------------------------------------------------

  uint64_t start_ns_ = 0;                     // monotonic time of the start
  std::atomic<uint64_t> paused_total_ns_{0};  // time spent paused
  std::mutex gate_mutex_;                     // guards resting_ and closing_
  bool resting_ = false;                      // the game thread sleeps in a rest
  bool closing_ = false;                      // the drivers are going down
  bool metronome_on_ = false;                 // the metronome is installed

  BITMAP *window_ = nullptr;       // Allegro's real screen, the window
  BITMAP *game_screen_ = nullptr;  // the game's 320x240 `screen`
  BITMAP *shown_ = nullptr;        // the screen as last sent to the window
  BITMAP *marked_ = nullptr;       // shown_ with the pause marker over it
  bool shown_valid_ = false;       // shown_ is what the window shows
  int factor_ = 1;                 // the picture's scale in the window
  int left_ = 0, top_ = 0;         // the picture's place in the window
  bool fullscreen_ = false;        // full screen rather than a window
  bool scale_warned_ = false;      // the too-large scale was reported
  uint64_t switched_ns_ = 0;       // last switch between window and full screen

  PALETTE palette_;               // the screen palette to show
  bool palette_pending_ = false;  // palette_ not yet in the window
  bool frame_pending_ = false;    // a presented frame is not yet in the window
  uint64_t next_upload_ns_ = 0;   // the display takes the next picture then
  uint64_t next_check_ns_ = 0;    // the screen is next compared then

  bool sound_ok_ = false;
  std::vector<int> paused_voices_;  // voices the pause stopped
  bool exited_ = false;
};

window_backend *window_backend::active = nullptr;

void metronome() {
  if (window_backend::active) window_backend::active->run_due_timers();
}

}  // namespace

platform_backend *make_window_backend() { return new window_backend(); }
