// The shell's costs: presenting a frame, one pass of the main menu, the
// headless runner's speed on menu screens and the real window's pace.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "data_index.h"
#include "game_state.h"
#include "platform.h"
#include "run_reset.h"
#include "script_builder.h"
#include "shell.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

void BM_PresentFrame(benchmark::State &state) {
  start_headless_game();
  for (auto _ : state) present_frame();
}
BENCHMARK(BM_PresentFrame)->Setup(reset_run);

void BM_PresentFrameWhileCycling(benchmark::State &state) {
  start_headless_game();
  cycle_init();
  cycle_enabled = 1;
  for (auto _ : state) present_frame();
  cycle_enabled = 0;
}
BENCHMARK(BM_PresentFrameWhileCycling)->Setup(reset_run);

// A pass of the main menu without its 5 ms rest: the title and the three
// entries, the cursor entry again, the presentation and the poll.
void BM_MainMenuPass(benchmark::State &state) {
  start_headless_game();
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  const char *entries[] = {"Einzelspieler", "Mehrspieler", "Ende"};
  const int ys[] = {50, 95, 140};
  for (auto _ : state) {
    textout(back_buffer, menu_font, "AUSWAHL", 110, 5, MENU_TITLE);
    for (int i = 0; i < 3; i++) textout(back_buffer, menu_font, entries[i], 110, ys[i], MENU_ENTRY);
    textout(back_buffer, menu_font, entries[0], 110, ys[0], MENU_CURSOR);
    present_frame();
    sys_poll_joystick();
    move_menu_cursor(3);
  }
}
BENCHMARK(BM_MainMenuPass)->Setup(reset_run);

// 60 virtual seconds of the headless runner on the start-up and menu screens.
void BM_HeadlessMenusSixtySeconds(benchmark::State &state) {
  std::string dir = make_game_dir();
  std::string script = script_to_main_menu();
  for (unsigned long t = 14000; t < 60000; t += 400) script += hold_for(t, "down", 50);
  script += at(60000, "end");
  for (auto _ : state)
    if (run_zelox(dir, script) != 0) state.SkipWithError("the run failed");
  state.counters["virtual_s"] = 60;
}
BENCHMARK(BM_HeadlessMenusSixtySeconds)
    ->Setup(reset_run)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The real window's pace: menu passes per second (each one rest(5) plus its
// work), from the frames of a traced run in the window. Needs a display.
void BM_WindowMenuPace(benchmark::State &state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no X display");
    return;
  }
  std::string dir = make_game_dir();
  std::string script = script_to_main_menu() + at(20000, "end");
  write_file(dir + "/script.txt", script);
  double passes_per_second = 0;
  for (auto _ : state) {
    std::string command =
        "cd '" + dir + "' && '" ZELOX_BINARY "' --script script.txt --trace trace.txt 2>/dev/null";
    if (std::system(command.c_str()) != 0) state.SkipWithError("the run failed");
    // Count the frames between 14.5 s and 19.5 s of the run, in the menu.
    const int frames = count_in(trace_of(dir), 14500, 19500, is_frame);
    passes_per_second = frames / 5.0;
  }
  state.counters["passes_per_s"] = passes_per_second;
  state.counters["of_200_pct"] = passes_per_second / 2.0;
}
BENCHMARK(BM_WindowMenuPace)->Setup(reset_run)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
