// Reading a trace: the binary's (--trace, dir/trace.txt after run_zelox)
// or the in-process game's. Each line is "TIME WHAT ARGS...":
//   TIME frame N CRC               a frame presented
//   TIME palette CRC               the screen palette changed
//   TIME play OBJECT VOL PAN FREQ LOOP, TIME stop OBJECT   sounds
//   TIME exec PROGRAM              the menu program started
//   TIME timer DUE                 a timer callback (duel_tick) ran, due at DUE
//   TIME devices MASK              in the window: the controls (hex) that
//                                  the keyboard and gamepads hold, at each change
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

struct trace_event {
  unsigned long time;
  std::string what;  // "frame", "palette", "play", "stop", "exec", "timer"
  std::string args;  // the rest of the line
};
using trace_events = std::vector<trace_event>;
using event_test = std::function<bool(const trace_event &)>;

// ---- Reading ------------------------------------------------------------------------------
trace_events read_trace(const std::string &text);
// The trace of a run of the binary in dir (dir/trace.txt).
trace_events trace_of(const std::string &dir);
// The in-process game's trace: mark_trace() remembers where it stands (the
// reset marks it); traced_since_mark() reads what came after.
void mark_trace();
trace_events traced_since_mark();

// ---- Events -------------------------------------------------------------------------------
bool is_frame(const trace_event &e);
bool is_palette(const trace_event &e);
// A "play" of data file object `object`, or a "stop" of it.
bool plays(const trace_event &e, int object);
bool stops(const trace_event &e, int object);
// A "play" or "stop" of any sound.
bool is_sound(const trace_event &e);
// The CRC of a "frame" event.
std::string frame_crc(const trace_event &e);

// ---- Frames -------------------------------------------------------------------------------
std::vector<std::string> frame_crcs(const trace_events &t);
size_t frame_count(const trace_events &t);
// The CRC of the last frame ("" for none), and of the last at or before time t.
std::string last_frame_crc(const trace_events &t);
std::string frame_crc_at(const trace_events &t, unsigned long time);
// For window_game's waits: the last frame is `crc`; more than `frames` frames.
std::function<bool(const trace_events &)> shows(const std::string &crc);
std::function<bool(const trace_events &)> frames_past(size_t frames);

// ---- Sounds -------------------------------------------------------------------------------
int count_plays(const trace_events &t, int object);
int count_stops(const trace_events &t, int object);
// The sound events without their times ("play 72 255 127 1000 0", "stop 12").
std::vector<std::string> sound_events(const trace_events &t);

// ---- The menu program -----------------------------------------------------------------------
// The "exec" events of program.
int count_execs(const trace_events &t, const std::string &program);

// ---- Timer callbacks ------------------------------------------------------------------------
bool is_timer(const trace_event &e);
// How late each timer callback ran after its due time, in ms, in order.
std::vector<long> timer_lateness(const trace_events &t);
// The most frames presented between a timer callback's due time and its run.
int most_frames_while_a_timer_was_due(const trace_events &t);

// ---- Counting and finding -----------------------------------------------------------------
// The events that pass `test`.
int count_events(const trace_events &t, const event_test &test);
// The events at times in [from, to) that pass `test`.
int count_in(const trace_events &t, unsigned long from, unsigned long to, const event_test &test);
// The times of the events that pass, in order.
std::vector<unsigned long> times_of(const trace_events &t, const event_test &test);
// The index of the first event from index `from` on that passes; t.size()
// for none.
size_t next_index(const trace_events &t, size_t from, const event_test &test);
// The index of the first event at time `time` or later.
size_t index_at(const trace_events &t, unsigned long time);
// The events strictly between indices i and j that pass.
int count_between(const trace_events &t, size_t i, size_t j, const event_test &test);
