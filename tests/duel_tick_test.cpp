// The duel's once-a-second tick (duel_tick) runs at the first rest of the
// game at or after its due time: headless exactly then, in the real window
// within the one frame the game was working on when it fell due.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  // The frames the headless game shows after each tap; the window's game
  // is tapped until it shows the same (a tap it missed or took twice is
  // made good, the menus wrapping round), Tab (the stick click) passing
  // both prompts, Down and space for "down" and "B".
  const std::vector<const char *> &taps = into_a_duel_taps();
  const std::vector<std::string> shown = headless_frames_after(taps, INTO_A_DUEL_STEP_MS);
  ASSERT_EQ(shown.size(), taps.size() + 1) << "the headless game's reference run failed";
  ASSERT_TRUE(game.tap_until("Tab", shows(shown[0])));
  for (size_t i = 0; i + 1 < taps.size(); i++)
    ASSERT_TRUE(game.tap_until(std::string(taps[i]) == "B" ? "space" : "Down", shows(shown[i + 1])))
        << "tap " << i + 1;
  const std::string modes = shown[taps.size() - 1];
  ASSERT_TRUE(game.tap_until("space", [&](const trace_events &t) {
    return !last_frame_crc(t).empty() && last_frame_crc(t) != modes;
  }));
  ASSERT_TRUE(game.wait_for(ticked_enough));
  game.close();
  EXPECT_EQ(game.wait_exit(), 0);
  EXPECT_LE(most_frames_while_a_timer_was_due(game.trace()), 1);
}
