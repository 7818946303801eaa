// The structural check of the data files against Allegro's own loading of
// them: the check runs once at every start, before the load, and must stay
// a small part of it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "data_index.h"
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

// Start-up's loading as it is: the data file checked and loaded from the
// checked bytes, then the title picture.
void BM_LoadCheckedGameFiles(benchmark::State &state) {
  start_headless_game();
  std::string fault;
  PALETTE pal;
  for (auto _ : state) {
    DATAFILE *data = load_checked_datafile(data_file("zelox.dat"), fault);
    BITMAP *picture = load_checked_picture(data_file("tbild.pcx"), pal, fault);
    if (!data || !picture) state.SkipWithError(fault.c_str());
    unload_datafile(data);
    destroy_bitmap(picture);
  }
}
BENCHMARK(BM_LoadCheckedGameFiles)->Setup(reset_run)->Unit(benchmark::kMillisecond);

std::string big32(uint32_t value) {
  return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
          static_cast<char>(value >> 8), static_cast<char>(value)};
}
std::string big16(uint32_t value) {
  return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

// The largest data file the check lets through, made for the most work in
// Allegro's loader: as many objects as allowed, the properties allowed in
// all as the longest chains allowed, and the rest of the size limit in
// bitmaps.
std::string largest_accepted_data_file() {
  constexpr uint32_t OBJECTS = 1024, PROPERTIES = 1024, CHAIN = 16, PROPERTY_BYTES = 64;
  constexpr uint32_t HEADER = 12, OBJECT_HEADER = 12, PROPERTY_HEADER = 12, BITMAP_HEADER = 6;
  constexpr uint32_t WIDTH = 16;
  constexpr uint32_t NAME = 0x4e414d45;  // "NAME"
  const std::string property =
      big32(DAT_PROPERTY) + big32(NAME) + big32(PROPERTY_BYTES) + std::string(PROPERTY_BYTES, 'n');
  const size_t left = DATA_FILE_LIMIT - HEADER - PROPERTIES * (PROPERTY_HEADER + PROPERTY_BYTES) -
                      OBJECTS * (OBJECT_HEADER + BITMAP_HEADER);
  const uint32_t height = static_cast<uint32_t>(left / OBJECTS / WIDTH);
  const std::string bitmap = big16(8) + big16(WIDTH) + big16(height) +
                             std::string(static_cast<size_t>(WIDTH) * height, '\x07');
  std::string file = big32(F_NOPACK_MAGIC) + big32(DAT_MAGIC) + big32(OBJECTS);
  for (uint32_t i = 0; i < OBJECTS; i++) {
    if (i < PROPERTIES / CHAIN)
      for (uint32_t p = 0; p < CHAIN; p++) file += property;
    file += big32(DAT_BITMAP) + big32(bitmap.size()) + big32(bitmap.size()) + bitmap;
  }
  return file;
}

// The same for the largest file the check accepts, which must load within
// a normal start-up's time (the binary's headless start to the title).
void BM_LoadLargestAcceptedDataFile(benchmark::State &state) {
  start_headless_game();
  const std::string path = make_scratch_dir() + "/largest.dat";
  write_file(path, largest_accepted_data_file());
  std::string fault;
  for (auto _ : state) {
    DATAFILE *data = load_checked_datafile(path, fault);
    if (!data) state.SkipWithError(fault.c_str());
    unload_datafile(data);
  }
  state.counters["MB"] = static_cast<double>(read_file(path).size()) / (1 << 20);
  if (!check_game_file(path, game_file::data).empty()) state.SkipWithError("refused");
}
BENCHMARK(BM_LoadLargestAcceptedDataFile)->Setup(reset_run)->Unit(benchmark::kMillisecond);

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
