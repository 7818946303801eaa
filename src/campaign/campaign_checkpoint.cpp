// The campaign's part of a demo's checkpoints: the campaign state, the
// ship, the working record and the scrolling background's pixels.
#include <initializer_list>

#include "campaign.h"
#include "checkpoint.h"
#include "game_state.h"

uint32_t campaign_state_crc(uint32_t crc) {
  crc = checkpoint_add(crc, campaign_state);
  for (int32_t value : {ship_x, ship_y, shot_x, shot_y}) crc = checkpoint_add(crc, value);
  crc = checkpoint_add(crc, player_down);
  mission_state.add_numbers([&crc](const auto &value) { crc = checkpoint_add(crc, value); });
  return checkpoint_add_bitmap(crc, mission_state.scroll_bitmap);
}
