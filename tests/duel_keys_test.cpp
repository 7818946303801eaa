// The four duel keys (Delete, right Shift, 1, 2) in the window: Allegro's
// keyboard driver writes `key` from its own thread at any moment, also
// between the pad layer's read at a frame's poll and the duel's use of the
// keys. The duel must use what the poll saw, and the game must never write
// `key` itself, or a release landing in between would be overwritten and the
// key stay held for good.
#include <gtest/gtest.h>

#include "duel.h"
#include "key_maps.h"
#include "pad.h"
#include "platform.h"
#include "runner.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

struct duel_key {
  int scancode;
  int player;
  duel_action action;
};
constexpr duel_key DUEL_KEYS[] = {
    {KEY_DEL, 0, ACT_SHIELD},
    {KEY_RSHIFT, 0, ACT_LASER},
    {KEY_1, 1, ACT_SHIELD},
    {KEY_2, 1, ACT_LASER},
};

// What the keyboard driver does right after the pad layer has read `key`
// at the next poll: the scancode and its new state, or -1 for nothing.
int driver_scancode = -1;
int driver_state = 0;

class DuelKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    start_headless_game();
    set_key_screen(game_screen::duel);
    for (int k = 0; k < KEY_MAX; k++) key[k] = 0;
    // The pad reads the keyboard as the window does at each poll, and the
    // driver may act at once after that read, inside the poll.
    steer([] {
      unsigned held = keyboard_held();
      if (driver_scancode >= 0) key[driver_scancode] = static_cast<char>(driver_state);
      driver_scancode = -1;
      return held;
    });
  }

  // A poll during which the driver sets scancode to state after the read.
  static void poll_while_driver_sets(int scancode, int state) {
    driver_scancode = scancode;
    driver_state = state;
    sys_poll_joystick();
  }
  void TearDown() override {
    set_key_screen(game_screen::menu);
    for (int k = 0; k < KEY_MAX; k++) key[k] = 0;
  }
};

}  // namespace

TEST_F(DuelKeys, AReleaseOrPressBetweenPollAndUseWaitsForTheNextPoll) {
  for (const duel_key &k : DUEL_KEYS) {
    SCOPED_TRACE(k.scancode);
    // Released by the driver right after the poll read it held.
    key[k.scancode] = 1;
    poll_while_driver_sets(k.scancode, 0);
    EXPECT_TRUE(duel_control_held(k.player, k.action)) << "this frame uses the poll's keys";
    sys_poll_joystick();
    EXPECT_FALSE(duel_control_held(k.player, k.action)) << "the release is seen, not undone";
    EXPECT_EQ(key[k.scancode], 0) << "the game wrote the driver's key array";
    // Pressed right after a poll read it up: not lost, seen next frame.
    poll_while_driver_sets(k.scancode, 1);
    EXPECT_FALSE(duel_control_held(k.player, k.action));
    sys_poll_joystick();
    EXPECT_TRUE(duel_control_held(k.player, k.action));
    EXPECT_EQ(key[k.scancode], 1);
    key[k.scancode] = 0;
    sys_poll_joystick();
  }
}

// The same interleaving a thousand times over: the key ends as the driver
// left it, every time.
TEST_F(DuelKeys, AThousandInterleavedPressesAndReleasesNeverStick) {
  for (int round = 0; round < 1000; round++) {
    const bool press = round % 2 == 0;
    key[KEY_DEL] = press ? 0 : 1;
    poll_while_driver_sets(KEY_DEL, press ? 1 : 0);
    ASSERT_EQ(duel_control_held(0, ACT_SHIELD), !press) << "round " << round;
    ASSERT_EQ(key[KEY_DEL], press ? 1 : 0) << "round " << round;
  }
  key[KEY_DEL] = 0;
  sys_poll_joystick();
  EXPECT_FALSE(duel_control_held(0, ACT_SHIELD));
}
