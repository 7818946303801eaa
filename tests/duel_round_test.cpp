// Rounds and the match in-process: both ships destroyed in one frame, the
// explosions and round marks, what carries over between rounds, the abandon
// combination, and whole matches in an empty arena with players steered by
// the game's state.
#include <gtest/gtest.h>

#include <vector>

#include "data_index.h"
#include "duel.h"
#include "duel_support.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

class DuelRound : public ::testing::Test {
 protected:
  void SetUp() override {
    start_duel_test();
    if (!open_arena) {
      open_arena = create_bitmap(PLAY_W, PLAY_H);
      clear_bitmap(open_arena);
    }
    replace_bitmap(DAT_ARENA1, open_arena);  // no walls anywhere
  }
  static BITMAP *open_arena;
};
BITMAP *DuelRound::open_arena = nullptr;

// The order in which the two ships' places first showed an explosion frame,
// watched by a timer while the round's end rests between its frames.
std::vector<int> explosion_order;

void watch_explosions() {
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    bool seen = false;
    for (int q : explosion_order) seen |= q == p;
    if (seen) continue;
    const duel_player &me = duel.player[p];
    for (int f = 0; f < 6; f++)
      if (same_pixels(dat_bitmap(DAT_EXPLOSION_FRAMES + f), 0, 0, screen, me.x,
                      me.y + PLAY_AREA_ROW, SHIP_SIZE, SHIP_SIZE))
        explosion_order.push_back(p);
  }
}

// Both bolts one move before the other ship: they hit in the same frame.
void both_bolts_about_to_hit() {
  place(0, 100, 100, DIR_RIGHT);
  place(1, 140, 100, DIR_LEFT);
  duel.player[0].bolt_direction = DIR_RIGHT;
  shot_x = 134;
  shot_y = 106;
  duel.player[1].bolt_direction = DIR_LEFT;
  bolt2_x = 119;
  bolt2_y = 106;
}

// Players steered by the game's state: player 1 goes down to player 2's row
// and turns right, player 2 turns left, and both hold their laser keys, so
// that both lasers fire in the same frame once charged.
unsigned both_lasers_at_once() {
  const duel_player &one = duel.player[0], &two = duel.player[1];
  unsigned held = CTL_RSHIFT | CTL_2;
  if (one.y < START_Y[1])
    held |= CTL_DOWN;
  else if (one.facing != DIR_RIGHT)
    held |= CTL_RIGHT;
  if (two.facing != DIR_LEFT) held |= CTL_A;
  return held;
}

// Player 1 lines up with player 2 and fires bolts at him; player 2 stands.
unsigned player1_hunts() {
  const duel_player &one = duel.player[0];
  if (one.y < START_Y[1]) return CTL_DOWN;
  return CTL_RIGHT | CTL_L;
}

}  // namespace

TEST_F(DuelRound, BothDestroyedInOneFrameBothWinPlayer2ExplodesFirst) {
  apply_mode_preset(MODE_SUDDEN_DEATH);
  duel.player[0].hit_points = 20;
  duel.player[1].hit_points = 20;
  both_bolts_about_to_hit();
  run_duel_frame_steps();
  ASSERT_TRUE(player_down);
  ASSERT_TRUE(ship2_down);

  explosion_order.clear();
  sys_install_int(watch_explosions, 10);
  end_round();
  sys_remove_int(watch_explosions);
  EXPECT_EQ(explosion_order, (std::vector<int>{1, 0}));
  EXPECT_EQ(duel.player[0].round_wins, 1);
  EXPECT_EQ(duel.player[1].round_wins, 1);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_EXPLOSION_SOUND), 1);
}

TEST_F(DuelRound, EndOfRoundShowsTheWinnerStillAndTheRoundMarks) {
  duel.player[0].round_wins = 2;
  duel.player[1].round_wins = 3;
  place(0, 60, 70, DIR_LEFT);
  duel.player[0].moving = 1;
  ship2_down = 1;
  // The first explosion frame shows the winner's ship drawn still, facing up.
  static BITMAP *winner_frame = nullptr;
  static bool kept = false;
  winner_frame = create_bitmap(SHIP_SIZE, SHIP_SIZE);
  void (*keep_winner)() = [] {
    if (!kept) blit(screen, winner_frame, 60, 70 + PLAY_AREA_ROW, 0, 0, 15, 15);
    kept = true;
  };
  sys_install_int(keep_winner, 40);
  end_round();
  sys_remove_int(keep_winner);
  EXPECT_EQ(duel.player[0].round_wins, 3);
  EXPECT_TRUE(same_pixels(dat_bitmap(DAT_SHIP1_SPRITES + 7), 0, 0, winner_frame, 0, 0, 15, 15));
  destroy_bitmap(winner_frame);
  for (int i = 0; i < 5; i++) {
    bool mark1 =
        same_pixels(dat_bitmap(DAT_ROUND_MARK1), 0, 0, screen, 60 * i, 30 + PLAY_AREA_ROW, 60, 60);
    bool mark2 =
        same_pixels(dat_bitmap(DAT_ROUND_MARK2), 0, 0, screen, 60 * i, 120 + PLAY_AREA_ROW, 60, 60);
    EXPECT_EQ(mark1, i < 3) << "player 1's mark " << i;
    EXPECT_EQ(mark2, i < 3) << "player 2's mark " << i;
  }
}

