// The final boss of level 4: it glides in from above, sweeps from side to
// side along the top of the play area and now and then drops a bomb that
// falls, bursts into five fragments, fans them out and lets them rain down on
// the ship. Ten points of its hit points go with every hit of the ship's
// shot; when they are gone, its wreck is shown and the level is over.
#include <cstdlib>

#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "level_steps.h"
#include "platform.h"
#include "shell.h"

namespace {

constexpr int32_t BOSS_W = 29;  // the boss's sprite and its wreck pictures
constexpr int32_t BOSS_H = 31;
constexpr int32_t BOSS_START_X = 145;   // where the boss appears, above the play area
constexpr int32_t BOSS_START_Y = -100;  // it glides down a row a pass to BOSS_TOP_ROW

// The boss's hit points at the start and the bonus for destroying it.
constexpr difficulty_row BOSS_START_HP = {0, 100, 200, 400};
constexpr difficulty_row BOSS_BONUS = {0, 6000, 12000, 24000};
// Hit points of a boss fought at a difficulty outside 1 to 3 (a damaged
// slot): those of "Mittel". Such a campaign pays no bonus, as its enemies
// pay no points.
constexpr int32_t BOSS_FALLBACK_HP = 200;
constexpr int32_t BOSS_HIT_DAMAGE = 10;  // hit points one shot takes off the boss
constexpr int32_t FRAGMENT_DAMAGE = 50;  // energy a fragment takes on every difficulty
constexpr int BOSS_WRECK_PICTURES = 6;   // pictures of the destruction, from DAT_BOSS_WRECK

// The sweep: the boss turns right once its x falls below BOSS_LEFT_TURN and
// left once it passes BOSS_RIGHT_TURN, so it runs between x -1 and 292.
constexpr int16_t BOSS_DIR_RIGHT = 0;
constexpr int16_t BOSS_DIR_LEFT = 1;
constexpr int32_t BOSS_LEFT_TURN = 0;
constexpr int32_t BOSS_RIGHT_TURN = 291;
constexpr int32_t BOSS_TOP_ROW = 0;  // the row the glide-in ends at

// While idle, each pass drops a bomb with a chance of 1 in BOMB_ODDS.
constexpr int BOMB_ODDS = 30;
constexpr int BOMB_ROLL = 1;  // the roll of rand() % BOMB_ODDS that drops one

// The bomb leaves just below the boss, near its middle, falls a pixel a
// pass and bursts once it is below BOMB_BURST_ROW.
constexpr int32_t BOMB_SIZE = 10;
constexpr int32_t BOMB_DROP_X = 9;
constexpr int32_t BOMB_DROP_Y = BOSS_H;
constexpr int32_t BOMB_FALL = 1;
constexpr int32_t BOMB_BURST_ROW = 70;

// The fragments, numbered from left to right: how far each moves sideways
// per pass while they fan out. They fan out until the middle one stands more
// than FAN_WIDTH to the right of its left neighbour, then fall FRAGMENT_FALL
// a pass until the leftmost is below FRAGMENTS_GONE_ROW.
constexpr int32_t FRAGMENT_SIZE = 5;
constexpr int32_t FRAGMENT_FAN_STEP[BOSS_FRAGMENTS] = {-2, -1, 0, 1, 2};
constexpr int MIDDLE_FRAGMENT = 2;
constexpr int32_t FAN_WIDTH = 79;
constexpr int32_t FRAGMENT_FALL = 5;
constexpr int32_t FRAGMENTS_GONE_ROW = 200;

// The ship's shot hits the boss when its point lies in this box around the
// boss's corner; a fragment hits the ship when its corner lies in this box
// around the ship's corner.
constexpr hit_box SHOT_ON_BOSS_BOX = {-3, BOSS_W, -3, BOSS_H};
constexpr hit_box FRAGMENT_ON_SHIP_BOX = {-5, 15, -5, 15};

// A spent shot is put on the top edge, where it is drawn once more and
// switched off by its next move, which takes it to SPENT_SHOT_SWITCHED_OFF_Y.
// No other shot is ever there: a shot in flight is switched off at the first
// row above the top edge it reaches, -1, -2 or -3.
constexpr int32_t SPENT_SHOT_Y = -1;
constexpr int32_t SPENT_SHOT_SWITCHED_OFF_Y = SPENT_SHOT_Y - 3;

// The destruction: the wreck's pictures, each shown for WRECK_PICTURE_MS,
// the last one for WRECK_LAST_MS more. Then the level clock is put where the
// next pass takes it past the winning mark.
constexpr unsigned WRECK_PICTURE_MS = 100;
constexpr unsigned WRECK_LAST_MS = 1000;
constexpr int32_t CLOCK_AFTER_WRECK = LEVEL_WON_CLOCK;

int32_t boss_start_hp() {
  const int32_t hp = for_difficulty(BOSS_START_HP);
  return hp > 0 ? hp : BOSS_FALLBACK_HP;
}

// The sideways move of step 22 of the level pass (level_pass.cpp), on every
// pass.
void sweep_boss(mission_record &m) {
  if (m.boss_dir != BOSS_DIR_RIGHT) {
    if (--m.boss_x < BOSS_LEFT_TURN) m.boss_dir = BOSS_DIR_RIGHT;
  } else {
    if (++m.boss_x > BOSS_RIGHT_TURN) m.boss_dir = BOSS_DIR_LEFT;
  }
}

void drop_bomb(mission_record &m) {
  m.bomb_x = m.boss_x + BOMB_DROP_X;
  m.bomb_y = m.boss_y + BOMB_DROP_Y;
  m.boss_attack = BOSS_BOMB_FALLING;
}

// One pass of the attack in its current state.
void run_attack(mission_record &m) {
  switch (m.boss_attack) {
    case BOSS_BOMB_FALLING:
      m.bomb_y += BOMB_FALL;
      if (m.bomb_y > BOMB_BURST_ROW) m.boss_attack = BOSS_BOMB_BURSTING;
      break;
    case BOSS_BOMB_BURSTING:
      for (int k = 0; k < BOSS_FRAGMENTS; k++) {
        m.fragment_x[k] = m.bomb_x;
        m.fragment_y[k] = m.bomb_y;
      }
      m.boss_attack = BOSS_FRAGMENTS_FANNING;
      break;
    case BOSS_FRAGMENTS_FANNING:
      for (int k = 0; k < BOSS_FRAGMENTS; k++) m.fragment_x[k] += FRAGMENT_FAN_STEP[k];
      if (m.fragment_x[MIDDLE_FRAGMENT] - m.fragment_x[MIDDLE_FRAGMENT - 1] > FAN_WIDTH)
        m.boss_attack = BOSS_FRAGMENTS_FALLING;
      break;
    case BOSS_FRAGMENTS_FALLING:
      for (int k = 0; k < BOSS_FRAGMENTS; k++) m.fragment_y[k] += FRAGMENT_FALL;
      if (m.fragment_y[0] > FRAGMENTS_GONE_ROW) m.boss_attack = BOSS_IDLE;
      break;
  }
}

// Shows the wreck's pictures where the boss was, over the last frame.
void show_boss_wreck(const mission_record &m) {
  for (int n = 0; n < BOSS_WRECK_PICTURES; n++) {
    blit(dat_bitmap(DAT_BOSS_WRECK + n), back_buffer, 0, 0, m.boss_x, m.boss_y, BOSS_W, BOSS_H);
    present_frame();
    sys_rest(WRECK_PICTURE_MS);
  }
  sys_rest(WRECK_LAST_MS);
}

void destroy_boss(mission_record &m) {
  add_points(for_difficulty(BOSS_BONUS));
  play_sound(DAT_EXPLOSION_SOUND);
  show_boss_wreck(m);
  m.enemy_count = 0;
  m.level_clock = CLOCK_AFTER_WRECK;
  m.boss_active = 0;
}

}  // namespace

