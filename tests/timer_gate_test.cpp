// The gate between the game thread's rests and the thread that fires the
// timer callbacks: a callback runs only while the gate is open, and closing
// it waits for a callback that runs.
#include "timer_gate.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

enum class gate_step { open, close, shut };

}  // namespace

TEST(TimerGate, RunsWorkOnlyWhileOpenAndNeverOnceShut) {
  struct step_case {
    const char *name;
    std::vector<gate_step> steps;
    bool runs;
  };
  const step_case cases[] = {
      {"never opened", {}, false},
      {"opened", {gate_step::open}, true},
      {"opened and closed", {gate_step::open, gate_step::close}, false},
      {"closed and opened again", {gate_step::open, gate_step::close, gate_step::open}, true},
      {"shut while open", {gate_step::open, gate_step::shut}, false},
      {"opened after it was shut", {gate_step::shut, gate_step::open}, false},
  };
  for (const step_case &c : cases) {
    timer_gate gate;
    for (gate_step step : c.steps) {
      if (step == gate_step::open) gate.open();
      if (step == gate_step::close) gate.close();
      if (step == gate_step::shut) gate.shut();
    }
    int ran = 0;
    EXPECT_EQ(gate.run([&ran] { ran++; }), c.runs) << c.name;
    EXPECT_EQ(ran, c.runs ? 1 : 0) << c.name;
  }
}

// The game thread works and rests in turn while a second thread, as
// Allegro's timer thread does, tries to run a callback all the time. The
// callback and the game thread's work share plain values, as the duel's
// devices are shared, so ThreadSanitizer also sees whether the gate orders
// them.
TEST(TimerGate, NeverRunsACallbackWhileTheGameThreadIsOutsideARest) {
  constexpr int RESTS = 2000;
  timer_gate gate;
  std::atomic<bool> game_working{true};
  std::atomic<bool> in_callback{false};
  std::atomic<int> callbacks{0};
  std::atomic<int> ran_during_work{0};
  std::atomic<bool> stop{false};
  int work_done = 0;  // plain: written by the game thread's work, read by the callback
  int ticks = 0;      // plain: written by the callback, read by the game thread's work

  std::thread firing([&] {
    while (!stop) {
      gate.run([&] {
        in_callback = true;
        if (game_working) ran_during_work++;
        ticks += work_done > 0 ? 1 : 0;
        std::this_thread::yield();  // a callback that takes a while
        in_callback = false;
        callbacks++;
      });
      std::this_thread::yield();
    }
  });

  int late_callbacks = 0;
  for (int rest = 0; rest < RESTS; rest++) {
    game_working = true;
    if (in_callback) late_callbacks++;
    work_done += 1 + ticks;
    game_working = false;

    int before = callbacks;
    gate.open();
    while (callbacks == before) std::this_thread::yield();  // one callback in every rest
    gate.close();
  }
  stop = true;
  firing.join();

  EXPECT_EQ(ran_during_work, 0);
  EXPECT_EQ(late_callbacks, 0) << "closing the gate did not wait for a running callback";
}
