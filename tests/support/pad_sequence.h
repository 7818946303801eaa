// Steering the pad of an in-process game through a timed sequence of taps,
// on the virtual clock. Each tap is a release followed by a press, long
// enough for a screen to see both: the release passes the screen's wait for
// all buttons up, the press acts once and is let go before the next tap.
#pragma once

#include <initializer_list>
#include <vector>

#include "test_support.h"

// One control held for a while (0 holds nothing).
struct pad_step {
  unsigned controls;
  unsigned long ms;
};

constexpr unsigned long TAP_MS = 50;  // each half of a tap, in virtual ms

// The pad runs through the steps from now on, then holds nothing.
inline void play_pad(const std::vector<pad_step> &steps) {
  std::vector<timed_controls> timeline;
  unsigned long at = 0;
  for (const pad_step &step : steps) {
    timeline.push_back({at, step.controls});
    at += step.ms;
  }
  timeline.push_back({at, 0});
  play_timeline(timeline);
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
