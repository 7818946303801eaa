// The duel's part of a demo's checkpoints: the profiles and devices, the
// arena and both players of the match.
#include "checkpoint.h"
#include "duel.h"
#include "game_state.h"

uint32_t duel_state_crc(uint32_t crc) {
  crc = checkpoint_add(crc, duel_state);
  crc = checkpoint_add(crc, duel.arena);
  for (const duel_player &p : duel.player)
    p.add_numbers([&crc](const auto &value) { crc = checkpoint_add(crc, value); });
  return crc;
}
