// The player's settings file: key and gamepad maps reaching the pad layer,
// bad lines reported with their numbers and ignored, the command line
// winning over the file, and headless runs leaving it alone.
#include "settings.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "game_dirs.h"
#include "gamepads.h"
#include "key_maps.h"
#include "odd_files.h"
#include "pad.h"
#include "platform.h"
#include "regular_file.h"
#include "run_options.h"
#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// Every case starts from the default maps and options and leaves them so.
class Settings : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_keys_ = screen_key_map;
    saved_buttons_ = pad_gamepad_map;
    options = run_options{};
    dir_ = make_game_dir();
  }
  void TearDown() override { reset(); }

  // Back to the default maps and options.
  void reset() {
    screen_key_map = saved_keys_;
    set_key_screen(game_screen::menu);
    pad_gamepad_map = saved_buttons_;
    options = run_options{};
  }

  // Writes text as a settings file and reads it; returns the bad lines.
  int read(const std::string &text) {
    std::string path = dir_ + "/zelox.cfg";
    write_file(path, text);
    int bad = -1;
    std::string error;
    EXPECT_TRUE(read_settings(path, bad, error)) << error;
    return bad;
  }

  // The controls the keyboard holds with exactly this key down on a screen.
  static unsigned with_key(int scancode, game_screen on = game_screen::menu) {
    key_state keys;
    keys.down[scancode] = true;
    set_key_screen(on);
    return keyboard_controls(keys, 0);
  }

  // The gamepad buttons that stand for control outside the duel.
  static std::vector<int> buttons_of(unsigned control) {
    std::vector<int> buttons;
    for (const pad_gamepad_button &b : pad_gamepad_map)
      if (b.control == control) buttons.push_back(b.button);
    return buttons;
  }

  std::string dir_;

 private:
  std::vector<screen_key> saved_keys_;
  std::vector<pad_gamepad_button> saved_buttons_;
};

}  // namespace

TEST_F(Settings, KeyLinesReplaceTheKeysOfTheirControl) {
  ASSERT_EQ(read("# my keys\n"
                 "key B = x\n"
                 "key up = UP, i   # also I\n"
                 "key Click = F1 0_pad\n"
                 "key Y = none\n"),
            0);
  const struct {
    int scancode;
    unsigned control;
  } cases[] = {
      {KEY_X, CTL_B},   {KEY_SPACE, 0},      {KEY_ENTER, 0},         {KEY_I, CTL_UP},
      {KEY_UP, CTL_UP}, {KEY_F1, CTL_CLICK}, {KEY_0_PAD, CTL_CLICK}, {KEY_TAB, 0},
      {KEY_W, 0},       {KEY_ESC, CTL_X},  // X keeps its keys
  };
  for (const auto &c : cases)
    EXPECT_EQ(with_key(c.scancode), c.control) << "scancode " << c.scancode;
  // On every screen: the duel's too, where the duel keys stay.
  EXPECT_EQ(with_key(KEY_X, game_screen::duel), CTL_B);
  EXPECT_EQ(with_key(KEY_D, game_screen::duel), 0u);
  EXPECT_EQ(with_key(KEY_DEL, game_screen::duel), CTL_DEL);
}

