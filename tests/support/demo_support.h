// Helpers for the demo tests and benchmarks: a scripted session that meets
// everything a demo holds, and replays of the binary.
#pragma once

#include <string>
#include <vector>

// A headless script from a fresh start: a new campaign in slot 1 ("Leicht")
// with a few seconds of level 1 flown and fired, left with R; a "Techno"
// duel in "Level 1" where both players hold shield, laser and bolt keys
// until both lasers have fired, abandoned; then the campaign again from
// the saved slot, left with L; then the end.
std::string demo_session_script();

// The session of demo_session_script, played by the binary with --record.
struct recorded_session {
  std::string dir;                  // where it was played, with its trace
  std::string demo;                 // its demo's path
  std::vector<std::string> frames;  // its frame CRCs
  int status;                       // the binary's exit status, 0 when it worked
  std::string errors;               // what it wrote to stderr
};
// Records the session in a scratch directory of the case, with extra
// arguments for the binary.
recorded_session record_session(const std::string &extra);
// The session with no extra arguments, recorded once for the whole process
// in a lasting directory. Cases read it and leave its directory as it is.
const recorded_session &shared_session();

// Runs `zelox --headless --replay demo` in dir with --trace trace.txt and
// extra arguments, env put before the command; stderr goes to
// dir/stderr.txt. Returns the exit status (-1 when it did not exit normally).
int run_replay(const std::string &dir, const std::string &demo, const std::string &extra = "",
               const std::string &env = "");

// Another build configuration of the same version (CI names its optimised
// build's binary in ZELOX_OTHER_BUILD_BINARY to the sanitizer build's
// tests); empty when none is named.
std::string other_build_binary();
// Runs binary in dir with args, stderr into dir/stderr.txt. Returns the
// exit status (-1 when it did not exit normally).
int run_binary_in(const std::string &binary, const std::string &dir, const std::string &args);
