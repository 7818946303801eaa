// The real window's costs and pace, under an X server (Xvfb in CI):
//
// - BM_WindowPicture: one window update (the picture converted to the
//   desktop's colour depth and scaled, one blit, one request to the X
//   server) at scales 1 to 4 and full screen on 1920x1080.
// - BM_WindowLevelPace: the campaign's pace in the real window, held for 10
//   seconds of a level, at a set pace, alone and beside two busy processes;
//   also the game's share of a core then.
// - BM_WindowDuelTickLateness: how late the duel's once-a-second tick runs
//   in the real window, alone and beside two busy processes.
// - BM_WindowMenuCpu: the main menu's pace in the real window, and the game's
//   share of a core idling there.
// - BM_WindowKeyToScreen: from a key reaching the window to the window's
//   next update, in the main menu.
//
//   build/bench/zelox_window_bench [--benchmark_filter=...]
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data_index.h"
#include "run_reset.h"
#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"
#include "window_picture.h"
#include "window_session.h"
#include "window_x11.h"

// Xlib last: its macros clash with the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace {

constexpr int PICTURE_W = 320, PICTURE_H = 240;
constexpr int DESKTOP_W = 1920, DESKTOP_H = 1080;
constexpr int FULL_SCREEN = 0;  // BM_WindowPicture's argument for the full screen
constexpr unsigned long MEASURED_MS = 10000;
constexpr unsigned long SETTLE_MS = 1000;  // of a level, before the measuring starts

using wall = std::chrono::steady_clock;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---- One window update, in this process ----------------------------------------------

// Allegro in a window of the scale's size (or the desktop's) at the
// desktop's colour depth, as the game opens it, once per run.
struct test_window {
  BITMAP *window = nullptr, *picture = nullptr, *frame = nullptr;
  window_layout layout;

  bool open(int scale) {
    if (window) {
      screen = window;
      window = nullptr;
    } else if (allegro_init() != 0) {
      return false;
    }
    set_color_depth(desktop_color_depth());
    const int w = scale == FULL_SCREEN ? DESKTOP_W : PICTURE_W * scale;
    const int h = scale == FULL_SCREEN ? DESKTOP_H : PICTURE_H * scale;
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0) return false;
    window = screen;
    layout = fit_picture(w, h, PICTURE_W, PICTURE_H);
    if (frame) destroy_bitmap(frame);
    frame = create_frame(bitmap_color_depth(window), PICTURE_W, PICTURE_H, layout.factor);
    if (!picture) picture = create_bitmap_ex(8, PICTURE_W, PICTURE_H);
    for (int y = 0; y < PICTURE_H; y++)
      for (int x = 0; x < PICTURE_W; x++) picture->line[y][x] = static_cast<unsigned char>(x ^ y);
    return frame != nullptr;
  }
};

test_window bench_window;

