// Reading the headless runner's trace: each line is "TIME WHAT ARGS...".
#pragma once

#include <sstream>
#include <string>
#include <vector>

struct trace_event {
  unsigned long time;
  std::string what;  // "frame", "palette", "play", "stop", "exec"
  std::string args;  // the rest of the line
};

inline std::vector<trace_event> read_trace(const std::string &text) {
  std::vector<trace_event> events;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    trace_event e;
    if (!(fields >> e.time >> e.what)) continue;
    std::getline(fields >> std::ws, e.args);
    events.push_back(e);
  }
  return events;
}

// The sample index of a "play" or "stop" event.
inline int sample_of(const trace_event &e) { return std::stoi(e.args); }

// True for a "play" of sample index, or a "stop" of it.
inline bool plays(const trace_event &e, int index) {
  return e.what == "play" && sample_of(e) == index;
}
inline bool stops(const trace_event &e, int index) {
  return e.what == "stop" && sample_of(e) == index;
}