void setup_boss() {
  mission_record &m = mission_state;
  m.boss_active = 1;
  m.boss_x = BOSS_START_X;
  m.boss_y = BOSS_START_Y;
  m.boss_hp = boss_start_hp();
  m.boss_dir = BOSS_DIR_RIGHT;
}

void draw_boss() {
  const mission_record &m = mission_state;
  masked_blit(dat_bitmap(DAT_BOSS), back_buffer, 0, 0, m.boss_x, m.boss_y, BOSS_W, BOSS_H);
  if (m.boss_attack == BOSS_BOMB_FALLING) {
    masked_blit(dat_bitmap(DAT_BOMB), back_buffer, 0, 0, m.bomb_x, m.bomb_y, BOMB_SIZE, BOMB_SIZE);
  } else if (m.boss_attack > BOSS_BOMB_FALLING) {
    for (int k = 0; k < BOSS_FRAGMENTS; k++)
      masked_blit(dat_bitmap(DAT_FRAGMENT), back_buffer, 0, 0, m.fragment_x[k], m.fragment_y[k],
                  FRAGMENT_SIZE, FRAGMENT_SIZE);
  }
}

void test_shot_against_boss() {
  mission_record &m = mission_state;
  // A shot spent on the boss is tested once more in the pass that switches
  // it off; it must not count again on a boss still gliding in.
  if (!m.shot_active && shot_y == SPENT_SHOT_SWITCHED_OFF_Y) return;
  if (!in_box(SHOT_ON_BOSS_BOX, m.boss_x, m.boss_y, shot_x, shot_y)) return;
  shot_y = SPENT_SHOT_Y;
  play_sound(DAT_HIT_SOUND);
  m.boss_hp -= BOSS_HIT_DAMAGE;
  if (m.boss_hp <= 0) destroy_boss(m);
}

void test_fragments_against_ship() {
  mission_record &m = mission_state;
  for (int k = 0; k < BOSS_FRAGMENTS; k++) {
    if (!in_box(FRAGMENT_ON_SHIP_BOX, ship_x, ship_y, m.fragment_x[k], m.fragment_y[k])) continue;
    play_sound(DAT_EXPLOSION_SOUND);
    m.ship_energy -= FRAGMENT_DAMAGE;
  }
}

void move_boss() {
  mission_record &m = mission_state;
  sweep_boss(m);
  if (m.boss_y < BOSS_TOP_ROW) {
    m.boss_y++;
    return;
  }
  const int roll = std::rand() % BOMB_ODDS;
  if (m.boss_attack == BOSS_IDLE && roll == BOMB_ROLL) drop_bomb(m);
  run_attack(m);
}
