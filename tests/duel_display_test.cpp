// What a duel frame shows: the ship poses and the four bars of a status panel.
#include <gtest/gtest.h>

#include "data_index.h"
#include "duel.h"
#include "duel_support.h"
#include "game_state.h"
#include "pixels.h"
#include "shell.h"

namespace {

class DuelDisplay : public ::testing::Test {
 protected:
  void SetUp() override { start_duel_test(); }
};

// Whether the bar at (x, y) shows the first `width` columns of picture and
// blank after them, up to the panel's edge.
bool shows_bar(int x, int y, int picture, int width) {
  // The panel is 32 columns wide and each bar 3 rows high. With width 0 no picture is compared, so
  // the bar passes only if all 32 columns are blank.
  constexpr int PANEL_W = 32, BAR_H = 3;
  if (width > 0 && !same_pixels(dat_bitmap(picture), 0, 0, back_buffer, x, y, width, BAR_H))
    return false;
  // Every pixel from column x + width to x + 31 must be 0. For example, width 5 at x 20 checks
  // columns 25 to 51.
  for (int row = y; row < y + BAR_H; row++)
    for (int col = x + width; col < x + PANEL_W; col++)
      if (getpixel(back_buffer, col, row) != 0) return false;
  return true;
}

}  // namespace

TEST_F(DuelDisplay, PoseTableGivesTheSpriteObject) {
  const struct {
    int p, facing, moving, shield, object;
  } cases[] = {
      {0, DIR_LEFT, 1, 0, 2},   {0, DIR_UP, 1, 0, 5},     {0, DIR_UP, 0, 0, 9},
      {0, DIR_RIGHT, 1, 1, 63}, {0, DIR_DOWN, 0, 1, 68},  {1, DIR_DOWN, 1, 0, 56},
      {1, DIR_LEFT, 0, 0, 58},  {1, DIR_RIGHT, 0, 1, 78}, {1, DIR_UP, 0, 1, 80},
  };
  // Each case sets facing, moving and shield itself, so nothing is carried over from the previous
  // case.
  for (const auto &c : cases) {
    duel.player[c.p].facing = c.facing;
    duel.player[c.p].moving = c.moving;
    shield_active[c.p] = static_cast<int16_t>(c.shield);
    EXPECT_EQ(ship_sprite(c.p), c.object) << "player " << c.p + 1 << " facing " << c.facing;
  }
}

TEST_F(DuelDisplay, StatusPanelBarsShowTheValues) {
  const struct {
    const char *name;
    int strength, hit_points, shield, laser;
    // These are the expected bar widths. Strength 10 gives 5 and 32 gives 16; hit points 50 give
    // 10 and 160 give 32. Strength 1, hit points 4 and negative hit points all give 0.
    int strength_w, health_w;
  } cases[] = {
      {"Normal at round start", 10, 50, 0, 0, 5, 10},
      {"hit points 1 to 4 and strength 1 show empty bars", 1, 4, 15, 16, 0, 0},
      {"full values", 32, 160, 16, 3, 16, 32},
      {"destroyed: negative hit points", 20, -10, 7, 0, 10, 0},
  };
  // Player 1's panel is at (20, 15) and player 2's at (275, 165). Its four bars lie 5 rows apart.
  const int PANEL_X[DUEL_PLAYERS] = {20, 275}, PANEL_Y[DUEL_PLAYERS] = {15, 165};
  for (const auto &c : cases) {
    for (int p = 0; p < DUEL_PLAYERS; p++) {
      // Colour 9 marks any pixel the panel draw leaves alone, so unblanked rows or spill past the
      // edge show up.
      clear_to_color(back_buffer, 9);  // the last frame's bars, to be blanked
      player_strength[p] = static_cast<int16_t>(c.strength);
      duel.player[p].hit_points = c.hit_points;
      shield_energy[p] = static_cast<int16_t>(c.shield);
      laser_charge[p] = static_cast<int16_t>(c.laser);
      draw_status_panel(p);
      int x = PANEL_X[p], y = PANEL_Y[p];
      EXPECT_TRUE(shows_bar(x, y, DAT_BAR_STRENGTH, c.strength_w)) << c.name;
      EXPECT_TRUE(shows_bar(x, y + 5, DAT_BAR_HEALTH, c.health_w)) << c.name;
      // Above 15 the bar shows the full picture, 16 columns wide. Otherwise it shows the charging
      // picture as wide as the value, so 7 gives 7 columns.
      EXPECT_TRUE(shows_bar(x, y + 10, c.shield > 15 ? DAT_BAR_FULL : DAT_BAR_CHARGING,
                            c.shield > 15 ? 16 : c.shield))
          << c.name;
      EXPECT_TRUE(shows_bar(x, y + 15, c.laser > 15 ? DAT_BAR_FULL : DAT_BAR_CHARGING,
                            c.laser > 15 ? 16 : c.laser))
          << c.name;
      // Row y + 29 is below the last bar, so the blanked area must reach at least that far.
      EXPECT_EQ(getpixel(back_buffer, x, y + 29), 0) << c.name << ": the whole panel is blanked";
      EXPECT_EQ(getpixel(back_buffer, x + 32, y), 9) << c.name << ": nothing right of the panel";
    }
  }
}
