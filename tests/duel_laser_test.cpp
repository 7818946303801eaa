// The laser: the beam traced to the next wall or the edge, the blocked
// muzzle, ships destroyed through their shields, both players firing in one
// frame, and the trail erased again.
#include <gtest/gtest.h>

#include "data_index.h"
#include "duel.h"
#include "duel_support.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "trace_reader.h"

namespace {

constexpr int X = 100, Y = 100;  // player 1's ship
constexpr int MARK = 9;          // colour of the last frame in back_buffer

class DuelLaser : public ::testing::Test {
 protected:
  void SetUp() override {
    start_duel_test();
    apply_mode_preset(MODE_TECHNO);
    clear_to_color(back_buffer, MARK);
    place(0, X, Y, DIR_RIGHT);
    place(1, 20, 180, DIR_UP);  // out of every beam unless a test moves it
  }
};

void charge_and_fire(int p) {
  laser_charge[p] = DEVICE_FULL;
  hold_and_poll(p == 0 ? CTL_RSHIFT : CTL_2);
  fire_lasers();
}

// Whether the presented screen shows the beam picture at play-area (x, y).
bool beam_shown(int x, int y, bool vertical) {
  BITMAP *slice = dat_bitmap(vertical ? DAT_LASER_SLICE_V : DAT_LASER_SLICE_H);
  return same_pixels(slice, 0, 0, screen, x, y + PLAY_AREA_ROW, vertical ? 5 : 1, vertical ? 1 : 5);
}

}  // namespace

TEST_F(DuelLaser, TrailIsErasedFromTheTipBackToTheShip) {
  const struct {
    const char *name;
    int facing;
    int wall_x0, wall_y0, wall_x1, wall_y1;  // the wall that stops the beam
    int x0, y0, x1, y1;                      // the erased box; x0 > x1: nothing
  } cases[] = {
      {"up to a wall", DIR_UP, 90, 60, 130, 60, 105, 61, 109, 101},
      {"down to a wall", DIR_DOWN, 90, 160, 130, 160, 105, 115, 109, 159},
      {"left to a wall", DIR_LEFT, 40, 90, 40, 130, 41, 105, 116, 109},
      {"right to a wall", DIR_RIGHT, 200, 90, 200, 130, 115, 105, 199, 109},
      {"right to the edge", DIR_RIGHT, -1, -1, -1, -1, 115, 105, 319, 109},
      {"up blocked at the muzzle", DIR_UP, 110, 99, 110, 99, 105, 100, 109, 101},
      {"down blocked at the muzzle", DIR_DOWN, 105, 116, 105, 116, 1, 0, 0, 0},
      {"left blocked at the muzzle", DIR_LEFT, 100, 110, 100, 110, 101, 105, 116, 109},
      {"right blocked at the muzzle", DIR_RIGHT, 118, 105, 118, 105, 1, 0, 0, 0},
  };
  for (const auto &c : cases) {
    SetUp();
    place(0, X, Y, c.facing);
    if (c.wall_x0 >= 0) wall_box(c.wall_x0, c.wall_y0, c.wall_x1, c.wall_y1);
    BITMAP *before = create_bitmap(PLAY_W, PLAY_H);
    blit(back_buffer, before, 0, 0, 0, 0, PLAY_W, PLAY_H);
    charge_and_fire(0);
    for (int y = 0; y < PLAY_H; y++)
      for (int x = 0; x < PLAY_W; x++) {
        bool erased = x >= c.x0 && x <= c.x1 && y >= c.y0 && y <= c.y1;
        int expected = erased ? 0 : getpixel(before, x, y);
        ASSERT_EQ(getpixel(back_buffer, x, y), expected) << c.name << " at " << x << "," << y;
      }
    destroy_bitmap(before);
    EXPECT_EQ(laser_charge[0], 0) << c.name;
    EXPECT_EQ(laser_direction[0], DIR_NONE) << c.name;
  }
}

