// Command-line options of the zelox binary.
#pragma once

#include <string>

// The project's VERSION in CMakeLists.txt, which the build passes in.
constexpr const char *GAME_VERSION = ZELOX_VERSION;

constexpr int MIN_SCALE = 1;
constexpr int MAX_SCALE = 6;
constexpr int DEFAULT_PACE = 100;  // a faller crosses the play area in a second
constexpr int MIN_PACE = 50;
constexpr int MAX_PACE = 200;
constexpr int MAX_VOLUME = 100;  // the player's sound level: 0 (silent) to 100 (as designed)

struct run_options {
  bool installed = false;           // the installed command: plays in the player's data directory
  bool headless = false;            // off-screen display, virtual clock, no audio
  std::string script_path;          // scripted input, empty for none
  std::string trace_path;           // event trace, empty for none
  std::string record_path;          // --record: the demo to record, empty for none
  std::string replay_path;          // --replay: the demo to play back, empty for none
  bool seed_given = false;          // --seed was given
  unsigned seed = 1;                // seed for rand() wherever the clock would be
  bool seed_counts = false;         // each seeding takes the next number from seed on
  int scale = 0;                    // window scale factor, MIN_SCALE to MAX_SCALE; 0: the
                                    // largest that fits the desktop
  bool scale_given = false;         // --scale was given: the settings file keeps off it
  int pace = DEFAULT_PACE;          // level passes per second, MIN_PACE to MAX_PACE
  bool pace_given = false;          // --pace was given: the settings file keeps off it
  bool fullscreen = false;          // full screen instead of a window
  bool fullscreen_given = false;    // --fullscreen or --window was given
  bool sound = true;                // the window opens a sound device
  bool sound_given = false;         // --nosound was given
  int volume = MAX_VOLUME;          // the player's sound level, 0 to MAX_VOLUME
  bool volume_given = false;        // --volume was given
  std::string data_dir;             // where zelox.dat and tbild.pcx are, empty: here
  std::string config_path;          // --config: the settings file to read, also headless
  bool net_host = false;            // --host: a network duel's host, waiting for an opponent
  std::string net_address;          // --host's [ADDRESS:]PORT, empty: every address, default port
  std::string net_join;             // --join HOST[:PORT]: play against that host
  std::string net_watch;            // --watch HOST[:PORT]: watch that host's match
  std::string menu_program;         // the console's menu program
  bool menu_program_given = false;  // ZELOX_MENU_PROGRAM named it
};

// The options in force for this run.
extern run_options options;

// Parses argv into options. Returns -1 to go on, else the exit status
// (0 after --help or --version, 2 for a bad command line).
int parse_options(int argc, char **argv);
