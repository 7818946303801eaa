// The level pass's cost: one pass without its rest and presentation, with a
// full enemy table, their shots, an explosion and the player's shot in
// flight; and a whole level 1 played headless in-process.
//
// Every heap allocation of the process is counted (malloc and friends are
// replaced below by counting wrappers around glibc's own allocator), so the
// pass benchmarks report allocs_per_pass and fail loudly if it is not 0.
//
// Instruction count of one pass with callgrind:
//   valgrind --tool=callgrind --toggle-collect=prepare_level_frame
//     --toggle-collect=play_level_step build/bench/zelox_bench
//     --benchmark_filter='BM_LevelPass/' --benchmark_min_time=0.01
//   callgrind_annotate callgrind.out.<pid> | head
// and divide the total Ir by the number of passes (the calls of
// play_level_step in the annotated output).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>

#include "campaign.h"
#include "game_state.h"
#include "platform.h"
#include "run_reset.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

// ---- Counting every heap allocation ------------------------------------------------
// Sanitizer builds bring their own allocator; there the count stays 0 and
// the allocation check is skipped.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#define ZELOX_COUNT_ALLOCATIONS 1
namespace {
std::atomic<long> heap_allocations{0};
}
extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void *__libc_memalign(size_t alignment, size_t size);
void __libc_free(void *block);

void *malloc(size_t size) noexcept {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void *calloc(size_t count, size_t size) noexcept {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void *realloc(void *block, size_t size) noexcept {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(block, size);
}
void *memalign(size_t alignment, size_t size) noexcept {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_memalign(alignment, size);
}
void free(void *block) noexcept { __libc_free(block); }
}
#else
#define ZELOX_COUNT_ALLOCATIONS 0
namespace {
std::atomic<long> heap_allocations{0};
}
#endif

namespace {

// The state a pass starts from, put back before every measured pass.
struct pass_snapshot {
  mission_record mission;
  campaign_record campaign;
  int32_t ship_x, ship_y, shot_x, shot_y;
  int player_down;
};

void take_snapshot(pass_snapshot &s) {
  s = {mission_state, campaign_state, ship_x, ship_y, shot_x, shot_y, player_down};
}

void restore_snapshot(const pass_snapshot &s) {
  mission_state = s.mission;
  campaign_state = s.campaign;
  ship_x = s.ship_x;
  ship_y = s.ship_y;
  shot_x = s.shot_x;
  shot_y = s.shot_y;
  player_down = s.player_down;
}

void start_level_one() {
  start_headless_game();
  if (!mission_state.scroll_bitmap) mission_state.scroll_bitmap = create_bitmap(PLAY_W, 2 * PLAY_H);
  reset_mission_state();
  copy_scroll_background(false);
  clear_spawn_tables();
  fill_level_1_schedule();
  difficulty = 2;
  score = 0;
  player_down = 0;
  ship_x = 300;
  ship_y = 180;
}

// A busy moment of level 1: all 20 slots taken, five of each kind spread over
// the upper play area, the patrols' and trackers' shots falling, an
// explosion showing its second frame and the player's shot climbing where
// it hits nothing. No enemy leaves or is hit in the pass.
void set_busy_moment(int parity) {
  start_level_one();
  std::srand(1);
  for (int i = 0; i < MAX_ENEMIES; i++) {
    const int kind = ENEMY_HOMER + i % ENEMY_KINDS;
    spawn_enemy(kind);
    mission_state.enemy_x[i + 1] = 40 + 13 * i;
    mission_state.enemy_y[i + 1] = 20 + 6 * i;
    mission_state.enemy_shot_x[i + 1] = 47 + 13 * i;
    mission_state.enemy_shot_y[i + 1] = 60 + 4 * i;
  }
  mission_state.level_clock = 3001;  // a tick at which nothing is scheduled
  mission_state.explosion_timer = 12;
  mission_state.explosion_x = 150;
  mission_state.explosion_y = 60;
  mission_state.shot_active = 1;
  shot_x = 10;
  shot_y = 150;
  mission_state.pass_parity = static_cast<int16_t>(parity);
  hold(CTL_B | CTL_LEFT);
}

// A block taken and given back must show in the count.
bool allocation_counter_works() {
  const long before = heap_allocations.load();
  void *block = std::malloc(16);
  benchmark::DoNotOptimize(block);
  std::free(block);
  return heap_allocations.load() == before + 1;
}

// One pass without rest(5) and present_frame. Argument: 1 for a pass that
// redraws the background, 0 for one that does not.
void BM_LevelPass(benchmark::State &state) {
  set_busy_moment(static_cast<int>(state.range(0)));
  pass_snapshot snapshot;
  take_snapshot(snapshot);
  if (ZELOX_COUNT_ALLOCATIONS && !allocation_counter_works()) {
    state.SkipWithError("the allocation counter does not count");
    return;
  }
  const long allocations_before = heap_allocations.load();
  for (auto _ : state) {
    restore_snapshot(snapshot);
    prepare_level_frame();
    play_level_step();
  }
  const long allocations = heap_allocations.load() - allocations_before;
  state.counters["enemies_after"] = mission_state.enemy_count;
  state.counters["allocs_per_pass"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  if (ZELOX_COUNT_ALLOCATIONS && allocations != 0)
    state.SkipWithError("the level pass allocated on the heap");
  if (mission_state.enemy_count != MAX_ENEMIES) state.SkipWithError("the table did not stay full");
}
BENCHMARK(BM_LevelPass)->Setup(reset_run)->Arg(1)->Arg(0);

// What BM_LevelPass spends on putting its starting state back, to subtract.
void BM_LevelPassSnapshotOnly(benchmark::State &state) {
  set_busy_moment(1);
  pass_snapshot snapshot;
  take_snapshot(snapshot);
  for (auto _ : state) {
    restore_snapshot(snapshot);
    benchmark::DoNotOptimize(mission_state);
  }
}
BENCHMARK(BM_LevelPassSnapshotOnly)->Setup(reset_run);

// A whole level 1, 10,001 real passes (presentation and virtual rests
// included), fire held and the ship sweeping. Difficulty 0 takes no energy,
// so the ship lives through the level whatever hits it.
void BM_WholeLevel1Headless(benchmark::State &state) {
  constexpr int LEVEL_PASSES = 10001;
  constexpr int SWEEP_PASSES = 300;
  int passes = 0;
  for (auto _ : state) {
    start_level_one();
    difficulty = 0;
    std::srand(7);
    for (passes = 0; passes < LEVEL_PASSES; passes++) {
      hold(CTL_B | ((passes / SWEEP_PASSES) % 2 ? CTL_RIGHT : CTL_LEFT));
      if (!run_level_pass()) break;
    }
  }
  state.counters["passes"] = passes;
  state.counters["enemies_left"] = mission_state.enemy_count;
}
BENCHMARK(BM_WholeLevel1Headless)->Setup(reset_run)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
