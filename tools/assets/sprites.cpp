// Sprites are laid out as material maps (letters) and painted with the
// shading of canvas.cpp; explosions and wrecks are computed per pixel.
#include "sprites.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "palette.h"

using namespace colour;

namespace {

// ---- Ships ---------------------------------------------------------------------
// Drawn pointing up; the rows 13-14 hold the engine flames ('F', 'f') that only
// moving poses keep. H hull, C canopy, W wings, E stripe, G guns, N nozzles.
constexpr const char *SHIP1_SHAPE = R"(
.......H.......
......HHH......
......HCH......
.....HCCCH.....
.....HCCCH.....
..G..HHCHH..G..
..G.WHHHHHW.G..
..GWWHHHHHWWG..
.WWWWHHEHHWWWW.
WWWWHHHEHHHWWWW
WWW.HHHEHHH.WWW
WW...HHHHH...WW
.....NN.NN.....
.....FF.FF.....
.....ff.ff.....
)";

constexpr const char *SHIP2_SHAPE = R"(
.......H.......
......HCH......
......HCH......
.W...HHCHH...W.
.WW..HHHHH..WW.
.WWW.HEHEH.WWW.
.WWWWHEHEHWWWW.
..WWWHHHHHWWW..
...WHHHHHHHW...
..GWHHHHHHHWG..
..G.HHHHHHH.G..
....HH.H.HH....
....NN...NN....
....FF...FF....
....ff...ff....
)";

constexpr int FLAME_FIRST_ROW = 13;

const material_table SHIP1_PAINT = {
    {'H', {STEEL, RAMP_LEN, 10}}, {'C', {AQUA, RAMP_LEN, 11}},     {'W', {BLUE, RAMP_LEN, 8}},
    {'E', {BLUE, RAMP_LEN, 13}},  {'G', {GREY, GREY_LEN, 9}},      {'N', {GREY, GREY_LEN, 5}},
    {'F', {GLOW_WHITE, 1, 0}},    {'f', {GLOW_FIRE_SWING2, 1, 0}},
};

const material_table SHIP2_PAINT = {
    {'H', {STEEL, RAMP_LEN, 9}}, {'C', {GOLD, RAMP_LEN, 12}},     {'W', {RED, RAMP_LEN, 8}},
    {'E', {RED, RAMP_LEN, 13}},  {'G', {GREY, GREY_LEN, 9}},      {'N', {GREY, GREY_LEN, 5}},
    {'F', {GLOW_WHITE, 1, 0}},   {'f', {GLOW_FIRE_SWING2, 1, 0}},
};

// Direction of each pose, in the order of the data file.
constexpr facing POSE_FACING[SHIP_POSES] = {facing::left, facing::right, facing::down, facing::up,
                                            facing::left, facing::right, facing::down, facing::up};
constexpr int FIRST_STILL_POSE = 4;

// The shield: a shimmering ring just inside the sprite's square.
constexpr double SHIELD_INNER = 6.0, SHIELD_OUTER = 7.45;
constexpr int SHIELD_SEGMENTS = 6;  // colour bands round the ring

void add_shield(BITMAP *ship) {
  const double c = (SPRITE_SIZE - 1) / 2.0;
  for (int y = 0; y < SPRITE_SIZE; y++)
    for (int x = 0; x < SPRITE_SIZE; x++) {
      const double d = std::hypot(x - c, y - c);
      if (d < SHIELD_INNER || d > SHIELD_OUTER || ship->line[y][x]) continue;
      const double angle = std::atan2(y - c, x - c) + M_PI;
      const int band = static_cast<int>(angle / (2 * M_PI) * SHIELD_SEGMENTS * 2) % SHIELD_SEGMENTS;
      // Lit from the top left like the ships: brighter bands there.
      ship->line[y][x] = band == 0 ? GLOW_CYAN : GLOW_ENERGY + (band % GLOW_ENERGY_LEN);
    }
}

