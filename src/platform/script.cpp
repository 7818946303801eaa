// Parsing of input scripts for the scripted runner.
#include "script.h"

#include <cstdlib>
#include <sstream>

#include "platform.h"
#include "regular_file.h"

namespace {

// The latest time a script may name: a day of play. Later times would only
// keep the runner busy for hours before anything happens.
constexpr unsigned long MAX_SCRIPT_TIME_MS = 24ul * 60 * 60 * 1000;

// Turns a script's text into a list of timed events for the scripted runner. Each line is cut at
// '#' and split into words: the time, the command, and its argument. The time must be a plain
// decimal within a day and never below the previous line's time. A hold line's comma list is
// mapped name by name through CONTROL_NAMES and ORed into one mask. load_script reads the file
// under TEXT_FILE_LIMIT, then hands its text to the same parser.
struct control_name {
  const char *name;
  unsigned bit;
};

// The names a script uses for the pad's controls and the duel keys.
constexpr control_name CONTROL_NAMES[] = {
    {"up", CTL_UP},         {"down", CTL_DOWN}, {"left", CTL_LEFT},   {"right", CTL_RIGHT},
    {"B", CTL_B},           {"X", CTL_X},       {"Y", CTL_Y},         {"A", CTL_A},
    {"R", CTL_R},           {"L", CTL_L},       {"Click", CTL_CLICK}, {"DEL", CTL_DEL},
    {"RSHIFT", CTL_RSHIFT}, {"1", CTL_1},       {"2", CTL_2},
};

// Digits only, so no sign, space or base prefix reaches strtoul; the length cap keeps absurd
// numbers out before the range check.
bool parse_time(const std::string &word, unsigned long &time) {
  if (word.empty() || word.size() > 12) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  time = std::strtoul(word.c_str(), nullptr, 10);
  return true;
}

bool parse_controls(const std::string &list, unsigned &held) {
  held = 0;
  // "-" holds nothing, giving a mask of 0, which is distinct from an unknown name.
  if (list == "-") return true;
  std::stringstream parts(list);
  std::string name;
  while (std::getline(parts, name, ',')) {
    unsigned bit = control_from_name(name);
    if (!bit) return false;
    held |= bit;
  }
  // getline drops a trailing empty field, so "up," would pass the loop; an empty name inside, as
  // in "up,,B", fails there instead.
  return !list.empty() && list.back() != ',';
}

}  // namespace

unsigned control_from_name(const std::string &name) {
  for (const control_name &c : CONTROL_NAMES)
    if (name == c.name) return c.bit;
  return 0;
}

bool parse_script_text(const std::string &text, std::vector<script_event> &events,
                       std::string &error) {
  std::istringstream in(text);
  std::string line;
  unsigned long last_time = 0;
  // number counts every line, blank ones too, so errors name the line as it stands in the file.
  for (int number = 1; std::getline(in, line); number++) {
    std::string::size_type hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string time_word, command, argument, extra;
    if (!(words >> time_word)) continue;  // blank or comment only
    words >> command >> argument >> extra;
    auto fail = [&](const std::string &why) {
      error = "line " + std::to_string(number) + ": " + escaped_for_a_line(why);
      return false;
    };
    // Fields a command does not set stay at 0 and "", so an end event carries no mask or file.
    script_event event{0, script_command::end, 0, ""};
    // For example, "1500 hold up,A # x" yields time 1500 and held = CTL_UP | CTL_A.
    if (!parse_time(time_word, event.time)) return fail("bad time '" + time_word + "'");
    if (event.time > MAX_SCRIPT_TIME_MS)
      return fail("time " + time_word + " lies beyond a day (" +
                  std::to_string(MAX_SCRIPT_TIME_MS) + " ms)");
    // Equal times pass, so several events may share one moment in file order.
    if (event.time < last_time) return fail("time goes backwards");
    if (!extra.empty()) return fail("too many words");
    if (command == "hold") {
      event.command = script_command::hold;
      if (argument.empty() || !parse_controls(argument, event.held))
        return fail("bad controls '" + argument + "'");
    } else if (command == "shot") {
      event.command = script_command::shot;
      if (argument.empty()) return fail("shot needs a file");
      event.file = argument;
    } else if (command == "end") {
      event.command = script_command::end;
      if (!argument.empty()) return fail("end takes nothing");
    } else {
      return fail("unknown command '" + command + "'");
    }
    last_time = event.time;
    events.push_back(event);
  }
  return true;
}

bool load_script(const std::string &path, std::vector<script_event> &events, std::string &error) {
  std::string text;
  if (!read_regular_file(path, TEXT_FILE_LIMIT, text, error)) return false;
  return parse_script_text(text, events, error);
}
