// The campaign player; see campaign_player.h.
#include "campaign_player.h"

#include "campaign.h"
#include "campaign_pilot.h"
#include "game_state.h"
#include "platform.h"
#include "test_support.h"

namespace {

constexpr int CHOSEN_SLOT = 1;   // "Slot 1" in the "SLOT" menu
constexpr int SHOP_END_ROW = 3;  // "Ende", below the two upgrades
constexpr int32_t NO_LEVEL = 0;  // `level` before the slot is open
constexpr int16_t NO_SLOT = 0;   // `slot` before the "SLOT" menu chose one

}  // namespace

campaign_player::campaign_player(int new_game_difficulty)
    : new_game_difficulty_(new_game_difficulty) {
  slot = NO_SLOT;
  level = NO_LEVEL;
}

campaign_screen campaign_player::screen_now() const {
  const mission_record &m = mission_state;
  if (player_down == 1 && m.explosion_timer == 0) return campaign_screen::game_over;
  if (m.enemy_count == 0 && !m.boss_active && m.level_clock > LEVEL_WON_CLOCK)
    return campaign_screen::won_level;
  if (m.level_clock > START_LEVEL_CLOCK) return campaign_screen::level;
  if (level <= NO_LEVEL) return campaign_screen::opening;
  if ((level == LEVEL_BOSS && !m.boss_active) || level == LEVEL_ENDING)
    return campaign_screen::credits;
  return campaign_screen::level_start;
}

unsigned campaign_player::press_for_row(int row) {
  return presses_.next([row] {
    if (menu_choice == row) return static_cast<unsigned>(CTL_B);
    return static_cast<unsigned>(menu_choice < row ? CTL_DOWN : CTL_UP);
  });
}

unsigned campaign_player::controls() {
  screen_ = screen_now();
  switch (screen_) {
    case campaign_screen::opening:
      return press_for_row(slot == NO_SLOT ? CHOSEN_SLOT : new_game_difficulty_);
    case campaign_screen::credits:
      return CTL_L;  // the roll as fast as it goes; the next level waits for its release
    case campaign_screen::level_start:
      return 0;
    case campaign_screen::level:
      return pilot_controls();
    case campaign_screen::won_level:
      // The shop: down from its first row to "Ende", then "B", which also
      // answers the save's message. A buying "B" can thus never happen.
      saved_after[level] = read_file("slot1.dat");
      return press_for_row(SHOP_END_ROW);
    case campaign_screen::game_over:
      lost_at_level = level;
      return presses_.next([] { return static_cast<unsigned>(CTL_B); });
  }
  return 0;
}
