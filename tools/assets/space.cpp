/*
 * Paints the pictures' space scenery into 8-bit bitmaps in palette indices. draw_sky sums four
 * octaves of wrapping value noise, maps the result through an ordered dither onto the NEBULA ramp,
 * then scatters stars. All of these draws come from one noise_source, so the seed fixes the clouds
 * and stars together. draw_planet lights a dithered disc from the top left, and draw_big_sprite
 * enlarges a sprite by repeated doubling before a masked blit.
 */
#include "space.h"

#include <cmath>
#include <vector>

#include "palette.h"

using namespace colour;

namespace {

// 4x4 ordered dither thresholds (0..15) for smooth clouds with few colours.
constexpr int BAYER[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Value noise that repeats every `w` columns and `h` rows of cells.
class periodic_noise {
 public:
  // Takes cx * cy values from rnd in row order, so the noise stream continues where the octaves
  // before it stopped.
  periodic_noise(int cells_x, int cells_y, noise_source &rnd) : cx(cells_x), cy(cells_y) {
    for (int i = 0; i < cx * cy; i++) values.push_back(rnd.unit());
  }
  // u, v in cells.
  double at(double u, double v) const {
    const int x0 = static_cast<int>(std::floor(u)), y0 = static_cast<int>(std::floor(v));
    const double fx = smooth(u - x0), fy = smooth(v - y0);
    const double a = cell(x0, y0), b = cell(x0 + 1, y0), c = cell(x0, y0 + 1),
                 d = cell(x0 + 1, y0 + 1);
    // Bilinear blend of the four corners with smoothstep weights: 0 at the cell's top left,
    // exactly d at the next cell's corner.
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
  }

 private:
  static double smooth(double t) { return t * t * (3 - 2 * t); }
  double cell(int x, int y) const {
    // Double modulo keeps negative and past-the-end cells in 0..cx-1, which is what makes the
    // noise repeat.
    x = ((x % cx) + cx) % cx;
    y = ((y % cy) + cy) % cy;
    return values[y * cx + x];
  }
  int cx, cy;
  std::vector<double> values;
};

constexpr int OCTAVES = 4;
constexpr int BASE_CELL = 80;  // pixels per noise cell of the coarsest octave

void put_wrapped(BITMAP *bmp, int x, int y, int c, bool tile) {
  if (tile) y = ((y % bmp->h) + bmp->h) % bmp->h;
  putpixel(bmp, x, y, c);
}

}  // namespace

void draw_sky(BITMAP *bmp, const sky_look &look, uint32_t seed, bool tile) {
  noise_source rnd(seed);
  std::vector<periodic_noise> octaves;
  for (int o = 0; o < OCTAVES; o++) {
    const int cell = BASE_CELL >> o;
    // Cell counts round up; for the 400-row background they divide exactly (5, 10, 20, 40), so the
    // last row blends back into row 0.
    octaves.emplace_back((bmp->w + cell - 1) / cell, (bmp->h + cell - 1) / cell, rnd);
  }
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) {
      double n = 0, weight = 0, amp = 1;
      for (int o = 0; o < OCTAVES; o++) {
        const double cell = BASE_CELL >> o;
        n += octaves[o].at(x / cell, y / cell) * amp;
        weight += amp;
        amp *= 0.5;
      }
      n /= weight;
      // Clouds where the noise rises above the cover threshold.
      double t = (n - (1.0 - look.nebula_cover)) / look.nebula_cover;
      if (t < 0) t = 0;
      const double level = t * look.nebula_steps + BAYER[y & 3][x & 3] / 16.0;
      const int step = static_cast<int>(level);
      int c = BLACK;
      if (step > 0)
        c = NEBULA + (step - 1 < NEBULA_LEN ? step - 1 : NEBULA_LEN - 1);
      else if (BAYER[y & 3][x & 3] < 2 && n > 0.45)
        c = DEEP + 1;  // faint haze
      bmp->line[y][x] = c;
    }
  // Stars draw after the clouds, so their positions depend on how many values the octaves used.
  for (int i = 0; i < look.stars; i++) {
    const int x = rnd.below(bmp->w), y = rnd.below(bmp->h);
    const int tone = rnd.below(10);
    // Half of them go to mid greys, the rest to the five star colours.
    int c = tone < 5 ? GREY + 6 + rnd.below(6) : STAR + rnd.below(STAR_LEN);
    put_wrapped(bmp, x, y, c, tile);
  }
  for (int i = 0; i < look.bright_stars; i++) {
    const int x = rnd.below(bmp->w), y = rnd.below(bmp->h);
    const int arm = GREY + 4 + rnd.below(3);  // dim arms: a twinkle, not a shot
    put_wrapped(bmp, x, y, STAR, tile);
    put_wrapped(bmp, x - 1, y, arm, tile);
    put_wrapped(bmp, x + 1, y, arm, tile);
    put_wrapped(bmp, x, y - 1, arm, tile);
    put_wrapped(bmp, x, y + 1, arm, tile);
  }
}

void draw_planet(BITMAP *bmp, int cx, int cy, int r, int ramp, int rim_colour) {
  // Light from the top left, a little towards the viewer.
  const double lx = -0.55, ly = -0.6, lz = 0.58;
  for (int y = -r - 1; y <= r + 1; y++)
    for (int x = -r - 1; x <= r + 1; x++) {
      const double d = std::hypot(x, y);
      if (d > r + 0.5) continue;
      // A ring about one pixel wide at the edge, kept only where it faces the light.
      if (d > r - 0.7) {
        // Atmosphere rim, only on the lit side.
        if (x * lx + y * ly > 0) putpixel(bmp, cx + x, cy + y, rim_colour);
        continue;
      }
      const double nx = x / static_cast<double>(r), ny = y / static_cast<double>(r);
      const double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
      double light = nx * lx + ny * ly + nz * lz;
      // Bands across the surface.
      light += 0.08 * std::sin(ny * 9.0 + nx * 2.0);
      // Full light reaches about 14 before dither, so steps stay near 0..15.
      const double level = light * 14 + BAYER[(y + 64) & 3][(x + 64) & 3] / 16.0;
      int step = static_cast<int>(level);
      if (step < 0) continue;  // night side stays black
      if (step > 15) step = 15;
      putpixel(bmp, cx + x, cy + y, ramp + step);
    }
}

void draw_big_sprite(BITMAP *bmp, BITMAP *sprite, int x, int y, int doublings) {
  // Works on a copy, so the caller still owns and destroys sprite.
  BITMAP *big = create_bitmap_ex(8, sprite->w, sprite->h);
  blit(sprite, big, 0, 0, 0, 0, sprite->w, sprite->h);
  for (int i = 0; i < doublings; i++) {
    BITMAP *next = scale2x(big);
    destroy_bitmap(big);
    big = next;
  }
  masked_blit(big, bmp, 0, 0, x, y, big->w, big->h);
  destroy_bitmap(big);
}
