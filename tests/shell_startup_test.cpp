// Start-up, the two prompts, the title and the refusal of bad resources,
// through the real binary and the scripted runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "odd_files.h"
#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// The time of the first event that passes `test`, or -1.
long first_time_of(const trace_events &t, const event_test &test) {
  const std::vector<unsigned long> times = times_of(t, test);
  return times.empty() ? -1 : static_cast<long>(times.front());
}

const std::string FULL_START = script_to_main_menu() + at(14000, "end");

// The prompt sequence blacks the palette 2 s after the first prompt passes.
constexpr long BLACKOUT_AFTER_PROMPT_MS = 2000;

}  // namespace

TEST(StartUp, LogHoldsTheTenLinesOfAFullStart) {
  std::string dir = make_game_dir();
  ASSERT_EQ(run_zelox(dir, FULL_START), 0);
  EXPECT_EQ(read_file(dir + "/log.txt"),
            "Program started----\n"
            " Initializing Allegro...\n"
            "  Keyboard\n"
            "  Joystick (GP2X)\n"
            "  Timer\n"
            "  Video Mode (320/240)\n"
            "  Sound\n"
            " Loading Data...\n"
            " Loading Palette from Title Screen...\n"
            " Creating Bitmaps...\n");
}

TEST(StartUp, PromptNeedsAFreshPressOfAButton) {
  const struct {
    const char *name;
    std::string script;
    long passes_at;  // when the prompt passes, -1 never (within the run)
  } cases[] = {
      {"a press passes", at(0, "hold -") + tap_at(5100, "B") + at(12000, "end"), 5100},
      {"a button held from before waits for its release",
       hold_for(0, "A", 6000) + tap_at(6500, "X") + at(12000, "end"), 6500},
      {"the stick is no button",
       at(0, "hold -") + hold_for(5100, "up,left", 3900) + at(12000, "end"), -1},
      {"the stick click is a button", at(0, "hold -") + tap_at(5100, "Click") + at(12000, "end"),
       5100},
  };
  for (const auto &c : cases) {
    std::string dir = make_game_dir();
    ASSERT_EQ(run_zelox(dir, c.script), 0) << c.name;
    long blackout = first_time_of(trace_of(dir), is_palette);
    if (c.passes_at < 0) {
      EXPECT_EQ(blackout, -1) << c.name;
    } else {
      EXPECT_GE(blackout, c.passes_at + BLACKOUT_AFTER_PROMPT_MS) << c.name;
      EXPECT_LE(blackout, c.passes_at + BLACKOUT_AFTER_PROMPT_MS + 20) << c.name;
    }
  }
}

TEST(StartUp, TitleIsPresentedWhileThePaletteIsBlack) {
  std::string dir = make_game_dir();
  ASSERT_EQ(run_zelox(dir, FULL_START), 0);
  const trace_events trace = trace_of(dir);
  long blackout = first_time_of(trace, is_palette);
  long first_frame = first_time_of(trace, is_frame);
  ASSERT_GT(blackout, 0);
  EXPECT_GE(first_frame, blackout + 1000) << "the title comes after a second of black";
  // The fade-in's palettes follow the frame; the first of them is still black.
  EXPECT_GT(count_events(trace, is_palette), 60);
}

TEST(StartUp, BadResourcesEndTheRunWithAMessage) {
  const struct {
    const char *name;
    const char *file;
    std::string content;
    const char *message;
  } cases[] = {
      {"data file not a data file", "zelox.dat", "this is no data file", "zelox.dat"},
      // Two objects of type DATA: object 1 should be the engine sample.
      {"wrong type at an index", "zelox.dat",
       std::string("slh.ALL.\x00\x00\x00\x02"
                   "DATA\x00\x00\x00\x01\x00\x00\x00\x01x"
                   "DATA\x00\x00\x00\x01\x00\x00\x00\x01y",
                   38),
       "object 1 should be a sample"},
      {"title picture not a picture", "tbild.pcx", std::string(1000, 'x'), "tbild.pcx"},
  };
  for (const auto &c : cases) {
    std::string dir = make_game_dir();
    std::string path = dir + "/" + c.file;
    std::remove(path.c_str());
    write_file(path, c.content);
    int status = run_zelox(dir, at(0, "hold -") + at(60000, "end"));
    EXPECT_NE(status, 0) << c.name;
    EXPECT_NE(read_file(dir + "/stderr.txt").find(c.message), std::string::npos)
        << c.name << ": " << read_file(dir + "/stderr.txt");
    EXPECT_FALSE(std::filesystem::exists(dir + "/log.txt"))
        << c.name << ": a failed start makes no log";
  }
}

TEST(StartUp, AFailedWriteOfTheLogIsReportedOnceAndATraceOnADeviceRefused) {
  std::string dir = make_game_dir();
  ASSERT_EQ(symlink("/dev/full", (dir + "/log.txt").c_str()), 0);  // every write fails
  int status = run_zelox(dir, FULL_START);
  EXPECT_EQ(status, 0) << "the game goes on without it";
  std::string err = read_file(dir + "/stderr.txt");
  EXPECT_EQ(count_lines_with(err, "zelox: cannot write log.txt: No space left on device"), 1)
      << err;
  // A trace is written to a regular file only: a device is refused at once.
  const std::string refused = make_game_dir();
  status = run_zelox(refused, FULL_START, "--trace /dev/full");
  expect_refusal(refused, status, 2, {"zelox: cannot write the trace /dev/full: a device"});
}
