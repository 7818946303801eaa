// The game in a real window, as a player meets it, on a private X server of
// the test's own (Xvfb, optionally with the openbox window manager). A test
// starts the game, finds its window, presses keys as a person does (held
// for a moment) and waits for what the game's trace shows: every wait polls
// the trace and gives up only after a generous limit.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "trace_reader.h"

// Xlib's own types without its macros (None, Bool, Status), which clash with
// GoogleTest and Allegro.
using x_display = struct _XDisplay;
using x_window = unsigned long;

// The colour depth of the tests' X servers: ZELOX_TEST_DEPTH (tests/CMakeLists.txt
// runs some window tests a second time at 16 bits), else 24.
int test_display_depth();

// A private X server of the given size at test_display_depth(), stopped
// when the object goes.
class x_server {
 public:
  x_server(int width, int height, bool window_manager = false);
  ~x_server();
  x_server(const x_server &) = delete;
  x_server &operator=(const x_server &) = delete;

  bool up() const { return connection_ != nullptr; }
  // ":N", for DISPLAY.
  const std::string &name() const { return name_; }
  // The test's own connection to it.
  x_display *connection() const { return connection_; }

 private:
  std::string name_;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  x_display *connection_ = nullptr;
};

// What a test reads off a window, in the X server's terms.
struct window_facts {
  int x = 0, y = 0, width = 0, height = 0;  // on the screen
  std::string wm_class;                     // "instance/Class"
  int net_icon_size = 0;                    // width of its _NET_WM_ICON, 0 without
  long net_wm_pid = 0;                      // its _NET_WM_PID, 0 without
};

// The zelox binary in a real window, run in dir with --trace trace.txt.
// Several may share a server; each finds its own window when it is made
// after the windows of the games before it have come up.
class window_game {
 public:
  window_game(const x_server &x, const std::string &dir, const std::vector<std::string> &args,
              const std::vector<std::string> &environment = {});
  ~window_game();
  window_game(const window_game &) = delete;
  window_game &operator=(const window_game &) = delete;

  pid_t pid() const { return pid_; }
  // The game's top-level window, once it is there (0 when it never came).
  x_window window();
  window_facts facts();
  // The window's pixels as RGB triples, row by row, eight bits each
  // whatever the display's depth ("" on failure).
  std::string grab();
  // Waits until the window's pixels satisfy shows(grab, facts); false after
  // limit_s seconds.
  bool wait_for_picture(const std::function<bool(const std::string &, const window_facts &)> &shows,
                        int limit_s = 30);
  // Asks the window manager to add or remove a state of the window
  // ("_NET_WM_STATE_FULLSCREEN"; a second one may go with it), as
  // `wmctrl -b add,fullscreen` and a desktop's window menu do.
  void ask_window_manager(bool add, const char *state, const char *second_state = nullptr);
  // Asks for the window to be width x height, as a player's drag does.
  void resize(int width, int height);
  // Gives the window the keyboard focus, as a click on it does.
  void activate();

  // Everything the trace holds so far.
  trace_events trace() const;
  // Waits until done() holds for the trace; false after limit_s seconds or
  // when the game has ended without it.
  bool wait_for(const std::function<bool(const trace_events &)> &done, int limit_s = 90);
  // Waits until the trace gains nothing for look_ms (the game stands still,
  // as when paused); false after limit_s seconds or when the game has ended.
  bool wait_standing_still(int look_ms, int limit_s = 90);
  // Waits until the window is width x height; false after limit_s seconds.
  bool wait_for_size(int width, int height, int limit_s = 10);
  // Taps `key` (an X key name) until done() holds, up to limit_s seconds.
  bool tap_until(const char *key, const std::function<bool(const trace_events &)> &done,
                 int limit_s = 90);

  // A key pressed and held for a moment, as a person presses it.
  void tap(const char *key);
  void key_down(const char *key);
  void key_up(const char *key);
  // Gives the window the keyboard's focus, for the two below.
  void focus();
  // A key (an X key name) pressed or let go through the XTEST extension by
  // its keycode, as a physical keyboard's key comes: alone (xdotool, given
  // a modifier key's name, presses the first key of that modifier too:
  // Left Ctrl with Right Ctrl); the window must have the focus.
  void press(const char *key);
  void release(const char *key);
  // Asks the window to close, as its close button does.
  void close();
  // The exit status (a signal N as 128 + N), or -1 when the game did not
  // end within limit_s seconds (it is then killed).
  int wait_exit(int limit_s = 30);
  const std::string &dir() const { return dir_; }
  // Why a wait failed, and the trace's last lines, on stderr.
  void tell_trace_end(const char *why) const;

 private:
  bool running();
  void xdotool(const std::string &arguments);
  void fake_key(const char *key, bool down);
  void send_key(const char *key, bool down);

  const x_server &x_;
  std::string dir_;
  pid_t pid_ = -1;
  int status_ = -1;
  x_window window_ = 0;
  std::vector<x_window> others_;  // windows of other games, there before this one
};

// The 320x240 picture that a grab of a window grab_width wide shows at
// `factor` with its corner at (left, top), as RGB triples: each pixel the
// colour of its factor-by-factor square; "" when a square is not of one
// colour or lies outside the grab.
std::string picture_in_grab(const std::string &rgb, int grab_width, int factor, int left, int top);
// True when every pixel of the grab outside the picture of 320x240 pixels
// at `factor`, its corner at (left, top), is black.
bool black_around(const std::string &rgb, int grab_width, int factor, int left, int top);

// Leads the game in the window from its start into a "Techno" duel in arena
// "Level 1" with real keys (the menus' frames checked against the headless
// game's on the way). False when a screen did not come.
bool tap_into_a_duel(window_game &game);

// What the window must show, from the headless game: the frame CRC shown
// after each tap of a script from the main menu on, a tap every step_ms
// (script names, "down", "B"); entry 0 is the main menu itself.
std::vector<std::string> headless_frames_after(const std::vector<const char *> &taps,
                                               unsigned long step_ms);