void BM_WindowPicture(benchmark::State &state) {
  const int scale = static_cast<int>(state.range(0));
  if (!std::getenv("DISPLAY") || !bench_window.open(scale)) {
    state.SkipWithError("no X display");
    return;
  }
  test_window &w = bench_window;
  Display *display = XOpenDisplay(nullptr);
  window_colours colours;
  make_window_colours(default_palette, bitmap_color_depth(w.window), colours);
  unsigned char shade = 0;
  for (auto _ : state) {
    w.picture->line[PICTURE_H / 2][PICTURE_W / 2] = ++shade;  // a changed frame
    convert_picture(w.picture, colours, w.frame);
    x11_show_frame(w.frame, w.window, w.layout.left, w.layout.top);
    XSync(display, False);  // the X server has the picture
  }
  XCloseDisplay(display);
  state.SetLabel(std::to_string(bitmap_color_depth(w.window)) + "-bit" +
                 (scale == FULL_SCREEN ? ", full screen" : ""));
}
BENCHMARK(BM_WindowPicture)
    ->Setup(reset_run)
    ->DenseRange(1, 4)
    ->Arg(FULL_SCREEN)
    ->Unit(benchmark::kMicrosecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// ---- The game in its window --------------------------------------------------------------

// To the main menu with taps of the stick click, however long start-up takes.
std::string to_main_menu() {
  std::string script = at(0, "hold -");
  for (unsigned long t = 5000; t < 12000; t += 300) script += tap_at(t, "Click");
  return script;
}

// The CPU time a process has used, in seconds.
double cpu_seconds(pid_t pid) {
  // The fields after the command's name in parentheses: state, then twelve
  // more, then the user and the system time in clock ticks.
  constexpr int USER_TIME_FIELD = 11;
  const std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
  std::istringstream fields(stat.substr(stat.rfind(')') + 1));
  std::string field;
  for (int i = 0; i < USER_TIME_FIELD; i++) fields >> field;
  long user = 0, system = 0;
  fields >> user >> system;
  return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Two processes that keep a core busy each, stopped when it goes.
struct busy_neighbours {
  std::vector<pid_t> pids;
  explicit busy_neighbours(int count) {
    for (int i = 0; i < count; i++) {
      pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      pids.push_back(pid);
    }
  }
  ~busy_neighbours() {
    for (pid_t pid : pids) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
};

// A new game on "Leicht" from the main menu, firing all the time.
std::string into_a_level() {
  return to_main_menu() + tap_at(13500, "B") + tap_at(14000, "B") + tap_at(14500, "B") +
         tap_at(15000, "B") + at(15500, "hold B") + at(600000, "end");
}

// The first frame after the engine hum started: the level's first pass.
unsigned long level_start(const trace_events &trace) {
  bool engine = false;
  for (const trace_event &e : trace) {
    if (plays(e, DAT_ENGINE_SOUND)) engine = true;
    if (engine && is_frame(e)) return e.time;
  }
  return 0;
}

// What a stretch of game time showed: passes (frames) a second, and the
// game's share of a core, measured from game time `from` for length_ms.
struct stretch {
  double passes_per_s = 0;
  double cpu_share = 0;
};

stretch measure_stretch(window_game &game, unsigned long from, unsigned long length_ms) {
  game.wait_for([&](const trace_events &t) { return !t.empty() && t.back().time >= from; });
  const double cpu_before = cpu_seconds(game.pid());
  const auto wall_before = wall::now();
  game.wait_for(
      [&](const trace_events &t) { return !t.empty() && t.back().time >= from + length_ms; });
  stretch measured;
  measured.cpu_share = (cpu_seconds(game.pid()) - cpu_before) /
                       std::chrono::duration<double>(wall::now() - wall_before).count();
  const int frames = count_in(game.trace(), from, from + length_ms, is_frame);
  measured.passes_per_s = frames * 1000.0 / static_cast<double>(length_ms);
  return measured;
}

void BM_WindowLevelPace(benchmark::State &state) {
  const int pace = static_cast<int>(state.range(0));
  x_server x(DESKTOP_W, DESKTOP_H);
  if (!x.up()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  double passes_per_s = 0, cpu_share = 0;
  for (auto _ : state) {
    const std::string dir = make_game_dir();
    write_file(dir + "/script.txt", into_a_level());
    window_game game(x, dir, {"--script", "script.txt", "--pace", std::to_string(pace)});
    unsigned long start = 0;
    if (!game.wait_for([&](const trace_events &t) { return (start = level_start(t)); })) {
      state.SkipWithError("no level");
      return;
    }
    busy_neighbours busy(static_cast<int>(state.range(1)));
    const stretch measured = measure_stretch(game, start + SETTLE_MS, MEASURED_MS);
    passes_per_s = measured.passes_per_s;
    cpu_share = measured.cpu_share;
    for (const trace_event &e : game.trace())
      if (stops(e, DAT_ENGINE_SOUND) && e.time > start)  // "GAME OVER" stops the hum
        state.SkipWithError("the ship was lost while measuring");
  }
  state.counters["passes_per_s"] = passes_per_s;
  state.counters["pct_of_pace"] = 100.0 * passes_per_s / pace;
  state.counters["cpu_pct"] = 100.0 * cpu_share;
}
BENCHMARK(BM_WindowLevelPace)
    ->Setup(reset_run)
    ->ArgsProduct({{100, 60, 200}, {0, 2}})
    ->ArgNames({"pace", "busy"})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A "Techno" duel from the main menu, the players idle, for DUEL_MEASURED_MS.
constexpr unsigned long DUEL_MEASURED_MS = 60000;
constexpr unsigned long DUEL_TAPS_FROM = 13000;  // after to_main_menu()
std::string into_a_duel() {
  return to_main_menu() + taps_into_a_duel(DUEL_TAPS_FROM) +
         at(DUEL_TAPS_FROM + INTO_A_DUEL_MS + DUEL_MEASURED_MS, "end");
}

// How late the duel's once-a-second tick runs after its due time, over a
// minute of a duel, alone and beside two busy processes.
void BM_WindowDuelTickLateness(benchmark::State &state) {
  x_server x(DESKTOP_W, DESKTOP_H);
  if (!x.up()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::vector<long> late;
  for (auto _ : state) {
    const std::string dir = make_game_dir();
    write_file(dir + "/script.txt", into_a_duel());
    window_game game(x, dir, {"--script", "script.txt"});
    if (!game.wait_for([](const trace_events &t) { return count_events(t, is_timer) > 0; })) {
      state.SkipWithError("no duel");
      return;
    }
    busy_neighbours busy(static_cast<int>(state.range(0)));
    game.wait_exit(static_cast<int>(DUEL_MEASURED_MS / 1000) * 2);
    late = timer_lateness(game.trace());
  }
  if (late.empty()) return;
  std::sort(late.begin(), late.end());
  state.counters["ticks"] = static_cast<double>(late.size());
  state.counters["late_min_ms"] = static_cast<double>(late.front());
  state.counters["late_median_ms"] = static_cast<double>(late[late.size() / 2]);
  state.counters["late_max_ms"] = static_cast<double>(late.back());
}
BENCHMARK(BM_WindowDuelTickLateness)
    ->Setup(reset_run)
    ->Arg(0)
    ->Arg(2)
    ->ArgName("busy")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The main menu's pace (a pass is its work and the designed 5 ms rest, so
// at best about 200 a second) and the game's share of a core meanwhile.
void BM_WindowMenuCpu(benchmark::State &state) {
  constexpr double BEST_MENU_PACE = 200;  // passes a second with no work at all
  x_server x(DESKTOP_W, DESKTOP_H);
  if (!x.up()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  double cpu_share = 0, passes_per_s = 0;
  for (auto _ : state) {
    const std::string dir = make_game_dir();
    write_file(dir + "/script.txt", to_main_menu() + at(600000, "end"));
    window_game game(x, dir, {"--script", "script.txt"});
    game.wait_for([](const trace_events &t) { return frame_count(t) >= 2; });
    const stretch measured =
        measure_stretch(game, game.trace().back().time + SETTLE_MS, MEASURED_MS / 2);
    passes_per_s = measured.passes_per_s;
    cpu_share = measured.cpu_share;
  }
  state.counters["cpu_pct"] = 100.0 * cpu_share;
  state.counters["passes_per_s"] = passes_per_s;
  state.counters["pct_of_200"] = 100.0 * passes_per_s / BEST_MENU_PACE;
}
BENCHMARK(BM_WindowMenuCpu)->Setup(reset_run)->Unit(benchmark::kSecond)->Iterations(1);

// From a key event sent to the window to the X server's first drawing in it:
// player 1 in a "Normal" duel, where nothing moves but what a key moves,
// steps left or right.
void BM_WindowKeyToScreen(benchmark::State &state) {
  constexpr int PRESSES = 40;
  constexpr unsigned long DUEL_TIME = 16000;  // the duel's first frame is well past
  x_server x(DESKTOP_W, DESKTOP_H);
  if (!x.up()) {
    state.SkipWithError("no Xvfb");
    return;
  }
  std::vector<double> latencies;
  for (auto _ : state) {
    const std::string dir = make_game_dir();
    // "Mehrspieler", "Level 1", "Normal".
    write_file(dir + "/script.txt", to_main_menu() + tap_at(13500, "down") + tap_at(14000, "B") +
                                        tap_at(14500, "B") + tap_at(15000, "down") +
                                        tap_at(15500, "B") + at(600000, "end"));
    window_game game(x, dir, {"--script", "script.txt", "--scale", "3"});
    game.wait_for([](const trace_events &t) { return !t.empty() && t.back().time > DUEL_TIME; });
    Display *display = x.connection();
    int damage_base = 0, error = 0;
    XDamageQueryExtension(display, &damage_base, &error);
    Damage damage = XDamageCreate(display, game.window(), XDamageReportRawRectangles);
    auto send = [&](const char *name, int type, long mask) {
      XEvent key{};
      key.xkey.type = type;
      key.xkey.window = game.window();
      key.xkey.root = DefaultRootWindow(display);
      key.xkey.display = display;
      key.xkey.keycode = XKeysymToKeycode(display, XStringToKeysym(name));
      key.xkey.same_screen = True;
      key.xkey.x = key.xkey.y = key.xkey.x_root = key.xkey.y_root = 1;
      XSendEvent(display, game.window(), True, mask, &key);
      XFlush(display);
    };
    for (int i = 0; i < PRESSES; i++) {
      const char *name = i % 2 ? "Left" : "Right";
      sleep_ms(200);  // the last step's drawing is done
      XSync(display, False);
      while (XPending(display)) {
        XEvent drop;
        XNextEvent(display, &drop);
      }
      const auto sent = wall::now();
      send(name, KeyPress, KeyPressMask);
      bool drawn = false;
      while (!drawn && wall::now() - sent < std::chrono::seconds(1)) {
        if (!XPending(display)) {
          pollfd connection{ConnectionNumber(display), POLLIN, 0};
          poll(&connection, 1, 10);
          continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        drawn = event.type == damage_base + XDamageNotify;
      }
      send(name, KeyRelease, KeyReleaseMask);
      if (drawn)
        latencies.push_back(std::chrono::duration<double, std::milli>(wall::now() - sent).count());
    }
    XDamageDestroy(display, damage);
  }
  if (latencies.empty()) {
    state.SkipWithError("no key reached the window");
    return;
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["answered"] = static_cast<double>(latencies.size());
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["max_ms"] = latencies.back();
}
BENCHMARK(BM_WindowKeyToScreen)->Setup(reset_run)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
