// The game in a real window, as players run it, on private X servers (Xvfb,
// with openbox where a window manager matters). Each test waits for what
// the game's trace shows and presses keys as a person does.
//
// - One session through the menus into a "Techno" duel: the window's class,
//   icon and size on a 1080p desktop; the main menu scaled; every frame of
//   "LEVELS" equal to the headless game's; the duel's keys, lasers charged
//   by the once-a-second tick; the pause; every window update in one piece;
//   the close button.
// - Ctrl+C, kill and a hang-up end the game with the shell's status.
// - On a small desktop with a window manager: the scale that fits, a scale
//   that does not fit lowered, the pause on lost focus and on minimising,
//   full screen and its switch.
// - Every size the window manager or the player gives the window: the
//   picture at the largest whole scale that fits, centred on black.
// - Without an X server: a message that says what to do.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "data_index.h"
#include "platform.h"
#include "shell.h"
#include "test_support.h"
#include "trace_reader.h"
#include "window_session.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

constexpr int DESKTOP_W = 1920, DESKTOP_H = 1080;  // a 1080p screen: scale 4
constexpr int BIG_SCALE = 4;
constexpr int SMALL_W = 1280, SMALL_H = 720;  // a small screen: scale 2
constexpr int SMALL_SCALE = 2;
constexpr unsigned long DUEL_CHARGE_MS = 16000;  // a laser is full 16 ticks after the start
constexpr int PAUSE_LOOK_MS = 1500;              // how long a pause is watched for standstill

// ---- The headless game's frames of the menus --------------------------------------------

// CRCs of the frames of each menu with its cursor on entries 1, 2 and 3, as
// the headless game shows them.
struct menu_frames {
  std::string main_menu[3], levels[3], modes[3];
};

menu_frames headless_menu_frames() {
  // From the main menu on, a tap every 500 ms: the cursor down four times
  // (to "Mehrspieler"), "B"; down three times (back to "Level 1"), "B";
  // down twice ("Techno").
  const std::vector<std::string> shown = headless_frames_after(
      {"down", "down", "down", "down", "B", "down", "down", "down", "B", "down", "down"}, 500);
  menu_frames f;
  if (shown.size() < 12) return f;
  for (int i = 0; i < 3; i++) {
    f.main_menu[i] = shown[i];
    f.levels[i] = shown[5 + i];
    f.modes[i] = shown[9 + i];
  }
  return f;
}

auto shows_one_of = [](const std::string *crcs, int count) {
  return [crcs, count](const trace_events &t) {
    return std::find(crcs, crcs + count, last_frame_crc(t)) != crcs + count;
  };
};

// ---- The window's picture ---------------------------------------------------------------

// The screen colour of palette entry `entry` at a screen pixel of the game,
// in a grab of a window that shows the game at `scale`.
bool shows_colour(const std::string &rgb, int window_w, int scale, int x, int y, const RGB &entry) {
  size_t at = (static_cast<size_t>(y * scale) * window_w + x * scale) * 3;
  if (at + 2 >= rgb.size()) return false;
  auto near = [](unsigned char shown, int six_bit) { return std::abs(shown - six_bit * 4) <= 8; };
  return near(rgb[at], entry.r) && near(rgb[at + 1], entry.g) && near(rgb[at + 2], entry.b);
}

// The middle third of a grab (where the pause marker stands), row by row.
std::string middle_of(const std::string &rgb, const window_facts &f) {
  std::string middle;
  for (int y = f.height / 3; y < 2 * f.height / 3; y++)
    middle += rgb.substr((static_cast<size_t>(y) * f.width + f.width / 3) * 3,
                         static_cast<size_t>(f.width / 3) * 3);
  return middle;
}

// The time of the first frame after the trace's frames of a menu.
unsigned long first_frame_after(const trace_events &trace, const std::set<std::string> &menu) {
  bool in_menu = false;
  for (const trace_event &e : trace) {
    if (!is_frame(e)) continue;
    const bool of_menu = menu.count(frame_crc(e)) > 0;
    if (in_menu && !of_menu) return e.time;
    in_menu |= of_menu;
  }
  return 0;
}

