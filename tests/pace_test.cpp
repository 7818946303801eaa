// The campaign's pace: level passes held to the player's passes per second
// by deadlines counted from one pass to the next, on the game clock (the
// virtual clock here, which the window's real clock follows). The designed
// 5 ms rest stays the least a pass rests.
#include <gtest/gtest.h>

#include <vector>

#include "campaign.h"
#include "platform.h"
#include "run_options.h"
#include "runner.h"
#include "test_support.h"

namespace {

class Pace : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    start_headless_game();
    options.pace = GetParam();
    period_ms = 1000u / static_cast<unsigned>(options.pace);
    sys_rest(1000);  // far from any deadline of an earlier test
  }

  // The virtual milliseconds each of `passes` pass rests take.
  std::vector<unsigned long> pass_lengths(int passes, unsigned long work_ms = 0) {
    std::vector<unsigned long> lengths;
    for (int i = 0; i < passes; i++) {
      unsigned long start = sys_now_ms();
      if (work_ms) sys_rest(static_cast<unsigned>(work_ms));  // a slow pass's work
      sys_pass_rest(LEVEL_PASS_REST_MS);
      lengths.push_back(sys_now_ms() - start);
    }
    return lengths;
  }

  unsigned period_ms = 0;
};

}  // namespace

TEST_P(Pace, EveryPassLastsOnePeriodOfThePace) {
  for (unsigned long length : pass_lengths(50)) ASSERT_EQ(length, period_ms);
}

// Work that overruns a pass is made up by the next passes, which rest only
// the designed 5 ms until the deadlines are met again: the passes of a
// second stay the pace's.
TEST_P(Pace, ALatePassIsMadeUpByShorterRestsDownToFiveMs) {
  pass_lengths(3);
  const unsigned long late_by = 3 * period_ms / 2;
  const unsigned long start = sys_now_ms();
  const std::vector<unsigned long> slow = pass_lengths(1, period_ms + late_by);
  EXPECT_EQ(slow[0], period_ms + late_by + LEVEL_PASS_REST_MS);
  std::vector<unsigned long> after = pass_lengths(20);
  for (unsigned long length : after) {
    EXPECT_GE(length, LEVEL_PASS_REST_MS);
    EXPECT_LE(length, period_ms);
  }
  if (period_ms > LEVEL_PASS_REST_MS)
    EXPECT_EQ(sys_now_ms() - start, 21 * period_ms) << "back on the deadlines";
  else  // the fastest pace leaves no room beside the designed rest
    EXPECT_EQ(sys_now_ms() - start, slow[0] + 20 * period_ms);
}

// After a long stop between passes (a message, the boss's wreck) the pace
// starts afresh: no rush of short passes to catch up.
TEST_P(Pace, AfterALongStopThePassesStartAfresh) {
  pass_lengths(3);
  sys_rest(1000);
  for (unsigned long length : pass_lengths(10)) EXPECT_EQ(length, period_ms);
}

INSTANTIATE_TEST_SUITE_P(Paces, Pace, ::testing::Values(MIN_PACE, DEFAULT_PACE, MAX_PACE));
