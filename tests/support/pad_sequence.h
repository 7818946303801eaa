// Steering the pad of an in-process game through a timed sequence of taps,
// on the virtual clock. Each tap is a release followed by a press, long
// enough for a screen to see both: the release passes the screen's wait for
// all buttons up, the press acts once and is let go before the next tap.
#pragma once

#include <initializer_list>
#include <vector>

#include "runner.h"

// One control held for a while (0 holds nothing).
struct pad_step {
  unsigned controls;
  unsigned long ms;
};

constexpr unsigned long TAP_MS = 50;  // each half of a tap, in virtual ms

// The pad runs through the steps from now on, then holds nothing. This
// replaces hold() for the rest of the test process.
inline void play_pad(std::vector<pad_step> steps) {
  unsigned long start = sys_now_ms();
  platform_set_input_hook([steps = std::move(steps), start](unsigned) {
    unsigned long at = sys_now_ms() - start;
    for (const pad_step &step : steps) {
      if (at < step.ms) return step.controls;
      at -= step.ms;
    }
    return 0u;
  });
}

// Each control let go, then held, for TAP_MS.
inline std::vector<pad_step> taps(std::initializer_list<unsigned> controls) {
  std::vector<pad_step> steps;
  for (unsigned c : controls) {
    steps.push_back({0, TAP_MS});
    steps.push_back({c, TAP_MS});
  }
  return steps;
}

// Plays the taps on the pad.
inline void tap(std::initializer_list<unsigned> controls) { play_pad(taps(controls)); }
