// Command-line options of the zelox binary.
#pragma once

#include <string>

struct run_options {
  bool headless = false;       // off-screen display, virtual clock, no audio
  std::string script_path;     // scripted input, empty for none
  std::string trace_path;      // event trace, empty for none
  bool seed_given = false;     // --seed was given
  unsigned seed = 1;           // seed for rand() wherever the clock would be
  int scale = 3;               // window scale factor, 1 to 6
  bool fullscreen = false;     // full screen instead of a window
  std::string menu_program;    // the console's menu program
};

// The options in force for this run.
extern run_options options;

// Parses argv into options. Returns -1 to go on, else the exit status
// (0 after --help or --version, 2 for a bad command line).
int parse_options(int argc, char **argv);
