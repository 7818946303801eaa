// The duel's costs: one frame without its rest(10) and presentation, with
// both ships moving and both bolts in flight, and one laser shot across the
// arena (headless, so its 100 ms display costs no time). The frame's goal is
// under 1% of its 10 ms rest, that is under 100 microseconds.
#include <benchmark/benchmark.h>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "run_reset.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

// Both players fly up and down, turning every 40 frames, and hold their fire
// buttons: a bolt is always in flight for each of them.
unsigned frame_count = 0;
unsigned flying_and_firing() {
  bool first_half = (frame_count / 40) % 2 == 0;
  return (first_half ? CTL_UP | CTL_X : CTL_DOWN | CTL_Y) | CTL_L | CTL_R;
}

// A match in arena 1 with "Techno" profiles, ships placed in open space.
void start_bench_round() {
  start_headless_game();
  apply_mode_preset(MODE_TECHNO);
  duel.arena = 1;
  start_round();
  sys_remove_int(duel_tick);
  duel.player[0].x = 60;
  duel.player[0].y = 90;
  duel.player[1].x = 240;
  duel.player[1].y = 90;
  present_frame();
}

void BM_DuelFrame(benchmark::State &state) {
  start_bench_round();
  steer(flying_and_firing);
  for (auto _ : state) {
    draw_duel_frame();
    sys_poll_joystick();
    run_duel_frame_steps();
    frame_count++;
  }
}
BENCHMARK(BM_DuelFrame)->Setup(reset_run);

// A beam from the left of the arena to its right-hand edge or wall, traced,
// shown, and erased; the other ship stands out of its way.
void BM_LaserShot(benchmark::State &state) {
  start_bench_round();
  clear_bitmap(back_buffer);
  present_frame();  // no walls: the beam runs to the edge
  duel.player[0].x = 5;
  duel.player[0].facing = DIR_RIGHT;
  duel.player[1].y = 20;
  for (auto _ : state) fire_laser(0);
}
// Each shot rests 100 ms of virtual time, and the headless clock ends a run
// after ten minutes without a script: a fixed count keeps well inside that.
BENCHMARK(BM_LaserShot)->Setup(reset_run)->Iterations(1000);

}  // namespace
