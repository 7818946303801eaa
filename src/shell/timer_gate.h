// The gate between the game thread's rests and the thread that fires the
// game's timer callbacks (Allegro's timer thread in the window). The game
// thread opens it when it goes to sleep in a rest and closes it when it
// wakes; the firing thread runs callbacks only through `run`, which runs
// them only while the gate is open and keeps it from closing meanwhile. A
// callback therefore never runs while the game thread is outside a rest, and
// the gate's one lock orders everything the two threads share (the timer
// table, the demo's list of fired callbacks, the duel's devices): none of it
// needs a lock or an atomic of its own.
//
// Threads: the game thread opens, closes and shuts; the firing thread runs.
#pragma once

#include <mutex>

class timer_gate {
 public:
  // A rest begins: callbacks may run.
  void open() { set_open(true); }
  // The rest ends: waits for a callback that runs to finish; none starts
  // until the next open.
  void close() { set_open(false); }
  // Closed for good: the drivers are going down.
  void shut() {
    std::lock_guard<std::mutex> hold(lock_);
    shut_ = true;
  }
  // Runs work() if the gate is open, holding it open until work returns.
  // True when it ran.
  template <typename Work>
  bool run(Work work) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!open_ || shut_) return false;
    work();
    return true;
  }

 private:
  void set_open(bool open) {
    std::lock_guard<std::mutex> hold(lock_);
    open_ = open;
  }

  std::mutex lock_;
  bool open_ = false;  // the game thread sleeps in a rest
  bool shut_ = false;  // the drivers are going down
};