// Every drawing into a window, as the X server saw the requests.
class damage_watch {
 public:
  damage_watch(x_display *display, x_window window) : display_(display) {
    int error = 0;
    if (!XDamageQueryExtension(display_, &event_base_, &error)) return;
    damage_ = XDamageCreate(display_, window, XDamageReportRawRectangles);
    XSync(display_, False);
  }
  ~damage_watch() {
    if (damage_) XDamageDestroy(display_, damage_);
  }
  bool watching() const { return damage_ != 0; }
  // The rectangles drawn since the last call.
  std::vector<XRectangle> drawn() {
    std::vector<XRectangle> rectangles;
    XSync(display_, False);
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == event_base_ + XDamageNotify)
        rectangles.push_back(reinterpret_cast<XDamageNotifyEvent &>(event).area);
    }
    return rectangles;
  }

 private:
  x_display *display_;
  int event_base_ = 0;
  Damage damage_ = 0;
};

using wall_clock = std::chrono::steady_clock;

bool in_main_menu(const trace_events &t) { return frame_count(t) >= 2; }

}  // namespace

TEST(Window, MenusIntoATechnoDuelLikeThePlayerSeesThem) {
  start_headless_game();  // for the palette the window must show
  const menu_frames reference = headless_menu_frames();
  ASSERT_FALSE(reference.modes[2].empty()) << "the headless game's reference run failed";
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  window_game game(x, make_game_dir(), {});
  ASSERT_NE(game.window(), 0u) << "no window called Zelox\n"
                               << read_file(game.dir() + "/stderr.txt");

  // Both prompts with taps of Tab (any key goes on), which the menu ignores.
  ASSERT_TRUE(game.tap_until("Tab", shows(reference.main_menu[0])));
  const window_facts facts = game.facts();
  EXPECT_EQ(facts.wm_class, "zelox/Zelox");
  EXPECT_GT(facts.net_icon_size, 0) << "the ship as _NET_WM_ICON";
  EXPECT_EQ(facts.width, SCREEN_W_PIXELS * BIG_SCALE) << "the largest scale that fits 1080p";
  EXPECT_EQ(facts.height, SCREEN_H_PIXELS * BIG_SCALE);
  ASSERT_TRUE(game.tap_until("Down", shows(reference.main_menu[1])));
  const std::string rgb = game.grab();
  const RGB *palette = dat_palette(DAT_MAIN_PALETTE);
  EXPECT_TRUE(
      shows_colour(rgb, facts.width, BIG_SCALE, 4, PLAY_AREA_ROW + 30, palette[MENU_BACKGROUND]));
  bool cursor_on_second = false, cursor_on_first = false;
  for (int y = 95; y < 109; y++)
    for (int x_at = 110; x_at < 200; x_at++) {
      cursor_on_second |=
          shows_colour(rgb, facts.width, BIG_SCALE, x_at, PLAY_AREA_ROW + y, palette[MENU_CURSOR]);
      cursor_on_first |= shows_colour(rgb, facts.width, BIG_SCALE, x_at, PLAY_AREA_ROW + y - 45,
                                      palette[MENU_CURSOR]);
    }
  EXPECT_TRUE(cursor_on_second);
  EXPECT_FALSE(cursor_on_first);

  // "LEVELS": its preview is drawn by the game while the window is brought
  // up to date; every frame shown there is the headless game's.
  damage_watch damage(x.connection(), game.window());
  ASSERT_TRUE(game.tap_until("space", shows_one_of(reference.levels, 3)));
  const size_t levels_from = frame_count(game.trace()) - 1;
  for (int i : {1, 2, 0, 1, 2, 0}) ASSERT_TRUE(game.tap_until("Down", shows(reference.levels[i])));
  const std::vector<std::string> crcs = frame_crcs(game.trace());
  const std::set<std::string> levels_frames(reference.levels, reference.levels + 3);
  for (size_t i = levels_from; i < crcs.size(); i++)
    EXPECT_TRUE(levels_frames.count(crcs[i])) << "frame " << i + 1 << " of \"LEVELS\" differs";

  // "Techno" in arena "Level 1".
  ASSERT_TRUE(game.tap_until("space", shows(reference.modes[0])));
  ASSERT_TRUE(game.tap_until("Down", shows(reference.modes[1])));
  ASSERT_TRUE(game.tap_until("Down", shows(reference.modes[2])));
  const std::set<std::string> mode_frames(reference.modes, reference.modes + 3);
  ASSERT_TRUE(game.tap_until(
      "space", [&](const trace_events &t) { return !mode_frames.count(last_frame_crc(t)); }));
  const unsigned long duel_start = first_frame_after(game.trace(), mode_frames);
  const auto duel_start_wall = wall_clock::now();

  // Both players hold shield, laser and bolt keys.
  const char *duel_keys[] = {"Delete", "Shift_R", "1", "2", "Control_R", "Control_L"};
  for (const char *k : duel_keys) game.key_down(k);

  // A pause: nothing runs, the marker shows, P goes on.
  ASSERT_TRUE(game.wait_for([&](const trace_events &t) {
    return !t.empty() && t.back().time > duel_start + DUEL_CHARGE_MS / 4;
  }));
  game.tap("p");
  ASSERT_TRUE(game.wait_standing_still(PAUSE_LOOK_MS)) << "the game did not stand still";
  const std::string paused = game.grab();
  const size_t frames_paused = frame_count(game.trace());
  game.tap("p");
  ASSERT_TRUE(game.wait_for(frames_past(frames_paused + 1)));
  // The marker stood in the middle of the frozen picture and has gone; the
  // duel's middle does not change while nobody moves.
  const std::string running = game.grab();
  EXPECT_NE(middle_of(paused, facts), middle_of(running, facts)) << "no marker was shown";

  // The lasers charge by the duel's once-a-second tick in 16 s of play, the pause
  // not counted, and fire.
  ASSERT_TRUE(game.wait_for([](const trace_events &t) {
    return count_plays(t, DAT_LASER_SOUND) >= 2;
  })) << "both lasers charge in 16 s of the timer";
  const auto wall_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(wall_clock::now() - duel_start_wall)
          .count();
  unsigned long first_laser = 0;
  for (const trace_event &e : game.trace())
    if (plays(e, DAT_LASER_SOUND) && !first_laser) first_laser = e.time;
  EXPECT_GE(first_laser - duel_start, DUEL_CHARGE_MS);
  EXPECT_LT(first_laser - duel_start, DUEL_CHARGE_MS + 2000);
  EXPECT_GE(static_cast<unsigned long>(wall_ms), first_laser - duel_start + PAUSE_LOOK_MS)
      << "the paused time did not count";
  for (const char *k : duel_keys) game.key_up(k);

  // Every update of the window was one piece: the whole picture, never a
  // strip of it (the pause marker too is laid over a whole picture).
  ASSERT_TRUE(damage.watching()) << "no DAMAGE extension";
  int updates = 0;
  for (const XRectangle &r : damage.drawn()) {
    updates++;
    EXPECT_TRUE(r.x == 0 && r.y == 0 && r.width == facts.width && r.height == facts.height)
        << "a torn update: " << r.width << "x" << r.height << " at " << r.x << "," << r.y;
  }
  EXPECT_GT(updates, 100);

  game.close();
  EXPECT_EQ(game.wait_exit(), 0) << "closing the window ends the game";
}

