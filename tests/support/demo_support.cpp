// Helpers for the demo tests; see demo_support.h.
#include "demo_support.h"

#include <sys/wait.h>

#include <cstdlib>
#include <sstream>

#include "test_support.h"
#include "trace_reader.h"

namespace {

constexpr unsigned long FIRST_STEP_MS = MAIN_MENU_TIME + 500;
constexpr unsigned long TAP_MS = 100;           // how long a press is held
constexpr unsigned long MENU_STEP_MS = 500;     // from one press in a menu to the next
constexpr unsigned long SCREEN_STEP_MS = 1500;  // after a press that changes the screen

// A script written as the session goes: presses and holds one after another.
class session_script {
 public:
  explicit session_script(unsigned long start) : at_(start) {}
  void press(const char *controls, unsigned long then = MENU_STEP_MS) {
    line(controls);
    text_ += std::to_string(at_ + TAP_MS) + " hold -\n";
    at_ += then;
  }
  void hold(const char *controls, unsigned long ms) {
    line(controls);
    at_ += ms;
  }
  std::string end() { return text_ + std::to_string(at_) + " end\n"; }

 private:
  void line(const char *controls) { text_ += std::to_string(at_) + " hold " + controls + "\n"; }
  unsigned long at_;
  std::string text_;
};

}  // namespace

std::string demo_session_script() {
  session_script s(FIRST_STEP_MS);
  // "Einzelspieler", slot 1, "Leicht": a new game, saved at once.
  s.press("B");
  s.press("B");
  s.press("B", SCREEN_STEP_MS);
  s.hold("left,B", 1500);
  s.hold("right", 800);
  s.hold("B", 700);
  s.hold("-", 300);
  s.press("R", SCREEN_STEP_MS);
  // "Mehrspieler", "Level 1", "Techno": both lasers charge for 16 s.
  s.press("down");
  s.press("B");
  s.press("B");
  s.press("down");
  s.press("down");
  s.press("B", SCREEN_STEP_MS);
  s.hold("DEL,RSHIFT,1,2,R,L", 9000);
  s.hold("DEL,RSHIFT,1,2,R,L,up", 4000);
  s.hold("DEL,RSHIFT,1,2,R,L,left", 5000);
  s.hold("B,X,Y,A", 300);
  s.hold("-", SCREEN_STEP_MS);
  // The campaign again: slot 1 is read back.
  s.press("up");
  s.press("B");
  s.press("B", SCREEN_STEP_MS);
  s.hold("B", 1000);
  s.hold("-", 300);
  s.press("L", SCREEN_STEP_MS);
  return "0 hold -\n5100 hold B\n5200 hold -\n11000 hold B\n11100 hold -\n" + s.end();
}

int run_replay(const std::string &dir, const std::string &demo, const std::string &extra) {
  std::string command = "cd '" + dir + "' && '" ZELOX_BINARY "' --headless --replay '" + demo +
                        "' --trace trace.txt " + extra + " 2>stderr.txt >stdout.txt";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> traced_frames(const std::string &dir) {
  std::vector<std::string> crcs;
  for (const trace_event &e : read_trace(read_file(dir + "/trace.txt")))
    if (e.what == "frame") {
      std::istringstream fields(e.args);
      std::string number, crc;
      fields >> number >> crc;
      crcs.push_back(crc);
    }
  return crcs;
}