TEST_F(Settings, AKeyLineForOneScreenLeavesTheOthersTheirKeys) {
  ASSERT_EQ(read("key L in duel = RCONTROL, K\n"
                 "key R in level = q\n"
                 "key A in slots = none\n"),
            0);
  const struct {
    game_screen on;
    int scancode;
    unsigned control;
  } cases[] = {
      {game_screen::duel, KEY_K, CTL_L},        {game_screen::duel, KEY_RCONTROL, CTL_L},
      {game_screen::level, KEY_Q, CTL_R},       {game_screen::level, KEY_ESC, 0},
      {game_screen::level, KEY_SPACE, CTL_B},   {game_screen::credits, KEY_K, 0},
      {game_screen::credits, KEY_SPACE, CTL_L}, {game_screen::slots, KEY_DEL, 0},
      {game_screen::slots, KEY_ENTER, CTL_B},
  };
  for (const auto &c : cases)
    EXPECT_EQ(with_key(c.scancode, c.on), c.control)
        << "screen " << static_cast<int>(c.on) << ", scancode " << c.scancode;
  // A later line for every screen replaces them all.
  ASSERT_EQ(read("key L in duel = K\nkey L = J\n"), 0);
  EXPECT_EQ(with_key(KEY_K, game_screen::duel), 0u);
  EXPECT_EQ(with_key(KEY_J, game_screen::duel), CTL_L);
  EXPECT_EQ(with_key(KEY_J, game_screen::menu), CTL_L);
}

// Alt+Enter switches full screen, so Enter is no "B" while Alt is held.
TEST_F(Settings, EnterWithAltHeldIsTheWindowsNotTheB) {
  EXPECT_EQ(with_key(KEY_ENTER), CTL_B);
  for (game_screen on : {game_screen::menu, game_screen::prompt})
    for (int alt : {KEY_ALT, KEY_ALTGR}) {
      set_key_screen(on);
      key_state keys;
      keys.down[alt] = keys.down[KEY_ENTER] = true;
      EXPECT_EQ(keyboard_controls(keys, 0) & CTL_B, 0u);
      keys.down[KEY_SPACE] = true;  // another key of "B" still is one
      EXPECT_EQ(keyboard_controls(keys, 0) & CTL_B, static_cast<unsigned>(CTL_B));
    }
}

TEST_F(Settings, ButtonLinesTakeStandardNamesOrNumbers) {
  ASSERT_EQ(read("button B = start, 3\nbutton X = none\nbutton L = LeftShoulder\n"), 0);
  EXPECT_EQ(buttons_of(CTL_B),
            (std::vector<int>{SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_Y}));
  EXPECT_EQ(buttons_of(CTL_X), std::vector<int>{});
  EXPECT_EQ(buttons_of(CTL_A), std::vector<int>{SDL_CONTROLLER_BUTTON_X});  // kept
}

TEST_F(Settings, BadLinesAreReportedWithTheirNumbersAndIgnored) {
  const char *bad_lines[] = {
      "scale = 9",
      "scale = big",
      "fullscreen = maybe",
      "key Q = SPACE",
      "pace = 300",
      "key B = SPACE NOPE",
      "button B = 32",
      "button B = -1",
      "volume = 101",
      "sound = maybe",
      "volume = -5",
      "just some words",
      "key B =",
      "key = SPACE",
      "key B = SP\x1b[2JACE",
      "key B in shop = SPACE",
      "key B on duel = SPACE",
      "key B in = SPACE",
  };
  std::string text = "scale = 2\n";
  for (const char *line : bad_lines) text += std::string(line) + "\n";
  text += "fullscreen = on\nvolume = 40\nsound = no\n";
  testing::internal::CaptureStderr();
  int bad = read(text);
  std::string report = testing::internal::GetCapturedStderr();
  EXPECT_EQ(bad, static_cast<int>(std::size(bad_lines)));
  for (size_t i = 0; i < std::size(bad_lines); i++)
    EXPECT_NE(report.find("zelox.cfg:" + std::to_string(i + 2) + ": "), std::string::npos)
        << bad_lines[i] << "\n"
        << report;
  EXPECT_EQ(count_lines_with(report, "line ignored"), static_cast<int>(std::size(bad_lines)));
  EXPECT_NE(report.find("unknown key 'SP\\x1b[2JACE'"), std::string::npos) << report;
  EXPECT_EQ(report.find('\x1b'), std::string::npos) << "control bytes shown escaped";
  // The good lines around them took effect; the bad ones changed nothing.
  EXPECT_EQ(options.scale, 2);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(options.volume, 40);
  EXPECT_FALSE(options.sound);
  EXPECT_EQ(with_key(KEY_SPACE), CTL_B);
  EXPECT_EQ(buttons_of(CTL_B), std::vector<int>{SDL_CONTROLLER_BUTTON_A});
}

