// The spawn schedules of levels 1 to 3 and the spawning step that reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "level_fixture.h"

namespace {

using fill_function = void (*)();
constexpr fill_function FILLS[] = {nullptr, fill_level_1_schedule, fill_level_2_schedule,
                                   fill_level_3_schedule};
int32_t *const TABLES[] = {nullptr, spawn_table_1, spawn_table_2, spawn_table_3, spawn_table_4};

// Summaries of each table, worked out by hand from the levels' scripts: the
// entries written, the sum of their ticks, the sum of entry index × tick (so
// that the order counts) and the highest entry written.
struct table_summary {
  int level, table, entries;
  long tick_sum, weighted_sum;
  int last_entry;
};
constexpr table_summary SUMMARIES[] = {
    {1, 1, 91, 567050, 32269050, 91},
    {1, 2, 2, 19700, 29550, 2},
    {1, 3, 0, 0, 0, 0},
    {1, 4, 200, 727098, 98116916, 200},
    {2, 1, 91, 481970, 28783200, 91},
    {2, 2, 24, 139550, 2412300, 26},
    {2, 3, 3, 29400, 59000, 3},
    {2, 4, 91, 491750, 28725200, 91},
    {3, 1, 87, 472220, 27586620, 87},
    {3, 2, 26, 136700, 2452400, 26},
    {3, 3, 19, 102470, 1347850, 19},
    {3, 4, 124, 598450, 50654700, 124},
};

class LevelSchedule : public level_test {
 protected:
  static void load_level(int level_number) {
    clear_spawn_tables();
    FILLS[level_number]();
  }

  // Runs the pass at the given tick and returns the kinds of the enemies it
  // created, in slot order.
  static std::vector<int> kinds_spawned_at(int32_t tick) {
    mission_state.level_clock = tick;
    EXPECT_TRUE(run_level_pass());
    std::vector<int> kinds;
    for (int s = 1; s <= mission_state.enemy_count; s++)
      kinds.push_back(mission_state.enemy_kind[s]);
    return kinds;
  }
};

TEST_F(LevelSchedule, EveryTableHoldsItsLevelsTicksInOrder) {
  for (const table_summary &want : SUMMARIES) {
    SCOPED_TRACE(testing::Message() << "level " << want.level << " table " << want.table);
    load_level(want.level);
    const int32_t *table = TABLES[want.table];
    int entries = 0, last = 0;
    long tick_sum = 0, weighted = 0;
    for (int i = 0; i < SPAWN_ENTRIES; i++) {
      if (table[i] == 0) continue;
      entries++;
      last = i;
      tick_sum += table[i];
      weighted += static_cast<long>(i) * table[i];
      EXPECT_LE(table[i], LEVEL_WON_CLOCK) << "entry " << i;
    }
    EXPECT_EQ(entries, want.entries);
    EXPECT_EQ(tick_sum, want.tick_sum);
    EXPECT_EQ(weighted, want.weighted_sum);
    EXPECT_EQ(last, want.last_entry);
    EXPECT_EQ(table[0], 0);
  }
}

TEST_F(LevelSchedule, TheValuesThatBreakThePatternStandWhereTheyBelong) {
  load_level(1);
  // Fallers of level 1: ... 1950, 2050, then 2100 before 2010, ...
  EXPECT_EQ(spawn_table_4[48], 2050);
  EXPECT_EQ(spawn_table_4[49], 2100);
  EXPECT_EQ(spawn_table_4[50], 2010);
  EXPECT_EQ(spawn_table_4[66], 2170);
  EXPECT_EQ(spawn_table_4[67], 2178);
  EXPECT_EQ(spawn_table_4[68], 2190);
  EXPECT_EQ(spawn_table_4[150], 5000);
  EXPECT_EQ(spawn_table_4[151], 5050);
  EXPECT_EQ(spawn_table_4[152], 5000);

  load_level(2);
  EXPECT_EQ(spawn_table_2[6], 2000);
  EXPECT_EQ(spawn_table_2[7], 1950);
  EXPECT_EQ(spawn_table_2[16], 8200);
  EXPECT_EQ(spawn_table_2[17], 0);
  EXPECT_EQ(spawn_table_2[18], 8400);
  EXPECT_EQ(spawn_table_2[19], 0);
  EXPECT_EQ(spawn_table_2[20], 8600);
}

TEST_F(LevelSchedule, AFillWritesOnlyItsOwnEntries) {
  for (int t = 0; t < SPAWN_ENTRIES; t++) spawn_table_2[t] = 7777;
  fill_level_2_schedule();
  EXPECT_EQ(spawn_table_2[0], 7777);
  EXPECT_EQ(spawn_table_2[17], 7777);
  EXPECT_EQ(spawn_table_2[19], 7777);
  EXPECT_EQ(spawn_table_2[27], 7777);
  clear_spawn_tables();
  for (int k = 1; k <= ENEMY_KINDS; k++)
    for (int t = 0; t < SPAWN_ENTRIES; t++) ASSERT_EQ(TABLES[k][t], 0);
}

// Enemies due on one tick take the slots in the scan's order: by entry index,
// and at one index table 1 to table 4.
TEST_F(LevelSchedule, ATickCreatesItsEnemiesInScanOrder) {
  struct tick_case {
    int level;
    int32_t tick;
    std::vector<int> kinds;
  };
  const tick_case cases[] = {
      {1, 250, {4, 4}},      {1, 4200, {4, 4, 4}},   {1, 5050, {1, 4, 4}}, {1, 5000, {4, 4, 4, 4}},
      {1, 9850, {2, 2, 1}},  {1, 10000, {1}},        {1, 2180, {}},        {2, 8400, {2, 1}},
      {2, 10000, {2, 1, 4}}, {3, 200, {1, 2, 4, 1}}, {3, 3020, {1, 1, 1}},
  };
  for (const tick_case &c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " tick " << c.tick);
    reset_mission_state();
    load_level(c.level);
    EXPECT_EQ(kinds_spawned_at(c.tick), c.kinds);
    EXPECT_EQ(mission_state.level_clock, c.tick + 1);
  }
}

