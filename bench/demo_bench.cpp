// Demos: how fast a headless replay runs against the session's own time,
// what the recorder costs a level pass (against the 10 ms pass period), a
// checkpoint's state CRC, and the trace's frame CRC by zlib and by ISA-L.
//
//   build/bench/zelox_bench --benchmark_filter='Demo|Crc'
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <zlib.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "campaign.h"
#include "demo.h"
#include "demo_support.h"
#include "fast_crc.h"
#include "platform.h"
#include "run_options.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

using wall_clock = std::chrono::steady_clock;
constexpr double NS_PER_MS = 1e6;
constexpr int CHECKPOINTS_TIMED = 1000;  // state CRCs timed for the checkpoint's cost
constexpr double PASSES_PER_CHECKPOINT = DEFAULT_PACE;  // a checkpoint a second of passes
constexpr int PASSES_PER_CHANGE = 20;                   // the held controls change this often

// The session of demo_session_script, recorded once: its demo and its length
// in the game's milliseconds.
struct recorded {
  std::string dir, demo;
  double session_ms = 0;
};

const recorded &session() {
  static recorded r = [] {
    recorded s;
    s.dir = make_game_dir();
    s.demo = s.dir + "/session.zdemo";
    if (run_zelox(s.dir, demo_session_script(), "--record session.zdemo") != 0) std::abort();
    s.session_ms = static_cast<double>(read_trace(read_file(s.dir + "/trace.txt")).back().time);
    return s;
  }();
  return r;
}

// The binary replays the session headless, with or without a trace: the
// counter says how many times faster than the session itself.
void BM_DemoHeadlessReplay(benchmark::State &state) {
  const recorded &s = session();
  const std::string dir = make_game_dir();
  const std::string command = "cd '" + dir + "' && '" ZELOX_BINARY "' --headless --replay '" +
                              s.demo + "'" + (state.range(0) ? " --trace trace.txt" : "") +
                              " 2>/dev/null";
  double wall_ms = 0;
  for (auto _ : state) {
    const auto start = wall_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("the replay failed");
    wall_ms += std::chrono::duration<double, std::milli>(wall_clock::now() - start).count();
  }
  state.counters["times_real_time"] = s.session_ms * state.iterations() / wall_ms;
  state.counters["session_s"] = s.session_ms / 1000;
}
BENCHMARK(BM_DemoHeadlessReplay)
    ->ArgName("traced")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The recorder's work in one level pass, at the seam's hooks: the rest's
// step and its end, the poll's step and its controls (changing every 20
// passes, a mask record each time). The virtual clock stands still here, so
// the checkpoint (a state CRC and a flush once every 100 passes, a second of
// play) is timed on its own and added for its share.
void BM_DemoRecorderPerPass(benchmark::State &state) {
  start_headless_game();
  std::string error;
  const std::string file = make_game_dir() + "/bench.zdemo";
  if (!demo_record_to({file}, error)) state.SkipWithError(error.c_str());
  unsigned pass = 0;
  for (auto _ : state) {
    demo_begin_step(demo_step::rest);
    demo_rest_done();
    demo_begin_step(demo_step::poll);
    benchmark::DoNotOptimize(
        demo_poll((pass++ / PASSES_PER_CHANGE) % 2 ? CTL_B | CTL_LEFT : CTL_RIGHT));
  }
  const auto start = wall_clock::now();
  for (int i = 0; i < CHECKPOINTS_TIMED; i++) benchmark::DoNotOptimize(game_state_crc());
  const double checkpoint_ns =
      std::chrono::duration<double, std::nano>(wall_clock::now() - start).count() /
      CHECKPOINTS_TIMED;
  demo_finish();
  state.counters["checkpoint_ns"] = checkpoint_ns;
  state.counters["checkpoint_share_ns"] = checkpoint_ns / PASSES_PER_CHECKPOINT;
  state.counters["file_bytes"] = static_cast<double>(read_file(file).size());
}
BENCHMARK(BM_DemoRecorderPerPass);

// A checkpoint's CRC of the game's state (once a second of play).
void BM_DemoStateCrc(benchmark::State &state) {
  start_headless_game();
  for (auto _ : state) benchmark::DoNotOptimize(game_state_crc());
}
BENCHMARK(BM_DemoStateCrc);

// The trace's CRC of one 320x240 frame, row by row as the trace takes it:
// zlib's crc32 (arg 0) and ISA-L's (arg 1), the same results.
void BM_FrameCrc(benchmark::State &state) {
  std::vector<unsigned char> frame(SCREEN_W_PIXELS * SCREEN_H_PIXELS);
  for (size_t i = 0; i < frame.size(); i++) frame[i] = static_cast<unsigned char>(i * 7 + i / 320);
  const bool fast = state.range(0) != 0;
  for (auto _ : state) {
    uint32_t crc = CRC32_START;
    for (int y = 0; y < SCREEN_H_PIXELS; y++) {
      const unsigned char *row = frame.data() + y * SCREEN_W_PIXELS;
      crc = fast ? crc32_update(crc, row, SCREEN_W_PIXELS)
                 : static_cast<uint32_t>(crc32(crc, row, SCREEN_W_PIXELS));
    }
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_FrameCrc)->ArgName("isal")->Arg(0)->Arg(1);

}  // namespace
