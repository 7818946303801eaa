// The pad of the in-process game; see test_pad.h.
#include "test_pad.h"

#include "campaign.h"
#include "game_state.h"
#include "platform.h"
#include "runner.h"

namespace {

unsigned held_controls = 0;          // hold()'s controls
std::vector<pad_step> sequence;      // play_pad()'s steps
unsigned long sequence_start = 0;    // when they began, on the virtual clock
std::function<unsigned()> steering;  // steer()'s function

unsigned sequence_controls() {
  unsigned long at = sys_now_ms() - sequence_start;
  for (const pad_step &step : sequence) {
    if (at < step.ms) return step.controls;
    at -= step.ms;
  }
  return 0;
}

// The one input hook of the test process; the script's mask is not used.
unsigned pad_controls(unsigned) {
  if (steering) return steering();
  if (!sequence.empty()) return sequence_controls();
  return held_controls;
}

// Puts the pad in charge of the game's polls, and drops what steered it.
void take_over_pad() {
  platform_set_input_hook(pad_controls);
  held_controls = 0;
  sequence.clear();
  steering = nullptr;
}

}  // namespace

void hold(unsigned controls) {
  take_over_pad();
  held_controls = controls;
}

void hold_and_poll(unsigned controls) {
  hold(controls);
  sys_poll_joystick();
}

void play_pad(const std::vector<pad_step> &steps) {
  take_over_pad();
  sequence = steps;
  sequence_start = sys_now_ms();
}

std::vector<pad_step> taps(std::initializer_list<unsigned> controls) {
  std::vector<pad_step> steps;
  for (unsigned c : controls) {
    steps.push_back({0, TAP_MS});
    steps.push_back({c, TAP_MS});
  }
  return steps;
}

void tap(std::initializer_list<unsigned> controls) { play_pad(taps(controls)); }

void steer(std::function<unsigned()> controls) {
  take_over_pad();
  steering = std::move(controls);
}

void steer_answering_game_over(std::function<unsigned()> in_play) {
  steer([in_play = std::move(in_play), presses = poll_presses()]() mutable {
    if (player_down == 1 && mission_state.explosion_timer == 0)
      return presses.next([] { return static_cast<unsigned>(CTL_X); });
    return in_play();
  });
}

unsigned poll_presses::next(const std::function<unsigned()> &choose) {
  const int step = poll_++ % (2 * POLLS_PER_PRESS);
  if (step < POLLS_PER_PRESS) return 0;
  if (step == POLLS_PER_PRESS) pressing_ = choose();
  return pressing_;
}

void reset_pad() { take_over_pad(); }
