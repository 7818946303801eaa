// The volume keys: F7 lowers and F8 raises the level by a step, within 0 to
// 100, F9 mutes and turns the sound on again; a change of level is heard.
// Keys are counted as Allegro's keyboard thread sees them and served at the
// next rest. (The recorded sound itself: sound_window_test.cpp.)
#include "sound_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct key_case {
  int start;              // the level at the start (the settings' volume)
  std::vector<int> keys;  // pressed, then served at once
  int level;              // the level then
  bool muted;
};

}  // namespace

TEST(SoundKeys, StepTheLevelWithinItsRangeAndMuteInTurn) {
  const key_case cases[] = {
      {100, {LOWER_KEY}, 90, false},
      {100, {RAISE_KEY}, 100, false},
      {5, {LOWER_KEY}, 0, false},
      {0, {RAISE_KEY, RAISE_KEY}, 20, false},
      {70, {MUTE_KEY}, 70, true},
      {70, {MUTE_KEY, MUTE_KEY}, 70, false},
      {70, {MUTE_KEY, LOWER_KEY}, 60, false},
      {50, {KEY_P, KEY_F1, KEY_MINUS}, 50, false},
  };
  for (const key_case &c : cases) {
    SCOPED_TRACE(c.start);
    options.volume = c.start;
    options.sound = false;  // no device: the level is kept all the same
    sound_open(game_sound_request());
    bool taken = false;
    for (int key : c.keys) taken |= sound_key_pressed(key);
    EXPECT_EQ(sound_serve_keys(), taken);
    EXPECT_EQ(sound_level(), c.level);
    EXPECT_EQ(sound_muted(), c.muted);
    EXPECT_FALSE(sound_serve_keys()) << "served once";
  }
  options = run_options{};
}