TEST_F(DuelLaser, BlockedMuzzleSpendsTheChargeButDrawsAndHitsNothing) {
  place(1, X + 30, Y, DIR_UP);  // right in front
  put_wall(X + 18, Y + 7);      // inside the start window of a beam going right
  BITMAP *before = create_bitmap(PLAY_W, PLAY_H);
  blit(back_buffer, before, 0, 0, 0, 0, PLAY_W, PLAY_H);
  unsigned long start = sys_now_ms();
  charge_and_fire(0);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_LASER_SOUND), 1);
  EXPECT_EQ(laser_charge[0], 0);
  EXPECT_FALSE(ship2_down);
  EXPECT_EQ(duel.player[1].hit_points, 50);
  EXPECT_TRUE(same_pixels(before, 0, 0, screen, 0, PLAY_AREA_ROW, PLAY_W, PLAY_H))
      << "the frame shown for the shot has no beam";
  EXPECT_EQ(sys_now_ms() - start, LASER_SHOW_MS) << "the game stands still all the same";
  destroy_bitmap(before);
}

TEST_F(DuelLaser, BeamGoesThroughAShieldedShipAndOnToTheWall) {
  place(1, 150, Y - 2, DIR_UP);
  shield_active[1] = 1;
  wall_box(250, 90, 250, 130);
  charge_and_fire(0);
  EXPECT_TRUE(ship2_down);
  EXPECT_EQ(duel.player[1].hit_points, 0);
  EXPECT_TRUE(beam_shown(X + 18, Y + 5, false)) << "right after the muzzle";
  EXPECT_TRUE(beam_shown(157, Y + 5, false)) << "through the ship";
  EXPECT_TRUE(beam_shown(249, Y + 5, false)) << "up to the wall";
  EXPECT_EQ(getpixel(screen, 250, Y + 5 + PLAY_AREA_ROW), WALL_COLOUR);
  EXPECT_TRUE(same_pixels(dat_bitmap(DAT_LASER_HEAD_RIGHT), 0, 0, screen, X + 15,
                          Y + 5 + PLAY_AREA_ROW, 3, 5))
      << "the muzzle piece";
}

TEST_F(DuelLaser, HitBoxOfTheBeam) {
  // A beam going up along columns 105-109 of player 1 at (100, 100).
  const struct {
    int ox;
    bool hit;
  } cases[] = {{105, true}, {109, true}, {90, true}, {89, false}, {110, false}, {106, true}};
  for (const auto &c : cases) {
    SetUp();
    place(0, X, Y, DIR_UP);
    place(1, c.ox, 40, DIR_UP);
    charge_and_fire(0);
    EXPECT_EQ(ship2_down != 0, c.hit) << "other ship at x " << c.ox;
  }
}

TEST_F(DuelLaser, BothPlayersFireInOneFrameFirstPlayerOne) {
  place(0, X, Y, DIR_RIGHT);
  place(1, 200, Y + 3, DIR_LEFT);  // beams three rows apart, each through the other ship
  laser_charge[0] = DEVICE_FULL;
  laser_charge[1] = DEVICE_FULL;
  unsigned long frames = sys_frames_presented();
  hold_and_poll(CTL_RSHIFT | CTL_2);
  fire_lasers();
  EXPECT_TRUE(player_down);
  EXPECT_TRUE(ship2_down) << "destroyed by player 1, and still fires";
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_LASER_SOUND), 2);
  EXPECT_EQ(sys_frames_presented() - frames, 2u) << "each beam is shown on its own";
  EXPECT_EQ(laser_charge[0], 0);
  EXPECT_EQ(laser_charge[1], 0);
  // The last frame shown is player 2's beam: player 1's was erased before it.
  EXPECT_TRUE(beam_shown(50, Y + 8, false));
  EXPECT_FALSE(beam_shown(250, Y + 5, false));
}

TEST_F(DuelLaser, KeysAndChargeDecide) {
  const struct {
    const char *name;
    unsigned keys;
    int charge;
    bool fires;
  } cases[] = {
      {"right Shift, full", CTL_RSHIFT, 16, true},
      {"right Shift, 15", CTL_RSHIFT, 15, false},
      {"key 2 is player 2's", CTL_2, 16, false},
      {"no key", 0, 16, false},
  };
  for (const auto &c : cases) {
    SetUp();
    laser_charge[0] = static_cast<int16_t>(c.charge);
    hold_and_poll(c.keys);
    fire_lasers();
    EXPECT_EQ(count_plays(traced_since_mark(), DAT_LASER_SOUND), c.fires ? 1 : 0) << c.name;
    EXPECT_EQ(laser_charge[0], c.fires ? 0 : c.charge) << c.name;
  }
}
