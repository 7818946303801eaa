// Scripts for the binary's headless runner; see script_builder.h.
#include "script_builder.h"

#include <sstream>

// One script line; for example, at(500, "hold B") gives "500 hold B" followed by a newline.
std::string at(unsigned long t, const std::string &command) {
  return std::to_string(t) + " " + command + "\n";
}

std::string hold_for(unsigned long t, const std::string &controls, unsigned long ms) {
  // Two lines; for example, hold_for(1000, "B", 300) holds B at 1000 and lets go at 1300.
  return at(t, "hold " + controls) + at(t + ms, "hold -");
}

std::string tap_at(unsigned long t, const std::string &controls) {
  return hold_for(t, controls, SCRIPT_TAP_MS);
}

std::string later(unsigned long ms, const std::string &script) {
  std::istringstream lines(script);
  std::string moved;
  for (std::string line; std::getline(lines, line);) {
    const size_t space = line.find(' ');
    // Each line must begin with its time and a space; the rest is kept as it stands, so later(100,
    // "500 end\n") gives "600 end\n".
    moved += at(ms + std::stoul(line.substr(0, space)), line.substr(space + 1));
  }
  return moved;
}

std::string script_to_main_menu() {
  // The two taps let go at 5200 and 11100, before MAIN_MENU_TIME.
  return at(0, "hold -") + tap_at(5100, "B") +  // the start-up prompt
         tap_at(11000, "B");                    // the title picture, once it has faded in
}

const std::vector<const char *> &into_a_duel_taps() {
  static const std::vector<const char *> taps = {"down", "down", "down", "down", "B",    "down",
                                                 "down", "down", "B",    "down", "down", "B"};
  return taps;
}

std::string taps_into_a_duel(unsigned long from) {
  std::string script;
  // Twelve taps: from 13500 the last one is at 19000, and the duel begins INTO_A_DUEL_MS after
  // from, at 19500.
  for (const char *step : into_a_duel_taps()) {
    script += tap_at(from, step);
    from += INTO_A_DUEL_STEP_MS;
  }
  return script;
}

script_steps &script_steps::hold(const std::string &controls, unsigned long ms) {
  text_ += at(now_, "hold " + controls);
  // No release line is written: the controls stay held until a later step's line replaces them.
  now_ += ms;
  return *this;
}

script_steps &script_steps::tap(const std::string &controls, unsigned long then) {
  text_ += tap_at(now_, controls);
  // The release comes SCRIPT_TAP_MS after now_, so a `then` below 100 puts the next step's lines
  // before it. For example, tap("B", 500) at 1000 holds B at 1000, lets go at 1100 and moves now_
  // to 1500.
  now_ += then;
  return *this;
}

script_steps &script_steps::command(const std::string &command) {
  text_ += at(now_, command);
  return *this;
}