// ---- Enemies (pointing down, towards the player) ---------------------------------------
constexpr const char *HOMER_SHAPE = R"(
.L...........L.
.LL.........LL.
..LL.......LL..
..LLL.HHH.LLL..
...LLHHHHHLL...
...LHHHHHHHL...
....HHEEEHH....
....HHEEEHH....
....HHHEHHH....
.....HHHHH.....
.....HHHHH.....
......HHH......
......HMH......
.......M.......
...............
)";
const material_table HOMER_PAINT = {
    {'L', {LEAF, RAMP_LEN, 6}},
    {'H', {LEAF, RAMP_LEN, 10}},
    {'E', {GLOW_RED, 1, 0}},
    {'M', {GREY, GREY_LEN, 11}},
};

constexpr const char *PATROL_SHAPE = R"(
...............
...............
......CCC......
.....CCCCC.....
....CCcCCCC....
..HHHHHHHHHHH..
.HHHHHHHHHHHHH.
HHRHHHRHRHHHRHH
.HHHHHHHHHHHHH.
..DDDDDDDDDDD..
....DDGGGDD....
......GGG......
.......G.......
...............
...............
)";
const material_table PATROL_PAINT = {
    {'C', {AQUA, RAMP_LEN, 10}}, {'c', {GLOW_WHITE, 1, 0}},    {'H', {VIOLET, RAMP_LEN, 9}},
    {'R', {GLOW_RAINBOW, 1, 0}}, {'D', {VIOLET, RAMP_LEN, 5}}, {'G', {GREY, GREY_LEN, 9}},
};

constexpr const char *TRACKER_SHAPE = R"(
....HHHHHHH....
...HHHHHHHHH...
..RHHHDDDHHHR..
.RRHHDSSSDHHRR.
RRR.HDSSSDH.RRR
RR..HHDDDHH..RR
R...HHHHHHH...R
....GHHHHHG....
....G.HHH.G....
....G..H..G....
....G.....G....
....g.....g....
...............
...............
...............
)";
const material_table TRACKER_PAINT = {
    {'H', {RUST, RAMP_LEN, 9}}, {'R', {RUST, RAMP_LEN, 6}},
    {'D', {RUST, RAMP_LEN, 3}}, {'S', {GLOW_ENERGY, GLOW_ENERGY_LEN, 2}},
    {'G', {GREY, GREY_LEN, 9}}, {'g', {GLOW_RED, 1, 0}},
};

constexpr const char *FALLER_SHAPE = R"(
.......S.......
.......S.......
..S...OOO...S..
...SOOOOOOOS...
...OOOOOOOOO...
..OOOKKKKKOOO..
..OOKKPPPKKOO..
SSOOKPPWPPKOOSS
..OOKKPPPKKOO..
..OOOKKKKKOOO..
...OOOOOOOOO...
...SOOOOOOOS...
..S...OOO...S..
.......S.......
.......S.......
)";
const material_table FALLER_PAINT = {
    {'O', {GOLD, RAMP_LEN, 9}}, {'K', {GOLD, RAMP_LEN, 4}},  {'P', {GLOW_PLASMA + 2, 1, 0}},
    {'W', {GLOW_WHITE, 1, 0}},  {'S', {GREY, GREY_LEN, 11}},
};

BITMAP *paint_shape(const char *shape, const material_table &paint_table) {
  BITMAP *map = material_map(picture_rows(shape));
  BITMAP *out = paint_materials(map, paint_table);
  destroy_bitmap(map);
  return out;
}

// ---- Explosions -------------------------------------------------------------------------
// A blast is a cluster of hot blobs: one at first, then more, spreading and
// cooling frame by frame until only smoke and embers are left.
struct blast_step {
  int blobs;      // hot blobs in the cluster
  double spread;  // how far blobs stand from the centre
  double radius;  // radius of one blob
  double heat;    // heat at a blob's core, 0..1
  int sparks;     // bright flying sparks round the cluster
};
constexpr blast_step BLAST[EXPLOSION_FRAMES] = {
    {1, 0.0, 3.4, 1.00, 0},  // flash
    {3, 1.6, 4.4, 1.00, 3},  // the fireball grows
    {5, 2.6, 4.8, 0.92, 6},  // at its fullest
    {6, 3.6, 4.2, 0.72, 9},  // breaking up
    {6, 4.4, 3.8, 0.48, 6},  // burning out into smoke
    {5, 5.0, 3.4, 0.28, 3},  // last smoke and embers
};
constexpr int SMOKE = GREY + 3;
constexpr int SMOKE_LIGHT = GREY + 5;
constexpr double SMOKE_HEAT = 0.16;  // below this heat a blob is smoke

