// Demos: recording and replaying; see demo.h, and demo_file.h for the file.
#include "demo.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "datafile_check.h"
#include "demo_file.h"
#include "fast_crc.h"
#include "game_dirs.h"
#include "game_log.h"
#include "platform_backend.h"
#include "regular_file.h"
#include "run_options.h"
#include "runner.h"

namespace {

// A checkpoint, and a flush of the file, after every second of play.
constexpr unsigned long CHECKPOINT_EVERY_MS = 1000;

enum class demo_mode { off, recording, replaying };
std::atomic<demo_mode> mode{demo_mode::off};

uint64_t next_step = 0;     // steps begun
uint64_t current_step = 0;  // the step that runs, while in_step
bool in_step = false;       // between demo_begin_step and the step's end

// The timer callbacks by number, in the order the game first installed
// them, and the numbers that ran during the current rest. Timer callbacks
// run on the game thread, in its rests, so these need no lock.
struct known_timer {
  timer_callback callback;
  unsigned period_ms;  // as last installed
  bool installed;
};
std::vector<known_timer> known_timers;
std::vector<uint8_t> fired_numbers;

// ---- Recording ----
struct demo_output {
  std::string path;
  FILE *file;
};
std::vector<std::string> output_paths;  // files still to be made once start-up is through
bool rotate_last_demo = false;          // last.zdemo becomes last-1.zdemo first
std::vector<demo_output> outputs;       // the files being written
demo_header recorded_header;
std::string unwritten;          // records not yet written out
uint64_t last_record_step = 0;  // step of the record encoded last
unsigned recorded_held = 0;     // controls as last recorded (0 before any)
unsigned long next_checkpoint_ms = CHECKPOINT_EVERY_MS;

// ---- Replaying ----
std::string replay_path;
std::vector<uint8_t> demo_bytes;
demo_reader reader;
demo_record upcoming;           // the next record of the demo
bool have_upcoming = false;     // upcoming holds one
unsigned replayed_held = 0;     // controls of the demo's last mask record
uint64_t last_good_frames = 0;  // frames at the last checkpoint that matched

// ---- A live stream (the other side of a network match) ----
// A live replay takes its records from the stream and records each one as
// it is consumed, so that its own demo files hold the same session.
bool live = false;                      // replaying a live stream
std::deque<demo_record> live_records;   // received, not yet consumed
uint64_t live_end_step = ~uint64_t{0};  // the stream's end record's step, once it came
demo_live_source live_source;           // waits for the stream, reports its end
// The recording's bytes kept from the first record on (a network host sends
// them to the other sides, a late watcher from the start).
bool keep_stream = false;
std::string stream_bytes;
std::function<void(uint64_t, uint32_t)> checkpoint_hook;  // told of every checkpoint

// CRC-32 of a data file's bytes as they are on disk; 0 when it is no
// regular file within its limit or cannot be read.
uint32_t file_crc(const std::string &path, size_t limit) {
  std::string bytes, error;
  if (!read_regular_file(path, limit, bytes, error)) return 0;
  return crc32_update(CRC32_START, bytes.data(), bytes.size());
}

// ---- Writing ----

void close_output(demo_output &out) {
  if (out.file) std::fclose(out.file);
  out.file = nullptr;
}

// Writes what is unwritten to every file and hands it to the system, so a
// kill or a crash after this loses nothing of it. Before the files are made
// (start-up is not through) the records wait.
void flush_outputs() {
  if (!output_paths.empty()) return;
  for (demo_output &out : outputs) {
    if (!out.file) continue;
    if (std::fwrite(unwritten.data(), 1, unwritten.size(), out.file) != unwritten.size() ||
        std::fflush(out.file) != 0) {
      report_failure("cannot write the demo " + out.path + " (" + std::strerror(errno) +
                     "); it stops here");
      close_output(out);
    }
  }
  unwritten.clear();
}

// Makes the files asked for: last.zdemo moves to last-1.zdemo first.
void open_outputs() {
  if (output_paths.empty()) return;
  if (rotate_last_demo) {
    struct stat info;
    if (stat(LAST_DEMO_FILE, &info) == 0 && S_ISREG(info.st_mode))
      std::rename(LAST_DEMO_FILE, LAST_DEMO_BEFORE_FILE);
  }
  const std::string header = encode_demo_header(recorded_header);
  for (const std::string &path : output_paths) {
    // last.zdemo is the game's own name: a link in its place is not
    // written through.
    std::string error;
    FILE *file = open_file_for_writing(path, path == LAST_DEMO_FILE, error);
    if (!file) {
      report_failure("cannot record the demo " + path + " (" + error + "); playing on without it");
      continue;
    }
    outputs.push_back({path, file});
  }
  output_paths.clear();
  unwritten.insert(0, header);
  flush_outputs();
}

void record(const demo_record &r) {
  const size_t from = unwritten.size();
  encode_demo_record(r, last_record_step, unwritten);
  if (keep_stream) stream_bytes.append(unwritten, from, std::string::npos);
  last_record_step = r.step;
}

void record_mask(unsigned held) {
  if (held == recorded_held) return;
  demo_record r;
  r.kind = demo_record_kind::mask;
  r.step = current_step;
  r.value = held;
  record(r);
  recorded_held = held;
}

void record_checkpoint(uint64_t frames, uint32_t crc) {
  demo_record r;
  r.kind = demo_record_kind::checkpoint;
  r.step = current_step;
  r.frames = frames;
  r.value = crc;
  record(r);
  flush_outputs();
  if (checkpoint_hook) checkpoint_hook(frames, crc);
}

void record_timers_fired() {
  std::vector<uint8_t> numbers;
  numbers.swap(fired_numbers);
  for (size_t from = 0; from < numbers.size(); from += UINT8_MAX) {
    demo_record r;
    r.kind = demo_record_kind::timers;
    r.step = current_step;
    r.bytes.assign(numbers.begin() + from,
                   numbers.begin() + std::min(numbers.size(), from + UINT8_MAX));
    record(r);
  }
}

void record_checkpoint_when_due() {
  const unsigned long now = sys_now_ms();
  if (now < next_checkpoint_ms) return;
  next_checkpoint_ms = now + CHECKPOINT_EVERY_MS;
  record_checkpoint(sys_frames_presented(), game_state_crc());
}

// ---- Replaying ----

void take_next_record() {
  if (!live) {
    have_upcoming = reader.next(upcoming);
    return;
  }
  have_upcoming = !live_records.empty();
  if (!have_upcoming) return;
  upcoming = std::move(live_records.front());
  live_records.pop_front();
}

// The live stream stops (the host left, or the sides went apart): the game
// plays on by itself from here, recording as any session does, with the
// timer callbacks that the stream ran now run by the clock.
void go_local() {
  live = false;
  have_upcoming = false;
  live_records.clear();
  mode = demo_mode::recording;
  const uint64_t now = ms_to_ns(sys_now_ms());
  for (const known_timer &timer : known_timers)
    if (timer.installed) platform_timers().install(timer.callback, timer.period_ms, now);
  if (live_source.ended) live_source.ended();
}

// Waits until the stream holds every record of the steps before `through`;
// false when it broke off and the game went on by itself.
bool live_wait(uint64_t through) {
  if (live_source.wait_through(through)) return true;
  go_local();
  return false;
}

// The replay and the demo went different ways: one line, and the run ends.
void diverged(const std::string &why) {
  if (live) {
    if (live_source.diverged) live_source.diverged(sys_frames_presented(), why);
    go_local();
    return;
  }
  std::fprintf(stderr,
               "zelox: the replay of %s diverged at frame %lu: %s (the last checkpoint that "
               "matched was at frame %llu)\n",
               replay_path.c_str(), sys_frames_presented(), why.c_str(),
               static_cast<unsigned long long>(last_good_frames));
  platform_quit(DEMO_DIVERGED_STATUS);
}

[[noreturn]] void refuse(const std::string &why) {
  std::fprintf(stderr, "zelox: cannot replay %s: %s\n", replay_path.c_str(), why.c_str());
  std::exit(DEMO_REFUSED_STATUS);
}

// The demo has no more steps: the replay ends like the session did.
[[noreturn]] void end_replay() {
  if (!reader.complete())
    std::fprintf(stderr,
                 "zelox: the demo %s was cut short (no end mark); replayed up to frame %lu\n",
                 replay_path.c_str(), sys_frames_presented());
  platform_quit(0);
}

const char *record_name(demo_record_kind kind) {
  switch (kind) {
    case demo_record_kind::mask:
      return "a poll of the pad";
    case demo_record_kind::timers:
      return "timer callbacks at a rest";
    case demo_record_kind::checkpoint:
      return "a checkpoint at a rest";
    case demo_record_kind::outcome:
      return "a save slot's file";
    case demo_record_kind::end:
      break;
  }
  return "the end";
}

// A record of the demo that this step of the game does not take.
void out_of_step(const char *game_does) {
  diverged(std::string("the game ") + game_does + " where the demo has " +
           record_name(upcoming.kind));
}

// A replay plays with the seed and the pace of the session it replays.
void take_header_options(const demo_header &header) {
  options.seed = header.seed;
  options.seed_given = true;
  options.seed_counts = header.seed_counts;
  options.pace = header.pace;
}

void load_replay() {
  replay_path = options.replay_path;
  std::string error;
  if (!read_demo_file(replay_path, demo_bytes, reader, error)) refuse(error);
  take_header_options(reader.header());
  take_next_record();
  mode = demo_mode::replaying;
}

void prepare_recording() {
  // A live replay records under the stream's header, and stays a replay.
  if (!live) {
    recorded_header = demo_header();
    recorded_header.game_version = GAME_VERSION;
    recorded_header.seed = options.seed;
    recorded_header.seed_counts = options.seed_counts;
    recorded_header.pace = static_cast<uint16_t>(options.pace);
    recorded_header.data_crc = data_file_crc();
    recorded_header.title_crc = title_file_crc();
    mode = demo_mode::recording;
  }
  static bool finish_at_exit = false;  // a run that returns from main ends its demo too
  if (!finish_at_exit) std::atexit(demo_finish);
  finish_at_exit = true;
}

// The number of a known callback, or -1.
int timer_number(timer_callback callback) {
  for (size_t i = 0; i < known_timers.size(); i++)
    if (known_timers[i].callback == callback) return static_cast<int>(i);
  return -1;
}

// Replays one record of the current rest (a live replay records it too).
// False when the replay went its own way: a live one plays on by itself.
bool replay_rest_record() {
  if (upcoming.kind == demo_record_kind::timers) {
    for (uint8_t number : upcoming.bytes) {
      if (number >= known_timers.size() || !known_timers[number].installed) {
        diverged("the demo runs a timer callback the game has not installed");
        return false;
      }
      known_timers[number].callback();
    }
    if (live) {
      fired_numbers = upcoming.bytes;
      record_timers_fired();
    }
  } else if (upcoming.kind == demo_record_kind::checkpoint) {
    const uint32_t crc = game_state_crc();
    if (upcoming.frames != sys_frames_presented() || upcoming.value != crc) {
      diverged("the game's state differs from the demo's checkpoint of frame " +
               std::to_string(upcoming.frames));
      return false;
    }
    last_good_frames = upcoming.frames;
    if (live) record_checkpoint(upcoming.frames, crc);
  } else {
    out_of_step("rests");
    return false;
  }
  return true;
}

}  // namespace

