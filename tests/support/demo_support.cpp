// Helpers for the demo tests; see demo_support.h.
#include "demo_support.h"

#include <sys/wait.h>

#include <cstdlib>

#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// The first tap waits half a second past MAIN_MENU_TIME, so it lands only once the main menu
// stands.
constexpr unsigned long FIRST_STEP_MS = MAIN_MENU_TIME + 500;
constexpr unsigned long MENU_STEP_MS = 500;     // from one tap in a menu to the next
constexpr unsigned long SCREEN_STEP_MS = 1500;  // after a tap that changes the screen

}  // namespace

std::string demo_session_script() {
  // Each tap or hold is followed by its given wait in milliseconds before the next step.
  script_steps s(FIRST_STEP_MS);
  // "Einzelspieler", slot 1, "Leicht": a new game, saved at once.
  s.tap("B", MENU_STEP_MS).tap("B", MENU_STEP_MS).tap("B", SCREEN_STEP_MS);
  s.hold("left,B", 1500).hold("right", 800).hold("B", 700).hold("-", 300);
  s.tap("R", SCREEN_STEP_MS);
  // "Mehrspieler", "Level 1", "Techno": both lasers charge for 16 s.
  s.tap("down", MENU_STEP_MS).tap("B", MENU_STEP_MS).tap("B", MENU_STEP_MS);
  s.tap("down", MENU_STEP_MS).tap("down", MENU_STEP_MS).tap("B", SCREEN_STEP_MS);
  // The three holds keep the charge keys down for 9000 + 4000 + 5000 = 18000 ms, past the 16 s
  // both lasers need, while the direction changes.
  s.hold("DEL,RSHIFT,1,2,R,L", 9000);
  s.hold("DEL,RSHIFT,1,2,R,L,up", 4000);
  s.hold("DEL,RSHIFT,1,2,R,L,left", 5000);
  s.hold("B,X,Y,A", 300).hold("-", SCREEN_STEP_MS);
  // The campaign again: slot 1 is read back.
  s.tap("up", MENU_STEP_MS).tap("B", MENU_STEP_MS).tap("B", SCREEN_STEP_MS);
  s.hold("B", 1000).hold("-", 300);
  s.tap("L", SCREEN_STEP_MS);
  s.command("end");
  // The steps are appended to the script that brings the game to its main menu.
  return script_to_main_menu() + s.text();
}

namespace {

recorded_session record_session_in(const std::string &dir, const std::string &extra) {
  recorded_session s;
  s.dir = dir;
  s.demo = dir + "/session.zdemo";
  // The frames are read from the trace that this run leaves in dir.
  s.status = run_zelox(dir, demo_session_script(), "--record session.zdemo " + extra);
  s.errors = read_file(dir + "/stderr.txt");
  s.frames = frame_crcs(trace_of(dir));
  return s;
}

}  // namespace

recorded_session record_session(const std::string &extra) {
  return record_session_in(make_game_dir(), extra);
}

const recorded_session &shared_session() {
  // A function-local static is built on the first call only; every later call returns the same
  // session without recording again.
  static const recorded_session session = record_session_in(make_lasting_game_dir(), "");
  return session;
}

int run_replay(const std::string &dir, const std::string &demo, const std::string &extra,
               const std::string &env) {
  // `env` comes before the quoted binary, so the shell applies its assignments to this command
  // alone; `extra` is unquoted and is split into several arguments.
  std::string command = "cd '" + dir + "' && " + env + " '" ZELOX_BINARY "' --headless --replay '" +
                        demo + "' --trace trace.txt " + extra + " 2>stderr.txt >stdout.txt";
  int status = std::system(command.c_str());
  // A run ended by a signal has no exit status, hence -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string other_build_binary() {
  const char *binary = std::getenv("ZELOX_OTHER_BUILD_BINARY");
  // An unset variable gives "".
  return binary ? binary : "";
}

int run_binary_in(const std::string &binary, const std::string &dir, const std::string &args) {
  std::string command =
      "cd '" + dir + "' && '" + binary + "' " + args + " 2>stderr.txt >stdout.txt";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
