// Network duels in tests: headless games started in the background, each in
// a directory of its own, and free ports on 127.0.0.1. Every wait has a
// deadline and ends by itself.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

// A UDP port on 127.0.0.1 that nothing used a moment ago.
uint16_t free_udp_port();

// The zelox binary headless in dir, in the background, with the script text
// (none when empty) and the extra arguments; the trace goes to
// dir/trace.txt, stderr to dir/stderr.txt. The destructor kills a game
// still running.
class background_game {
 public:
  background_game(const std::string &dir, const std::string &script, const std::string &args);
  ~background_game();
  background_game(const background_game &) = delete;
  background_game &operator=(const background_game &) = delete;
  // Waits up to timeout_ms for the game to end: its exit status, or -1 when
  // it was killed by a signal or had to be killed at the deadline.
  int wait(unsigned timeout_ms);
  // Ends the game at once, as a crash or a pulled plug would (SIGKILL).
  void kill_now();
  // Stops the game where it stands (SIGSTOP), as a frozen machine would;
  // it is killed at the destructor.
  void stop_now();
  bool running();
  const std::string &dir() const { return dir_; }

 private:
  std::string dir_;
  pid_t pid_ = -1;
  int status_ = -1;
};

// Waits up to timeout_ms, looking every few milliseconds, for done().
bool wait_for(unsigned timeout_ms, const std::function<bool()> &done);