// Heat 0..1 to a colour of the fire ramp; cool heat becomes smoke.
int heat_colour(double heat) {
  if (heat <= 0.05) return BLACK;
  if (heat < SMOKE_HEAT) return heat < 0.1 ? SMOKE : SMOKE_LIGHT;
  const int step =
      static_cast<int>(std::lround((heat - SMOKE_HEAT) / (1 - SMOKE_HEAT) * (FIRE_LEN - 1)));
  return FIRE + (step < 0 ? 0 : step > FIRE_LEN - 1 ? FIRE_LEN - 1 : step);
}

// Draws the blast centred at (cx, cy) over what bmp holds (colour 0 stays
// where the blast does not reach).
void draw_blast(BITMAP *bmp, double cx, double cy, const blast_step &b, noise_source &rnd) {
  struct blob {
    double x, y, heat;
  };
  std::vector<blob> blobs;
  for (int i = 0; i < b.blobs; i++) {
    const double a = rnd.unit() * 2 * M_PI, r = i == 0 ? 0 : b.spread * (0.6 + 0.4 * rnd.unit());
    blobs.push_back(
        {cx + std::cos(a) * r, cy + std::sin(a) * r, b.heat * (0.8 + 0.2 * rnd.unit())});
  }
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) {
      const double jitter = (rnd.unit() - 0.5) * 1.4;
      double heat = 0;
      for (const blob &bl : blobs) {
        const double t = 1.0 - (std::hypot(x - bl.x, y - bl.y) + jitter) / b.radius;
        if (t > 0) heat = std::max(heat, bl.heat * std::sqrt(t));
      }
      if (heat <= 0) continue;
      const int c = heat_colour(heat + (rnd.unit() - 0.5) * 0.08);
      if (c != BLACK) bmp->line[y][x] = c;
    }
  for (int i = 0; i < b.sparks; i++) {
    const double a = rnd.unit() * 2 * M_PI, r = b.spread + b.radius * (0.9 + rnd.unit() * 0.4);
    putpixel(bmp, static_cast<int>(std::lround(cx + std::cos(a) * r)),
             static_cast<int>(std::lround(cy + std::sin(a) * r)),
             rnd.below(2) ? FIRE + FIRE_LEN - 1 : FIRE + 6);
  }
}

// ---- Boss -------------------------------------------------------------------------------
// Laid out with drawing primitives on a material map: red armour wings, a
// steel body with a pulsing energy core, twin cannons with glowing muzzles.
const material_table BOSS_PAINT = {
    {'R', {RED, RAMP_LEN, 8}},
    {'r', {RED, RAMP_LEN, 4}},
    {'H', {STEEL, RAMP_LEN, 8}},
    {'D', {STEEL, RAMP_LEN, 3}},
    {'G', {GREY, GREY_LEN, 10}},
    {'S', {GREY, GREY_LEN, 12}},
    {'C', {GLOW_ENERGY, GLOW_ENERGY_LEN, 2}},
    {'X', {GLOW_RAINBOW, 1, 0}},
    {'E', {GLOW_RED, 1, 0}},
    {'M', {GLOW_FIRE_SWING2, 1, 0}},
};

void mirror_x(BITMAP *map) {
  for (int y = 0; y < map->h; y++)
    for (int x = 0; x < map->w / 2; x++)
      if (map->line[y][x]) map->line[y][map->w - 1 - x] = map->line[y][x];
}

