// The ground every test stands on: the game brought up headless inside the
// test process, the one reset that puts the process back to where a test
// starts, scratch directories, runs of the real binary, and files.
//
// The rest of the test language lives beside it: script_builder.h (scripts
// for the binary), test_pad.h (the pad of the in-process game),
// trace_reader.h (the trace's frames, sounds and palettes), pixels.h
// (colours on bitmaps and shots).
#pragma once

#include <allegro.h>

#include <string>

// Brings the game up headless once per process, as start-up does: Allegro's
// null system, the pad, the 320x240 screen, the data file, the title palette
// and the start-up bitmaps (cleared to colour 0). The text mode is
// transparent, and the game traces into a file of the process's own
// (trace_reader.h reads it). Safe to call more than once.
void start_headless_game();

// Puts the process back to where a test case or a benchmark run starts, so
// that one process runs them all as well as a process for each:
// - the working directory and the variables HOME, XDG_DATA_HOME and
//   XDG_CONFIG_HOME as the process found them;
// - the run's options (pace, seed, paths...) as start_headless_game set
//   them;
// - the scratch directories made since the last reset removed;
// - once the game is up: no demo recording, the pad steered by nothing and
//   polled with nothing held, no timer installed, the headless runner's allowance of ten
//   virtual minutes started afresh, the data file's objects that a test
//   replaced put back, the title palette as loaded, `screen`, `back_buffer`
//   and the blanking bitmaps cleared, the text mode transparent, and the
//   trace marked (trace_reader.h's traced_since_mark() starts here).
// The test binary runs it before and after every test case
// (test_reset.cpp); a benchmark calls it at the start of each run.
void reset_test_process();

// A fresh empty scratch directory, removed at the next reset.
std::string make_scratch_dir();
// A fresh scratch directory with zelox.dat and tbild.pcx linked in, as the
// binary wants to find them; removed at the next reset.
std::string make_game_dir();
// A scratch directory with the data linked in that lives until the process
// ends (for what a benchmark prepares once for all its runs).
std::string make_lasting_game_dir();

// The file the in-process game traces into (start_headless_game opens it).
const std::string &game_trace_path();

// Runs the zelox binary headless in dir with the script text. Returns the
// exit status (or -1 when it did not exit normally). The trace goes to
// dir/trace.txt; stderr to dir/stderr.txt. env is put before the command
// (for example "ZELOX_MENU_PROGRAM=/bin/true").
int run_zelox(const std::string &dir, const std::string &script, const std::string &extra_args = "",
              const std::string &env = "");

// Replaces data file object `index` (a bitmap) until the next reset.
void replace_bitmap(int index, BITMAP *bitmap);

// Loads a PNG shot of the screen (8-bit, palette indices kept).
BITMAP *load_shot(const std::string &path);

// The whole content of a file ("" when it cannot be read).
std::string read_file(const std::string &path);
// Writes text to a file, replacing it.
void write_file(const std::string &path, const std::string &text);
// The lines of a text (stderr, a log) that contain word.
int count_lines_with(const std::string &text, const std::string &word);
