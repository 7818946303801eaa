// Failures the game plays on after; see game_log.h.
#include "game_log.h"

#include <cstdio>

#include "game_state.h"

void report_failure(const std::string &text) {
  std::fprintf(stderr, "zelox: %s\n", text.c_str());
  if (!log_file) return;
  std::fprintf(log_file, " Failure: %s\n", text.c_str());
  std::fflush(log_file);
}
