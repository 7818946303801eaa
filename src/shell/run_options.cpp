// Command-line options: parsing, --help and --version.
#include "run_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Starts with the header's defaults; parse_options overwrites only the fields its arguments name.
run_options options;

namespace {

// Printed by --version as "zelox 1.0.0".
constexpr const char *VERSION = "1.0.0";
// Used when ZELOX_MENU_PROGRAM is unset or empty, and named in --help.
constexpr const char *DEFAULT_MENU_PROGRAM = "/usr/gp2x/gp2xmenu";

// Where the game plays, for a binary run from the build tree.
constexpr const char *PLAYS_HERE =
    "Run it in a directory that holds zelox.dat and tbild.pcx: the start-up log\n"
    "log.txt and the save slots slot1.dat to slot5.dat are written there too.\n";
// Where the installed command plays.
constexpr const char *PLAYS_IN_PLAYER_DIR =
    "It plays in your own data directory, $XDG_DATA_HOME/zelox (by default\n"
    "~/.local/share/zelox), made when missing: the start-up log log.txt and the\n"
    "save slots slot1.dat to slot5.dat are written there. The game's data is\n"
    "read from where it was installed.\n";

// The first %s gets the installed or build-tree paragraph. The second %s gets
// DEFAULT_MENU_PROGRAM, not the menu program in force.
void print_help() {
  std::printf(
      "Usage: zelox [OPTIONS]\n"
      "A two-dimensional space shooter: a three-level campaign with a final boss,\n"
      "a weapons shop, five save slots and a two-player duel.\n"
      "%s"
      "\n"
      "Options:\n"
      "  --scale N        window scale factor, 1 to 6 (default 3)\n"
      "  --fullscreen     full screen instead of a window\n"
      "  --window         a window, whatever the settings file says\n"
      "  --data DIR       read zelox.dat and tbild.pcx from DIR\n"
      "  --config FILE    read the settings from FILE (also in headless runs)\n"
      "  --headless       no window, no audio, a virtual clock (needs --script);\n"
      "                   the settings file is not read unless --config is given\n"
      "  --script FILE    drive the game from a script of held controls\n"
      "  --seed N         seed for the random numbers (default 1 headless,\n"
      "                   else the current time)\n"
      "  --trace FILE     write frames, palettes and sounds to FILE\n"
      "  --help           show this help and leave\n"
      "  --version        show the version and leave\n"
      "\n"
      "Keys (the console's pad), unless the settings file maps others:\n"
      "  stick            arrow keys\n"
      "  B                Space, Enter, D\n"
      "  X                Escape, S\n"
      "  Y                W\n"
      "  A                A\n"
      "  R                Left Ctrl\n"
      "  L                Right Ctrl\n"
      "  stick click      Tab\n"
      "Duel keys: Delete shield and Right Shift laser (player 1),\n"
      "           1 shield and 2 laser (player 2).\n"
      "A gamepad drives the pad too: buttons 0 B, 1 X, 2 A, 3 Y, 4 L, 5 R,\n"
      "9 stick click; its sticks and d-pad the four directions.\n"
      "\n"
      "Settings: $XDG_CONFIG_HOME/zelox/zelox.cfg (by default\n"
      "~/.config/zelox/zelox.cfg): scale, full screen, keys and gamepad buttons;\n"
      "options given here win over it. See zelox(6).\n"
      "\n"
      "Environment:\n"
      "  ZELOX_MENU_PROGRAM  program started on \"Ende\" (default %s)\n"
      "  XDG_DATA_HOME, XDG_CONFIG_HOME, HOME  where your files are\n",
      options.installed ? PLAYS_IN_PLAYER_DIR : PLAYS_HERE, DEFAULT_MENU_PROGRAM);
}

// Accepts only text that is wholly one decimal number within low to high. For "3x", end stops at
// 'x'; for "", end equals text; "7" with range 1 to 6 is out of range. On failure out is left
// unchanged.
bool parse_number(const char *text, long low, long high, long &out) {
  char *end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

// Reads ZELOX_MENU_PROGRAM first, then walks argv left to right, so a repeated option keeps its
// last value. --help and --version return at once, even when a later argument is bad. A missing,
// empty or out-of-range value falls through to the final else, like an unknown option, and makes
// the result 2.
int parse_options(int argc, char **argv) {
  const char *menu = std::getenv("ZELOX_MENU_PROGRAM");
  // An empty ZELOX_MENU_PROGRAM counts as unset and gives the default.
  options.menu_program = (menu && *menu) ? menu : DEFAULT_MENU_PROGRAM;
  for (int i = 1; i < argc; i++) {
    const char *arg = argv[i];
    // False for the last argument, so a trailing "--scale" with no value is reported as a bad
    // option.
    bool has_value = i + 1 < argc;
    long number = 0;
    if (!std::strcmp(arg, "--help")) {
      print_help();
      return 0;
    } else if (!std::strcmp(arg, "--version")) {
      std::printf("zelox %s\n", VERSION);
      return 0;
    } else if (!std::strcmp(arg, "--headless")) {
      options.headless = true;
    } else if (!std::strcmp(arg, "--fullscreen") || !std::strcmp(arg, "--window")) {
      // --fullscreen and --window share one branch, so the later of the two wins. fullscreen_given
      // records that the command line chose, letting it win over the settings file.
      options.fullscreen = !std::strcmp(arg, "--fullscreen");
      options.fullscreen_given = true;
    } else if (!std::strcmp(arg, "--script") && has_value) {
      options.script_path = argv[++i];
    } else if (!std::strcmp(arg, "--trace") && has_value) {
      options.trace_path = argv[++i];
    } else if (!std::strcmp(arg, "--data") && has_value && *argv[i + 1]) {
      options.data_dir = argv[++i];
    } else if (!std::strcmp(arg, "--config") && has_value && *argv[i + 1]) {
      options.config_path = argv[++i];
    } else if (!std::strcmp(arg, "--seed") && has_value &&
               parse_number(argv[i + 1], 0, 4294967295L, number)) {
      options.seed = static_cast<unsigned>(number);
      options.seed_given = true;
      i++;
    } else if (!std::strcmp(arg, "--scale") && has_value &&
               parse_number(argv[i + 1], MIN_SCALE, MAX_SCALE, number)) {
      options.scale = static_cast<int>(number);
      options.scale_given = true;
      i++;
    } else {
      std::fprintf(stderr, "zelox: bad option '%s' (try --help)\n", arg);
      return 2;
    }
  }
  // Checked after the loop, so --headless and --script may come in either order.
  if (options.headless && options.script_path.empty()) {
    std::fprintf(stderr, "zelox: --headless needs --script FILE\n");
    return 2;
  }
  // -1 is not an exit status; it tells the caller to start the game.
  return -1;
}