BITMAP *boss_material_map() {
  BITMAP *m = new_bitmap(BOSS_W, BOSS_H);
  // Left half; mirrored below.
  int wing[] = {0, 3, 8, 7, 11, 18, 7, 26, 3, 20, 1, 12};
  polygon(m, 6, wing, 'R');
  int wing_dark[] = {1, 12, 4, 13, 7, 22, 3, 20};
  polygon(m, 4, wing_dark, 'r');
  triangle(m, 3, 0, 5, 6, 1, 5, 'S');   // horn
  triangle(m, 8, 1, 10, 7, 6, 7, 'S');  // back spike
  rectfill(m, 8, 19, 10, 28, 'G');      // cannon
  rectfill(m, 9, 29, 9, 30, 'M');       // muzzle glow
  line(m, 0, 3, 0, 9, 'S');
  mirror_x(m);
  ellipsefill(m, 14, 13, 8, 12, 'H');
  int jaw[] = {11, 20, 17, 20, 16, 27, 14, 30, 12, 27};
  polygon(m, 5, jaw, 'D');
  line(m, 9, 6, 12, 9, 'D');
  line(m, 19, 6, 16, 9, 'D');
  circlefill(m, 14, 12, 4, 'C');
  circlefill(m, 14, 12, 1, 'X');
  putpixel(m, 10, 4, 'E');
  putpixel(m, 18, 4, 'E');
  putpixel(m, 14, 28, 'E');
  return m;
}

// Darker, burnt version of a colour for the wreck: a grey a few steps
// below the colour's own brightness, never quite black.
constexpr int CHAR_DARKEST = GREY + 2;
int charred(int c, int amount) {
  if (c == BLACK) return BLACK;
  int step = 8;
  if (c >= BLUE && c < SAND)
    step = (c - BLUE) % RAMP_LEN;
  else if (c >= GREY && c < GREY + GREY_LEN)
    step = c - GREY;
  return std::max(CHAR_DARKEST, GREY + (step - amount) * 2 / 3);
}

// The boss's destruction, frame by frame.
struct wreck_step {
  int spread;         // pixels each piece has drifted from the core
  double crumble;     // share of the hull already fallen away
  double char_share;  // share of the hull burnt dark
  int char_depth;     // how dark the burnt parts are
  int fires;          // fire clusters on the wreck
  blast_step fire;
};
constexpr int BOSS_CORE_X = 14, BOSS_CORE_Y = 12;
constexpr wreck_step WRECK[BOSS_WRECK_FRAMES] = {
    {0, 0.00, 0.15, 1, 2, {2, 1.5, 3.2, 1.00, 3}},  // the core bursts
    {1, 0.02, 0.30, 2, 3, {3, 2.0, 3.4, 1.00, 4}},  // cracks open
    {2, 0.05, 0.50, 3, 3, {3, 2.4, 3.6, 0.90, 6}},  // the hull splits
    {3, 0.10, 0.70, 3, 3, {3, 2.8, 3.4, 0.70, 6}},  // pieces drift apart
    {4, 0.18, 0.85, 4, 2, {3, 3.0, 3.2, 0.50, 4}},  // burning out
    {5, 0.30, 1.00, 5, 2, {3, 3.2, 3.0, 0.30, 2}},  // smoking debris
};

}  // namespace

BITMAP *make_ship(int player, int pose, bool shielded) {
  pixel_rows shape = picture_rows(player == 1 ? SHIP1_SHAPE : SHIP2_SHAPE);
  if (pose >= FIRST_STILL_POSE)
    for (int row = FLAME_FIRST_ROW; row < SPRITE_SIZE; row++)
      shape[row] = std::string(SPRITE_SIZE, '.');
  BITMAP *up = material_map(shape);
  BITMAP *map = turned(up, POSE_FACING[pose]);
  BITMAP *ship = paint_materials(map, player == 1 ? SHIP1_PAINT : SHIP2_PAINT);
  destroy_bitmap(up);
  destroy_bitmap(map);
  if (shielded) add_shield(ship);
  return ship;
}

BITMAP *make_enemy(int kind) {
  switch (kind) {
    case 1:
      return paint_shape(HOMER_SHAPE, HOMER_PAINT);
    case 2:
      return paint_shape(PATROL_SHAPE, PATROL_PAINT);
    case 3:
      return paint_shape(TRACKER_SHAPE, TRACKER_PAINT);
    default:
      return paint_shape(FALLER_SHAPE, FALLER_PAINT);
  }
}

BITMAP *make_explosion_frame(int frame) {
  BITMAP *bmp = new_bitmap(SPRITE_SIZE, SPRITE_SIZE);
  noise_source rnd(0xB1A57 + frame * 977);
  draw_blast(bmp, 7, 7, BLAST[frame], rnd);
  return bmp;
}