uint32_t data_file_crc() { return file_crc(data_path("zelox.dat"), DATA_FILE_LIMIT); }
uint32_t title_file_crc() { return file_crc(data_path("tbild.pcx"), PICTURE_FILE_LIMIT); }

void demo_start() {
  if (!options.replay_path.empty()) {
    load_replay();
    return;
  }
  if (!options.record_path.empty()) output_paths.push_back(options.record_path);
  if (!options.headless) {
    output_paths.push_back(LAST_DEMO_FILE);
    rotate_last_demo = true;
  }
  if (!output_paths.empty() || keep_stream) prepare_recording();
}

void demo_start_live(const demo_header &header, demo_live_source source) {
  live = true;
  live_source = std::move(source);
  recorded_header = header;
  take_header_options(header);
  mode = demo_mode::replaying;
  demo_start();
}

void demo_live_feed(const demo_record &r) {
  if (r.kind == demo_record_kind::end) {
    live_end_step = std::min(live_end_step, r.step);
    return;
  }
  live_records.push_back(r);
}

void demo_keep_stream() { keep_stream = true; }
const demo_header &demo_recorded_header() { return recorded_header; }
const std::string &demo_stream() { return stream_bytes; }
uint64_t demo_steps_done() { return in_step ? current_step : next_step; }
void demo_on_checkpoint(std::function<void(uint64_t, uint32_t)> hook) {
  checkpoint_hook = std::move(hook);
}

