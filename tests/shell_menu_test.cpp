// The main menu "AUSWAHL" through the scripted runner: the cursor with its
// wrap-around, buttons held on arrival, and "Ende" starting the menu program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "shell.h"
#include "test_support.h"

namespace {

constexpr int ENTRY_X = 110;
constexpr int ENTRY_Y[] = {50, 95, 140};
constexpr int ENTRY_HEIGHT = 14;  // rows searched below an entry's top

// The entry (1-3) drawn in the cursor colour on a shot, 0 for none.
int highlighted_entry(const std::string &png) {
  BITMAP *shot = load_shot(png);
  if (!shot) return -1;
  int found = 0;
  for (int entry = 0; entry < 3; entry++)
    for (int y = ENTRY_Y[entry]; y < ENTRY_Y[entry] + ENTRY_HEIGHT; y++)
      for (int x = ENTRY_X; x < ENTRY_X + 60; x++)
        if (getpixel(shot, x, y + PLAY_AREA_ROW) == MENU_CURSOR) found = entry + 1;
  destroy_bitmap(shot);
  return found;
}

// A push of the stick at time t, held for 50 ms.
std::string push(unsigned long t, const char *direction) {
  return std::to_string(t) + " hold " + direction + "\n" + std::to_string(t + 50) + " hold -\n";
}

std::string at(unsigned long t, const std::string &command) {
  return std::to_string(t) + " " + command + "\n";
}

}  // namespace

TEST(MainMenu, CursorWrapsAroundBothWays) {
  start_headless_game();
  std::string dir = make_game_dir();
  unsigned long t = MAIN_MENU_TIME;
  std::string script = script_to_main_menu() + at(t, "shot start.png") + push(t + 100, "up") +
                       at(t + 300, "shot up.png") + push(t + 400, "down") + push(t + 600, "down") +
                       at(t + 800, "shot down2.png") + push(t + 900, "down") +
                       push(t + 1100, "down") + at(t + 1300, "shot down4.png") +
                       push(t + 1400, "up,left") + at(t + 1600, "shot diagonal.png") +
                       at(t + 1700, "end");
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
      "0 hold -\n5100 hold B\n5200 hold -\n11000 hold B\n16000 hold -\n17000 end\n";
  ASSERT_EQ(run_zelox(dir, script), 0);
  std::string trace = read_file(dir + "/trace.txt");
  // Frame 1 is the title; the menu's frames begin only after the release.
  std::istringstream in(trace);
  std::string line;
  long second_frame = -1;
  while (std::getline(in, line))
    if (line.find(" frame 2 ") != std::string::npos) second_frame = std::stol(line);
  EXPECT_GE(second_frame, 16000);
  EXPECT_LE(second_frame, 16020);
}

TEST(MainMenu, ButtonMustStillBeHeldWhenTheStickIsLetGo) {
  const struct {
    const char *name;
    std::string moves;
    bool chooses_end;
  } cases[] = {
      {"B held through the push confirms where the push went",
       at(MAIN_MENU_TIME, "hold up,B") + at(MAIN_MENU_TIME + 100, "hold B") +
           at(MAIN_MENU_TIME + 200, "hold -"),
       true},
      {"B let go before the stick confirms nothing",
       at(MAIN_MENU_TIME, "hold up,B") + at(MAIN_MENU_TIME + 100, "hold up") +
           at(MAIN_MENU_TIME + 200, "hold -"),
       false},
  };
  for (const auto &c : cases) {
    std::string dir = make_game_dir();
    ASSERT_EQ(run_zelox(dir, script_to_main_menu() + c.moves + at(MAIN_MENU_TIME + 1000, "end"), "",
                        "ZELOX_MENU_PROGRAM=/nonexistent/menu"),
              0)
        << c.name;
    EXPECT_EQ(count_lines_with(read_file(dir + "/trace.txt"), " exec /nonexistent/menu"),
              c.chooses_end ? 1 : 0)
        << c.name;
  }
}

TEST(MainMenu, EndStartsTheMenuProgramInItsDirectory) {
  std::string dir = make_game_dir();
  std::string program = dir + "/menu/fake-menu";
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "/menu'").c_str()), 0);
  write_file(program, "#!/bin/sh\necho \"$0|$#|$(pwd)\" > '" + dir + "/menu-ran.txt'\n");
  ASSERT_EQ(std::system(("chmod +x '" + program + "'").c_str()), 0);
  std::string script =
      script_to_main_menu() + push(MAIN_MENU_TIME, "up") + at(MAIN_MENU_TIME + 200, "hold B");
  int status = run_zelox(dir, script, "", "ZELOX_MENU_PROGRAM='" + program + "'");
  EXPECT_EQ(status, 0);
  EXPECT_EQ(read_file(dir + "/menu-ran.txt"), program + "|0|" + dir + "/menu\n");
  EXPECT_EQ(count_lines_with(read_file(dir + "/trace.txt"), " exec " + program), 1);
}

TEST(MainMenu, EndStartsAMenuProgramGivenRelativeToTheWorkingDirectory) {
  std::string dir = make_game_dir();
  ASSERT_EQ(std::system(("mkdir -p '" + dir + "/sub'").c_str()), 0);
  write_file(dir + "/sub/prog", "#!/bin/sh\necho \"$0|$(pwd)\" > '" + dir + "/menu-ran.txt'\n");
  ASSERT_EQ(std::system(("chmod +x '" + dir + "/sub/prog'").c_str()), 0);
  std::string script =
      script_to_main_menu() + push(MAIN_MENU_TIME, "up") + at(MAIN_MENU_TIME + 200, "hold B");
  EXPECT_EQ(run_zelox(dir, script, "", "ZELOX_MENU_PROGRAM=sub/prog"), 0);
  EXPECT_EQ(read_file(dir + "/menu-ran.txt"), dir + "/sub/prog|" + dir + "/sub\n");
}

TEST(MainMenu, EndWithoutAMenuProgramLeavesWithStatusZero) {
  std::string dir = make_game_dir();
  std::string script =
      script_to_main_menu() + push(MAIN_MENU_TIME, "up") + at(MAIN_MENU_TIME + 200, "hold B") +
      at(MAIN_MENU_TIME + 30000, "shot still-running.png") + at(MAIN_MENU_TIME + 60000, "end");
  EXPECT_EQ(run_zelox(dir, script, "", "ZELOX_MENU_PROGRAM=/nonexistent/gp2xmenu"), 0);
  EXPECT_EQ(count_lines_with(read_file(dir + "/trace.txt"), " exec /nonexistent/gp2xmenu"), 1);
  EXPECT_EQ(read_file(dir + "/still-running.png"), "") << "the game must have ended at once";
  EXPECT_NE(read_file(dir + "/stderr.txt")
                .find("cannot start the menu program /nonexistent/gp2xmenu: No such file"),
            std::string::npos);
}
