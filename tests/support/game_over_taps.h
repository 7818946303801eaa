// "GAME OVER" waits for a button once it has stood two seconds. Tests and
// benchmarks that play on until the ship may be lost steer the pad with this
// hook: it holds steered_controls() during play, and while "GAME OVER"
// stands it lets a button go and presses it by turns, so the message is
// answered.
#pragma once

#include "campaign.h"
#include "game_state.h"
#include "platform.h"
#include "runner.h"

constexpr unsigned long GAME_OVER_TAP_MS = 50;  // each half of a tap

// The controls the pad holds during play while steered.
inline unsigned &steered_controls() {
  static unsigned controls = 0;
  return controls;
}

// From now on the pad holds steered_controls(), or answers "GAME OVER".
inline void steer_answering_game_over() {
  steered_controls() = 0;
  platform_set_input_hook([](unsigned) {
    if (player_down == 1 && mission_state.explosion_timer == 0)
      return (sys_now_ms() / GAME_OVER_TAP_MS) % 2 ? static_cast<unsigned>(CTL_X) : 0u;
    return steered_controls();
  });
}
