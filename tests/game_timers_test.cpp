// The gate of the game's timer callbacks (game_timers.h): a callback runs
// only on the game thread and only in a rest, however long it has been due.
// The polls, frames, sounds and palettes of the game's work between two
// rests run none, so the duel's tick never lands in the middle of a frame.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "data_index.h"
#include "game_state.h"
#include "platform.h"
#include "platform_backend.h"
#include "runner.h"
#include "shell.h"
#include "test_support.h"

namespace {

// How long the callback has been due when the game comes to it: the game
// thread worked that long since its last rest.
constexpr unsigned LATE_MS = 5000;
// The callback's period: long enough that it falls due once in a case.
constexpr unsigned PERIOD_MS = 60000;
// The real time the game thread works before the window's poll, with a
// callback of the shortest period due after the first millisecond.
constexpr auto WINDOW_WORK = std::chrono::milliseconds(20);
constexpr unsigned SHORTEST_PERIOD_MS = 1;

bool resting = false;  // the case is inside a sys_rest
int runs = 0;          // runs of the callback
int runs_outside_a_rest = 0;
bool ran_elsewhere = false;  // a run on another thread than the case's
std::thread::id game_thread;

void watched_callback() {
  runs++;
  if (!resting) runs_outside_a_rest++;
  if (std::this_thread::get_id() != game_thread) ran_elsewhere = true;
}

class GameTimers : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    runs = runs_outside_a_rest = 0;
    ran_elsewhere = false;
    game_thread = std::this_thread::get_id();
  }

  // Installs the watched callback so that it has been due for LATE_MS at
  // now_ns on the game clock.
  static void install_overdue(uint64_t now_ns) {
    ASSERT_GE(now_ns, ms_to_ns(PERIOD_MS + LATE_MS));
    platform_timers().install(watched_callback, PERIOD_MS, now_ns - ms_to_ns(PERIOD_MS + LATE_MS));
    ASSERT_EQ(platform_timers().next_due(), now_ns - ms_to_ns(LATE_MS));
  }
};

}  // namespace

TEST_F(GameTimers, AnOverdueCallbackWaitsForTheGameThreadsNextRest) {
  sys_rest(PERIOD_MS + LATE_MS);  // the game clock far enough on
  install_overdue(ms_to_ns(sys_now_ms()));

  // A frame's work between two rests.
  sys_poll_joystick();
  play_sound(DAT_EXPLOSION_SOUND);
  sys_set_palette(black_palette);
  present_frame();
  sys_poll_joystick();
  EXPECT_EQ(runs, 0) << "ran between two rests";

  resting = true;
  sys_rest(1);
  resting = false;
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(runs_outside_a_rest, 0);
  EXPECT_FALSE(ran_elsewhere);

  sys_poll_joystick();
  EXPECT_EQ(runs, 1) << "ran again before it was due";
}

// The window's poll serves the close button, the pause, the keyboard and
// the gamepads; it too leaves an overdue callback to the next rest.
TEST_F(GameTimers, TheWindowsPollLeavesAnOverdueCallbackToTheRest) {
  std::unique_ptr<platform_backend> window(make_window_backend());
  platform_timers().install(watched_callback, SHORTEST_PERIOD_MS, window->clock_ns());
  std::this_thread::sleep_for(WINDOW_WORK);
  ASSERT_LT(platform_timers().next_due(), window->clock_ns()) << "not yet due";
  window->device_held();
  EXPECT_EQ(runs, 0) << "the window's poll ran a timer callback";
}
