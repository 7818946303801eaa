// What the play area shows besides the background and the sprites: the boss
// and energy bars, the one running explosion, the score and the difficulty
// label; and the erasing of the sprites after each frame.
#include <cstdio>

#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "game_texts.h"
#include "level_steps.h"
#include "shell.h"

namespace {

// The bars: columns 0 to BAR_WIDTH - 1 of DAT_BAR, BAR_HEIGHT rows at the top.
constexpr int BAR_WIDTH = 50;
constexpr int BAR_HEIGHT = 10;
constexpr int32_t BOSS_HP_PER_BAR_PIXEL = 8;

// The explosion: EXPLOSION_PASSES passes, a picture every FRAME_PASSES of
// them from frame 1 on, and a blank square in its last pass.
constexpr int32_t EXPLOSION_PASSES = 35;
constexpr int32_t FRAME_PASSES = 5;
constexpr int32_t EXPLOSION_PICTURES = 6;

// The texts along the top of the play area.
using namespace level_texts;
static_assert(sizeof DIFFICULTY_LABELS / sizeof DIFFICULTY_LABELS[0] == DIFFICULTY_COLUMNS,
              "a label entry for every difficulty column");

// Size of the corner of blank_tile that erases the boss's bomb and a fragment.
constexpr int BOMB_SIZE = 10;
constexpr int FRAGMENT_SIZE = 5;

void erase_tile(int32_t x, int32_t y, int size) {
  blit(blank_tile, back_buffer, 0, 0, x, y, size, size);
}

void erase_dot(int32_t x, int32_t y) {
  blit(blank_dot, back_buffer, 0, 0, x, y, SHOT_SIZE, SHOT_SIZE);
}

}  // namespace

void draw_boss_bar() {
  const int32_t w = mission_state.boss_hp / BOSS_HP_PER_BAR_PIXEL;
  if (w <= 0) return;
  blit(dat_bitmap(DAT_BAR), back_buffer, BAR_WIDTH - w, 0, BAR_WIDTH - w, 0, w, BAR_HEIGHT);
}

void draw_energy_bar() {
  const int32_t e = mission_state.ship_energy;
  if (e <= 0) return;
  blit(dat_bitmap(DAT_BAR), back_buffer, BAR_WIDTH - e, 0, PLAY_W - e, 0, e, BAR_HEIGHT);
}

void follow_ship_explosion() {
  mission_state.explosion_x = ship_x;
  mission_state.explosion_y = ship_y;
}

void draw_explosion() {
  mission_record &m = mission_state;
  if (m.explosion_timer <= 0) return;
  const int32_t n = m.explosion_timer / FRAME_PASSES;
  if (n >= 1 && n <= EXPLOSION_PICTURES)
    blit(dat_bitmap(DAT_EXPLOSION_FRAMES + n - 1), back_buffer, 0, 0, m.explosion_x, m.explosion_y,
         SPRITE_SIZE, SPRITE_SIZE);
  else if (n > EXPLOSION_PICTURES)
    erase_tile(m.explosion_x, m.explosion_y, SPRITE_SIZE);
  if (++m.explosion_timer > EXPLOSION_PASSES) m.explosion_timer = 0;
}

void draw_level_texts() {
  // The score is formatted here rather than by textprintf, which would take
  // a heap block for its format on every frame.
  char text[16];
  std::snprintf(text, sizeof text, "%d", static_cast<int>(score));
  textout(back_buffer, font, text, SCORE_X, TEXT_Y, SCORE_COLOUR);
  if (difficulty < 1 || difficulty >= DIFFICULTY_COLUMNS) return;
  const difficulty_label &label = DIFFICULTY_LABELS[difficulty];
  textout_centre(back_buffer, font, label.text, LABEL_X, TEXT_Y, label.colour);
}

void erase_sprites() {
  const mission_record &m = mission_state;
  for (int s = 1; s <= m.enemy_count; s++) erase_tile(m.enemy_x[s], m.enemy_y[s], SPRITE_SIZE);
  erase_tile(ship_x, ship_y, SPRITE_SIZE);
  for (int s = 1; s <= m.enemy_count; s++)
    if (enemy_shoots(m.enemy_kind[s])) erase_dot(m.enemy_shot_x[s], m.enemy_shot_y[s]);
  if (m.boss_active) {
    if (m.boss_attack == BOSS_BOMB_FALLING) {
      erase_tile(m.bomb_x, m.bomb_y, BOMB_SIZE);
    } else if (m.boss_attack > BOSS_BOMB_FALLING) {
      for (int k = 0; k < BOSS_FRAGMENTS; k++)
        erase_tile(m.fragment_x[k], m.fragment_y[k], FRAGMENT_SIZE);
    }
  }
  if (m.shot_active) erase_dot(shot_x, shot_y);
}
