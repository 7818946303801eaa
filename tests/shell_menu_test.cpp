// The main menu "AUSWAHL" through the scripted runner: the cursor with its
// wrap-around, buttons held on arrival, and "Ende" starting the menu program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "script_builder.h"
#include "shell.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// The left edge and the three entries' top rows, in play-area coordinates; each entry is searched
// 60 columns wide.
constexpr int ENTRY_X = 110;
constexpr int ENTRY_Y[] = {50, 95, 140};
constexpr int ENTRY_HEIGHT = 14;  // rows searched below an entry's top

// The entry (1-3) drawn in the cursor colour on a shot, 0 for none.
int highlighted_entry(const std::string &png) {
  // A shot that cannot be loaded gives -1, which tells a missing shot apart from one with no
  // highlight.
  BITMAP *shot = load_shot(png);
  if (!shot) return -1;
  int found = 0;
  // A later entry overwrites an earlier find, so if two entries were highlighted the last one is
  // reported.
  for (int entry = 0; entry < 3; entry++)
    for (int y = ENTRY_Y[entry]; y < ENTRY_Y[entry] + ENTRY_HEIGHT; y++)
      for (int x = ENTRY_X; x < ENTRY_X + 60; x++)
        if (getpixel(shot, x, y + PLAY_AREA_ROW) == MENU_CURSOR) found = entry + 1;
  destroy_bitmap(shot);
  return found;
}

}  // namespace

TEST(MainMenu, CursorWrapsAroundBothWays) {
  start_headless_game();
  std::string dir = make_game_dir();
  unsigned long t = MAIN_MENU_TIME;
  // Each shot is taken 200 ms after the tap before it. Traced from entry 1: up wraps to 3, down
  // wraps to 1 and the next down gives 2, two more downs give 3 and then 1, and up with left from
  // 1 gives 3 again.
  std::string script = script_to_main_menu() + at(t, "shot start.png") + tap_at(t + 100, "up") +
                       at(t + 300, "shot up.png") + tap_at(t + 400, "down") +
                       tap_at(t + 600, "down") + at(t + 800, "shot down2.png") +
                       tap_at(t + 900, "down") + tap_at(t + 1100, "down") +
                       at(t + 1300, "shot down4.png") + tap_at(t + 1400, "up,left") +
                       at(t + 1600, "shot diagonal.png") + at(t + 1700, "end");
  ASSERT_EQ(run_zelox(dir, script), 0);
  EXPECT_EQ(highlighted_entry(dir + "/start.png"), 1);
  EXPECT_EQ(highlighted_entry(dir + "/up.png"), 3) << "up on the first entry wraps to Ende";
  EXPECT_EQ(highlighted_entry(dir + "/down2.png"), 2);
  EXPECT_EQ(highlighted_entry(dir + "/down4.png"), 1) << "down on Ende wraps to the first";
  EXPECT_EQ(highlighted_entry(dir + "/diagonal.png"), 3) << "a diagonal counts as up";
}

TEST(MainMenu, ButtonHeldOnArrivalKeepsThePictureUntilReleased) {
  std::string dir = make_game_dir();
  // B passes the title and stays held through the fade-out.
  std::string script =
      at(0, "hold -") + tap_at(5100, "B") + hold_for(11000, "B", 5000) + at(17000, "end");
  ASSERT_EQ(run_zelox(dir, script), 0);
  // Frame 1 is the title; the menu's frames begin only after the release.
  const std::vector<unsigned long> frames = times_of(trace_of(dir), is_frame);
  ASSERT_GE(frames.size(), 2u);
  EXPECT_GE(frames[1], 16000u);
  EXPECT_LE(frames[1], 16020u);
}