TEST_F(Settings, CommandLineWinsAndHeadlessRunsLeaveTheFileAlone) {
  std::string config_home = dir_ + "/config";
  std::string error;
  ASSERT_TRUE(make_directories(config_home + "/zelox", error)) << error;
  write_file(config_home + "/zelox/zelox.cfg",
             "scale = 5\nfullscreen = yes\nkey B = X\nvolume = 20\nsound = yes\n");
  setenv("XDG_CONFIG_HOME", config_home.c_str(), 1);

  const char *window_args[] = {"zelox", "--window", "--volume", "70", "--nosound"};
  ASSERT_EQ(parse_options(5, const_cast<char **>(window_args)), -1);
  ASSERT_TRUE(load_run_settings());
  EXPECT_EQ(options.scale, 5);
  EXPECT_FALSE(options.fullscreen);
  EXPECT_EQ(options.volume, 70);
  EXPECT_FALSE(options.sound);
  EXPECT_EQ(with_key(KEY_X), CTL_B);

  // Headless: the player's file is not read; --config is.
  reset();
  const char *headless_args[] = {"zelox", "--headless", "--script", "s.txt"};
  ASSERT_EQ(parse_options(4, const_cast<char **>(headless_args)), -1);
  ASSERT_TRUE(load_run_settings());
  EXPECT_EQ(options.scale, run_options{}.scale);
  EXPECT_EQ(with_key(KEY_X), 0u);
  options.config_path = config_home + "/zelox/zelox.cfg";
  ASSERT_TRUE(load_run_settings());
  EXPECT_EQ(options.scale, 5);
  options.config_path = dir_ + "/missing.cfg";
  testing::internal::CaptureStderr();
  EXPECT_FALSE(load_run_settings());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("missing.cfg"), std::string::npos);
}

TEST_F(Settings, TheGameStartsDespiteABadLine) {
  write_file(dir_ + "/zelox.cfg", "scale = 2\nscale = 0\n");
  ASSERT_EQ(run_zelox(dir_, script_to_main_menu() + at(14000, "end"), "--config zelox.cfg"), 0);
  EXPECT_NE(read_file(dir_ + "/stderr.txt").find("zelox.cfg:2: "), std::string::npos);
  EXPECT_GT(frame_count(trace_of(dir_)), 0u);
}

TEST_F(Settings, OnlyARegularFileOfAtMostAMegabyteIsRead) {
  std::string error;
  int bad = 0;
  for (const odd_file_case &c : odd_file_cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = make_scratch_dir() + "/odd.cfg";
    make_odd_file(path, c.kind, TEXT_FILE_LIMIT + 1);
    error.clear();
    EXPECT_FALSE(read_settings(path, bad, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The binary's wiring: a named pipe, refused in one line without waiting.
  std::string dir = make_game_dir();
  make_odd_file(dir + "/odd.cfg", odd_file::named_pipe, 0);
  int status = run_zelox(dir, script_to_main_menu() + at(14000, "end"), "--config odd.cfg",
                         KILL_AFTER_A_MINUTE);
  expect_refusal(dir, status, 2,
                 {"cannot read the settings odd.cfg: ", "a named pipe, not a file"});
  EXPECT_EQ(read_file(dir + "/log.txt"), "") << "the game must not have started";
  // A file of exactly the limit is read (its bad lines are reported).
  write_file(dir_ + "/big.cfg", std::string(TEXT_FILE_LIMIT - 2, '#') + "\nx");
  error.clear();
  EXPECT_TRUE(read_settings(dir_ + "/big.cfg", bad, error)) << error;
  EXPECT_EQ(bad, 1);
}