// Ctrl+C in the terminal, kill and a hang-up end the game as its close
// button does, with the shell's 128 + N, at any moment: three games at once.
TEST(Window, SignalsEndTheGameCleanly) {
  x_server x(SMALL_W, SMALL_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  std::vector<std::unique_ptr<window_game>> games;
  for (int i = 0; i < 3; i++) {
    // Without sound: a machine without a device would say so on stderr.
    games.push_back(
        std::make_unique<window_game>(x, make_game_dir(), std::vector<std::string>{"--nosound"}));
    ASSERT_NE(games.back()->window(), 0u);  // before the next game's window comes
  }
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(signals[i]);
    ASSERT_TRUE(games[i]->tap_until("Tab", in_main_menu));
    kill(games[i]->pid(), signals[i]);
  }
  for (int i = 0; i < 3; i++) {
    SCOPED_TRACE(signals[i]);
    EXPECT_EQ(games[i]->wait_exit(), 128 + signals[i]);
    EXPECT_EQ(read_file(games[i]->dir() + "/stderr.txt"), "") << "no abort, no Allegro message";
  }
}

// A small desktop with a window manager: the scale that fits, a too large
// one lowered with a word, the pause on lost focus and on minimising, and
// full screen with its switch.
TEST(Window, OnASmallDesktopWithAWindowManager) {
  x_server x(SMALL_W, SMALL_H, true);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  // One game at a time: a second game's window would take the focus from
  // the first, which pauses or not depending on how long after its start.
  {
    window_game big(x, make_game_dir(), {"--scale", "6"});
    ASSERT_NE(big.window(), 0u);
    ASSERT_TRUE(big.tap_until("Tab", in_main_menu))
        << frame_count(big.trace()) << " frames; " << read_file(big.dir() + "/stderr.txt");
    EXPECT_EQ(big.facts().width, SCREEN_W_PIXELS * SMALL_SCALE);
    EXPECT_NE(read_file(big.dir() + "/stderr.txt").find("scale 6 does not fit"), std::string::npos);
    big.close();
    EXPECT_EQ(big.wait_exit(), 0);
  }
  window_game game(x, make_game_dir(), {});
  ASSERT_NE(game.window(), 0u);
  ASSERT_TRUE(game.tap_until("Tab", in_main_menu))
      << frame_count(game.trace()) << " frames; " << read_file(game.dir() + "/stderr.txt");
  EXPECT_EQ(game.facts().width, SCREEN_W_PIXELS * SMALL_SCALE);

  // Another window takes the focus: the game pauses until P.
  const std::string display = "DISPLAY=" + x.name() + " ";
  // (It goes with the X server at the end.)
  ASSERT_EQ(std::system((display + "xmessage -geometry +0+0 other 2>/dev/null &").c_str()), 0);
  ASSERT_EQ(std::system((display + "xdotool search --sync --name xmessage windowactivate --sync "
                                   ">/dev/null 2>&1")
                            .c_str()),
            0);
  EXPECT_TRUE(game.wait_standing_still(PAUSE_LOOK_MS)) << "paused when the focus went";
  ASSERT_EQ(std::system((display + "xdotool windowactivate --sync " +
                         std::to_string(game.window()) + " >/dev/null 2>&1")
                            .c_str()),
            0);
  size_t frames = frame_count(game.trace());
  game.tap("p");
  EXPECT_TRUE(game.wait_for(frames_past(frames)));

  // Minimised: paused too.
  ASSERT_EQ(std::system((display + "xdotool windowminimize --sync " +
                         std::to_string(game.window()) + " >/dev/null 2>&1")
                            .c_str()),
            0);
  EXPECT_TRUE(game.wait_standing_still(PAUSE_LOOK_MS)) << "paused when minimised";
  game.close();
  EXPECT_EQ(game.wait_exit(), 0);

  // Full screen: the whole desktop; F11 and Alt+Enter switch.
  window_game fullscreen(x, make_game_dir(), {"--fullscreen"});
  ASSERT_NE(fullscreen.window(), 0u);
  ASSERT_TRUE(fullscreen.tap_until("Tab", in_main_menu));
  EXPECT_TRUE(fullscreen.wait_for_size(SMALL_W, SMALL_H));
  EXPECT_EQ(fullscreen.facts().x, 0);
  EXPECT_EQ(fullscreen.facts().y, 0);
  fullscreen.tap("F11");
  EXPECT_TRUE(
      fullscreen.wait_for_size(SCREEN_W_PIXELS * SMALL_SCALE, SCREEN_H_PIXELS * SMALL_SCALE));
  fullscreen.key_down("Alt_L");
  fullscreen.tap("Return");
  fullscreen.key_up("Alt_L");
  EXPECT_TRUE(fullscreen.wait_for_size(SMALL_W, SMALL_H));
  frames = frame_count(fullscreen.trace());
  EXPECT_TRUE(fullscreen.wait_for(frames_past(frames))) << "the game runs on after switching";
  fullscreen.close();
  EXPECT_EQ(fullscreen.wait_exit(), 0);
}

