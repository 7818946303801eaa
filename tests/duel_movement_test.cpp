// Ship movement in the duel: the other-ship and wall tests, the order of the
// directions, wrap-around, and `moving` with the engine sound.
#include <gtest/gtest.h>

#include "data_index.h"
#include "duel.h"
#include "duel_support.h"
#include "platform.h"
#include "test_pad.h"
#include "trace_reader.h"

namespace {

// The movement controls of each player, in the order up, down, left, right.
constexpr unsigned MOVE_CONTROLS[DUEL_PLAYERS][4] = {
    {CTL_UP, CTL_DOWN, CTL_LEFT, CTL_RIGHT},
    {CTL_Y, CTL_X, CTL_A, CTL_B},
};

struct direction_case {
  const char *name;
  int direction;
  int dx, dy;  // the step of that direction
};
constexpr direction_case DIRECTION_CASES[] = {
    {"up", DIR_UP, 0, -1},
    {"down", DIR_DOWN, 0, 1},
    {"left", DIR_LEFT, -1, 0},
    {"right", DIR_RIGHT, 1, 0},
};

unsigned control_of(int p, int direction) { return MOVE_CONTROLS[p][direction - DIR_UP]; }

class DuelMovement : public ::testing::Test {
 protected:
  void SetUp() override { start_duel_test(); }
};

}  // namespace

TEST_F(DuelMovement, ShipsStopOnePixelApartAlsoWhenFlushAcross) {
  constexpr int X = 100, Y = 100;
  for (const direction_case &d : DIRECTION_CASES) {
    // The other ship 16 pixels ahead leaves one free pixel; `across` moves it
    // sideways, along the other axis.
    const struct {
      int ahead, across;
      bool moves;
    } cases[] = {
        {16, 0, false},  {16, 15, false}, {16, -15, false}, {16, 16, true},
        {16, -16, true}, {17, 0, true},   {17, 15, true},
    };
    for (const auto &c : cases) {
      start_duel_test();
      int side_x = d.dy != 0 ? c.across : 0, side_y = d.dx != 0 ? c.across : 0;
      place(0, X, Y, DIR_UP);
      place(1, X + d.dx * c.ahead + side_x, Y + d.dy * c.ahead + side_y, DIR_UP);
      hold_and_poll(control_of(0, d.direction));
      move_player(0);
      int moved = (duel.player[0].x - X) * d.dx + (duel.player[0].y - Y) * d.dy;
      EXPECT_EQ(moved, c.moves ? 1 : 0) << d.name << " ahead " << c.ahead << " across " << c.across;
      EXPECT_EQ(duel.player[0].facing, d.direction) << d.name << ": facing is set either way";
    }
  }
}

TEST_F(DuelMovement, TwoShipsMovingTogetherStopOnePixelApart) {
  place(0, 100, 100, DIR_UP);
  place(1, 118, 100, DIR_UP);        // three free columns between them
  hold_and_poll(CTL_RIGHT | CTL_A);  // player 1 right, player 2 left
  for (int frame = 0; frame < 3; frame++) {
    move_player(0);
    move_player(1);  // sees player 1's new position
  }
  EXPECT_EQ(duel.player[0].x, 101);
  EXPECT_EQ(duel.player[1].x, 117);  // column 116 stays free
}

TEST_F(DuelMovement, EachOfTheSixteenWallPixelsPushesTheShipBack) {
  constexpr int X = 100, Y = 100;
  for (const direction_case &d : DIRECTION_CASES) {
    // Where wall pixel i lies, from the ship's corner after the step: the
    // row above or below, or the column left or right of the stepped ship.
    for (int i = -1; i <= 16; i++) {
      start_duel_test();
      int nx = X + d.dx, ny = Y + d.dy;
      int wx = d.dx == 0 ? nx + i : (d.dx < 0 ? nx - 1 : nx + SHIP_SIZE);
      int wy = d.dy == 0 ? ny + i : (d.dy < 0 ? ny - 1 : ny + SHIP_SIZE);
      put_wall(wx, wy);
      place(0, X, Y, DIR_UP);
      hold_and_poll(control_of(0, d.direction));
      move_player(0);
      bool tested = i >= 0 && i <= 15;
      EXPECT_EQ(duel.player[0].x, tested ? X : nx) << d.name << " wall pixel " << i;
      EXPECT_EQ(duel.player[0].y, tested ? Y : ny) << d.name << " wall pixel " << i;
      EXPECT_EQ(duel.player[0].facing, d.direction);
    }
  }
}