BITMAP *make_boss() {
  BITMAP *map = boss_material_map();
  BITMAP *boss = paint_materials(map, BOSS_PAINT);
  destroy_bitmap(map);
  return boss;
}

BITMAP *make_boss_wreck(int frame) {
  BITMAP *boss = make_boss();
  BITMAP *out = new_bitmap(BOSS_W, BOSS_H);
  noise_source rnd(0x3EC7 + frame * 131);
  const wreck_step &w = WRECK[frame];
  // The hull splits at the core into four pieces that drift apart, char
  // and crumble away.
  for (int y = 0; y < BOSS_H; y++)
    for (int x = 0; x < BOSS_W; x++) {
      const int c = boss->line[y][x];
      if (!c || rnd.unit() < w.crumble) continue;
      const int dx = x < BOSS_CORE_X ? -w.spread : x > BOSS_CORE_X ? w.spread : 0;
      const int dy = y < BOSS_CORE_Y ? -w.spread / 2 : w.spread;
      const int burnt = rnd.unit() < w.char_share ? charred(c, w.char_depth + rnd.below(3)) : c;
      putpixel(out, x + dx, y + dy, burnt);
    }
  // Fires break out along the cracks.
  for (int i = 0; i < w.fires; i++) {
    const double fx = BOSS_CORE_X + (rnd.unit() - 0.5) * 18,
                 fy = BOSS_CORE_Y + (rnd.unit() - 0.4) * 20;
    draw_blast(out, fx, fy, w.fire, rnd);
  }
  destroy_bitmap(boss);
  return out;
}

// The boss's bomb: a dark spiked mine with a glowing red band.
constexpr const char *BOMB_SHAPE = R"(
....SS....
..BBBBBB..
.BwBBBBBB.
.BwBBBBBB.
SBBBEEBBBS
SBBBEEBBBS
.BBBBBBBB.
.BBBBBBBB.
..BBBBBB..
....SS....
)";
const material_table BOMB_PAINT = {
    {'B', {STEEL, RAMP_LEN, 5}},
    {'w', {GREY, GREY_LEN, 14}},
    {'S', {GREY, GREY_LEN, 11}},
    {'E', {GLOW_RED, 1, 0}},
};

BITMAP *make_bomb() { return paint_shape(BOMB_SHAPE, BOMB_PAINT); }

// A fragment of the burst bomb: a small glowing spark.
constexpr const char *FRAGMENT_SHAPE = R"(
..o..
.oYo.
oYWYo
.oYo.
..o..
)";
const material_table FRAGMENT_PAINT = {
    {'o', {GLOW_FIRE_SWING, 1, 0}},
    {'Y', {GLOW_FIRE_SWING2, 1, 0}},
    {'W', {GLOW_WHITE, 1, 0}},
};

BITMAP *make_fragment() { return paint_shape(FRAGMENT_SHAPE, FRAGMENT_PAINT); }

// Shots are round glowing blobs: a white-hot middle, bright sides, dimmer
// corners; stars are points or thin crosses, so the two never look alike.
constexpr const char *SHOT_SHAPE = R"(
dad
aWa
dad
)";

BITMAP *make_bolt(int player) {
  const int ramp = player == 1 ? BLUE : RED;
  return paint_shape(
      SHOT_SHAPE,
      {{'d', {shade(ramp, 7), 1, 0}}, {'a', {shade(ramp, 12), 1, 0}}, {'W', {GLOW_WHITE, 1, 0}}});
}

BITMAP *make_enemy_shot() {
  return paint_shape(
      SHOT_SHAPE,
      {{'d', {shade(LEAF, 6), 1, 0}}, {'a', {shade(LEAF, 11), 1, 0}}, {'W', {GLOW_RED, 1, 0}}});
}

namespace {
// Across the beam, edge to edge.
constexpr int BEAM_PROFILE[5] = {GLOW_ENERGY, GLOW_CYAN, GLOW_WHITE, GLOW_CYAN, GLOW_ENERGY};
// The muzzle flares: the column next to the ship is white-hot.
constexpr int MUZZLE_NEAR[5] = {GLOW_CYAN, GLOW_WHITE, GLOW_WHITE, GLOW_WHITE, GLOW_CYAN};
constexpr int MUZZLE_MID[5] = {GLOW_ENERGY + 2, GLOW_WHITE, GLOW_WHITE, GLOW_WHITE,
                               GLOW_ENERGY + 2};
}  // namespace

