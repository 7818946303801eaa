// The game's timer callbacks, as Allegro's install_int gives them: each is
// installed with a period and runs whenever the game clock has passed its
// next due time. Both platforms keep them here and fire them in rests of
// the game thread only, in the first rest at or after the due time, so
// that a callback always lands between the same two steps of the game:
// headless by the virtual clock, in the window by the monotonic clock. A
// demo can then record during which rest each one ran.
//
// Threads: the game thread installs, removes and fires. Every call takes
// the table's lock all the same, so a test may fire from a thread of its
// own.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

using timer_callback = void (*)();

class game_timers {
 public:
  // Installs callback with period_ms, first due one period after now_ns.
  // An installed callback keeps its due time shifted by the change of
  // period, as Allegro re-times it.
  void install(timer_callback callback, unsigned period_ms, uint64_t now_ns);
  // Removes callback; nothing happens when it is not installed.
  void remove(timer_callback callback);
  bool empty();
  // The earliest due time, or NO_TIMER_DUE when none is installed.
  uint64_t next_due();
  // Runs the earliest callback if it is due at now_ns and advances its due
  // time by its period. Returns the callback that ran, and in due_ns the
  // time it was due; nullptr when none was due. The caller fires until it
  // gets nullptr.
  timer_callback fire_next(uint64_t now_ns, uint64_t &due_ns);
  // Forgets every timer.
  void clear();

  static constexpr uint64_t NO_TIMER_DUE = ~uint64_t{0};

 private:
  struct timer {
    timer_callback callback;
    uint64_t period_ns;
    uint64_t due_ns;
  };
  timer *earliest();

  std::mutex lock_;
  std::vector<timer> timers_;
};

// Milliseconds as nanoseconds of the game clock.
constexpr uint64_t ms_to_ns(uint64_t ms) { return ms * 1000000u; }
// Nanoseconds of the game clock as whole milliseconds.
constexpr uint64_t ns_to_ms(uint64_t ns) { return ns / 1000000u; }
