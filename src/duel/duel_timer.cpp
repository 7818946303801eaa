// duel_tick: once a second, on Allegro's timer thread, fills the laser
// charges and the shield energies and drains a running shield.
//
// The frame loop writes the same values (a shield switched on, a charge spent,
// everything zeroed at round start). Each value is an atomic 16-bit int, and
// the tick changes it only by compare-and-swap from the value it read, so a
// write of the frame loop that comes between the tick's read and its write is
// never overwritten: the tick then starts again from the new value.
#include <algorithm>
#include <atomic>

#include "duel.h"
#include "game_state.h"

namespace {

// Replaces value by change(value), read and written as one step.
template <typename Change>
void update(std::atomic<int16_t> &value, Change change) {
  int16_t seen = value.load();
  while (!value.compare_exchange_weak(seen, static_cast<int16_t>(change(seen)))) {
  }
}

int16_t fill(int16_t level) { return static_cast<int16_t>(std::min(level + 1, DEVICE_FULL)); }

void tick_shield(int p) {
  if (shield_active[p] == 0) {
    update(shield_energy[p], fill);
    return;
  }
  bool spent = false;
  update(shield_energy[p], [&spent](int16_t energy) {
    int left = energy - SHIELD_DRAIN;
    spent = left <= 0;
    return static_cast<int16_t>(spent ? 0 : left);
  });
  if (spent) shield_active[p] = 0;
}

}  // namespace

void duel_tick() {
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    if (player_shield[p] != 0) tick_shield(p);
    if (player_laser[p] != 0) update(laser_charge[p], fill);
  }
}
