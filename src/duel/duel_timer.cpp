// duel_tick: once a second fills the laser charges and the shield energies
// and drains a running shield.
//
// The frame loop writes the same values (a shield switched on, a charge
// spent, everything zeroed at round start). The platform runs timer
// callbacks on the game thread itself, in its rests, so the tick and the
// frame loop never meet: both read and write the values plainly.
#include <algorithm>

#include "duel.h"
#include "game_state.h"

namespace {

int16_t fill(int16_t level) { return static_cast<int16_t>(std::min(level + 1, DEVICE_FULL)); }

void tick_shield(int p) {
  if (shield_active[p] == 0) {
    shield_energy[p] = fill(shield_energy[p]);
    return;
  }
  int left = shield_energy[p] - SHIELD_DRAIN;
  if (left > 0) {
    shield_energy[p] = static_cast<int16_t>(left);
    return;
  }
  shield_energy[p] = 0;
  shield_active[p] = 0;
}

}  // namespace

void duel_tick() {
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    if (player_shield[p] != 0) tick_shield(p);
    if (player_laser[p] != 0) laser_charge[p] = fill(laser_charge[p]);
  }
}
