// The scripted arrivals of levels 1 to 3: for each enemy kind a table of the
// level-clock ticks at which one enemy of that kind enters. The ticks are
// kept as runs; the fill operations write them out from entry 1 upward.
#include <cstddef>

#include "campaign.h"

int32_t spawn_table_1[SPAWN_ENTRIES];
int32_t spawn_table_2[SPAWN_ENTRIES];
int32_t spawn_table_3[SPAWN_ENTRIES];
int32_t spawn_table_4[SPAWN_ENTRIES];

namespace {

// The ticks first, first + step, ... up to last, each entered `repeat` times
// in a row. A run whose first tick is 0 skips `repeat` entries instead,
// leaving them as they are (0 after clear_spawn_tables).
struct schedule_run {
  int32_t first;
  int32_t last;
  int32_t step;
  int32_t repeat;
};

constexpr schedule_run run(int32_t first, int32_t last, int32_t step, int32_t repeat = 1) {
  return {first, last, step, repeat};
}
constexpr schedule_run tick(int32_t t, int32_t repeat = 1) { return {t, t, 1, repeat}; }
constexpr schedule_run skipped_entry() { return {0, 0, 1, 1}; }

template <std::size_t N>
void write_runs(int32_t *table, const schedule_run (&runs)[N]) {
  int entry = 1;
  for (const schedule_run &r : runs) {
    if (r.first == 0) {
      entry += r.repeat;
      continue;
    }
    for (int32_t t = r.first; t <= r.last; t += r.step)
      for (int32_t k = 0; k < r.repeat && entry < SPAWN_ENTRIES; k++) table[entry++] = t;
  }
}

// ---- Level 1: 91 homers, 2 patrols, no tracker, 200 fallers ------------------------
constexpr schedule_run LEVEL_1_HOMERS[] = {
    run(600, 900, 100),  tick(1000, 2),       run(1200, 2000, 200), run(2900, 4000, 100),
    run(5050, 6000, 50), run(7100, 9000, 50), run(9600, 10000, 50),
};
constexpr schedule_run LEVEL_1_PATROLS[] = {tick(9850, 2)};
// The fallers' values that break the pattern are meant: 2100 before 2010,
// 2178 (not 2180) between 2170 and 2190, and 5050 before 5000.
constexpr schedule_run LEVEL_1_FALLERS[] = {
    run(250, 600, 50, 2), run(650, 900, 50),      tick(1000, 2),
    run(1050, 1400, 50),  run(1450, 1700, 50, 2), run(1750, 2050, 100),
    tick(2100),           run(2010, 2170, 10),    tick(2178),
    run(2190, 2500, 10),  run(4200, 5000, 50, 3), tick(5050),
    run(5000, 5600, 50),  run(5700, 7000, 50),    run(9050, 9200, 50, 2),
    tick(9500),
};

// ---- Level 2: 91 homers, 24 patrols, 3 trackers, 91 fallers -------------------------
constexpr schedule_run LEVEL_2_HOMERS[] = {
    run(200, 2000, 100),  run(3000, 4500, 100), run(5200, 7000, 50),
    run(8300, 8500, 100), tick(8650),           run(8900, 9000, 50),
    run(9020, 9920, 100), tick(9970),           tick(10000),
};
// 1950 comes after 2000 on purpose; entries 17 and 19 stay empty.
constexpr schedule_run LEVEL_2_PATROLS[] = {
    tick(400),       tick(600),  run(1200, 1600, 200), tick(2000),
    tick(1950),      tick(4750), run(5000, 6000, 500), run(6300, 6900, 300),
    tick(7000),      tick(8200), skipped_entry(),      tick(8400),
    skipped_entry(), tick(8600), run(9030, 9830, 200), tick(10000),
};
constexpr schedule_run LEVEL_2_TRACKERS[] = {run(9700, 9900, 100)};
constexpr schedule_run LEVEL_2_FALLERS[] = {
    run(2100, 5000, 50),
    run(7100, 8200, 100),
    run(9050, 10000, 50),
};

// ---- Level 3: 87 homers, 26 patrols, 19 trackers, 124 fallers -----------------------
constexpr schedule_run LEVEL_3_HOMERS[] = {
    tick(200, 2),        run(400, 1400, 200),  run(1500, 2600, 100), run(2670, 2970, 50),
    tick(3020, 3),       run(3320, 4820, 100), run(5620, 6420, 200), run(6670, 8270, 200),
    run(8320, 8570, 50), run(9020, 9970, 50),  tick(10000),
};
constexpr schedule_run LEVEL_3_PATROLS[] = {
    tick(200),
    tick(500),
    run(1000, 1800, 400),
    tick(2000),
    run(3000, 3100, 50),
    run(4000, 4800, 200),
    run(5600, 6500, 450),
    tick(7000),
    run(8000, 9000, 500),
    run(9200, 10000, 200),
};
constexpr schedule_run LEVEL_3_TRACKERS[] = {
    tick(230),  tick(680),  tick(1330), tick(1880),           tick(2530), tick(3080),
    tick(3830), tick(4430), tick(4630), tick(5730),           tick(6130), tick(6380),
    tick(7030), tick(7980), tick(8680), run(9030, 9930, 300),
};
constexpr schedule_run LEVEL_3_FALLERS[] = {
    run(200, 2000, 50),     run(3050, 4950, 100), tick(5000),
    run(5050, 5500, 50, 3), run(7000, 8500, 100), run(9050, 10000, 50),
};

}  // namespace

void clear_spawn_tables() {
  for (int t = 0; t < SPAWN_ENTRIES; t++)
    spawn_table_1[t] = spawn_table_2[t] = spawn_table_3[t] = spawn_table_4[t] = 0;
}

void fill_level_1_schedule() {
  write_runs(spawn_table_1, LEVEL_1_HOMERS);
  write_runs(spawn_table_2, LEVEL_1_PATROLS);
  write_runs(spawn_table_4, LEVEL_1_FALLERS);
}

void fill_level_2_schedule() {
  write_runs(spawn_table_1, LEVEL_2_HOMERS);
  write_runs(spawn_table_2, LEVEL_2_PATROLS);
  write_runs(spawn_table_3, LEVEL_2_TRACKERS);
  write_runs(spawn_table_4, LEVEL_2_FALLERS);
}

void fill_level_3_schedule() {
  write_runs(spawn_table_1, LEVEL_3_HOMERS);
  write_runs(spawn_table_2, LEVEL_3_PATROLS);
  write_runs(spawn_table_3, LEVEL_3_TRACKERS);
  write_runs(spawn_table_4, LEVEL_3_FALLERS);
}
