// The window implementation: Allegro's drivers in a real window.
//
// The game draws on a 320x240 8-bit memory bitmap that stands in for
// `screen`, exactly as on the console. The game thread itself brings the
// window up to date, at most once per display frame: it converts the
// screen into the window's colour depth, in the palette's colours at their
// full precision, scaled by the largest whole factor that fits the window
// (window_picture.cpp), and blits that to Allegro's screen, which sends it
// to the X server in one request, so that no frame is ever shown torn
// (window_x11.cpp). A frame presented sooner than the display can show it
// is shown at the next display frame, during the game's next rest, unless a
// newer one replaced it; a screen that did not change is not sent again.
//
// The window follows the desktop: whatever size the window manager or the
// player gives it (full screen, maximised, resized), the picture stands at
// the largest whole scale that fits, centred on black. Allegro's screen is
// the size of the first window, and the desktop's once a window outgrew it;
// a smaller window shows its top-left part.
//
// Which thread touches what of Allegro:
// - The game thread: everything the game calls (drawing, palettes, sounds,
//   the graphics mode), SDL's gamepads (gamepads.cpp), the window's pixels
//   under Allegro's screen lock (acquire_bitmap), its own X connection for
//   the window's size and full screen (window_x11.cpp), the pause, and the
//   game's timer callbacks (the duel's charging), which it runs in its rests
//   when they are due.
// - Allegro's X event thread: `key` (its keyboard driver), redraws of the
//   window from Allegro's own copy, and the callbacks below for keys, the
//   close button and the focus, which only set atomic flags.
// - Allegro's timer thread: nothing of the game's.
// - Signal handlers only note the signal (platform.cpp).
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gamepads.h"
#include "help_overlay.h"
#include "key_maps.h"
#include "message_overlay.h"
#include "net_play.h"
#include "pad.h"
#include "platform.h"
#include "platform_backend.h"
#include "run_options.h"
#include "runner.h"
#include "sound_device.h"
#include "volume_overlay.h"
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
// Room the window manager's frame takes above a window, when it cannot be
// asked: a window is made no larger than the work area less this.
constexpr int TITLE_BAR_ALLOWANCE = 40;
// Black around the picture: 0 at every colour depth (at 8 bits palette
// entry 0, the game's black).
constexpr int BORDER_COLOUR = 0;
constexpr int FALLBACK_DEPTH = 32;   // the window's depth when the desktop does not say
constexpr int PALETTE_DEPTH = 8;     // a window of palette entries (an 8-bit desktop)
constexpr int SCANCODE_MASK = 0x7f;  // keyboard_lowlevel_callback: the key
constexpr int RELEASE_FLAG = 0x80;   // keyboard_lowlevel_callback: let go

// Requests from Allegro's threads to the game thread.
std::atomic<bool> close_requested{false};   // the window's close button
std::atomic<bool> focus_lost{false};        // the window lost the keyboard focus
std::atomic<bool> has_focus{true};          // the window holds the focus (as far as told)
std::atomic<int> pause_presses{0};          // presses of P or Pause not yet taken
std::atomic<bool> switch_requested{false};  // Alt+Enter or F11: window <-> full screen
std::atomic<int> help_presses{0};           // presses of F1 not yet taken
std::atomic<int> key_presses{0};            // presses of any key (the help's way back)

void on_close_button() { close_requested = true; }
void on_focus_lost() {
  has_focus = false;
  focus_lost = true;
}
void on_focus_gained() { has_focus = true; }

