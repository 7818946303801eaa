// Scripts for the binary's headless runner (run_zelox), written as text:
// one event a line, "TIME hold CONTROLS", "TIME shot FILE", "TIME end", in
// virtual ms. Controls are the script's names joined by commas ("up,B"),
// "-" for none. The pieces below are strings that add up with +.
#pragma once

#include <string>
#include <vector>

// A tap in a script: controls held this long, then let go.
constexpr unsigned long SCRIPT_TAP_MS = 100;

// One line: `command` at time t ("hold B", "shot menu.png", "end").
std::string at(unsigned long t, const std::string &command);
// `controls` held from t for ms, then nothing.
std::string hold_for(unsigned long t, const std::string &controls, unsigned long ms);
// A tap of `controls` at t: held for SCRIPT_TAP_MS.
std::string tap_at(unsigned long t, const std::string &controls);
// The lines of `script` moved ms later.
std::string later(unsigned long ms, const std::string &script);

// The lines that take a fresh start through both prompts to the main menu
// (about 13 virtual seconds), ending with nothing held.
std::string script_to_main_menu();
// Virtual time at which the main menu of script_to_main_menu() is up.
constexpr unsigned long MAIN_MENU_TIME = 13500;

// Taps from the main menu into a "Techno" duel in arena "Level 1" (down to
// "Mehrspieler", B; down to the arena, B; down to the mode, B), one every
// INTO_A_DUEL_STEP_MS from `from`; the duel runs INTO_A_DUEL_MS after it.
std::string taps_into_a_duel(unsigned long from);
// Those taps' controls, one a tap.
const std::vector<const char *> &into_a_duel_taps();
constexpr unsigned long INTO_A_DUEL_STEP_MS = 500;
constexpr unsigned long INTO_A_DUEL_MS = 12 * INTO_A_DUEL_STEP_MS;

// A script written step after step: each step starts where the one before
// ended. For sessions that go on through many screens.
class script_steps {
 public:
  explicit script_steps(unsigned long start) : now_(start) {}
  // `controls` held for ms.
  script_steps &hold(const std::string &controls, unsigned long ms);
  // A tap of `controls`, then nothing held until `then` ms after it began.
  script_steps &tap(const std::string &controls, unsigned long then);
  // A command at the current time ("shot x.png"), taking no time.
  script_steps &command(const std::string &command);
  // The current time.
  unsigned long now() const { return now_; }
  // The lines so far.
  const std::string &text() const { return text_; }

 private:
  unsigned long now_;
  std::string text_;
};
