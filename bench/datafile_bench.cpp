// The structural check of the data files against Allegro's own loading of
// them: the check runs once at every start, before the load, and must stay
// a small part of it.
#include <benchmark/benchmark.h>

#include <string>

#include "datafile_check.h"
#include "run_reset.h"
#include "shell.h"
#include "test_support.h"

namespace {

std::string data_file(const char *name) { return std::string(ZELOX_DATA_DIR) + "/" + name; }

// The check as start-up makes it: reading the file and walking its bytes.
void BM_CheckDataFile(benchmark::State &state) {
  const std::string path = data_file("zelox.dat");
  for (auto _ : state) benchmark::DoNotOptimize(check_game_file(path, game_file::data));
}
BENCHMARK(BM_CheckDataFile)->Setup(reset_run)->Unit(benchmark::kMicrosecond);

// The walk alone, over bytes already in memory.
void BM_CheckDataFileBytes(benchmark::State &state) {
  const std::string bytes = read_file(data_file("zelox.dat"));
  const auto *start = reinterpret_cast<const unsigned char *>(bytes.data());
  for (auto _ : state) benchmark::DoNotOptimize(check_datafile_bytes(start, bytes.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_CheckDataFileBytes)->Setup(reset_run)->Unit(benchmark::kMicrosecond);

void BM_LoadDataFile(benchmark::State &state) {
  start_headless_game();
  const std::string path = data_file("zelox.dat");
  for (auto _ : state) {
    DATAFILE *data = load_datafile(path.c_str());
    if (!data) state.SkipWithError("load_datafile failed");
    unload_datafile(data);
  }
}
BENCHMARK(BM_LoadDataFile)->Setup(reset_run)->Unit(benchmark::kMicrosecond);

void BM_CheckTitlePicture(benchmark::State &state) {
  const std::string path = data_file("tbild.pcx");
  for (auto _ : state) benchmark::DoNotOptimize(check_game_file(path, game_file::picture));
}
BENCHMARK(BM_CheckTitlePicture)->Setup(reset_run)->Unit(benchmark::kMicrosecond);

void BM_LoadTitlePicture(benchmark::State &state) {
  start_headless_game();
  const std::string path = data_file("tbild.pcx");
  PALETTE pal;
  for (auto _ : state) {
    BITMAP *picture = load_bitmap(path.c_str(), pal);
    if (!picture) state.SkipWithError("load_bitmap failed");
    destroy_bitmap(picture);
  }
}
BENCHMARK(BM_LoadTitlePicture)->Setup(reset_run)->Unit(benchmark::kMicrosecond);

}  // namespace
