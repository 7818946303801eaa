// The three duel arenas. Walls are edged in colour 7, the colour the duel
// reads back as wall, deep enough that nothing the duel moves gets past the
// edge; their inside is plated in other colours. The floor is colour 0, the
// colour that erases ships and bolts.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "canvas.h"
#include "palette.h"
#include "pictures.h"

using namespace colour;

namespace {

// The edge of every wall, counted in pixels from the floor. A ship held
// against a wall stands one pixel off it, or touches it when it slid in from
// round a corner. Its bolt starts on the three pixels in front of the ship,
// which the duel never tests, and is first tested on the next three: 3 to 5
// or 4 to 6 pixels deep into the wall. Colour 7 at depth 4 stops it there, in
// both cases, before it flies on inside the wall. Depths 1 and 2 are the
// light face every wall shows; depth 3 is a groove in the plates' colour, so
// that thin walls keep their metal look.
constexpr int FACE_DEPTH = 2;    // colour 7 from the floor this deep
constexpr int GROOVE_DEPTH = 3;  // then a line of the plates' colour
constexpr int EDGE_DEPTH = 4;    // and colour 7 once more: the edge ends here
constexpr int PLATE = 10;        // plating pattern inside the walls
constexpr int BORDER = 5;        // thickness of the outer walls
constexpr int W = PICTURE_W, H = PICTURE_H;

// Wall rectangles (x, y, w, h) of each arena.
//
// Arena 1 "Level 1": an open field. The outer wall has a gap in the middle
// of every side; a cross in the centre and four pillars give cover.
const std::vector<area> ARENA1 = {
    {0, 0, 135, BORDER},             // top, left of the gap at 135-184
    {185, 0, 135, BORDER},           // top, right of the gap
    {0, H - BORDER, 135, BORDER},    // bottom, left of the gap at 135-184
    {185, H - BORDER, 135, BORDER},  // bottom, right of the gap
    {0, 0, BORDER, 75},              // left, above the gap at 75-124
    {0, 125, BORDER, 75},            // left, below the gap
    {W - BORDER, 0, BORDER, 75},     // right, above the gap at 75-124
    {W - BORDER, 125, BORDER, 75},   // right, below the gap
    {150, 70, 20, 60},               // centre cross, upright
    {120, 90, 80, 20},               // centre cross, crossbar
    {80, 40, 16, 16},                // pillar, top left
    {224, 40, 16, 16},               // pillar, top right
    {80, 144, 16, 16},               // pillar, bottom left
    {224, 144, 16, 16},              // pillar, bottom right
};

// Arena 2 "Level 2": corridors. Two long walls split the field into three
// lanes joined by gates; the side walls are open at both lane ends.
const std::vector<area> ARENA2 = {
    {0, 0, W, BORDER},              // top, closed
    {0, H - BORDER, W, BORDER},     // bottom, closed
    {0, 0, BORDER, 55},             // left, above the gap at 55-79
    {0, 80, BORDER, 40},            // left, between the gaps
    {0, 145, BORDER, 55},           // left, below the gap at 120-144
    {W - BORDER, 0, BORDER, 55},    // right, above the gap at 55-79
    {W - BORDER, 80, BORDER, 40},   // right, between the gaps
    {W - BORDER, 145, BORDER, 55},  // right, below the gap at 120-144
    {60, 62, 80, 10},               // upper corridor wall, left
    {180, 62, 90, 10},              // upper corridor wall, right
    {50, 128, 90, 10},              // lower corridor wall, left
    {180, 128, 80, 10},             // lower corridor wall, right
    {155, 24, 10, 22},              // block in the upper lane
    {155, 154, 10, 22},             // block in the lower lane
    {90, 88, 24, 24},               // cover in the middle lane, left
    {206, 88, 24, 24},              // cover in the middle lane, right
};

// Arena 3 "Level 3": the fortress. A broken ring round the centre, corner
// bastions, and openings at the four corners of the outer wall.
const std::vector<area> ARENA3 = {
    {40, 0, 240, BORDER}, {40, H - BORDER, 240, BORDER},  // top, bottom: corners open
    {0, 40, BORDER, 120}, {W - BORDER, 40, BORDER, 120},  // left, right
    {110, 50, 40, 8},     {170, 50, 40, 8},               // ring, top
    {110, 142, 40, 8},    {170, 142, 40, 8},              // ring, bottom
    {102, 50, 8, 35},     {102, 115, 8, 35},              // ring, left
    {210, 50, 8, 35},     {210, 115, 8, 35},              // ring, right
    {150, 90, 20, 20},                                    // the core
    {60, 60, 12, 40},     {60, 60, 30, 12},               // bastion, top left
    {248, 100, 12, 40},   {230, 128, 30, 12},             // bastion, bottom right
    {248, 40, 12, 30},    {60, 130, 12, 30},              // posts
    {130, 20, 60, 8},     {130, 172, 60, 8},              // screens above and below
};

const std::vector<area> &arena_walls(int number) {
  return number == 1 ? ARENA1 : number == 2 ? ARENA2 : ARENA3;
}

bool wall_at(BITMAP *mask, int x, int y) {
  if (x < 0 || y < 0 || x >= mask->w || y >= mask->h) return false;
  return mask->line[y][x] != 0;
}

bool open_floor(BITMAP *mask, int x, int y) {
  return x >= 0 && y >= 0 && x < W && y < H && !wall_at(mask, x, y);
}

// How deep a wall pixel lies: the size of the smallest square round it that
// reaches open floor (1 next to the floor), or EDGE_DEPTH + 1 when the floor
// is farther. Beyond the picture's edge there is no floor.
int wall_depth(BITMAP *mask, int x, int y) {
  for (int depth = 1; depth <= EDGE_DEPTH; depth++)
    for (int dy = -depth; dy <= depth; dy++)
      for (int dx = -depth; dx <= depth; dx++)
        if (open_floor(mask, x + dx, y + dy)) return depth;
  return EDGE_DEPTH + 1;
}

// Each arena plates its walls in its own metal; the edge stays colour 7.
struct plating_look {
  int ramp;   // 16-entry ramp of the plates
  int rivet;  // colour of the rivets
};
constexpr plating_look PLATING[ARENAS] = {
    {STEEL, GREY + 11},   // arena 1: blue steel
    {RUST, GOLD + 10},    // arena 2: rusty docks
    {VIOLET, GOLD + 12},  // arena 3: the fortress
};

// Plating inside a wall: plates with seams and rivets, lit from the top left.
constexpr int PLATE_STEP = 4;  // the plates' own shade of the ramp
int plating(const plating_look &look, int x, int y) {
  const int px = x % PLATE, py = y % PLATE;
  if (px == 0 || py == 0) return shade(look.ramp, 2);  // seam
  if (px == 2 && py == 2) return look.rivet;           // rivet
  if (px == 1 || py == 1) return shade(look.ramp, 7);  // lit plate edge
  return shade(look.ramp, PLATE_STEP);
}

// A wall pixel: the edge, its groove, or plating further in.
int wall_colour(const plating_look &look, int depth, int x, int y) {
  if (depth <= FACE_DEPTH || depth == EDGE_DEPTH) return WALL;
  if (depth == GROOVE_DEPTH) return shade(look.ramp, PLATE_STEP);
  return plating(look, x, y);
}

// Faint stars on the floor. Ships and bolts erase what they pass over, but
// single dim points going missing are not noticed, and every round starts
// from the whole picture again.
constexpr int FLOOR_STARS = 140;
constexpr int FLOOR_STAR_COLOURS[] = {GREY + 4, GREY + 6, DEEP + 6, NEBULA + 4, NEBULA + 6};

bool inside(const area &a, int x, int y) {
  return x >= a.x && x < a.x + a.w && y >= a.y && y < a.y + a.h;
}

bool overlaps(const area &a, const area &b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

[[noreturn]] void bad_arena(int number, const char *why) {
  std::fprintf(stderr, "zelox_assets: arena %d: %s\n", number, why);
  std::exit(1);
}

}  // namespace

BITMAP *make_arena(int number) {
  const std::vector<area> &walls = arena_walls(number);
  // The start squares and the status panels must stay open floor.
  for (const area &wall : walls)
    for (const area &keep : {SHIP1_START, SHIP2_START, PANEL1, PANEL2})
      if (overlaps(wall, keep)) bad_arena(number, "a wall covers a start square or a panel");

  BITMAP *mask = new_bitmap(W, H);
  for (const area &wall : walls)
    rectfill(mask, wall.x, wall.y, wall.x + wall.w - 1, wall.y + wall.h - 1, 1);
  BITMAP *bmp = new_bitmap(W, H);
  const plating_look &look = PLATING[number - 1];
  for (int y = 0; y < H; y++)
    for (int x = 0; x < W; x++)
      if (wall_at(mask, x, y)) bmp->line[y][x] = wall_colour(look, wall_depth(mask, x, y), x, y);
  noise_source rnd(0xA7E4A + number);
  for (int i = 0; i < FLOOR_STARS; i++) {
    const int x = rnd.below(W), y = rnd.below(H);
    const int c = FLOOR_STAR_COLOURS[rnd.below(std::size(FLOOR_STAR_COLOURS))];
    if (wall_at(mask, x, y) || inside(PANEL1, x, y) || inside(PANEL2, x, y)) continue;
    bmp->line[y][x] = c;
  }
  destroy_bitmap(mask);
  return bmp;
}