TEST_F(DuelMovement, PixelsAfterAWallAreTestedFromWhereTheShipWasPushed) {
  // Moving up to y 99: the first wall pixel (row 98) pushes it back to 100,
  // where the next tested pixel (row 99) pushes it on to 101.
  place(0, 100, 100, DIR_UP);
  put_wall(100, 98);
  put_wall(101, 99);
  hold_and_poll(CTL_UP);
  move_player(0);
  EXPECT_EQ(duel.player[0].y, 101);
}

TEST_F(DuelMovement, DirectionsApplyUpDownLeftRight) {
  const struct {
    const char *name;
    int p;
    unsigned controls;
    int dx, dy, facing;
  } cases[] = {
      {"up-left: both steps, facing left", 0, CTL_UP | CTL_LEFT, -1, -1, DIR_LEFT},
      {"down-right: both steps, facing right", 0, CTL_DOWN | CTL_RIGHT, 1, 1, DIR_RIGHT},
      {"player 2, Y and X: up then down, facing down", 1, CTL_Y | CTL_X, 0, 0, DIR_DOWN},
      {"player 2, A and B: left then right, facing right", 1, CTL_A | CTL_B, 0, 0, DIR_RIGHT},
      {"player 2, Y and A", 1, CTL_Y | CTL_A, -1, -1, DIR_LEFT},
      {"player 1 ignores player 2's buttons", 0, CTL_Y | CTL_B, 0, 0, DIR_UP},
  };
  for (const auto &c : cases) {
    start_duel_test();
    int x = duel.player[c.p].x, y = duel.player[c.p].y;
    hold_and_poll(c.controls);
    move_player(c.p);
    EXPECT_EQ(duel.player[c.p].x, x + c.dx) << c.name;
    EXPECT_EQ(duel.player[c.p].y, y + c.dy) << c.name;
    EXPECT_EQ(duel.player[c.p].facing, c.facing) << c.name;
  }
}

TEST_F(DuelMovement, WrapAroundAtTheEdges) {
  const struct {
    int x, y, wrapped_x, wrapped_y;
  } cases[] = {
      {-6, 50, 315, 50},  {-5, 50, -5, 50},   {316, 50, -5, 50},
      {315, 50, 315, 50}, {50, -6, 50, 195},  {50, -5, 50, -5},
      {50, 196, 50, -5},  {50, 195, 50, 195}, {-6, 196, 315, -5},
  };
  for (const auto &c : cases) {
    place(1, c.x, c.y, DIR_UP);
    wrap_player(1);
    EXPECT_EQ(duel.player[1].x, c.wrapped_x) << c.x << "," << c.y;
    EXPECT_EQ(duel.player[1].y, c.wrapped_y) << c.x << "," << c.y;
  }
}

TEST_F(DuelMovement, HeldAgainstAWallTheShipStaysButCountsAsMoving) {
  place(0, 100, 100, DIR_DOWN);
  wall_box(90, 98, 130, 98);  // the row just above the ship's first step
  hold_and_poll(CTL_UP);
  run_duel_frame_steps();
  EXPECT_EQ(duel.player[0].y, 100);
  EXPECT_TRUE(duel.player[0].moving);
  EXPECT_EQ(duel.player[0].facing, DIR_UP);
  draw_ship(0);  // the next frame shows the moving pose and starts the engine
  EXPECT_EQ(ship_sprite(0), DAT_SHIP1_SPRITES + 3);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_ENGINE_SOUND), 1);

  hold_and_poll(0);
  run_duel_frame_steps();
  EXPECT_FALSE(duel.player[0].moving);
}

TEST_F(DuelMovement, OneEngineStoppingSilencesBoth) {
  duel.player[0].moving = 1;
  duel.player[1].moving = 1;
  draw_ship(0);
  draw_ship(1);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_ENGINE_SOUND), 2)
      << "each player starts the engine";
  draw_ship(0);
  draw_ship(1);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_ENGINE_SOUND), 2)
      << "a running engine is not started again";

  duel.player[0].moving = 0;
  draw_ship(0);
  draw_ship(1);
  EXPECT_EQ(count_stops(traced_since_mark(), DAT_ENGINE_SOUND), 1);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_ENGINE_SOUND), 2)
      << "player 2 still thinks his engine runs";
  EXPECT_TRUE(duel.player[1].engine_on);
}
