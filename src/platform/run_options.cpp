// Command-line options: parsing, --help and --version.
#include "run_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "runner.h"

// The one set of options for the run: parse_options fills it in place over the defaults in
// run_options, and print_help reads its installed field to choose which paragraph to print, so
// that field has to be set before --help is parsed.
run_options options;

namespace {

constexpr const char *DEFAULT_MENU_PROGRAM = "/usr/gp2x/gp2xmenu";
// Ten decimal digits hold this value, which matches the length limit in parse_number.
constexpr long MAX_SEED = 4294967295L;  // the largest 32-bit seed

// Where the game plays, for a binary run from the build tree.
constexpr const char *PLAYS_HERE =
    "Run it in a directory that holds zelox.dat and tbild.pcx: the start-up log\n"
    "log.txt, the save slots slot1.dat to slot5.dat and last.zdemo, the demo of\n"
    "the last session in the window (last-1.zdemo the one before), are written\n"
    "there too.\n";
// Where the installed command plays.
constexpr const char *PLAYS_IN_PLAYER_DIR =
    "It plays in your own data directory, $XDG_DATA_HOME/zelox (by default\n"
    "~/.local/share/zelox), made when missing: the start-up log log.txt, the\n"
    "save slots slot1.dat to slot5.dat and last.zdemo, the demo of the last\n"
    "session in the window (last-1.zdemo the one before), are written there.\n"
    "The game's data is read from where it was installed.\n";

// Fills the first %s with one of the two paragraphs above, chosen by options.installed, and the
// second with the default menu program, since the environment variable is not shown in the help.
void print_help() {
  std::printf(
      "Usage: zelox [OPTIONS]\n"
      "A two-dimensional space shooter: a three-level campaign with a final boss,\n"
      "a weapons shop, five save slots and a two-player duel.\n"
      "%s"
      "\n"
      "Options:\n"
      "  --scale N        window scale factor, 1 to 6 (default: the largest that\n"
      "                   fits the desktop)\n"
      "  --pace N         level passes per second, 50 to 200 (default 100): the\n"
      "                   campaign's speed\n"
      "  --fullscreen     full screen, the picture as large as it fits\n"
      "  --window         a window, whatever the settings file says\n"
      "  --volume N       sound level, 0 to 100 (default 100)\n"
      "  --nosound        no sound: no sound device is opened\n"
      "  --data DIR       read zelox.dat and tbild.pcx from DIR\n"
      "  --config FILE    read the settings from FILE (also in headless runs)\n"
      "  --headless       no window, no audio, a virtual clock (needs --script or\n"
      "                   --replay); the settings file is not read unless --config\n"
      "                   is given\n"
      "  --script FILE    drive the game from a script of held controls\n"
      "  --record FILE    record the session as a demo in FILE (every session in\n"
      "                   the window records to last.zdemo as well)\n"
      "  --replay FILE    play a demo back: in the window at its own pace (P\n"
      "                   pauses, your keys do nothing), headless as fast as it\n"
      "                   goes; ends with the demo, status 0\n"
      "  --host [[ADDRESS:]PORT]\n"
      "                   host a duel over the network: wait for an opponent on\n"
      "                   PORT (default 27960, UDP) of every address, or ADDRESS\n"
      "  --join HOST[:PORT]\n"
      "                   play against the game hosted at HOST: you are player 2\n"
      "  --watch HOST[:PORT]\n"
      "                   watch the game hosted at HOST, a moment behind\n"
      "  --seed N         seed for the random numbers (default 1 headless,\n"
      "                   else the current time)\n"
      "  --trace FILE     write frames, palettes and sounds to FILE\n"
      "  --help           show this help and leave\n"
      "  --version        show the version and leave\n"
      "Every option with a value may also be written --option=value.\n"
      "\n"
      "Keys by screen, unless the settings file maps others:\n"
      "  menus            arrows; Enter, Space confirm; Escape, Backspace back\n"
      "  \"SLOT\"           as menus; Delete deletes the highlighted save\n"
      "  campaign level   arrows; Space, Ctrl fire; Escape leaves the level\n"
      "  prompts          any key goes on\n"
      "  credits          Space, Enter, Ctrl held: faster\n"
      "  duel, player 1   arrows; Right Ctrl fire; Delete shield; Right Shift laser\n"
      "  duel, player 2   W S A D; Left Ctrl fire; 1 shield; 2 laser\n"
      "  duel             Escape held half a second abandons the match\n"
      "Gamepads (up to two, SDL's standard layout): d-pad or left stick, south\n"
      "confirm/fire, east back, west delete a save, shoulders leave a level; in\n"
      "the duel gamepad 1 is player 1, gamepad 2 player 2: south or right\n"
      "shoulder fire, west or left shoulder shield, east or north laser, Back\n"
      "held half a second abandons. Unplugging one pauses the game.\n"
      "F1 (gamepad: Back) shows the screen's controls; any key goes on.\n"
      "P or Pause (gamepad: Start) pauses the game and goes on again;\n"
      "it pauses by itself when its window loses the focus. Alt+Enter or F11\n"
      "switches between the window and full screen. F7 and F8 lower and raise\n"
      "the sound, F9 mutes it and turns it on again.\n"
      "\n"
      "Settings: $XDG_CONFIG_HOME/zelox/zelox.cfg (by default\n"
      "~/.config/zelox/zelox.cfg): scale, pace, full screen, sound, volume, keys\n"
      "and gamepad buttons; options given here win over it. See zelox(6).\n"
      "\n"
      "Environment:\n"
      "  ZELOX_MENU_PROGRAM  program started on \"Ende\" (default %s)\n"
      "  XDG_DATA_HOME, XDG_CONFIG_HOME, HOME  where your files are\n",
      options.installed ? PLAYS_IN_PLAYER_DIR : PLAYS_HERE, DEFAULT_MENU_PROGRAM);
}

// Reads a whole number within [low, high]; false when text is anything else.
bool parse_number(const std::string &text, long low, long high, long &out) {
  // Only plain digits are accepted, so a sign, a space or a decimal point fails: "-1", "+5" and "
  // 5" are all refused, while "007" reads as 7. Ten digits are enough for MAX_SEED, and longer
  // text is refused before strtol sees it.
  if (text.empty() || text.size() > 10) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  long value = std::strtol(text.c_str(), nullptr, 10);
  // Both ends of the range are inclusive, so for --scale 1 and 6 pass and 0 and 7 fail.
  if (value < low || value > high) return false;
  out = value;
  return true;
}

// A bad command line: one line naming the fault, and status 2.
int bad_command_line(const std::string &why) {
  // The message goes to stderr so it stays apart from the --help and --version output on stdout.
  std::fprintf(stderr, "zelox: %s (try --help)\n", why.c_str());
  return BAD_COMMAND_LINE;
}

// The options that take a value, and where each value goes. A number's
// range is named when it is out of it.
struct valued_option {
  const char *name;
  // In every row of the table exactly one of text and number is set, and apply_valued tests text
  // first to choose between them.
  std::string run_options::*text;  // a path, or nullptr for a number
  int run_options::*number;        // a number, or nullptr for a path
  bool run_options::*given;        // set when the option was given, or nullptr
  long low, high;                  // a number's range
};

// apply_valued uses this table, searched by exact name in parse_options. --seed is handled apart
// because its range runs beyond int. A row gets given only when the settings file must know
// whether the command line named the value.
const valued_option VALUED_OPTIONS[] = {
    {"--script", &run_options::script_path, nullptr, nullptr, 0, 0},
    {"--trace", &run_options::trace_path, nullptr, nullptr, 0, 0},
    {"--record", &run_options::record_path, nullptr, nullptr, 0, 0},
    {"--replay", &run_options::replay_path, nullptr, nullptr, 0, 0},
    {"--join", &run_options::net_join, nullptr, nullptr, 0, 0},
    {"--watch", &run_options::net_watch, nullptr, nullptr, 0, 0},
    {"--data", &run_options::data_dir, nullptr, nullptr, 0, 0},
    {"--config", &run_options::config_path, nullptr, nullptr, 0, 0},
    {"--scale", nullptr, &run_options::scale, &run_options::scale_given, MIN_SCALE, MAX_SCALE},
    {"--pace", nullptr, &run_options::pace, &run_options::pace_given, MIN_PACE, MAX_PACE},
    {"--volume", nullptr, &run_options::volume, &run_options::volume_given, 0, MAX_VOLUME},
};

// Applies one valued option; returns -1 to go on, else the exit status.
int apply_valued(const valued_option &option, const std::string &value) {
  // An empty value is refused even for a path, so "--data=" and a separate "" argument both fail
  // here rather than leaving the field empty.
  if (value.empty()) return bad_command_line(std::string(option.name) + " needs a value");
  if (option.text) {
    options.*option.text = value;
    return -1;
  }
  long number = 0;
  if (!parse_number(value, option.low, option.high, number))
    return bad_command_line(std::string(option.name) + " must be a whole number from " +
                            std::to_string(option.low) + " to " + std::to_string(option.high) +
                            ", not '" + value + "'");
  // Every number row's range lies within int (the widest is 0 to 200), so the narrowing keeps the
  // parsed value.
  options.*option.number = static_cast<int>(number);
  // The given flag is set only after a valid value, so a refused option leaves both the number and
  // its flag as they were.
  if (option.given) options.*option.given = true;
  return -1;
}

// --seed takes any 32-bit value, which does not fit the table's int fields.
int apply_seed(const std::string &value) {
  long number = 0;
  if (!parse_number(value, 0, MAX_SEED, number))
    return bad_command_line("--seed must be a whole number from 0 to " + std::to_string(MAX_SEED) +
                            ", not '" + value + "'");
  // The full 0 to MAX_SEED range maps onto unsigned, so 4294967295 is stored as the largest
  // unsigned value.
  options.seed = static_cast<unsigned>(number);
  options.seed_given = true;
  return -1;
}

// A flag: an option without a value. False when name is none.
bool apply_flag(const std::string &name) {
  if (name == "--headless") {
    options.headless = true;
  } else if (name == "--fullscreen" || name == "--window") {
    options.fullscreen = name == "--fullscreen";
    options.fullscreen_given = true;
  } else if (name == "--nosound") {
    // There is no flag to turn sound back on, so sound_given here always means sound is off by
    // command.
    options.sound = false;
    options.sound_given = true;
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Options are applied in order as they are met, so a later repeat of a valued option overwrites an
// earlier one. The cross-option checks run only after the whole line is read.
int parse_options(int argc, char **argv) {
  const char *menu = std::getenv("ZELOX_MENU_PROGRAM");
  // An empty ZELOX_MENU_PROGRAM counts as unset and falls back to the default.
  options.menu_program_given = menu && *menu;
  options.menu_program = options.menu_program_given ? menu : DEFAULT_MENU_PROGRAM;
  for (int i = 1; i < argc; i++) {
    std::string arg = argv[i], value;
    // --name=value stands for --name value.
    std::string::size_type equals = arg.find('=');
    // Only arguments that start with "--" are split at '='. For "--data=a=b" the split is at the
    // first '=', giving --data the value "a=b", and "-x=1" stays whole and fails as a bad option.
    bool inline_value = arg.rfind("--", 0) == 0 && equals != std::string::npos;
    if (inline_value) {
      value = arg.substr(equals + 1);
      arg.erase(equals);
    }
    // --help and --version end parsing with status 0 at once, so options after them are not
    // checked. Errors in options before them have already returned.
    if (arg == "--help" || arg == "--version") {
      if (inline_value) return bad_command_line(arg + " takes no value");
      if (arg == "--help")
        print_help();
      else
        std::printf("zelox %s\n", GAME_VERSION);
      return 0;
    }
    // --host takes its [ADDRESS:]PORT when one follows.
    if (arg == "--host") {
      options.net_host = true;
      if (inline_value) {
        // "--host=" is refused, but a bare --host with no following word keeps the empty address,
        // which means every address on the default port.
        if (value.empty()) return bad_command_line("--host= needs a port");
        options.net_address = value;
      } else if (i + 1 < argc && argv[i + 1][0] != '-') {
        options.net_address = argv[++i];
      }
      continue;
    }
    if (apply_flag(arg)) {
      if (inline_value) return bad_command_line(arg + " takes no value");
      continue;
    }
    // When no row matches, --seed is the one other valued option. Any other name is an unknown
    // option.
    const valued_option *found = nullptr;
    for (const valued_option &option : VALUED_OPTIONS)
      if (arg == option.name) found = &option;
    if (!found && arg != "--seed") return bad_command_line("bad option '" + arg + "'");
    if (!inline_value) {
      // A separate value is taken from the next argument whatever it looks like, so "--data
      // --headless" reads "--headless" as the directory.
      if (i + 1 >= argc) return bad_command_line(arg + " needs a value");
      value = argv[++i];
    }
    int status = found ? apply_valued(*found, value) : apply_seed(value);
    // apply_valued and apply_seed return -1 to go on, so any status of 0 or more is an error
    // status that ends parsing.
    if (status >= 0) return status;
  }
  // Joining or watching gets its input from the host, so either one satisfies --headless in place
  // of a script or replay.
  const bool receiving = !options.net_join.empty() || !options.net_watch.empty();
  if (options.headless && options.script_path.empty() && options.replay_path.empty() &&
      !receiving) {
    std::fprintf(stderr, "zelox: --headless needs --script FILE or --replay FILE\n");
    return BAD_COMMAND_LINE;
  }
  if (!options.record_path.empty() && !options.replay_path.empty())
    return bad_command_line("--record and --replay cannot go together");
  // The booleans add up as 0 or 1 each, so for example --host with --replay counts 2 and is
  // refused. --replay is counted because it is a source of the match just as the network sides
  // are.
  const int network_sides = options.net_host + !options.net_join.empty() +
                            !options.net_watch.empty() + !options.replay_path.empty();
  if (network_sides > 1)
    return bad_command_line("--host, --join, --watch and --replay cannot go together");
  return -1;
}
