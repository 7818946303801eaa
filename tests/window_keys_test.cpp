// The keyboard in the real window, keys pressed as a physical keyboard
// sends them (through the X input extension, by keycode): on each screen
// every mapped key alone yields exactly its own controls, and the pairs the
// duel's players hold together yield both and, let go one by one, the
// other's alone (Right Ctrl with Left Ctrl held is the pair to watch). The
// Pause key, which Allegro reports as a press and a release on alternate
// presses, pauses and resumes on every press; F1 shows the screen's
// controls until any key is pressed.
// The controls are read from the trace's "devices" lines, which the window
// writes whenever the keyboard's and gamepads' controls change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform.h"
#include "test_support.h"
#include "trace_reader.h"
#include "window_session.h"

namespace {

constexpr int DESKTOP_W = 1280, DESKTOP_H = 1024;
constexpr int PAUSE_LOOK_MS = 1000;          // how long a pause is watched for standstill
constexpr unsigned long MENU_STEP_MS = 500;  // between two taps of the reference script

// The "devices" events of a trace, their masks in order.
std::vector<unsigned> devices_masks(const trace_events &t) {
  std::vector<unsigned> masks;
  for (const trace_event &e : t)
    if (e.what == "devices")
      masks.push_back(static_cast<unsigned>(std::strtoul(e.args.c_str(), nullptr, 16)));
  return masks;
}

// Presses and lets go of keys through the X input extension and reads what
// the window made of them.
class key_presser {
 public:
  explicit key_presser(window_game &game) : game_(game) {}

  // Presses key (the others held stay held) and returns the controls held
  // when the game first saw it: the first "devices" line after the press.
  unsigned press(const char *key) {
    return change([&] { game_.press(key); });
  }
  unsigned release(const char *key) {
    return change([&] { game_.release(key); });
  }

  // The controls of key pressed alone; it is let go again afterwards.
  unsigned alone(const char *key) {
    const unsigned held = press(key);
    EXPECT_EQ(release(key), 0u) << key << " let go";
    return held;
  }

  // The controls of key pressed alone on a screen that it leaves. The next
  // screen's map applies from the game's next poll on, and there the key
  // may stand for nothing (Return held into the duel): the "devices" line
  // of that poll then says so while the key is still down, and letting it
  // go changes nothing more. Either way nothing is held once it is let go.
  unsigned leaving(const char *key) {
    const unsigned held = press(key);
    game_.release(key);
    EXPECT_TRUE(game_.wait_for([](const trace_events &t) {
      const std::vector<unsigned> masks = devices_masks(t);
      return !masks.empty() && masks.back() == 0;
    })) << key
        << " let go";
    return held;
  }

 private:
  // The first mask after act: a loaded machine may let the game poll again
  // (and change screens) before the trace is read.
  template <typename action>
  unsigned change(action act) {
    const size_t before = devices_masks(game_.trace()).size();
    act();
    EXPECT_TRUE(
        game_.wait_for([&](const trace_events &t) { return devices_masks(t).size() > before; }));
    const std::vector<unsigned> masks = devices_masks(game_.trace());
    return masks.size() > before ? masks[before] : ~0u;
  }

  window_game &game_;
};

struct key_case {
  const char *key;
  unsigned controls;
};

}  // namespace