// Whatever size the window manager or the player gives the window (the
// window manager's full screen, as `wmctrl -b add,fullscreen` asks for it,
// a resize, maximised), the picture stands at the largest whole scale that
// fits, centred on black; F11 leaves the window manager's full screen.
TEST(Window, FollowsEverySizeTheDesktopGivesIt) {
  x_server x(SMALL_W, SMALL_H, true);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  window_game game(x, make_game_dir(), {});
  ASSERT_NE(game.window(), 0u);
  // The focus with the game, wherever the window manager put it at its
  // start: a game that lost it pauses.
  game.activate();
  ASSERT_TRUE(game.tap_until("Tab", in_main_menu));
  EXPECT_EQ(game.facts().net_wm_pid, game.pid()) << "the game's process in _NET_WM_PID";
  // The main menu as the window first shows it, the same in two grabs.
  std::string menu;
  ASSERT_TRUE(game.wait_for_picture([&](const std::string &rgb, const window_facts &f) {
    const std::string before = menu;
    menu = picture_in_grab(rgb, f.width, SMALL_SCALE, 0, 0);
    return !menu.empty() && menu == before;
  }));

  constexpr int CENTRED = -1;  // top: centred in whatever height the window got
  struct desktop_step {
    const char *what;
    std::function<void()> act;
    int width, height;  // the window's size then (height 0: the window manager's choice)
    int factor, left, top;
  };
  const desktop_step steps[] = {
      {"the window manager's full screen",
       [&] { game.ask_window_manager(true, "_NET_WM_STATE_FULLSCREEN"); }, SMALL_W, SMALL_H, 3, 160,
       0},
      {"F11 back to the window", [&] { game.tap("F11"); }, SCREEN_W_PIXELS * SMALL_SCALE,
       SCREEN_H_PIXELS * SMALL_SCALE, SMALL_SCALE, 0, 0},
      {"a resize", [&] { game.resize(1000, 600); }, 1000, 600, 2, 180, 60},
      {"maximised",
       [&] {
         game.ask_window_manager(true, "_NET_WM_STATE_MAXIMIZED_VERT",
                                 "_NET_WM_STATE_MAXIMIZED_HORZ");
       },
       SMALL_W, 0, 2, 320, CENTRED},
  };
  for (const desktop_step &step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    if (step.height)
      EXPECT_TRUE(game.wait_for_size(step.width, step.height));
    else
      EXPECT_TRUE(
          game.wait_for([&](const trace_events &) { return game.facts().width == step.width; }));
    EXPECT_TRUE(game.wait_for_picture([&](const std::string &rgb, const window_facts &f) {
      const int top =
          step.top == CENTRED ? (f.height - SCREEN_H_PIXELS * step.factor) / 2 : step.top;
      return picture_in_grab(rgb, f.width, step.factor, step.left, top) == menu &&
             black_around(rgb, f.width, step.factor, step.left, top);
    })) << "the menu at scale "
        << step.factor << ", centred on black";
  }
  game.close();
  EXPECT_EQ(game.wait_exit(), 0);
}

// Without an X server the game says why and what to do, and ends with 1.
TEST(Window, WithoutADisplayTheMessageSaysWhatToDo) {
  const std::string dir = make_game_dir();
  struct no_display {
    const char *display;  // nullptr: DISPLAY unset
    const char *message;
  };
  const no_display cases[] = {
      {nullptr, "DISPLAY is not set"},
      {":97531", "cannot reach the X server of DISPLAY=:97531"},
  };
  for (const no_display &c : cases) {
    SCOPED_TRACE(c.message);
    const std::string command =
        "cd '" + dir + "' && " +
        (c.display ? std::string("DISPLAY=") + c.display : "unset DISPLAY;") +
        " '" ZELOX_BINARY "' 2>stderr.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
    const std::string errors = read_file(dir + "/stderr.txt");
    EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
    EXPECT_NE(errors.find("--headless"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
}
