// Reading a trace; see trace_reader.h.
#include "trace_reader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "test_support.h"

namespace {

// A byte offset into the file; it stays 0 until mark_trace() runs, so before that
// traced_since_mark() reads the trace from its start.
std::streamoff trace_mark = 0;  // where mark_trace() found the in-process trace's end

// The in-process trace's bytes from `from` on, written out first.
std::string game_trace_from(std::streamoff from) {
  // fflush(nullptr) flushes every open C output stream of the process, so output still held in a
  // buffer reaches the file before it is read.
  std::fflush(nullptr);
  // A file that cannot be opened leaves the stream failed, and the result is then an empty string.
  std::ifstream in(game_trace_path(), std::ios::binary);
  in.seekg(from);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// With no newline at all, rfind gives npos and npos + 1 wraps to 0, so nothing is read; from "5
// frame 1 ab\n7 fra" only the first line is kept.
trace_events read_trace(const std::string &text) {
  trace_events events;
  // A window game writes its trace while a test reads it: a last line
  // without its newline is still being written and is left for the next read.
  std::istringstream in(text.substr(0, text.rfind('\n') + 1));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    trace_event e;
    // A line that lacks a time and a word, such as a blank one, is skipped without ending the
    // read.
    if (!(fields >> e.time >> e.what)) continue;
    // std::ws drops the spaces after the word and getline keeps the rest, inner spaces included; a
    // line of only time and word leaves args empty.
    std::getline(fields >> std::ws, e.args);
    events.push_back(e);
  }
  return events;
}

trace_events trace_of(const std::string &dir) { return read_trace(read_file(dir + "/trace.txt")); }

void mark_trace() {
  if (game_trace_path().empty()) return;
  std::fflush(nullptr);
  std::ifstream in(game_trace_path(), std::ios::binary | std::ios::ate);
  // Opened at its end, tellg gives the file's size in bytes; a file that cannot be opened marks 0.
  trace_mark = in ? static_cast<std::streamoff>(in.tellg()) : 0;
}

trace_events traced_since_mark() {
  if (game_trace_path().empty()) return {};
  return read_trace(game_trace_from(trace_mark));
}

bool is_frame(const trace_event &e) { return e.what == "frame"; }
bool is_palette(const trace_event &e) { return e.what == "palette"; }
bool is_sound(const trace_event &e) { return e.what == "play" || e.what == "stop"; }
bool is_timer(const trace_event &e) { return e.what == "timer"; }

std::vector<long> timer_lateness(const trace_events &t) {
  std::vector<long> late;
  for (const trace_event &e : t)
    if (is_timer(e)) late.push_back(static_cast<long>(e.time) - std::stol(e.args));
  return late;
}

int most_frames_while_a_timer_was_due(const trace_events &t) {
  int most = 0;
  for (size_t i = 0; i < t.size(); i++)
    if (is_timer(t[i])) {
      int frames = 0;
      // Counts the frames from the first event at or after the due time up to this timer event;
      // due 1000, frames at 1000 and 1017, timer at 1030 gives 2.
      for (size_t k = index_at(t, std::stoul(t[i].args)); k < i; k++) frames += is_frame(t[k]);
      most = std::max(most, frames);
    }
  return most;
}

bool plays(const trace_event &e, int object) {
  return e.what == "play" && std::stoi(e.args) == object;
}
bool stops(const trace_event &e, int object) {
  return e.what == "stop" && std::stoi(e.args) == object;
}

// The CRC follows the first space, after the frame number: "12 3fa0" gives "3fa0"; args with no
// space give npos + 1, that is 0, and so the whole of args.
std::string frame_crc(const trace_event &e) { return e.args.substr(e.args.find(' ') + 1); }

std::vector<std::string> frame_crcs(const trace_events &t) {
  std::vector<std::string> crcs;
  for (const trace_event &e : t)
    if (is_frame(e)) crcs.push_back(frame_crc(e));
  return crcs;
}

size_t frame_count(const trace_events &t) {
  return static_cast<size_t>(std::count_if(t.begin(), t.end(), is_frame));
}

std::string last_frame_crc(const trace_events &t) {
  for (auto e = t.rbegin(); e != t.rend(); ++e)
    if (is_frame(*e)) return frame_crc(*e);
  return "";
}

std::string frame_crc_at(const trace_events &t, unsigned long time) {
  std::string crc;
  for (const trace_event &e : t)
    if (is_frame(e) && e.time <= time) crc = frame_crc(e);
  return crc;
}

std::function<bool(const trace_events &)> shows(const std::string &crc) {
  // The lambda holds its own copy of crc, so the test outlives the caller's string.
  return [crc](const trace_events &t) { return last_frame_crc(t) == crc; };
}

std::function<bool(const trace_events &)> frames_past(size_t frames) {
  return [frames](const trace_events &t) { return frame_count(t) > frames; };
}

int count_plays(const trace_events &t, int object) {
  return static_cast<int>(std::count_if(
      t.begin(), t.end(), [object](const trace_event &e) { return plays(e, object); }));
}

int count_stops(const trace_events &t, int object) {
  return static_cast<int>(std::count_if(
      t.begin(), t.end(), [object](const trace_event &e) { return stops(e, object); }));
}

std::vector<std::string> sound_events(const trace_events &t) {
  std::vector<std::string> events;
  for (const trace_event &e : t)
    if (is_sound(e)) events.push_back(e.what + " " + e.args);
  return events;
}

int count_execs(const trace_events &t, const std::string &program) {
  return static_cast<int>(std::count_if(t.begin(), t.end(), [&program](const trace_event &e) {
    return e.what == "exec" && e.args == program;
  }));
}

int count_events(const trace_events &t, const event_test &test) {
  return static_cast<int>(std::count_if(t.begin(), t.end(), test));
}

int count_in(const trace_events &t, unsigned long from, unsigned long to, const event_test &test) {
  return static_cast<int>(std::count_if(t.begin(), t.end(), [&](const trace_event &e) {
    return e.time >= from && e.time < to && test(e);
  }));
}

std::vector<unsigned long> times_of(const trace_events &t, const event_test &test) {
  std::vector<unsigned long> times;
  for (const trace_event &e : t)
    if (test(e)) times.push_back(e.time);
  return times;
}

size_t next_index(const trace_events &t, size_t from, const event_test &test) {
  while (from < t.size() && !test(t[from])) from++;
  return from;
}

size_t index_at(const trace_events &t, unsigned long time) {
  return next_index(t, 0, [time](const trace_event &e) { return e.time >= time; });
}

int count_between(const trace_events &t, size_t i, size_t j, const event_test &test) {
  int n = 0;
  // Both ends are left out and k stops at t.size(), so a j past the end counts up to the last
  // event.
  for (size_t k = i + 1; k < j && k < t.size(); k++)
    if (test(t[k])) n++;
  return n;
}
