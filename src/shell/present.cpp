// Frame presentation and palette cycling. Every screen ends its frames here;
// while the campaign runs, every eleventh frame moves thirteen palette entries
// one step along their colour rings.
#include <cstring>

#include "game_state.h"
#include "platform.h"
#include "shell.h"

int cycle_enabled = 0;
int cycle_tick = 0;
int cycle_index[CYCLE_CURSORS];
int cycle_dir = 1;

namespace {

// One animated palette entry: where its cursor starts, the ring it runs
// through, and the entry it is copied into.
struct cycle_ring {
  int start;   // cursor value after cycle_init
  int first;   // lowest value of the ring
  int last;    // highest value; above it the cursor wraps to first
  int target;  // palette entry the cursor's colour is copied into
};

// Cursors 0 to 10 run forwards round their rings.
constexpr int RING_CURSORS = 11;
constexpr cycle_ring RINGS[RING_CURSORS] = {
    {48, 48, 58, 255},    {49, 48, 58, 254},    {50, 48, 58, 253},    {51, 48, 58, 252},
    {52, 48, 58, 251},    {63, 64, 72, 250},    {216, 216, 223, 247}, {217, 216, 223, 246},
    {218, 216, 223, 245}, {219, 216, 223, 244}, {220, 216, 223, 243},
};

// Cursors 11 and 12 swing back and forth together.
constexpr int SWING_CURSOR = 11;    // the cursor that decides the direction
constexpr int SWING_FOLLOWER = 12;  // moves with the direction just decided
constexpr int SWING_START = 16;
constexpr int FOLLOWER_START = 20;
constexpr int SWING_TOP = 21;     // above it the swing turns down
constexpr int SWING_BOTTOM = 16;  // at or below it the swing turns up
constexpr int SWING_TARGET = 240;
constexpr int FOLLOWER_TARGET = 241;

void copy_entry(int from, int to) { title_palette[to] = title_palette[from]; }

}  // namespace

void cycle_init() {
  for (int n = 0; n < RING_CURSORS; n++) cycle_index[n] = RINGS[n].start;
  cycle_index[SWING_CURSOR] = SWING_START;
  cycle_index[SWING_FOLLOWER] = FOLLOWER_START;
  cycle_dir = 1;
}

void cycle_step() {
  for (int n = 0; n < RING_CURSORS; n++) {
    const cycle_ring &ring = RINGS[n];
    if (++cycle_index[n] > ring.last) cycle_index[n] = ring.first;
    copy_entry(cycle_index[n], ring.target);
  }
  cycle_index[SWING_CURSOR] += cycle_dir;
  if (cycle_index[SWING_CURSOR] > SWING_TOP) cycle_dir = -1;
  if (cycle_index[SWING_CURSOR] <= SWING_BOTTOM) cycle_dir = 1;
  copy_entry(cycle_index[SWING_CURSOR], SWING_TARGET);
  cycle_index[SWING_FOLLOWER] += cycle_dir;
  copy_entry(cycle_index[SWING_FOLLOWER], FOLLOWER_TARGET);
  sys_set_palette(title_palette);
}

void present_frame() {
  if (cycle_enabled) {
    cycle_tick++;
    if (cycle_tick > CYCLE_PERIOD) {
      cycle_tick = 0;
      cycle_step();
    }
  }
  blit(back_buffer, screen, 0, 0, 0, PLAY_AREA_ROW, PLAY_W, PLAY_H);
  sys_frame_presented();
}
