// Helpers for the demo tests and benchmarks: a scripted session that meets
// everything a demo holds, and replays of the binary.
#pragma once

#include <string>

// A headless script from a fresh start: a new campaign in slot 1 ("Leicht")
// with a few seconds of level 1 flown and fired, left with R; a "Techno"
// duel in "Level 1" where both players hold shield, laser and bolt keys
// until both lasers have fired, abandoned; then the campaign again from
// the saved slot, left with L; then the end.
std::string demo_session_script();

// Runs `zelox --headless --replay demo` in dir with --trace trace.txt and
// extra arguments, env put before the command; stderr goes to
// dir/stderr.txt. Returns the exit status (-1 when it did not exit normally).
int run_replay(const std::string &dir, const std::string &demo, const std::string &extra = "",
               const std::string &env = "");
