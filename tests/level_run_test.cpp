// Whole stretches of play through the real level pass: a complete level 1
// checked against a recorded trace, and the sounds a pass plays.
//
// The recorded trace tests/golden/level1_run.txt describes play, not
// pictures: every 50 passes a line with the clock, the enemy count, score,
// energy, ship and shot, and a running CRC of the whole play state after
// every pass, so any change in play shows up within 50 passes of where it
// happens. When play is changed on purpose, record the trace anew with
//   ZELOX_RECORD_GOLDEN=1 build/tests/zelox_tests --gtest_filter='LevelRun.*'
// and review the difference before committing it.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "level_fixture.h"
#include "trace_reader.h"

namespace {

constexpr unsigned GOLDEN_SEED = 20260101;
constexpr int LINE_EVERY = 50;
constexpr int PASS_LIMIT = 12000;  // well past the last enemy of level 1
const std::string GOLDEN_PATH = std::string(ZELOX_TEST_DIR) + "/golden/level1_run.txt";

// The state that decides play, folded into a CRC.
uint32_t fold_state(uint32_t crc) {
  const mission_record &m = mission_state;
  std::vector<int32_t> v = {m.level_clock, m.enemy_count,
                            m.scroll_row,  m.halves_in_order,
                            m.pass_parity, m.explosion_timer,
                            m.explosion_x, m.explosion_y,
                            m.ship_energy, m.shot_active,
                            shot_x,        shot_y,
                            ship_x,        ship_y,
                            score,         player_down};
  for (int s = 1; s <= m.enemy_count; s++) {
    v.insert(v.end(), {m.enemy_kind[s], m.enemy_x[s], m.enemy_y[s]});
    if (m.enemy_kind[s] == ENEMY_PATROL || m.enemy_kind[s] == ENEMY_TRACKER)
      v.insert(v.end(), {m.enemy_shot_x[s], m.enemy_shot_y[s], m.enemy_dir[s]});
  }
  return crc32(crc, reinterpret_cast<const Bytef *>(v.data()),
               static_cast<uInt>(v.size() * sizeof(int32_t)));
}

std::string state_line(const char *label, int pass, uint32_t crc) {
  const mission_record &m = mission_state;
  char line[200];
  std::snprintf(line, sizeof line,
                "%s %d clock %d enemies %d score %d energy %d down %d ship %d shot %d %d,%d "
                "explosion %d crc %08x\n",
                label, pass, m.level_clock, m.enemy_count, score, m.ship_energy, player_down,
                ship_x, m.shot_active, shot_x, shot_y, m.explosion_timer, crc);
  return line;
}

// A simple pilot: fire all the time; move away from a homer or faller that
// is about to ram, else steer the shot under the lowest enemy still above.
unsigned pilot() {
  constexpr int32_t DANGER_ROW = 110;   // rammers below this row are avoided
  constexpr int32_t DANGER_WIDTH = 20;  // ... when this close sideways
  const mission_record &m = mission_state;
  unsigned controls = CTL_B;
  for (int s = 1; s <= m.enemy_count; s++) {
    const bool rammer = m.enemy_kind[s] == ENEMY_HOMER || m.enemy_kind[s] == ENEMY_FALLER;
    if (!rammer || m.enemy_y[s] < DANGER_ROW || m.enemy_y[s] > ship_y + 15) continue;
    if (std::abs(m.enemy_x[s] - ship_x) > DANGER_WIDTH) continue;
    const bool go_left = (m.enemy_x[s] >= ship_x && ship_x > 0) || ship_x >= 305;
    return controls | (go_left ? CTL_LEFT : CTL_RIGHT);
  }
  int target = 0;
  for (int s = 1; s <= m.enemy_count; s++)
    if (m.enemy_y[s] < DANGER_ROW && (target == 0 || m.enemy_y[s] > m.enemy_y[target])) target = s;
  if (target) {
    const int32_t aim = m.enemy_x[target] + 1;  // the shot through the enemy's middle
    if (aim < ship_x) controls |= CTL_LEFT;
    if (aim > ship_x) controls |= CTL_RIGHT;
  }
  return controls;
}

bool level_won() {
  const mission_record &m = mission_state;
  return m.enemy_count == 0 && !m.boss_active && m.level_clock > LEVEL_WON_CLOCK;
}

using LevelRun = level_test;

TEST_F(LevelRun, Level1PlaysAsRecorded) {
  std::srand(GOLDEN_SEED);
  fill_level_1_schedule();
  std::string trace;
  uint32_t crc = 0;
  int pass = 0;
  bool campaign_over = false;
  unsigned planned = 0;  // the pilot's controls, chosen before each pass
  steer_answering_game_over([&planned] { return planned; });
  while (!level_won() && pass < PASS_LIMIT) {
    planned = pilot();
    pass++;
    campaign_over = !run_level_pass();
    crc = fold_state(crc);
    if (pass % LINE_EVERY == 0) trace += state_line("pass", pass, crc);
    if (campaign_over) break;
  }
  trace += state_line(campaign_over ? "lost" : "won", pass, crc);

  // Whatever was recorded, a level ends won or lost.
  EXPECT_LT(pass, PASS_LIMIT);
  EXPECT_GE(pass, 10001);
  if (!campaign_over) {
    EXPECT_EQ(mission_state.enemy_count, 0);
    EXPECT_GT(mission_state.level_clock, LEVEL_WON_CLOCK);
  }

  const char *record = std::getenv("ZELOX_RECORD_GOLDEN");
  if (record && std::string(record) == "1") {
    write_file(GOLDEN_PATH, trace);
    std::printf("recorded %s\n", GOLDEN_PATH.c_str());
    return;
  }
  const std::string golden = read_file(GOLDEN_PATH);
  ASSERT_FALSE(golden.empty()) << "no recorded trace at " << GOLDEN_PATH;
  std::istringstream want(golden), got(trace);
  std::string want_line, got_line;
  int line = 0;
  while (std::getline(want, want_line)) {
    line++;
    ASSERT_TRUE(std::getline(got, got_line)) << "the run ended early; line " << line << " was\n"
                                             << want_line;
    ASSERT_EQ(got_line, want_line) << "first difference at line " << line;
  }
  EXPECT_FALSE(std::getline(got, got_line)) << "the run went on past the recording: " << got_line;
}

// The sounds of a pass, read from the game's trace.
using LevelSound = level_test;

TEST_F(LevelSound, APassPlaysFiringKillHitAndRefireInStepOrder) {
  place_enemy(ENEMY_PATROL, 300, 170);            // in the path of the new shot
  place_enemy(ENEMY_TRACKER, 100, 40, 300, 180);  // its shot hits the ship
  place_enemy(ENEMY_FALLER, 0, 198);              // leaves silently
  place_enemy(ENEMY_HOMER, 50, 180);              // vanishes silently
  place_enemy(ENEMY_FALLER, 310, 168);            // rams silently
  hold(CTL_B);
  mark_trace();
  run_passes(1);
  const std::vector<std::string> want = {
      "play 72 255 127 1000 0",  // the ship fires
      "stop 12",                 // the shot kills the patrol
      "play 12 255 127 1000 0",  //
      "play 36 255 127 1000 0",  // the tracker's shot hits the ship
      "play 72 255 127 1000 0",  // the tracker fires again
  };
  EXPECT_EQ(sound_events(traced_since_mark()), want);
  EXPECT_EQ(mission_state.ship_energy, 50 - 10 - 30);
}

}  // namespace
