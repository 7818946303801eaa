// The game's timer callbacks; see game_timers.h.
#include "game_timers.h"

namespace {
// Keeps a locked table of periodic callbacks, each with a period and next due time in nanoseconds:
// install adds or re-times an entry, remove drops it, and next_due and fire_next scan for the
// earliest due entry. fire_next advances that due time and then runs the callback outside the
// lock.
constexpr unsigned SHORTEST_PERIOD_MS = 1;  // Allegro treats 0 as 1 too
}

void game_timers::install(timer_callback callback, unsigned period_ms, uint64_t now_ns) {
  std::lock_guard<std::mutex> guard(lock_);
  uint64_t period = ms_to_ns(period_ms < SHORTEST_PERIOD_MS ? SHORTEST_PERIOD_MS : period_ms);
  for (timer &t : timers_)
    if (t.callback == callback) {
      // The due time keeps its last start and takes the new period: due 10 ms at period 10 ms,
      // re-installed at 4 ms, becomes due at 4 ms.
      t.due_ns = t.due_ns - t.period_ns + period;
      t.period_ns = period;
      return;
    }
  timers_.push_back({callback, period, now_ns + period});
}

void game_timers::remove(timer_callback callback) {
  std::lock_guard<std::mutex> guard(lock_);
  for (auto t = timers_.begin(); t != timers_.end(); ++t)
    if (t->callback == callback) {
      timers_.erase(t);
      return;
    }
}

bool game_timers::empty() {
  std::lock_guard<std::mutex> guard(lock_);
  return timers_.empty();
}

// The caller must already hold lock_.
game_timers::timer *game_timers::earliest() {
  timer *first = nullptr;
  for (timer &t : timers_)
    if (!first || t.due_ns < first->due_ns) first = &t;
  return first;
}

uint64_t game_timers::next_due() {
  std::lock_guard<std::mutex> guard(lock_);
  timer *first = earliest();
  return first ? first->due_ns : NO_TIMER_DUE;
}

timer_callback game_timers::fire_next(uint64_t now_ns, uint64_t &due_ns) {
  timer_callback callback = nullptr;
  {
    std::lock_guard<std::mutex> guard(lock_);
    timer *first = earliest();
    if (!first || first->due_ns > now_ns) return nullptr;
    due_ns = first->due_ns;
    // One period per call, so a late caller catches up: due 10 ms, period 10 ms, now 35 ms fires
    // at 10, 20 and 30 ms, then returns nullptr.
    first->due_ns += first->period_ns;
    callback = first->callback;
  }
  // Outside the lock: the callback may install or remove timers itself.
  callback();
  return callback;
}

void game_timers::clear() {
  std::lock_guard<std::mutex> guard(lock_);
  timers_.clear();
}