BITMAP *make_laser_head(facing dir) {
  const bool horizontal = dir == facing::left || dir == facing::right;
  BITMAP *bmp = new_bitmap(horizontal ? 3 : 5, horizontal ? 5 : 3);
  // Distance from the ship: 0 nearest, 2 farthest (where the beam starts).
  for (int along = 0; along < 3; along++) {
    const int *profile = along == 0 ? MUZZLE_NEAR : along == 1 ? MUZZLE_MID : BEAM_PROFILE;
    int pos = 0;  // column (horizontal) or row (vertical) of this distance
    switch (dir) {
      case facing::left:
        pos = 2 - along;
        break;  // ship to the right
      case facing::right:
        pos = along;
        break;  // ship to the left
      case facing::up:
        pos = 2 - along;
        break;  // ship below
      case facing::down:
        pos = along;
        break;  // ship above
    }
    for (int i = 0; i < 5; i++) {
      if (horizontal)
        bmp->line[i][pos] = profile[i];
      else
        bmp->line[pos][i] = profile[i];
    }
  }
  return bmp;
}

BITMAP *make_laser_slice(bool horizontal) {
  BITMAP *bmp = new_bitmap(horizontal ? 1 : 5, horizontal ? 5 : 1);
  for (int i = 0; i < 5; i++) {
    if (horizontal)
      bmp->line[i][0] = BEAM_PROFILE[i];
    else
      bmp->line[0][i] = BEAM_PROFILE[i];
  }
  return bmp;
}

namespace {
constexpr int CAMPAIGN_BAR_W = 50, CAMPAIGN_BAR_H = 10;
constexpr int BAR_SEGMENT = 5;  // a darker notch every few columns
// Vertical shading of the campaign bar, top to bottom, as steps of its ramp.
constexpr int CAMPAIGN_BAR_ROWS[CAMPAIGN_BAR_H] = {3, 13, 15, 12, 11, 10, 9, 8, 6, 2};
}  // namespace

BITMAP *make_campaign_bar() {
  BITMAP *bmp = new_bitmap(CAMPAIGN_BAR_W, CAMPAIGN_BAR_H);
  for (int y = 0; y < CAMPAIGN_BAR_H; y++)
    for (int x = 0; x < CAMPAIGN_BAR_W; x++) {
      int step = CAMPAIGN_BAR_ROWS[y];
      if (x % BAR_SEGMENT == 0 && y > 0 && y < CAMPAIGN_BAR_H - 1) step -= 4;
      bmp->line[y][x] = AQUA + (step < 0 ? 0 : step);
    }
  return bmp;
}

namespace {
struct duel_bar_look {
  int w;
  int ramp_left, ramp_mid, ramp_right;  // ramps along the bar
  int top, middle, bottom;              // steps of the three rows
};
constexpr int DUEL_BAR_H = 3;
}  // namespace

BITMAP *make_duel_bar(duel_bar which) {
  duel_bar_look look{};
  switch (which) {
    case duel_bar::strength:
      look = {16, RUST, GOLD, GOLD, 14, 11, 7};
      break;
    case duel_bar::health:
      look = {32, RED, GOLD, LEAF, 13, 10, 6};
      break;
    case duel_bar::charging:
      look = {16, BLUE, BLUE, AQUA, 11, 8, 5};
      break;
    case duel_bar::full:
      look = {16, AQUA, AQUA, AQUA, 15, 13, 10};
      break;
  }
  BITMAP *bmp = new_bitmap(look.w, DUEL_BAR_H);
  const int rows[DUEL_BAR_H] = {look.top, look.middle, look.bottom};
  for (int x = 0; x < look.w; x++) {
    const int third = x * 3 / look.w;
    const int ramp = third == 0 ? look.ramp_left : third == 1 ? look.ramp_mid : look.ramp_right;
    for (int y = 0; y < DUEL_BAR_H; y++) bmp->line[y][x] = ramp + rows[y];
  }
  if (which == duel_bar::full)
    for (int x = 0; x < look.w; x++) bmp->line[0][x] = GLOW_WHITE;
  return bmp;
}
