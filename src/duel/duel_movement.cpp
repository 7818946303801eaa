// Ship movement in the arena: one pixel per frame in each direction held,
// stopped one pixel short of the other ship and pushed back off the walls,
// and the wrap-around through openings at the edges of the play area.
#include <allegro.h>

#include "duel.h"
#include "game_state.h"
#include "shell.h"

namespace {

// One movement direction. The other-ship test looks at how far the other
// ship lies ahead (along the step) and how far to the side (across it); the
// wall test walks 16 pixels from an edge point of the stepped ship.
struct move_rule {
  duel_action control;
  int dx, dy;          // the one-pixel step
  int edge_x, edge_y;  // first wall pixel tested, from the new corner
  int walk_x, walk_y;  // from one tested wall pixel to the next
  int facing;          // the direction the ship faces after the step
};

// Reach of the other-ship test: a ship up to 15 pixels ahead and up to 15
// to either side is touched; 16 ahead leaves one free pixel between them.
constexpr int NEAREST_AHEAD = 1;
constexpr int FARTHEST_AHEAD = SHIP_SIZE;
constexpr int FARTHEST_ACROSS = SHIP_SIZE;
constexpr int WALL_TESTS = 16;  // the 15 pixels ahead of the ship and one more

// In the order the directions are applied: up, down, left, right.
constexpr int MOVE_DIRECTIONS = 4;
constexpr move_rule MOVE_RULES[MOVE_DIRECTIONS] = {
    {ACT_UP, 0, -1, 0, -1, 1, 0, DIR_UP},              // row above: (x + i, y - 1)
    {ACT_DOWN, 0, 1, 0, SHIP_SIZE, 1, 0, DIR_DOWN},    // row below: (x + i, y + 15)
    {ACT_LEFT, -1, 0, -1, 0, 0, 1, DIR_LEFT},          // column left: (x - 1, y + i)
    {ACT_RIGHT, 1, 0, SHIP_SIZE, 0, 0, 1, DIR_RIGHT},  // column right: (x + 15, y + i)
};

// Wrap-around: past these the ship comes back at the opposite edge.
constexpr int WRAP_LOW = -5;
constexpr int WRAP_HIGH_X = 315;
constexpr int WRAP_HIGH_Y = 195;

bool touches_other(const move_rule &rule, const duel_player &me, const duel_player &other) {
  int ahead = rule.dx * (other.x - me.x) + rule.dy * (other.y - me.y);
  int across = rule.dx != 0 ? other.y - me.y : other.x - me.x;
  return ahead >= NEAREST_AHEAD && ahead <= FARTHEST_AHEAD && across >= -FARTHEST_ACROSS &&
         across <= FARTHEST_ACROSS;
}

void step(const move_rule &rule, duel_player &me, const duel_player &other) {
  me.x += rule.dx;
  me.y += rule.dy;
  if (touches_other(rule, me, other)) {
    me.x -= rule.dx;
    me.y -= rule.dy;
  }
  // Each wall pixel pushes the ship back, and the next pixel is tested from
  // where the ship now stands.
  for (int i = 0; i < WALL_TESTS; i++) {
    if (wall_pixel(me.x + rule.edge_x + i * rule.walk_x, me.y + rule.edge_y + i * rule.walk_y)) {
      me.x -= rule.dx;
      me.y -= rule.dy;
    }
  }
  me.facing = rule.facing;
}

int wrap(int v, int high) {
  if (v < WRAP_LOW) return high;
  if (v > high) return WRAP_LOW;
  return v;
}

}  // namespace

bool wall_pixel(int x, int y) { return getpixel(screen, x, y + PLAY_AREA_ROW) == WALL_COLOUR; }

void move_player(int p) {
  duel_player &me = duel.player[p];
  const duel_player &other = duel.player[1 - p];
  for (int d = 0; d < MOVE_DIRECTIONS; d++)
    if (duel_control_held(p, MOVE_RULES[d].control)) step(MOVE_RULES[d], me, other);
}

void wrap_player(int p) {
  duel_player &me = duel.player[p];
  me.x = wrap(me.x, WRAP_HIGH_X);
  me.y = wrap(me.y, WRAP_HIGH_Y);
}
