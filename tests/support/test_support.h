// Helpers for the tests: the game brought up headless inside the test
// process, a steerable pad, and runs of the real binary in a scratch
// directory with a script.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

// Brings the game up headless once per process, as start-up does: Allegro's
// null system, the pad, the 320x240 screen, the data file, the title palette
// and the start-up bitmaps (cleared to colour 0). The text mode is
// transparent. Safe to call more than once.
void start_headless_game();

// From now on the pad holds exactly these control_bit values.
void hold(unsigned controls);

// One step of a timeline: from `at` virtual ms after play_timeline on,
// exactly `controls` are held.
struct timed_controls {
  unsigned long at;
  unsigned controls;
};
// From now on the pad follows the timeline (nothing before its first step,
// the last step's controls after it), for flows that poll by themselves.
// hold() ends it.
void play_timeline(const std::vector<timed_controls> &timeline);

// A fresh scratch directory with zelox.dat and tbild.pcx linked in. The
// directory is removed when the test process ends.
std::string make_game_dir();

// Runs the zelox binary headless in dir with the script text. Returns the
// exit status (or -1 when it did not exit normally). The trace goes to
// dir/trace.txt; stderr to dir/stderr.txt. env is put before the command
// (for example "ZELOX_MENU_PROGRAM=/bin/true").
int run_zelox(const std::string &dir, const std::string &script, const std::string &extra_args = "",
              const std::string &env = "");

// The script lines that take a fresh start through both prompts to the main
// menu (about 13 virtual seconds), ending with nothing held.
std::string script_to_main_menu();
// Virtual time at which the main menu of script_to_main_menu() is up.
constexpr unsigned long MAIN_MENU_TIME = 13500;

// Loads a PNG shot of the screen (8-bit, palette indices kept).
BITMAP *load_shot(const std::string &path);

// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string &path);
// Writes text to a file, replacing it.
void write_file(const std::string &path, const std::string &text);
// The trace lines that contain word (for example " play 12 ").
int count_lines_with(const std::string &text, const std::string &word);
