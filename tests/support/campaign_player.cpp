// The campaign player; see campaign_player.h.
#include "campaign_player.h"

#include "campaign.h"
#include "campaign_pilot.h"
#include "game_state.h"
#include "platform.h"
#include "profile.h"
#include "runner.h"
#include "test_support.h"

namespace {

// Credits steps the player speeds through with "L". It lets go before the
// roll's last step: "L" still held when a level starts quits the campaign.
constexpr int CREDITS_STEPS_WITH_L = 1000;

// After a won level, poll by poll from the menu's cursor, never from the
// clock: in the shop the stick goes up from the cursor's row until "Ende" is
// under it, then "B" is held for a few polls (a menu reads it after the
// stick's wait has polled again) and let go, which also answers the save's
// message. A buying "B" can thus never happen.
constexpr int SHOP_END_ROW = 3;     // "Ende"
constexpr int POLLS_PER_PRESS = 3;  // polls a control is held, then let go

}  // namespace

unsigned timed_controls(const std::vector<pad_step> &steps, unsigned long start) {
  unsigned long at = sys_now_ms() - start;
  for (const pad_step &s : steps) {
    if (at < s.ms) return s.controls;
    at -= s.ms;
  }
  return 0;
}

campaign_player::campaign_player(int new_game_difficulty) : start_(sys_now_ms()) {
  std::vector<unsigned> menu = {CTL_B};  // "Slot 1"
  for (int i = 1; i < new_game_difficulty; i++) menu.push_back(CTL_DOWN);
  menu.push_back(CTL_B);
  for (unsigned c : menu) {
    opening_.push_back({0, TAP_MS});
    opening_.push_back({c, TAP_MS});
  }
}

unsigned campaign_player::controls() {
  const mission_record &m = mission_state;
  if (player_down == 1 && m.explosion_timer == 0) {
    screen_ = campaign_screen::game_over;
    lost_at_level = level;
    return (sys_now_ms() / TAP_MS) % 2 ? static_cast<unsigned>(CTL_B) : 0u;
  }
  if (m.enemy_count == 0 && !m.boss_active && m.level_clock > LEVEL_WON_CLOCK) {
    screen_ = campaign_screen::won_level;
    return after_won_level();
  }
  if (m.level_clock > START_LEVEL_CLOCK) {
    screen_ = campaign_screen::level;
    played_ = true;
    credits_polls_ = 0;
    won_level_polls_ = 0;
    return pilot_controls();
  }
  if (!played_) {
    screen_ = campaign_screen::opening;
    return timed_controls(opening_, start_);
  }
  screen_ = campaign_screen::credits;
  return in_credits();
}

unsigned campaign_player::after_won_level() {
  saved_after[level] = read_file("slot1.dat");
  bool held = (won_level_polls_++ / POLLS_PER_PRESS) % 2 == 0;
  if (!held) return 0;
  return menu_choice == SHOP_END_ROW ? static_cast<unsigned>(CTL_B) : static_cast<unsigned>(CTL_UP);
}

unsigned campaign_player::in_credits() {
  return ++credits_polls_ <= CREDITS_STEPS_WITH_L ? static_cast<unsigned>(CTL_L) : 0u;
}

campaign_state stored_campaign(const std::string &bytes) {
  if (bytes.size() != SLOT_RECORD_SIZE) return {-1, -1, -1, -1, -1, -1, -1};
  auto field = [&bytes](int at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  return {static_cast<int32_t>(field(0, 4)),  static_cast<int32_t>(field(4, 4)),
          static_cast<int16_t>(field(8, 2)),  static_cast<int16_t>(field(10, 2)),
          static_cast<int16_t>(field(12, 2)), static_cast<int16_t>(field(14, 2)),
          static_cast<int16_t>(field(16, 2))};
}