TEST(WindowKeys, EachKeyAloneAndTheDuelsPairsYieldExactlyTheirControls) {
  // The headless game's frames: the main menu, "SLOT", the main menu after
  // it, the cursor on "Mehrspieler", "LEVELS", "SPIELMODUS".
  const std::vector<std::string> menus =
      headless_frames_after({"B", "X", "down", "B", "B"}, MENU_STEP_MS);
  enum { MAIN, SLOT, MAIN_AGAIN, MULTIPLAYER, LEVELS, MODES };
  ASSERT_EQ(menus.size(), MODES + 1u) << "the headless game's reference run failed";
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  window_game game(x, make_game_dir(), {});
  ASSERT_NE(game.window(), 0u) << read_file(game.dir() + "/stderr.txt");
  game.focus();
  key_presser keys(game);

  // The prompts: any key goes on, also ones that stand for nothing elsewhere.
  EXPECT_EQ(keys.leaving("q"), static_cast<unsigned>(CTL_B));
  ASSERT_TRUE(game.tap_until("Left", shows(menus[MAIN]))) << "the main menu";

  // Pause pauses and resumes on every press.
  for (int round = 0; round < 2; round++) {
    game.press("Pause");
    game.release("Pause");
    ASSERT_TRUE(game.wait_standing_still(PAUSE_LOOK_MS)) << "press " << 2 * round + 1;
    const size_t frames = frame_count(game.trace());
    game.press("Pause");
    game.release("Pause");
    ASSERT_TRUE(game.wait_for(frames_past(frames + 1))) << "press " << 2 * round + 2;
  }

  // F1 shows the screen's controls over the frozen picture; any key goes on.
  const std::string running = game.grab();
  game.press("F1");
  game.release("F1");
  ASSERT_TRUE(game.wait_standing_still(PAUSE_LOOK_MS)) << "F1 pauses";
  EXPECT_NE(game.grab(), running) << "no controls were shown";
  const size_t frames_at_help = frame_count(game.trace());
  game.press("x");
  game.release("x");
  ASSERT_TRUE(game.wait_for(frames_past(frames_at_help + 1))) << "any key goes on";
  EXPECT_EQ(game.grab(), running) << "the controls have gone";

  // The main menu ignores "X": it is still there, its cursor brought back
  // to the first entry by Down. (A menu's pass moves its cursor by the
  // stick of its own poll and then polls until the stick is centred: a
  // press that comes between the two polls, as it may on a loaded machine,
  // is seen by the second alone, written as a "devices" line, and moves
  // nothing. So the cursor is steered by pressing again until the picture
  // shows it; Down goes round the entries.)
  for (const key_case &c :
       {key_case{"Up", CTL_UP}, {"Down", CTL_DOWN}, {"Escape", CTL_X}, {"BackSpace", CTL_X}})
    EXPECT_EQ(keys.alone(c.key), c.controls) << c.key;
  ASSERT_TRUE(game.tap_until("Down", shows(menus[MAIN]))) << "the main menu";
  EXPECT_EQ(keys.leaving("Return"), static_cast<unsigned>(CTL_B));
  ASSERT_TRUE(game.wait_for(shows(menus[SLOT]))) << "\"SLOT\"";
  EXPECT_EQ(keys.alone("Delete"), static_cast<unsigned>(CTL_A));
  EXPECT_EQ(keys.leaving("Escape"), static_cast<unsigned>(CTL_X));
  ASSERT_TRUE(game.wait_for(shows(menus[MAIN_AGAIN]))) << "Escape left \"SLOT\"";
  EXPECT_EQ(keys.alone("Down"), static_cast<unsigned>(CTL_DOWN));
  ASSERT_TRUE(game.tap_until("Down", shows(menus[MULTIPLAYER]))) << "\"Mehrspieler\"";
  EXPECT_EQ(keys.leaving("space"), static_cast<unsigned>(CTL_B));
  ASSERT_TRUE(game.wait_for(shows(menus[LEVELS])));
  EXPECT_EQ(keys.leaving("KP_Enter"), static_cast<unsigned>(CTL_B));
  ASSERT_TRUE(game.wait_for(shows(menus[MODES])));
  EXPECT_EQ(keys.leaving("Return"), static_cast<unsigned>(CTL_B));
  const std::set<std::string> menu_frames(menus.begin(), menus.end());
  ASSERT_TRUE(game.wait_for([&](const trace_events &t) {
    return !menu_frames.count(last_frame_crc(t));
  })) << "the duel";

  // The duel: every key of both players alone.
  const key_case duel_keys[] = {
      {"Up", CTL_UP},
      {"Down", CTL_DOWN},
      {"Left", CTL_LEFT},
      {"Right", CTL_RIGHT},
      {"Control_R", CTL_L},
      {"Delete", CTL_DEL},
      {"Shift_R", CTL_RSHIFT},
      {"w", CTL_Y},
      {"s", CTL_X},
      {"a", CTL_A},
      {"d", CTL_B},
      {"Control_L", CTL_R},
      {"1", CTL_1},
      {"2", CTL_2},
  };
  for (const key_case &c : duel_keys) EXPECT_EQ(keys.alone(c.key), c.controls) << c.key;
  // The pairs the two players hold together, pressed in either order and let
  // go first the one pressed last.
  const std::pair<key_case, key_case> pairs[] = {
      {{"Control_L", CTL_R}, {"Control_R", CTL_L}}, {{"Control_R", CTL_L}, {"Control_L", CTL_R}},
      {{"Shift_R", CTL_RSHIFT}, {"1", CTL_1}},      {{"Up", CTL_UP}, {"w", CTL_Y}},
      {{"Delete", CTL_DEL}, {"2", CTL_2}},          {{"Right", CTL_RIGHT}, {"Control_L", CTL_R}},
  };
  for (const auto &[first, second] : pairs) {
    SCOPED_TRACE(std::string(first.key) + " + " + second.key);
    EXPECT_EQ(keys.press(first.key), first.controls);
    EXPECT_EQ(keys.press(second.key), first.controls | second.controls);
    EXPECT_EQ(keys.release(second.key), first.controls);
    EXPECT_EQ(keys.release(first.key), 0u);
  }

  // Escape held half a second abandons the match: back in the main menu,
  // where the same Escape is "X".
  const unsigned abandon = CTL_B | CTL_X | CTL_Y | CTL_A;
  game.press("Escape");
  ASSERT_TRUE(game.wait_for([&](const trace_events &t) {
    const std::vector<unsigned> masks = devices_masks(t);
    auto at = std::find(masks.begin(), masks.end(), abandon);
    return at != masks.end() && std::find(at, masks.end(), CTL_X) != masks.end();
  })) << "Escape held half a second";
  EXPECT_EQ(keys.release("Escape"), 0u);

  game.close();
  EXPECT_EQ(game.wait_exit(), 0);
}