void demo_make_files() {
  if (mode == demo_mode::recording || live) open_outputs();
}

bool read_demo_file(const std::string &path, std::vector<uint8_t> &bytes, demo_reader &reader,
                    std::string &error) {
  std::string text;
  if (!read_regular_file(path, DEMO_MAX_FILE_BYTES, text, error)) {
    if (errno == EFBIG) error = "too large to be a demo (more than 16 MiB)";
    return false;
  }
  bytes.assign(text.begin(), text.end());
  return reader.open(bytes.data(), bytes.size(), error) &&
         demo_matches_game(reader.header(), GAME_VERSION, data_file_crc(), title_file_crc(), error);
}

bool demo_replaying() { return mode == demo_mode::replaying; }
bool demo_recording() { return mode == demo_mode::recording; }

bool demo_record_to(const std::vector<std::string> &paths, std::string &error) {
  prepare_recording();
  output_paths = paths;
  open_outputs();
  if (outputs.size() != paths.size()) {
    error = "cannot make every demo file";
    return false;
  }
  return true;
}

void demo_begin_step(demo_step) {
  if (mode == demo_mode::off) return;
  current_step = next_step++;
  in_step = true;
  if (live) {
    if (current_step >= live_end_step || !live_wait(current_step + 1)) {
      if (live) go_local();
      return;
    }
    if (!have_upcoming) take_next_record();
  }
  if (mode == demo_mode::recording) return;
  if (!live && current_step >= reader.end_step()) end_replay();
  if (!have_upcoming) return;
  if (upcoming.step < current_step ||
      (upcoming.step == current_step && upcoming.kind == demo_record_kind::outcome))
    out_of_step("went on");
}