// Allegro's keyboard thread, for every key pressed or let go.
void on_key(int scancode) {
  int code = scancode & SCANCODE_MASK;
  // Allegro's X driver reports the Pause key as a press on one press and as
  // a release on the next: either is one press.
  if (code == KEY_PAUSE) pause_presses++;
  if (scancode & RELEASE_FLAG) return;
  if (sound_key_pressed(code)) return;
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

class window_backend : public platform_backend {
 public:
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
    set_display_switch_callback(SWITCH_IN, on_focus_gained);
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
    if (!open_window(options.fullscreen)) return false;
    upload_picture();
    return true;
  }

  void install_sound() override { sound_open(game_sound_request()); }

  uint64_t clock_ns() override { return monotonic_ns() - start_ns_ - paused_total_ns_.load(); }

  // The rest: the window kept up to date, and every timer callback that is
  // due run at once, so that it lands in the first rest at or after its
  // due time; between these the game thread sleeps.
  void sleep_until(uint64_t target_ns) override {
    for (;;) {
      serve_requests();
      uint64_t now = clock_ns();
      if (now >= window_due()) refresh_window(now);
      run_due_timers();
      now = clock_ns();
      if (now >= target_ns) break;
      sleep_on_game_clock(std::min(
          {target_ns, window_due(), platform_timers().next_due(), now + LONGEST_SLEEP_NS}));
      platform_reach(ns_to_ms(clock_ns()));
    }
    platform_reach(ns_to_ms(clock_ns()));
  }

  unsigned device_held() override {
    serve_requests();  // takes the gamepads' events too
    return keyboard_now() | gamepads_controls(key_screen(), ns_to_ms(clock_ns()));
  }

  void play_sample(SAMPLE *sample, int volume, int pan, int frequency, int loop) override {
    sound_play(sample, volume, pan, frequency, loop);
  }
  void stop_sample(SAMPLE *sample) override { sound_stop(sample); }
  void set_volume(int digital, int) override { sound_set_game_volume(digital); }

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

  void hold(const char *marker) override {
    if (!holding_) {
      holding_ = true;
      held_at_ns_ = monotonic_ns();
      refresh_window(clock_ns());
      shown_marker_ = nullptr;
    }
    if (close_requested) platform_quit(0);
    platform_check_quit();
    const unsigned layouts = layouts_;
    if (switch_requested.exchange(false)) switch_fullscreen();
    follow_window();
    drop_pause_requests();
    if (marker && (marker != shown_marker_ || layouts_ != layouts)) {
      blit(shown_, marked_, 0, 0, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
      draw_message_overlay(marked_, palette_, marker, message_place::middle);
      show_picture(marked_);
    }
    shown_marker_ = marker;
  }

  void end_hold() override {
    if (!holding_) return;
    holding_ = false;
    paused_total_ns_ += monotonic_ns() - held_at_ns_;
    shown_valid_ = false;  // the marker goes
    refresh_window(clock_ns());
  }

  void notice(const char *text) override {
    notice_ = text;
    notice_shown_until_ = clock_ns() + NOTICE_NS;
    shown_valid_ = false;
  }

  void allegro_exit() override {
    if (exited_) return;
    exited_ = true;
    keyboard_lowlevel_callback = nullptr;
    sound_close();
    gamepads_close();
    if (window_) {
      x11_detach();
      screen = window_;  // Allegro closes its own screen
      window_ = nullptr;
      destroy_bitmap(game_screen_);
      destroy_bitmap(shown_);
      destroy_bitmap(marked_);
      if (frame_) destroy_bitmap(frame_);
      game_screen_ = shown_ = marked_ = frame_ = nullptr;
    }
    ::allegro_exit();
  }

 private:
  // ---- Sleeping ---------------------------------------------------------------------

  // The game's timer callbacks that are due, on the game thread, in a rest
  // (never while it works or is paused).
  void run_due_timers() {
    const uint64_t now = clock_ns();
    uint64_t due = 0;
    while (timer_callback fired = platform_timers().fire_next(now, due))
      platform_timer_fired(fired, due);
  }

  void sleep_on_game_clock(uint64_t wake_ns) {
    sleep_until_monotonic(wake_ns + start_ns_ + paused_total_ns_.load());
  }

  // The close button, signals, the full-screen switch and the pause.
  void serve_requests() {
    if (close_requested) platform_quit(0);
    platform_check_quit();
    if (switch_requested.exchange(false)) switch_fullscreen();
    const gamepad_news pads = gamepads_update(key_screen(), ns_to_ms(clock_ns()));
    // X reports the focus lost also while the window manager maps or
    // changes the window, and a focus that is back by the time the game
    // thread looks pauses nothing: the game pauses only when the player
    // went away.
    bool focus_gone = focus_lost.exchange(false) && !has_focus &&
                      clock_ns() > switched_ns_ + SWITCH_FOCUS_GRACE_NS && x11_player_away();
    // A network match runs on two machines: neither side can stop it.
    if (net_side_active())
      drop_pause_requests();
    else if (help_presses.exchange(0) > 0 || pads.help_pressed)
      pause_game(true);
    else if (pause_presses.exchange(0) > 0 || pads.start_pressed || pads.unplugged || focus_gone)
      pause_game(false);
    if (sound_serve_keys()) volume_shown_until_ = clock_ns() + VOLUME_OVERLAY_NS;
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
    follow_window();
    // The sound's level over the picture: sent anew while it shows, and once
    // more when it goes.
    bool overlay = now < volume_shown_until_;
    if (overlay || volume_shown_) shown_valid_ = false;
    volume_shown_ = overlay;
    bool noticed = now < notice_shown_until_;
    if (noticed || notice_shown_) shown_valid_ = false;
    notice_shown_ = noticed;
    if (!palette_pending_ && shown_valid_ && screen_as_shown()) return;
    upload_picture();
    next_upload_ns_ = now + DISPLAY_FRAME_NS;
  }

  // The screen, scaled into the window and sent in one piece.
  void upload_picture() {
    if (volume_shown_ || notice_shown_) {
      blit(game_screen_, marked_, 0, 0, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
      if (notice_shown_) draw_message_overlay(marked_, palette_, notice_, message_place::middle);
      if (volume_shown_) draw_volume_overlay(marked_, palette_, sound_level(), sound_muted());
      show_picture(marked_);
    } else {
      show_picture(game_screen_);
    }
    blit(game_screen_, shown_, 0, 0, 0, 0, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    shown_valid_ = true;
  }

  // A 320x240 picture in the window, in the window's colours and scale.
  void show_picture(BITMAP *picture) {
    if (palette_pending_) {
      make_window_colours(palette_, bitmap_color_depth(window_), colours_);
      if (colours_.depth == PALETTE_DEPTH)
        set_palette_range(palette_, 0, PAL_SIZE - 1, FALSE);  // no wait for a retrace
    }
    convert_picture(picture, colours_, frame_);
    x11_show_frame(frame_, window_, layout_.left, layout_.top);
    palette_pending_ = false;
  }

  // ---- Window and full screen -----------------------------------------------------------

  // The factor of a window: the player's scale, lowered when it does not fit
  // the desktop's work area with the window's frame, else the largest that fits.
  int window_factor() {
    int work_w = 0, work_h = 0;
    if (!x11_work_area(work_w, work_h)) return options.scale ? options.scale : MIN_SCALE;
    const int fits =
        fit_picture(work_w, work_h - TITLE_BAR_ALLOWANCE, SCREEN_W_PIXELS, SCREEN_H_PIXELS).factor;
    if (!options.scale) return fits;
    if (options.scale > fits && !scale_warned_) {
      std::fprintf(stderr, "zelox: scale %d does not fit the desktop's %dx%d; using %d\n",
                   options.scale, work_w, work_h, fits);
      scale_warned_ = true;
    }
    return std::min(options.scale, fits);
  }

  // Opens the window, or the full screen.
  bool open_window(bool full) {
    int width = 0, height = 0;
    if (full && get_desktop_resolution(&width, &height) == 0) {
      if (!set_mode(width, height)) return false;
      x11_request_fullscreen(true, width, height);
      return true;
    }
    const int factor = window_factor();
    return set_mode(SCREEN_W_PIXELS * factor, SCREEN_H_PIXELS * factor);
  }

  // Allegro's screen of width x height at the desktop's colour depth, in
  // the window (the same window each time), cleared to black.
  bool set_mode(int width, int height) {
    if (window_) screen = window_;  // Allegro closes the screen it made
    const int desktop_depth = desktop_color_depth();
    set_color_depth(desktop_depth ? desktop_depth : FALLBACK_DEPTH);
    const bool opened = ::set_gfx_mode(GFX_AUTODETECT_WINDOWED, width, height, 0, 0) == 0;
    // The game's bitmaps, those it makes and those it loads, stay 8-bit.
    set_color_depth(PALETTE_DEPTH);
    if (!opened) {
      window_ = nullptr;
      return false;
    }
    window_ = screen;
    screen = game_screen_;
    // Allegro maps its window anew: the focus it loses meanwhile is not the
    // player's doing.
    switched_ns_ = clock_ns();
    x11_attach(window_, SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    // The new screen has nothing drawn yet, and at 8 bits Allegro's palette.
    palette_pending_ = true;
    window_w_ = window_h_ = 0;
    follow_window();
    return true;
  }

  // Lays the picture out anew when the window's size changed. A window
  // larger than Allegro's screen gets a screen of the desktop's size (or
  // larger), and its states or the size it was given back.
  void follow_window() {
    int width = 0, height = 0;
    x11_window_size(width, height);
    if (width == window_w_ && height == window_h_) return;
    if (width > window_->w || height > window_->h) {
      int desktop_w = 0, desktop_h = 0;
      get_desktop_resolution(&desktop_w, &desktop_h);
      const x11_size_states states = x11_states();
      const int before_w = window_w_, before_h = window_h_;
      if (!set_mode(std::max(width, desktop_w), std::max(height, desktop_h))) {
        std::fprintf(stderr, "zelox: the window was lost growing to %dx%d\n", width, height);
        platform_quit(GAME_FAILED);
      }
      x11_restore(states, width, height, before_w, before_h);
    }
    window_w_ = width;
    window_h_ = height;
    lay_out();
  }

  // The picture at the largest whole scale that fits the part of the window
  // that Allegro's screen covers, centred on black.
  void lay_out() {
    const window_layout layout =
        fit_picture(std::min(window_w_, window_->w), std::min(window_h_, window_->h),
                    SCREEN_W_PIXELS, SCREEN_H_PIXELS);
    if (!frame_ || layout.factor != layout_.factor ||
        bitmap_color_depth(frame_) != bitmap_color_depth(window_)) {
      if (frame_) destroy_bitmap(frame_);
      frame_ = create_frame(bitmap_color_depth(window_), SCREEN_W_PIXELS, SCREEN_H_PIXELS,
                            layout.factor);
      if (!frame_) {
        std::fprintf(stderr, "zelox: no memory for the window's picture\n");
        platform_quit(GAME_FAILED);
      }
    }
    layout_ = layout;
    layouts_++;
    acquire_bitmap(window_);
    clear_to_color(window_, BORDER_COLOUR);
    release_bitmap(window_);
    shown_valid_ = false;
  }

  // Alt+Enter or F11: between the window and full screen, whichever the
  // window is now (the window manager may have made it full screen). Full
  // screen needs Allegro's screen as large as the desktop; back in a window
  // the window takes the player's scale again.
  void switch_fullscreen() {
    switched_ns_ = clock_ns();
    int desktop_w = 0, desktop_h = 0;
    get_desktop_resolution(&desktop_w, &desktop_h);
    if (x11_fullscreen()) {
      x11_request_fullscreen(false, desktop_w, desktop_h);
      const int factor = window_factor();
      x11_resize(SCREEN_W_PIXELS * factor, SCREEN_H_PIXELS * factor);
    } else {
      if ((window_->w < desktop_w || window_->h < desktop_h) && !set_mode(desktop_w, desktop_h)) {
        std::fprintf(stderr, "zelox: the window was lost switching to full screen\n");
        platform_quit(GAME_FAILED);
      }
      x11_request_fullscreen(true, desktop_w, desktop_h);
    }
    switched_ns_ = clock_ns();
  }

  // ---- The pause --------------------------------------------------------------------------

  // Nothing of the game runs: no pass, no timer callback, no sound. The
  // window shows the frozen picture with the marker until P, Pause or Start
  // is pressed again, or with the current screen's controls (help) until any
  // key or button is pressed; the paused time does not count on the game
  // clock.
  void pause_game(bool help) {
    uint64_t paused_at = monotonic_ns();
    sound_pause();
    refresh_window(clock_ns());
    show_paused(help);
    key_presses = 0;
    for (;;) {
      rest_paused();
      if (close_requested) platform_quit(0);
      platform_check_quit();
      const unsigned layouts = layouts_;
      if (switch_requested.exchange(false)) switch_fullscreen();
      follow_window();
      if (layouts_ != layouts) show_paused(help);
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
    sound_resume();
  }

  void drop_pause_requests() {
    help_presses = 0;
    pause_presses = 0;
    focus_lost = false;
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

  // ---- The keyboard -------------------------------------------------------------------------

  // The controls of the keys held now, on the current screen.
  unsigned keyboard_now() { return keyboard_held(ns_to_ms(clock_ns())); }

  // ---- State ---------------------------------------------------------------------------------

  uint64_t start_ns_ = 0;                     // monotonic time of the start
  std::atomic<uint64_t> paused_total_ns_{0};  // time spent paused

  BITMAP *window_ = nullptr;         // Allegro's real screen, the window
  BITMAP *game_screen_ = nullptr;    // the game's 320x240 `screen`
  BITMAP *shown_ = nullptr;          // the screen as last sent to the window
  BITMAP *marked_ = nullptr;         // shown_ with the pause marker over it
  BITMAP *frame_ = nullptr;          // the picture scaled, at the window's colour depth
  bool shown_valid_ = false;         // shown_ is what the window shows
  window_colours colours_;           // palette_ as the window's pixels
  window_layout layout_;             // the picture's scale and place in the window
  int window_w_ = 0, window_h_ = 0;  // the window's size the layout is for
  unsigned layouts_ = 0;             // layouts made, each clearing the window
  bool scale_warned_ = false;        // the too-large scale was reported
  uint64_t switched_ns_ = 0;         // last switch between window and full screen

  PALETTE palette_;               // the screen palette to show
  bool palette_pending_ = false;  // palette_ not yet in the window
  bool frame_pending_ = false;    // a presented frame is not yet in the window
  uint64_t next_upload_ns_ = 0;   // the display takes the next picture then
  uint64_t next_check_ns_ = 0;    // the screen is next compared then

  uint64_t volume_shown_until_ = 0;     // the sound's level is shown until then
  const char *notice_ = "";             // the network match's last notice
  uint64_t notice_shown_until_ = 0;     // it is shown until then
  bool notice_shown_ = false;           // the window shows it
  bool holding_ = false;                // the game waits for the network
  uint64_t held_at_ns_ = 0;             // monotonic time the wait began
  const char *shown_marker_ = nullptr;  // the waiting marker the window shows
  bool volume_shown_ = false;           // the window shows the level
  bool exited_ = false;
};

}  // namespace

platform_backend *make_window_backend() { return new window_backend(); }