// Each spawn draws exactly one random number, in scan order; kinds 1 and 4
// take a column 3 × (r % 102) above the top edge, kinds 2 and 3 a height
// r % 100 at their side, with their shot at the muzzle.
TEST_F(LevelSchedule, EachSpawnDrawsOneRandomNumberForItsEntryPoint) {
  load_level(3);
  constexpr unsigned SEED = 4242;
  std::srand(SEED);
  int r[5];
  for (int &value : r) value = std::rand();
  std::srand(SEED);
  mission_state.level_clock = 200;  // kinds 1, 2, 4, 1
  prepare_level_frame();
  const mission_record &m = mission_state;
  ASSERT_EQ(m.enemy_count, 4);
  EXPECT_EQ(m.enemy_x[1], 3 * (r[0] % 102));
  EXPECT_EQ(m.enemy_y[1], -20);
  EXPECT_EQ(m.enemy_x[2], -15);
  EXPECT_EQ(m.enemy_y[2], r[1] % 100);
  EXPECT_EQ(m.enemy_shot_x[2], -8);
  EXPECT_EQ(m.enemy_shot_y[2], r[1] % 100 + 15);
  EXPECT_EQ(m.enemy_dir[2], 0);
  EXPECT_EQ(m.enemy_x[3], 3 * (r[2] % 102));
  EXPECT_EQ(m.enemy_y[3], -15);
  EXPECT_EQ(m.enemy_x[4], 3 * (r[3] % 102));
  EXPECT_EQ(m.enemy_y[4], -20);
  EXPECT_EQ(std::rand(), r[4]);

  mission_state.level_clock = 230;  // a tracker
  prepare_level_frame();
  ASSERT_EQ(m.enemy_count, 5);
  EXPECT_EQ(m.enemy_kind[5], ENEMY_TRACKER);
  EXPECT_EQ(m.enemy_x[5], 315);
  EXPECT_EQ(m.enemy_shot_x[5], 322);
  EXPECT_EQ(m.enemy_shot_y[5], m.enemy_y[5] + 15);
}

TEST_F(LevelSchedule, RandomColumnsAndHeightsCoverTheirWholeRange) {
  int lowest_x = 1000, highest_x = -1000, lowest_y = 1000, highest_y = -1000;
  for (int i = 0; i < 5000; i++) {
    mission_state.enemy_count = 0;
    spawn_enemy(ENEMY_FALLER);
    spawn_enemy(ENEMY_PATROL);
    ASSERT_EQ(mission_state.enemy_x[1] % 3, 0);
    lowest_x = std::min(lowest_x, mission_state.enemy_x[1]);
    highest_x = std::max(highest_x, mission_state.enemy_x[1]);
    lowest_y = std::min(lowest_y, mission_state.enemy_y[2]);
    highest_y = std::max(highest_y, mission_state.enemy_y[2]);
  }
  EXPECT_EQ(lowest_x, 0);
  EXPECT_EQ(highest_x, 303);
  EXPECT_EQ(lowest_y, 0);
  EXPECT_EQ(highest_y, 99);
}

}  // namespace
