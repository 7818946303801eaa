// The CRC of the game's state for a demo's checkpoints. "State" is what the
// game's next frames depend on: its globals (read field by field, so that
// padding and pointers never count), the screen palette, and the bitmaps the
// game reads back (the screen, where the duel finds its walls; the play
// area; the campaign's scrolling background). Only the C library's rand()
// state cannot be read without changing it; the enemies it places are in
// the state as soon as they count. About 270 KB a second of play: a few
// microseconds with fast_crc.
#include <allegro.h>

#include <atomic>
#include <type_traits>

#include "campaign.h"
#include "demo.h"
#include "duel.h"
#include "fast_crc.h"
#include "game_state.h"
#include "runner.h"
#include "shell.h"

namespace {

class state_crc {
 public:
  template <typename T>
  void add(const T &value) {
    static_assert(std::is_arithmetic<T>::value, "numbers only: no padding, no pointers");
    crc_ = crc32_update(crc_, &value, sizeof value);
  }
  template <typename T, size_t N>
  void add(const T (&values)[N]) {
    for (const T &value : values) add(value);
  }
  template <typename T, size_t N>
  void add(const std::atomic<T> (&values)[N]) {
    for (const std::atomic<T> &value : values) add(value.load());
  }
  void add_bitmap(const BITMAP *bitmap) {
    add(bitmap != nullptr);
    if (!bitmap) return;
    for (int y = 0; y < bitmap->h; y++) crc_ = crc32_update(crc_, bitmap->line[y], bitmap->w);
  }
  void add_palette(const RGB *palette) {
    for (int i = 0; i < PAL_SIZE; i++) {
      add(palette[i].r);
      add(palette[i].g);
      add(palette[i].b);
    }
  }
  uint32_t value() const { return crc_; }

 private:
  uint32_t crc_ = CRC32_START;
};

void add_campaign(state_crc &s) {
  s.add(slot), s.add(score), s.add(level), s.add(firepower), s.add(defence);
  s.add(difficulty), s.add(shield_unlocked), s.add(laser_unlocked);
  s.add(ship_x), s.add(ship_y), s.add(shot_x), s.add(shot_y), s.add(player_down);
  const mission_record &m = mission_state;
  s.add(m.enemy_count), s.add(m.enemy_kind), s.add(m.enemy_x), s.add(m.enemy_y);
  s.add(m.enemy_shot_x), s.add(m.enemy_shot_y), s.add(m.enemy_dir), s.add(m.level_clock);
  s.add_bitmap(m.scroll_bitmap), s.add(m.scroll_row), s.add(m.halves_in_order),
      s.add(m.pass_parity);
  s.add(m.explosion_timer), s.add(m.explosion_x), s.add(m.explosion_y), s.add(m.ship_energy);
  s.add(m.shot_active), s.add(m.boss_active), s.add(m.boss_x), s.add(m.boss_y), s.add(m.boss_hp);
  s.add(m.boss_dir), s.add(m.boss_attack), s.add(m.bomb_x), s.add(m.bomb_y);
  s.add(m.fragment_x), s.add(m.fragment_y);
}

void add_duel(state_crc &s) {
  s.add(player_strength), s.add(player_health), s.add(player_shield), s.add(player_laser);
  s.add(player_slot);
  s.add(laser_charge), s.add(laser_direction), s.add(shield_active), s.add(shield_energy);
  s.add(duel.arena);
  for (const duel_player &p : duel.player) {
    s.add(p.x), s.add(p.y), s.add(p.bolt_x), s.add(p.bolt_y), s.add(p.down), s.add(p.facing);
    s.add(p.moving), s.add(p.engine_on), s.add(p.hit_points), s.add(p.bolt_direction);
    s.add(p.round_wins);
  }
}

void add_shell(state_crc &s) {
  s.add(sys_frames_presented());
  s.add(menu_choice);
  s.add(cycle_enabled), s.add(cycle_tick), s.add(cycle_index), s.add(cycle_dir);
  s.add_palette(sys_screen_palette());
  s.add_bitmap(screen), s.add_bitmap(back_buffer);
}

}  // namespace

uint32_t game_state_crc() {
  state_crc s;
  add_shell(s);
  add_campaign(s);
  add_duel(s);
  return s.value();
}
