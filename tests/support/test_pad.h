// The pad of the in-process game (start_headless_game). At each poll it
// holds what exactly one of these gives, each replacing the one before:
// - hold(controls): the same controls at every poll;
// - play_pad(steps), tap(...): steps of controls on the virtual clock;
// - steer(function): whatever the function returns at that poll, reading
//   the game state (a pilot, a campaign player, a menu worked by polls).
// The reset (test_support.h) holds nothing. Controls are control_bit values.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

// Each half of a tap on the clock (let go, then held), in virtual ms.
constexpr unsigned long TAP_MS = 50;
// Each half of a press made poll by poll (let go, then held), in polls.
constexpr int POLLS_PER_PRESS = 3;

// From now on the pad holds exactly these controls.
void hold(unsigned controls);
// hold(controls), then one poll of the pad, as a frame's poll: the game
// sees them at once.
void hold_and_poll(unsigned controls);

// One step of a sequence: `controls` held for `ms` virtual ms.
struct pad_step {
  unsigned controls;
  unsigned long ms;
};
// From now on the pad runs through the steps, then holds nothing.
void play_pad(const std::vector<pad_step> &steps);
// The steps of taps: each control let go, then held, for TAP_MS each.
std::vector<pad_step> taps(std::initializer_list<unsigned> controls);
// Plays the taps of these controls on the pad.
void tap(std::initializer_list<unsigned> controls);

// From now on the pad holds what `controls` returns at each poll.
void steer(std::function<unsigned()> controls);
// As steer(in_play), but while "GAME OVER" stands (the ship destroyed and
// its explosion run out) the pad answers it with presses of "X".
void steer_answering_game_over(std::function<unsigned()> in_play);

// Presses made poll by poll, never by the clock, for steering functions:
// each press lets go for POLLS_PER_PRESS polls, then holds its control as
// many. A menu reads a button after its stick's wait has polled again, so it
// sees every press once, however long its screens rest.
class poll_presses {
 public:
  // The controls for this poll. `choose` gives the control of a press as it
  // begins to be held (the state may have changed since the last one).
  unsigned next(const std::function<unsigned()> &choose);

 private:
  int poll_ = 0;
  unsigned pressing_ = 0;
};

// For the reset: nothing held, no sequence, no steering.
void reset_pad();