TEST_F(DuelRound, MovingAndEngineCarryOverIntoTheNextRound) {
  // Player 1 holds right as the round ends: his engine runs on through the
  // explosion, the score display and into the next round.
  duel.player[0].moving = 1;
  duel.player[0].engine_on = 1;
  ship2_down = 1;
  hold_and_poll(CTL_RIGHT);
  end_round();
  start_round();
  ASSERT_TRUE(duel_frame());
  sys_remove_int(duel_tick);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_ENGINE_SOUND), 0) << "not started again";
  EXPECT_EQ(count_stops(traced_since_mark(), DAT_ENGINE_SOUND), 0) << "never stopped";
  EXPECT_TRUE(duel.player[0].moving);
  EXPECT_EQ(duel.player[0].x, START_X[0] + 1);
}

TEST_F(DuelRound, AbandonNeedsAllFourFaceButtons) {
  start_round();
  hold_and_poll(CTL_B | CTL_X | CTL_Y);
  EXPECT_TRUE(duel_frame());
  hold_and_poll(CTL_B | CTL_X | CTL_Y | CTL_A);
  EXPECT_FALSE(duel_frame());

  // In a match: gone after the first frame, with no round end.
  start_duel_test();
  hold_and_poll(CTL_B | CTL_X | CTL_Y | CTL_A);
  unsigned long frames = sys_frames_presented();
  play_match();
  sys_remove_int(duel_tick);
  EXPECT_EQ(sys_frames_presented() - frames, 2u) << "the arena and one frame";
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_EXPLOSION_SOUND), 0);
  EXPECT_EQ(duel.player[0].round_wins + duel.player[1].round_wins, 0);
}

TEST_F(DuelRound, EveryRoundDrawnGivesPlayer2ThePicture) {
  apply_mode_preset(MODE_TECHNO);
  steer(both_lasers_at_once);
  duel.player[0].moving = 1;  // left from an earlier match
  duel.player[0].engine_on = 1;
  play_match();
  sys_remove_int(duel_tick);
  EXPECT_EQ(duel.player[0].round_wins, 5);
  EXPECT_EQ(duel.player[1].round_wins, 5);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_EXPLOSION_SOUND), 5);
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_LASER_SOUND), 10);
  // Each round both engines start once (player 1 going down, player 2
  // turning); the match itself starts with both engines off.
  EXPECT_EQ(count_plays(traced_since_mark(), DAT_ENGINE_SOUND), 10);
  EXPECT_TRUE(
      same_pixels(dat_bitmap(DAT_WINNER2_PICTURE), 0, 0, screen, 0, PLAY_AREA_ROW, PLAY_W, PLAY_H));
}

TEST_F(DuelRound, RoundsEndAfterOneHitInSuddenDeathAndFiveInNormal) {
  const struct {
    int mode;
    int hits_per_round;
  } cases[] = {{MODE_SUDDEN_DEATH, 1}, {MODE_NORMAL, 5}};
  for (const auto &c : cases) {
    SetUp();
    apply_mode_preset(c.mode);
    steer(player1_hunts);
    play_match();
    sys_remove_int(duel_tick);
    EXPECT_EQ(duel.player[0].round_wins, 5) << c.mode;
    EXPECT_EQ(duel.player[1].round_wins, 0) << c.mode;
    EXPECT_EQ(count_plays(traced_since_mark(), DAT_HIT_SOUND), 5 * c.hits_per_round) << c.mode;
    EXPECT_TRUE(same_pixels(dat_bitmap(DAT_WINNER1_PICTURE), 0, 0, screen, 0, PLAY_AREA_ROW, PLAY_W,
                            PLAY_H))
        << c.mode;
  }
}
