// The game's palette. Colours are written here as 8-bit RGB and stored as
// Allegro's 6-bit components.
#include "palette.h"

#include <cmath>

using namespace colour;

namespace {

struct rgb8 {
  int r, g, b;
};

constexpr double PI = 3.14159265358979323846;

// The sixteen fixed colours; 1, 4, 7 and 14 are chosen to read well together
// (title orange, entries light steel and cursor yellow on royal blue), and 1
// also stays readable as text on black.
constexpr rgb8 FIXED[16] = {
    {0, 0, 0},      {52, 80, 200},   {40, 168, 72},   {32, 148, 164},
    {255, 160, 40}, {152, 72, 200},  {148, 100, 52},  {184, 196, 216},
    {80, 84, 100},  {100, 150, 255}, {100, 236, 116}, {120, 236, 255},
    {255, 100, 84}, {255, 128, 224}, {255, 240, 84},  {255, 255, 255},
};

constexpr rgb8 FIRE_STOPS[FIRE_LEN] = {
    {84, 8, 0},     {150, 22, 0},   {212, 56, 0},    {250, 104, 0},   {255, 150, 16},
    {255, 192, 40}, {255, 224, 88}, {255, 244, 150}, {255, 255, 204}, {255, 255, 244},
};

constexpr rgb8 FLOOR_STOPS[FLOOR_LEN] = {
    {8, 10, 16}, {14, 18, 28}, {20, 26, 40}, {28, 34, 52}, {38, 46, 66}, {50, 60, 84},
};

constexpr rgb8 STAR_STOPS[STAR_LEN] = {
    {255, 255, 255}, {170, 200, 255}, {255, 240, 170}, {255, 150, 130}, {200, 170, 255},
};

constexpr rgb8 DEEP_STOPS[DEEP_LEN] = {
    {2, 2, 8}, {4, 5, 14}, {6, 8, 22}, {10, 11, 30}, {13, 16, 40}, {18, 21, 50}, {24, 28, 64},
};

// A 16-entry ramp: from near-black over the full colour to a pale tint.
struct ramp_look {
  int first;
  rgb8 dark, mid, light;
};

constexpr ramp_look RAMPS[] = {
    {BLUE, {4, 8, 32}, {40, 96, 240}, {210, 232, 255}},
    {RED, {32, 4, 4}, {220, 36, 28}, {255, 220, 200}},
    {LEAF, {4, 24, 6}, {48, 190, 60}, {210, 255, 200}},
    {GOLD, {36, 24, 0}, {236, 180, 20}, {255, 250, 200}},
    {VIOLET, {20, 6, 36}, {150, 70, 220}, {240, 210, 255}},
    {RUST, {36, 14, 4}, {210, 100, 30}, {255, 220, 170}},
    {AQUA, {0, 24, 28}, {20, 190, 200}, {210, 255, 250}},
    {STEEL, {14, 18, 26}, {100, 116, 144}, {228, 236, 250}},
    {NEBULA, {10, 4, 24}, {90, 44, 140}, {170, 180, 250}},
};

int to6(int v) { return v < 0 ? 0 : v > 255 ? 63 : v >> 2; }

void put(PALETTE pal, int i, rgb8 c) {
  pal[i].r = to6(c.r);
  pal[i].g = to6(c.g);
  pal[i].b = to6(c.b);
  pal[i].filler = 0;
}

rgb8 mix(rgb8 a, rgb8 b, double t) {
  return {static_cast<int>(std::lround(a.r + (b.r - a.r) * t)),
          static_cast<int>(std::lround(a.g + (b.g - a.g) * t)),
          static_cast<int>(std::lround(a.b + (b.b - a.b) * t))};
}

void put_stops(PALETTE pal, int first, const rgb8 *stops, int count) {
  for (int i = 0; i < count; i++) put(pal, first + i, stops[i]);
}

void put_ramp(PALETTE pal, const ramp_look &r, int len) {
  const int half = len / 2;
  for (int i = 0; i < len; i++) {
    rgb8 c = i < half ? mix(r.dark, r.mid, static_cast<double>(i) / half)
                      : mix(r.mid, r.light, static_cast<double>(i - half) / (len - 1 - half));
    put(pal, r.first + i, c);
  }
}

void put_grey_ramp(PALETTE pal, int first, int len, rgb8 dark, rgb8 light) {
  for (int i = 0; i < len; i++)
    put(pal, first + i, mix(dark, light, static_cast<double>(i) / (len - 1)));
}

// A ring whose brightness runs once round a cosine, brightest at `peak`, so
// that the colours keep moving without a jump when the cycling wraps.
void put_pulse_ring(PALETTE pal, int first, int len, int peak, rgb8 dim, rgb8 bright) {
  for (int i = 0; i < len; i++) {
    double t = 0.5 + 0.5 * std::cos(2 * PI * (i - peak) / len);
    put(pal, first + i, mix(dim, bright, t));
  }
}

rgb8 hue(double h) {
  double r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  auto clamp = [](double v) {
    return static_cast<int>(std::lround(255 * (v < 0 ? 0 : v > 1 ? 1 : v)));
  };
  return {clamp(r), clamp(g), clamp(b)};
}

void copy_entry(PALETTE pal, int to, int from) { pal[to] = pal[from]; }

}  // namespace

void build_game_palette(PALETTE pal) {
  for (int i = 0; i < PAL_SIZE; i++) put(pal, i, {0, 0, 0});
  put_stops(pal, 0, FIXED, 16);
  put_stops(pal, FIRE, FIRE_STOPS, FIRE_LEN);
  put_stops(pal, FLOOR, FLOOR_STOPS, FLOOR_LEN);
  put_grey_ramp(pal, GREY, GREY_LEN, {12, 12, 16}, {248, 248, 255});
  put_pulse_ring(pal, ENERGY_RING, ENERGY_RING_LEN, 0, {0, 36, 96}, {190, 255, 255});
  put_stops(pal, STAR, STAR_STOPS, STAR_LEN);
  for (int i = 0; i < RAINBOW_RING_LEN; i++)
    put(pal, RAINBOW_RING + i, hue(static_cast<double>(i) / RAINBOW_RING_LEN));
  put_stops(pal, DEEP, DEEP_STOPS, DEEP_LEN);
  for (const ramp_look &r : RAMPS) put_ramp(pal, r, r.first == NEBULA ? NEBULA_LEN : RAMP_LEN);
  put_grey_ramp(pal, SAND, SAND_LEN, {40, 28, 16}, {236, 216, 168});
  // Colour 219 is also the campaign's label of the difficulty "Mittel": the
  // ring's brightest entry.
  put_pulse_ring(pal, PLASMA_RING, PLASMA_RING_LEN, 3, {70, 0, 90}, {255, 150, 255});

  // The glowing entries start as the palette cycling's first state, so the
  // campaign's animation begins without a jump.
  copy_entry(pal, GLOW_FIRE_SWING, FIRE);
  copy_entry(pal, GLOW_FIRE_SWING2, FIRE + 4);
  put(pal, GLOW_WHITE, {255, 255, 232});
  for (int i = 0; i < GLOW_PLASMA_LEN; i++) copy_entry(pal, GLOW_PLASMA + 4 - i, PLASMA_RING + i);
  put(pal, GLOW_CYAN, {130, 255, 255});
  put(pal, GLOW_RED, {255, 64, 56});
  copy_entry(pal, GLOW_RAINBOW, RAINBOW_RING + RAINBOW_RING_LEN - 1);
  for (int i = 0; i < GLOW_ENERGY_LEN; i++) copy_entry(pal, GLOW_ENERGY + 4 - i, ENERGY_RING + i);
}
