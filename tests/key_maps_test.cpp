// The keyboard's default map by screen: each key alone stands for exactly
// its controls on each kind of screen, a prompt takes any key, and in the
// duel only Escape held on purpose abandons the match.
#include "key_maps.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform.h"

namespace {

class KeyMaps : public ::testing::Test {
 protected:
  void TearDown() override { set_key_screen(game_screen::menu); }

  // The controls with exactly these keys down on a screen, at game time now_ms.
  static unsigned with_keys(game_screen on, std::initializer_list<int> scancodes,
                            unsigned long now_ms = 0) {
    key_state keys;
    for (int k : scancodes) keys.down[k] = true;
    set_key_screen(on);
    return keyboard_controls(keys, now_ms);
  }
};

constexpr unsigned ABANDON = CTL_B | CTL_X | CTL_Y | CTL_A;

}  // namespace

TEST_F(KeyMaps, EachKeyAloneStandsForItsControlsOnEachScreen) {
  using s = game_screen;
  const struct {
    game_screen on;
    int scancode;
    unsigned controls;
  } cases[] = {
      {s::menu, KEY_UP, CTL_UP},
      {s::menu, KEY_ENTER, CTL_B},
      {s::menu, KEY_SPACE, CTL_B},
      {s::menu, KEY_ESC, CTL_X},
      {s::menu, KEY_BACKSPACE, CTL_X},
      {s::menu, KEY_A, 0},
      {s::menu, KEY_S, 0},
      {s::menu, KEY_DEL, 0},
      {s::slots, KEY_DEL, CTL_A},
      {s::slots, KEY_A, 0},  // W A S D delete nothing
      {s::slots, KEY_S, 0},
      {s::slots, KEY_ESC, CTL_X},
      {s::slots, KEY_DOWN, CTL_DOWN},
      {s::level, KEY_LEFT, CTL_LEFT},
      {s::level, KEY_SPACE, CTL_B},
      {s::level, KEY_LCONTROL, CTL_B},  // Ctrl fires,
      {s::level, KEY_RCONTROL, CTL_B},
      {s::level, KEY_ESC, CTL_R},  // leaves no level
      {s::level, KEY_ENTER, 0},
      {s::prompt, KEY_Q, CTL_B},
      {s::prompt, KEY_X, CTL_B},
      {s::prompt, KEY_LEFT, CTL_B},
      {s::prompt, KEY_P, 0},
      {s::prompt, KEY_F1, 0},  // the window's keys
      {s::credits, KEY_SPACE, CTL_L},
      {s::credits, KEY_RCONTROL, CTL_L},
      {s::credits, KEY_ESC, 0},
      {s::editor, KEY_RIGHT, CTL_RIGHT},
      {s::editor, KEY_ENTER, CTL_B},
      {s::editor, KEY_ESC, CTL_X},
      {s::editor, KEY_DEL, 0},
      {s::duel, KEY_UP, CTL_UP},
      {s::duel, KEY_RCONTROL, CTL_L},
      {s::duel, KEY_DEL, CTL_DEL},
      {s::duel, KEY_RSHIFT, CTL_RSHIFT},
      {s::duel, KEY_W, CTL_Y},
      {s::duel, KEY_S, CTL_X},
      {s::duel, KEY_A, CTL_A},
      {s::duel, KEY_D, CTL_B},
      {s::duel, KEY_LCONTROL, CTL_R},
      {s::duel, KEY_1, CTL_1},
      {s::duel, KEY_2, CTL_2},
      {s::duel, KEY_ESC, 0},
      {s::duel, KEY_SPACE, 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(with_keys(c.on, {c.scancode}), c.controls)
        << "screen " << static_cast<int>(c.on) << ", scancode " << c.scancode;
}

TEST_F(KeyMaps, OnlyEscapeHeldHalfASecondAbandonsTheDuel) {
  // Player 2's four direction keys together: no way out.
  EXPECT_EQ(with_keys(game_screen::duel, {KEY_W, KEY_S, KEY_A, KEY_D}), 0u);
  EXPECT_EQ(with_keys(game_screen::duel, {KEY_W, KEY_S, KEY_A}), CTL_Y | CTL_X | CTL_A);
  // Escape from 1000 ms on.
  EXPECT_EQ(with_keys(game_screen::duel, {KEY_ESC}, 1000), 0u);
  EXPECT_EQ(with_keys(game_screen::duel, {KEY_ESC}, 1000 + ABANDON_HOLD_MS - 1), 0u);
  EXPECT_EQ(with_keys(game_screen::duel, {KEY_ESC, KEY_UP}, 1000 + ABANDON_HOLD_MS),
            ABANDON | CTL_UP);
  // Let go and pressed again: the half second starts afresh.
  EXPECT_EQ(with_keys(game_screen::duel, {}, 2000), 0u);
  EXPECT_EQ(with_keys(game_screen::duel, {KEY_ESC}, 2100), 0u);
  EXPECT_EQ(with_keys(game_screen::duel, {KEY_ESC}, 2100 + ABANDON_HOLD_MS), ABANDON);
}
