// The game in a real window (under Xvfb in CI): keys sent to the window
// reach the pad, the screen shows the main menu scaled up, and closing the
// window ends the game with status 0. Skipped without an X display.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "data_index.h"
#include "platform.h"
#include "shell.h"
#include "test_support.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

constexpr int SCALE = 2;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Finds the top-level window called "Zelox", 0 when there is none.
Window find_window(Display *display, Window under) {
  char *name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    bool match = std::string(name) == "Zelox";
    XFree(name);
    if (match) return under;
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (XQueryTree(display, under, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; i++) found = find_window(display, children[i]);
    if (children) XFree(children);
  }
  return found;
}

// Holds a key for 200 ms, long enough for the game to poll it.
void press(Window window, const char *key) {
  std::string id = std::to_string(window);
  std::string command = "xdotool keydown --window " + id + " " + key + " && sleep 0.2 && " +
                        "xdotool keyup --window " + id + " " + key;
  ASSERT_EQ(std::system(command.c_str()), 0);
}

// The window's pixels as 8-bit RGB triples.
std::string grab(Window window, const std::string &dir) {
  std::string command = "import -window " + std::to_string(window) + " '" + dir +
                        "/shot.png' && convert '" + dir + "/shot.png' -depth 8 'rgb:" + dir +
                        "/shot.rgb'";
  if (std::system(command.c_str()) != 0) return "";
  return read_file(dir + "/shot.rgb");
}

// The screen colour of palette entry index, as the X server shows it.
bool shows_colour(const std::string &rgb, int x, int y, const RGB &entry) {
  size_t at = (static_cast<size_t>(y) * SCREEN_W_PIXELS * SCALE + x) * 3;
  if (at + 2 >= rgb.size()) return false;
  auto near = [](unsigned char shown, int six_bit) { return std::abs(shown - six_bit * 4) <= 8; };
  return near(rgb[at], entry.r) && near(rgb[at + 1], entry.g) && near(rgb[at + 2], entry.b);
}

void close_window(Display *display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

}  // namespace

TEST(Window, ShowsTheMainMenuTakesKeysAndClosesCleanly) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  start_headless_game();  // for the palette the window must show
  const RGB *palette = dat_palette(DAT_MAIN_PALETTE);
  std::string dir = make_game_dir();
  pid_t game = fork();
  if (game == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);  // no player's settings file: default keys
    // X's and the sound system's plug-ins are unloaded before a leak check
    // could name them; the window run leaves leak checks to the headless tests.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    execl(ZELOX_BINARY, ZELOX_BINARY, "--scale", "2", static_cast<char *>(nullptr));
    _exit(127);
  }
  ASSERT_GT(game, 0);
  Display *display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  Window window = 0;
  for (int tries = 0; tries < 100 && !window; tries++) {
    sleep_ms(100);
    window = find_window(display, DefaultRootWindow(display));
  }
  ASSERT_NE(window, 0u) << "no window called Zelox";
  // The prompts pass with taps of Tab (the stick click), which the main
  // menu ignores: 20 s of them cover a start-up however slow the build.
  for (int tap = 0; tap < 30; tap++) {
    press(window, "Tab");
    sleep_ms(500);
  }
  press(window, "Down");  // the cursor moves to "Mehrspieler"
  sleep_ms(500);
  std::string rgb = grab(window, dir);
  ASSERT_EQ(rgb.size(), static_cast<size_t>(SCREEN_W_PIXELS * SCALE * 240 * SCALE * 3));
  // Menu background and the second entry in the cursor colour, both scaled.
  EXPECT_TRUE(shows_colour(rgb, 4 * SCALE, (PLAY_AREA_ROW + 30) * SCALE, palette[MENU_BACKGROUND]));
  bool cursor_on_second = false, cursor_on_first = false;
  for (int y = 95; y < 109; y++)
    for (int x = 110; x < 200; x++) {
      int sy = (y + PLAY_AREA_ROW) * SCALE, sx = x * SCALE;
      cursor_on_second |= shows_colour(rgb, sx, sy, palette[MENU_CURSOR]);
      cursor_on_first |= shows_colour(rgb, sx, sy - 45 * SCALE, palette[MENU_CURSOR]);
    }
  EXPECT_TRUE(cursor_on_second);
  EXPECT_FALSE(cursor_on_first);
  close_window(display, window);
  int status = -1;
  for (int tries = 0; tries < 50; tries++) {
    sleep_ms(100);
    if (waitpid(game, &status, WNOHANG) == game) break;
    status = -1;
  }
  if (status == -1) kill(game, SIGKILL);
  XCloseDisplay(display);
  ASSERT_NE(status, -1) << "the game did not end when its window was closed";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A Techno duel in the real window: Allegro's timer thread runs duel_tick
// once a second while the frame loop plays, until the lasers are charged and
// fired. Run under ThreadSanitizer in CI.
TEST(Window, DuelChargesLasersOnTheTimerThread) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  std::string dir = make_game_dir();
  auto at = [](unsigned long time, const char *command) {
    return std::to_string(time) + " " + command + "\n";
  };
  // Start-up takes longer in a sanitizer build, so the prompts are passed by
  // taps of the stick click, which the main menu ignores, for 25 s.
  std::string script = at(0, "hold -");
  for (unsigned long t = 5000; t < 25000; t += 500)
    script += at(t, "hold Click") + at(t + 100, "hold -");
  unsigned long t = 26000;
  script += at(t, "hold down") + at(t + 100, "hold -") + at(t + 200, "hold B") +
            at(t + 300, "hold -") +                          // "Mehrspieler"
            at(t + 500, "hold B") + at(t + 600, "hold -") +  // "Level 1"
            at(t + 800, "hold down") + at(t + 900, "hold -") + at(t + 1000, "hold down") +
            at(t + 1100, "hold -") + at(t + 1200, "hold B") + at(t + 1300, "hold -") +  // "Techno"
            // Both players fire lasers and bolts and raise shields.
            at(t + 1500, "hold RSHIFT,2,DEL,1,L,R") + at(t + 21000, "end");
  write_file(dir + "/script.txt", script);
  std::string command = "cd '" + dir + "' && ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME='" + dir +
                        "' '" ZELOX_BINARY
                        "' --scale 1 --script script.txt --trace trace.txt 2>stderr.txt";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << read_file(dir + "/stderr.txt");
  EXPECT_EQ(WEXITSTATUS(status), 0) << read_file(dir + "/stderr.txt");
  std::string laser = " play " + std::to_string(DAT_LASER_SOUND) + " ";
  EXPECT_GE(count_lines_with(read_file(dir + "/trace.txt"), laser), 2)
      << "both lasers charge in 16 s of the timer";
}
