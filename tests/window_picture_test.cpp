// The window's picture, in-process: where it stands in a window of any size,
// and its conversion to the colour depths of desktops.
#include "window_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "test_support.h"

TEST(WindowPicture, StandsAtTheLargestWholeScaleCentredOnBlack) {
  struct fit {
    int width, height;  // the window
    int factor, left, top;
  };
  const fit cases[] = {
      {320, 240, 1, 0, 0},      {640, 480, 2, 0, 0},     {1280, 720, 3, 160, 0},
      {1920, 1080, 4, 320, 60}, {1000, 600, 2, 180, 60}, {1279, 959, 3, 159, 119},
      {200, 100, 1, 0, 0},  // smaller than the picture: its corner shows
  };
  for (const fit &c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    const window_layout layout = fit_picture(c.width, c.height, 320, 240);
    EXPECT_EQ(layout.factor, c.factor);
    EXPECT_EQ(layout.left, c.left);
    EXPECT_EQ(layout.top, c.top);
  }
}

// Every palette entry in a 16x16 picture, converted at each depth a desktop
// has and at scales 1 and 3: each pixel a square of the entry's colour, its
// 0-63 components shown at eight bits in full (63 as 255, 32 as 130) where
// the depth holds eight bits, else within the depth's steps.
TEST(WindowPicture, ShowsEveryPaletteColourInFullAtEveryDepth) {
  start_headless_game();
  constexpr int SIDE = 16;  // 16 x 16 pixels: every palette entry once
  PALETTE pal;
  for (int i = 0; i < PAL_SIZE; i++) {
    pal[i].r = static_cast<unsigned char>(i % 64);
    pal[i].g = static_cast<unsigned char>((i * 7) % 64);
    pal[i].b = static_cast<unsigned char>(63 - i % 64);
  }
  BITMAP *picture = create_bitmap_ex(8, SIDE, SIDE);
  ASSERT_NE(picture, nullptr);
  for (int y = 0; y < SIDE; y++)
    for (int x = 0; x < SIDE; x++) picture->line[y][x] = static_cast<unsigned char>(y * SIDE + x);
  auto full = [](int six_bits) { return six_bits * 4 + six_bits / 16; };

  struct depth_case {
    int depth;
    int step;  // how far a component may lie from its eight-bit value
  };
  for (const depth_case c : {depth_case{8, 0}, {15, 7}, {16, 7}, {24, 0}, {32, 0}})
    for (int factor : {1, 3}) {
      SCOPED_TRACE("depth " + std::to_string(c.depth) + ", scale " + std::to_string(factor));
      window_colours colours;
      make_window_colours(pal, c.depth, colours);
      BITMAP *frame = create_frame(c.depth, SIDE, SIDE, factor);
      ASSERT_NE(frame, nullptr);
      convert_picture(picture, colours, frame);
      int wrong = 0;
      for (int y = 0; y < frame->h; y++)
        for (int x = 0; x < frame->w; x++) {
          const int entry = picture->line[y / factor][x / factor];
          const int pixel = getpixel(frame, x, y);
          if (c.depth == 8) {
            wrong += pixel != entry;
            continue;
          }
          wrong += std::abs(getr_depth(c.depth, pixel) - full(pal[entry].r)) > c.step ||
                   std::abs(getg_depth(c.depth, pixel) - full(pal[entry].g)) > c.step ||
                   std::abs(getb_depth(c.depth, pixel) - full(pal[entry].b)) > c.step;
        }
      EXPECT_EQ(wrong, 0);
      destroy_bitmap(frame);
    }
  destroy_bitmap(picture);
}
