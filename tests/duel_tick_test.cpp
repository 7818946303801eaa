// The duel's once-a-second tick (duel_tick) runs at the first rest of the
// game at or after its due time: headless exactly then, in the real window
// within the one frame the game was working on when it fell due.
#include <gtest/gtest.h>

#include <string>

#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"
#include "window_session.h"

namespace {

constexpr int TICKS_WATCHED = 8;
constexpr int DESKTOP_W = 1280, DESKTOP_H = 720;
constexpr unsigned long DUEL_FROM = MAIN_MENU_TIME;
constexpr unsigned long DUEL_RUNS_MS = (TICKS_WATCHED + 2) * 1000;

bool ticked_enough(const trace_events &t) { return count_events(t, is_timer) >= TICKS_WATCHED; }

}  // namespace

TEST(DuelTick, HeadlessEveryTickRunsAtItsDueTime) {
  const std::string dir = make_game_dir();
  ASSERT_EQ(run_zelox(dir, script_to_main_menu() + taps_into_a_duel(DUEL_FROM) +
                               at(DUEL_FROM + INTO_A_DUEL_MS + DUEL_RUNS_MS, "end")),
            0);
  const trace_events trace = trace_of(dir);
  ASSERT_TRUE(ticked_enough(trace));
  for (long late : timer_lateness(trace)) EXPECT_EQ(late, 0);
  EXPECT_LE(most_frames_while_a_timer_was_due(trace), 1);
}

TEST(DuelTickWindow, EveryTickRunsWithinAFrameOfItsDueTime) {
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  window_game game(x, make_game_dir(), {});
  ASSERT_NE(game.window(), 0u);
  // Both prompts with taps of Tab (the stick click), which the menu ignores;
  // then each menu step waits for the frame it brings.
  ASSERT_TRUE(game.tap_until("Tab", [](const trace_events &t) { return frame_count(t) >= 2; }));
  for (const char *key : {"Down", "Down", "Down", "Down", "space", "Down", "Down", "Down", "space",
                          "Down", "Down", "space"}) {
    const size_t frames = frame_count(game.trace());
    ASSERT_TRUE(game.tap_until(key, frames_past(frames))) << key;
  }
  ASSERT_TRUE(game.wait_for(ticked_enough));
  game.close();
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_LE(most_frames_while_a_timer_was_due(game.trace()), 1);
}