unsigned demo_poll(unsigned held) {
  switch (mode.load()) {
    case demo_mode::off:
      return held;
    case demo_mode::recording:
      record_mask(held);
      break;
    case demo_mode::replaying:
      if (have_upcoming && upcoming.step == current_step) {
        if (upcoming.kind != demo_record_kind::mask) {
          out_of_step("polls the pad");
        } else {
          replayed_held = upcoming.value;
          take_next_record();
        }
      }
      if (mode == demo_mode::recording) {  // a live replay went its own way
        record_mask(held);
        break;
      }
      held = replayed_held;
      if (live) record_mask(held);
      break;
  }
  in_step = false;
  return held;
}

void demo_rest_done() {
  switch (mode.load()) {
    case demo_mode::off:
      return;
    case demo_mode::recording:
      record_timers_fired();
      record_checkpoint_when_due();
      break;
    case demo_mode::replaying:
      while (live || mode == demo_mode::replaying) {
        if (!have_upcoming || upcoming.step != current_step) break;
        if (!replay_rest_record()) break;
        take_next_record();
      }
      break;
  }
  in_step = false;
}

void demo_timer_installed(timer_callback callback, unsigned period_ms) {
  int number = timer_number(callback);
  if (number >= 0) {
    known_timers[number].installed = true;
    known_timers[number].period_ms = period_ms;
  } else if (known_timers.size() <= DEMO_MAX_TIMER_NUMBER) {
    known_timers.push_back({callback, period_ms, true});
  }
}

void demo_timer_removed(timer_callback callback) {
  int number = timer_number(callback);
  if (number >= 0) known_timers[number].installed = false;
}

void demo_timer_fired(timer_callback callback) {
  if (mode != demo_mode::recording) return;
  int number = timer_number(callback);
  if (number >= 0) fired_numbers.push_back(static_cast<uint8_t>(number));
}

namespace {

// What a file operation gave the game, before the step to come.
void record_outcome(file_outcome kind, const unsigned char *bytes, size_t size) {
  demo_record r;
  r.kind = demo_record_kind::outcome;
  r.step = next_step;
  r.outcome = kind;
  r.bytes.assign(bytes, bytes + size);
  record(r);
}

// A save slot's file as the demo gives it; false when the replay went its
// own way (a live one then plays on by itself, with the player's file).
bool replay_outcome(file_outcome kind, unsigned char *bytes, size_t size) {
  if (!have_upcoming || upcoming.step != next_step) {
    diverged("the game works on a save slot's file where the demo has none");
    return false;
  }
  if (upcoming.kind != demo_record_kind::outcome) {
    out_of_step("works on a save slot's file");
    return false;
  }
  if (upcoming.outcome != kind || upcoming.bytes.size() != size) {
    diverged("the game works on a save slot's file otherwise than the demo");
    return false;
  }
  if (size > 0) std::memcpy(bytes, upcoming.bytes.data(), size);
  take_next_record();
  if (live) record_outcome(kind, bytes, size);
  return true;
}

}  // namespace

void demo_file_outcome(file_outcome kind, unsigned char *bytes, size_t size,
                       const std::function<void()> &act) {
  if (live && live_wait(next_step + 1) && !have_upcoming) take_next_record();
  if (mode == demo_mode::replaying && replay_outcome(kind, bytes, size)) return;
  act();
  if (mode == demo_mode::recording) record_outcome(kind, bytes, size);
}

void demo_finish() {
  if (mode != demo_mode::recording && !live) return;
  mode = demo_mode::off;
  live = false;
  demo_record r;
  r.kind = demo_record_kind::end;
  r.step = in_step ? current_step : next_step;
  record(r);
  flush_outputs();
  for (demo_output &out : outputs) close_output(out);
  outputs.clear();
}