TEST(MainMenu, ButtonMustStillBeHeldWhenTheStickIsLetGo) {
  // Both cases push up from the first entry onto Ende with B held. They differ only in whether B
  // or the stick is still held after the push.
  const struct {
    const char *name;
    std::string moves;
    bool chooses_end;
  } cases[] = {
      {"B held through the push confirms where the push went",
       at(MAIN_MENU_TIME, "hold up,B") + hold_for(MAIN_MENU_TIME + 100, "B", 100), true},
      {"B let go before the stick confirms nothing",
       at(MAIN_MENU_TIME, "hold up,B") + hold_for(MAIN_MENU_TIME + 100, "up", 100), false},
  };
  for (const auto &c : cases) {
    std::string dir = make_game_dir();
    // The program path cannot exist, so the run still ends with status 0, and the trace shows
    // whether a start was tried.
    ASSERT_EQ(run_zelox(dir, script_to_main_menu() + c.moves + at(MAIN_MENU_TIME + 1000, "end"), "",
                        "ZELOX_MENU_PROGRAM=/nonexistent/menu"),
              0)
        << c.name;
    EXPECT_EQ(count_execs(trace_of(dir), "/nonexistent/menu"), c.chooses_end ? 1 : 0) << c.name;
  }
}

TEST(MainMenu, EndStartsTheMenuProgramInItsDirectory) {
  std::string dir = make_game_dir();
  std::string program = dir + "/menu/fake-menu";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "/menu'").c_str()), 0);
  // The fake program writes its own path, its argument count and its working directory; the
  // expected line is the program path, 0 arguments and dir/menu.
  write_file(program, "#!/bin/sh\necho \"$0|$#|$(pwd)\" > '" + dir + "/menu-ran.txt'\n");
  ASSERT_EQ(std::system(("chmod +x '" + program + "'").c_str()), 0);
  // Up from the first entry wraps to Ende, and holding B 200 ms later confirms it.
  std::string script =
      script_to_main_menu() + tap_at(MAIN_MENU_TIME, "up") + at(MAIN_MENU_TIME + 200, "hold B");
  int status = run_zelox(dir, script, "", "ZELOX_MENU_PROGRAM='" + program + "'");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(dir + "/menu-ran.txt"), program + "|0|" + dir + "/menu\n");
  EXPECT_EQ(count_execs(trace_of(dir), program), 1);
}

TEST(MainMenu, EndStartsAMenuProgramGivenRelativeToTheWorkingDirectory) {
  std::string dir = make_game_dir();
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "/sub'").c_str()), 0);
  write_file(dir + "/sub/prog", "#!/bin/sh\necho \"$0|$(pwd)\" > '" + dir + "/menu-ran.txt'\n");
  ASSERT_EQ(std::system(("chmod +x '" + dir + "/sub/prog'").c_str()), 0);
  std::string script =
      script_to_main_menu() + tap_at(MAIN_MENU_TIME, "up") + at(MAIN_MENU_TIME + 200, "hold B");
  // A relative name is taken from the game's working directory, and the program runs in its own
  // directory, here dir/sub.
  EXPECT_EQ(run_zelox(dir, script, "", "ZELOX_MENU_PROGRAM=sub/prog"), 0);
  EXPECT_EQ(read_file(dir + "/menu-ran.txt"), dir + "/sub/prog|" + dir + "/sub\n");
}

TEST(MainMenu, EndWithoutAMenuProgramLeavesWithStatusZero) {
  // The default program missing is a PC's normal end; one the player named
  // that cannot start is reported.
  const struct {
    const char *env;
    const char *program;
    const char *stderr_text;
  } cases[] = {
      {"ZELOX_MENU_PROGRAM=", "/usr/gp2x/gp2xmenu", ""},
      {"ZELOX_MENU_PROGRAM=/nonexistent/gp2xmenu", "/nonexistent/gp2xmenu",
       "zelox: cannot start the menu program /nonexistent/gp2xmenu: No such file or directory\n"},
  };
  for (const auto &c : cases) {
    std::string dir = make_game_dir();
    std::string script =
        script_to_main_menu() + tap_at(MAIN_MENU_TIME, "up") + at(MAIN_MENU_TIME + 200, "hold B") +
        at(MAIN_MENU_TIME + 30000, "shot still-running.png") + at(MAIN_MENU_TIME + 60000, "end");
    EXPECT_EQ(run_zelox(dir, script, "", c.env), 0) << c.env;
    EXPECT_EQ(count_execs(trace_of(dir), c.program), 1) << c.env;
    EXPECT_EQ(read_file(dir + "/still-running.png"), "") << "the game must have ended at once";
    EXPECT_EQ(read_file(dir + "/stderr.txt"), c.stderr_text) << c.env;
  }
}
