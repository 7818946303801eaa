// The scripted runner's script format, and how the binary refuses a bad one.
#include "script.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "odd_files.h"
#include "platform.h"
#include "regular_file.h"
#include "script_builder.h"
#include "test_support.h"

// Blank lines and # comments make no events, so seven lines give five. Leading spaces and a
// trailing comment are allowed, "-" means no controls, and two events may share a time.
TEST(Script, ParsesHoldsShotsAndEnd) {
  std::vector<script_event> events;
  std::string error;
  ASSERT_TRUE(
      parse_script_text("# a comment\n\n0 hold -\n  100 hold up,B,DEL   # both\n"
                        "100 shot a.png\n250 hold Click,RSHIFT,1,2\n300 end\n",
                        events, error))
      << error;
  ASSERT_EQ(events.size(), 5u);
  EXPECT_EQ(events[0].held, 0u);
  EXPECT_EQ(events[1].time, 100u);
  EXPECT_EQ(events[1].held, CTL_UP | CTL_B | CTL_DEL);
  EXPECT_EQ(events[2].command, script_command::shot);
  EXPECT_EQ(events[2].file, "a.png");
  EXPECT_EQ(events[3].held, CTL_CLICK | CTL_RSHIFT | CTL_1 | CTL_2);
  EXPECT_EQ(events[4].command, script_command::end);
}

TEST(Script, RefusesMalformedLinesNamingThem) {
  const struct {
    const char *text;
    const char *error;
  } cases[] = {
      {"0 hold -\n10 jump\n", "line 2: unknown command"},
      {"100 hold -\n50 hold B\n", "line 2: time goes backwards"},
      {"-5 hold B\n", "line 1: bad time"},
      {"x hold B\n", "line 1: bad time"},
      {"0 hold b\n", "line 1: bad controls"},
      {"0 hold B,\n", "line 1: bad controls"},
      {"0 hold\n", "line 1: bad controls"},
      {"0 shot\n", "line 1: shot needs a file"},
      {"0 end now\n", "line 1: end takes nothing"},
      {"0 hold B X\n", "line 1: too many words"},
      {"0 hold -\n86400001 end\n", "line 2: time 86400001 lies beyond a day"},
      {"999999999999 end\n", "line 1: time 999999999999 lies beyond a day"},
      {"0 hold B\x1b[2J\x07\n", "line 1: bad controls 'B\\x1b[2J\\x07'"},
  };
  // A day is 86400000 ms; an over-long time is echoed in full, and control bytes in a word come
  // back escaped as \x1b and \x07.
  for (const auto &c : cases) {
    std::vector<script_event> events;
    std::string error;
    EXPECT_FALSE(parse_script_text(c.text, events, error)) << c.text;
    // rfind at position 0 tests that the error begins with the expected text, which starts with
    // the line number.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
  }
}

TEST(Script, BinaryRefusesABadScriptBeforeStarting) {
  std::string dir = make_game_dir();
  // The binary exits with status 2 and names the line on stderr, and the empty log shows the run
  // was refused before the game started.
  EXPECT_EQ(run_zelox(dir, "0 hold -\n10 hold Start\n"), 2);
  EXPECT_NE(read_file(dir + "/stderr.txt").find("line 2"), std::string::npos);
  EXPECT_EQ(read_file(dir + "/log.txt"), "") << "the game must not have started";
}

TEST(Script, TimesReachAtMostADay) {
  std::vector<script_event> events;
  std::string error;
  // 86400000, exactly a day, is still accepted, so the bound is inclusive.
  ASSERT_TRUE(parse_script_text("0 hold -\n86400000 end\n", events, error)) << error;
  EXPECT_EQ(events.back().time, 86400000u);

  std::string dir = make_game_dir();
  // The binary refuses the script by naming its file, the line and the reason, and exits with
  // status 2.
  int status = run_zelox(dir, "0 hold -\n5 hold B\n999999999999 end\n", "", KILL_AFTER_A_MINUTE);
  expect_refusal(dir, status, 2, {"script.txt", "line 3", "beyond a day"});
}

TEST(Script, BinaryRefusesAScriptThatIsNoSmallFile) {
  for (const odd_file_case &c : odd_file_cases()) {
    SCOPED_TRACE(c.name);
    const std::string path = make_scratch_dir() + "/odd.txt";
    // Each odd file is made one byte over TEXT_FILE_LIMIT, and load_script must refuse it with
    // that case's message.
    make_odd_file(path, c.kind, TEXT_FILE_LIMIT + 1);
    std::vector<script_event> events;
    std::string error;
    EXPECT_FALSE(load_script(path, events, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  // The binary's wiring: a named pipe, refused in one line without waiting.
  std::string dir = make_game_dir();
  make_odd_file(dir + "/odd.txt", odd_file::named_pipe, 0);
  int status = run_zelox(dir, "", "--script odd.txt", KILL_AFTER_A_MINUTE);
  expect_refusal(dir, status, 2, {"script odd.txt: ", "a named pipe, not a file"});
  EXPECT_EQ(read_file(dir + "/log.txt"), "") << "the game must not have started";
}

TEST(Script, AShotThatCannotBeWrittenIsReportedOnceAndThePlayGoesOn) {
  std::string dir = make_game_dir();
  ASSERT_EQ(symlink("/dev/full", (dir + "/full.png").c_str()), 0);  // every write fails
  // The shot fails at MAIN_MENU_TIME + 100, yet the script still reaches its end 100 ms later and
  // the run exits with status 0.
  EXPECT_EQ(run_zelox(dir, script_to_main_menu() + at(MAIN_MENU_TIME + 100, "shot full.png") +
                               at(MAIN_MENU_TIME + 200, "end")),
            0);
  const std::string line = "cannot write the shot full.png";
  // The failure is reported exactly once in each place: on stderr after "zelox: " and in the log
  // after " Failure: ".
  EXPECT_EQ(count_lines_with(read_file(dir + "/stderr.txt"), "zelox: " + line), 1);
  EXPECT_EQ(count_lines_with(read_file(dir + "/log.txt"), " Failure: " + line), 1);
}
