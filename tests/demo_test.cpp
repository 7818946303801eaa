// Demos: the file's codec, the frame CRC, the options, a recorded session
// replayed headless frame for frame, bad and truncated demos, a replay that
// loses its sync, and a recording that is on disk while it goes.
// (Sessions in the real window: demo_window_test.cpp.)
#include "demo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "campaign.h"
#include "data_index.h"
#include "demo_file.h"
#include "demo_support.h"
#include "fast_crc.h"
#include "game.h"
#include "game_state.h"
#include "odd_files.h"
#include "platform.h"
#include "profile.h"
#include "run_options.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// Where the header's fields lie (demo_file.h), for this game's version text.
constexpr size_t FORMAT_AT = 8, VERSION_TEXT_AT = 11;
constexpr size_t VERSION_TEXT_END = VERSION_TEXT_AT + std::char_traits<char>::length(GAME_VERSION);
constexpr size_t PACE_AT = VERSION_TEXT_END + 5, DATA_CRC_AT = VERSION_TEXT_END + 7;
constexpr size_t HEADER_BYTES = VERSION_TEXT_END + 15;
constexpr size_t DEMO_PER_MINUTE_LIMIT = 20 * 1024;  // bytes for a minute of play, at most

// ---- The file's codec --------------------------------------------------------------------

demo_header sample_header() {
  demo_header h;
  h.game_version = GAME_VERSION;
  h.seed = 0xDEADBEEF;
  h.seed_counts = true;
  h.pace = DEFAULT_PACE;
  h.data_crc = 0x12345678;
  h.title_crc = 0x9ABCDEF0;
  return h;
}

demo_record make_record(demo_record_kind kind, uint64_t step) {
  demo_record r;
  r.kind = kind;
  r.step = step;
  return r;
}

// One record of every kind, with numbers that take several varint bytes.
std::vector<demo_record> sample_records() {
  std::vector<demo_record> records;
  demo_record mask = make_record(demo_record_kind::mask, 3);
  mask.value = CTL_B | CTL_2;
  records.push_back(mask);
  demo_record outcome = make_record(demo_record_kind::outcome, 200);
  outcome.outcome = OUTCOME_SLOT_READ;
  outcome.bytes = std::vector<uint8_t>(19, 0xA5);
  records.push_back(outcome);
  demo_record timers = make_record(demo_record_kind::timers, 70000);
  timers.bytes = {0, 1, 0};
  records.push_back(timers);
  demo_record checkpoint = make_record(demo_record_kind::checkpoint, 70000);
  checkpoint.frames = 123456789;
  checkpoint.value = 0xCAFEF00D;
  records.push_back(checkpoint);
  return records;
}

std::string encode(const demo_header &h, const std::vector<demo_record> &records, bool with_end,
                   uint64_t end_step = 0) {
  std::string bytes = encode_demo_header(h);
  uint64_t step = 0;
  for (const demo_record &r : records) {
    encode_demo_record(r, step, bytes);
    step = r.step;
  }
  if (with_end) encode_demo_record(make_record(demo_record_kind::end, end_step), step, bytes);
  return bytes;
}

bool open_bytes(demo_reader &reader, const std::string &bytes, std::string &error) {
  return reader.open(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), error);
}

TEST(DemoFile, EveryRecordComesBackAsItWasWritten) {
  const std::vector<demo_record> records = sample_records();
  const std::string bytes = encode(sample_header(), records, true, 70001);
  EXPECT_EQ(encode_demo_header(sample_header()).size(), HEADER_BYTES);
  demo_reader reader;
  std::string error;
  ASSERT_TRUE(open_bytes(reader, bytes, error)) << error;
  EXPECT_TRUE(reader.complete());
  EXPECT_EQ(reader.end_step(), 70001u);
  EXPECT_EQ(reader.record_count(), records.size());
  const demo_header &h = reader.header();
  EXPECT_EQ(h.game_version, GAME_VERSION);
  EXPECT_EQ(h.seed, 0xDEADBEEFu);
  EXPECT_TRUE(h.seed_counts);
  EXPECT_EQ(h.pace, DEFAULT_PACE);
  EXPECT_EQ(h.data_crc, 0x12345678u);
  EXPECT_EQ(h.title_crc, 0x9ABCDEF0u);
  for (const demo_record &want : records) {
    demo_record got;
    ASSERT_TRUE(reader.next(got));
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.step, want.step);
    EXPECT_EQ(got.value, want.value);
    EXPECT_EQ(got.frames, want.frames);
    EXPECT_EQ(got.outcome, want.outcome);
    EXPECT_EQ(got.bytes, want.bytes);
  }
  demo_record none;
  EXPECT_FALSE(reader.next(none)) << "the end record is no record to replay";
}

// Cut anywhere after its header, a demo stays a demo that replays up to its
// last whole record; cut inside the header, it is refused.
TEST(DemoFile, CutAnywhereItReplaysUpToItsLastWholeRecord) {
  const std::string whole = encode(sample_header(), sample_records(), true, 70001);
  for (size_t size = 0; size < whole.size(); size++) {
    SCOPED_TRACE(size);
    demo_reader reader;
    std::string error;
    const std::string cut = whole.substr(0, size);  // the reader reads it in place
    const bool opened = open_bytes(reader, cut, error);
    EXPECT_EQ(opened, size >= HEADER_BYTES) << error;
    if (!opened) continue;
    EXPECT_FALSE(reader.complete());
    size_t count = 0;
    demo_record r;
    while (reader.next(r)) count++;
    EXPECT_EQ(count, reader.record_count());
  }
  // The last step known is replayed, the one after it is not.
  demo_reader reader;
  std::string error;
  const std::string one_short = whole.substr(0, whole.size() - 1);
  ASSERT_TRUE(open_bytes(reader, one_short, error));
  EXPECT_EQ(reader.end_step(), 70001u);
  // An outcome goes before its step: that step is not known.
  const std::vector<demo_record> records = sample_records();
  const std::string to_outcome = encode(
      sample_header(), std::vector<demo_record>(records.begin(), records.begin() + 2), false);
  ASSERT_TRUE(open_bytes(reader, to_outcome, error));
  EXPECT_EQ(reader.end_step(), 200u);
}

struct bad_bytes {
  const char *what;
  std::string bytes;
  const char *error;  // a part of the one line that refuses it
};

std::string with_byte(std::string bytes, size_t at, char value) {
  bytes.replace(at, 1, 1, value);  // not bytes[at]: GCC -O3 warns of a write past the end
  return bytes;
}

TEST(DemoFile, BadBytesAreRefusedWithOneLineSayingWhy) {
  const std::string good = encode(sample_header(), sample_records(), true, 70001);
  const std::string header = encode_demo_header(sample_header());
  std::string too_many_controls = header;
  demo_record mask = make_record(demo_record_kind::mask, 1);
  mask.value = DEMO_ALL_CONTROLS + 1;
  encode_demo_record(mask, 0, too_many_controls);
  std::string unknown_timer = header;
  demo_record timers = make_record(demo_record_kind::timers, 1);
  timers.bytes = {static_cast<uint8_t>(DEMO_MAX_TIMER_NUMBER + 1)};
  encode_demo_record(timers, 0, unknown_timer);
  std::string far_end = header;
  encode_demo_record(make_record(demo_record_kind::end, DEMO_MAX_STEP - 1), 0, far_end);
  std::string far_checkpoint = header;
  encode_demo_record(make_record(demo_record_kind::checkpoint, DEMO_MAX_STEPS_PER_CHECKPOINT + 1),
                     0, far_checkpoint);
  const bad_bytes table[] = {
      {"nothing", "", "not a demo"},
      {"an end at step 2^48-1", far_end, "more than 1048576 steps after its last checkpoint"},
      {"a first checkpoint too far", far_checkpoint, "step 1048577, more than"},
      {"a text", "# TIME hold CONTROLS\n0 hold -\n", "not a demo"},
      {"the magic alone", std::string(DEMO_MAGIC, sizeof DEMO_MAGIC), "header is cut short"},
      {"a newer format", with_byte(good, FORMAT_AT, 2), "format version 2"},
      {"a version that is no text", with_byte(good, VERSION_TEXT_AT, '\n'), "not text"},
      {"no pace", with_byte(with_byte(good, PACE_AT, 0), PACE_AT + 1, 0), "pace"},
      {"an unknown record", header + "\x09\x01", "unknown record kind 9"},
      {"controls that do not exist", too_many_controls, "impossible set of held controls"},
      {"a timer never installed", unknown_timer, "impossible timer callback number"},
      {"an empty rest", header + std::string("\x02\x01\x00", 3), "empty list"},
      {"an overlong number", header + "\x01" + std::string(10, '\xff') + "\x01", "too long"},
      {"a step out of range", header + "\x01\xff\xff\xff\xff\xff\xff\x7f\x01", "step count"},
      {"an unknown file outcome", header + std::string("\x04\x01\x09\x00", 4),
       "unknown file outcome"},
      {"bytes after the end", good + "\x01", "bytes after its end"},
  };
  for (const bad_bytes &bad : table) {
    SCOPED_TRACE(bad.what);
    demo_reader reader;
    std::string error;
    EXPECT_FALSE(open_bytes(reader, bad.bytes, error));
    EXPECT_NE(error.find(bad.error), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(DemoFile, OnlyTheSameGameAndDataReplay) {
  const demo_header h = sample_header();
  std::string error;
  EXPECT_TRUE(demo_matches_game(h, GAME_VERSION, h.data_crc, h.title_crc, error));
  EXPECT_FALSE(demo_matches_game(h, "0.9.0", h.data_crc, h.title_crc, error));
  EXPECT_NE(error.find("recorded by zelox " + std::string(GAME_VERSION) + ", this is zelox 0.9.0"),
            std::string::npos)
      << error;
  EXPECT_FALSE(demo_matches_game(h, GAME_VERSION, h.data_crc + 1, h.title_crc, error));
  EXPECT_NE(error.find("another zelox.dat"), std::string::npos) << error;
  EXPECT_FALSE(demo_matches_game(h, GAME_VERSION, h.data_crc, h.title_crc + 1, error));
  EXPECT_NE(error.find("another tbild.pcx"), std::string::npos) << error;
}

// ---- The frame CRC -------------------------------------------------------------------------

// The trace's CRCs must stay those of zlib, or every recorded trace breaks.
TEST(FastCrc, GivesZlibsResultsInOneGoAndInPieces) {
  std::mt19937 random(7);
  std::vector<unsigned char> bytes(SCREEN_W_PIXELS * SCREEN_H_PIXELS + 17);
  for (unsigned char &b : bytes) b = static_cast<unsigned char>(random());
  for (size_t size : {size_t{0}, size_t{1}, size_t{7}, size_t{63}, size_t{320}, bytes.size()}) {
    SCOPED_TRACE(size);
    const uLong zlib_crc = crc32(crc32(0L, Z_NULL, 0), bytes.data(), static_cast<uInt>(size));
    EXPECT_EQ(crc32_update(CRC32_START, bytes.data(), size), zlib_crc);
    uint32_t pieces = CRC32_START;
    for (size_t at = 0; at < size; at += SCREEN_W_PIXELS)
      pieces =
          crc32_update(pieces, bytes.data() + at, std::min<size_t>(SCREEN_W_PIXELS, size - at));
    EXPECT_EQ(pieces, zlib_crc);
  }
}

// ---- The options ---------------------------------------------------------------------------

int parse(std::vector<std::string> words) {
  options = run_options();
  words.insert(words.begin(), "zelox");
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(&w[0]);
  return parse_options(static_cast<int>(argv.size()), argv.data());
}

TEST(DemoOptions, RecordAndReplayTakeAFileAndExcludeEachOther) {
  EXPECT_EQ(parse({"--record", "a.zdemo"}), -1);
  EXPECT_EQ(options.record_path, "a.zdemo");
  EXPECT_EQ(parse({"--headless", "--replay=b.zdemo"}), -1) << "a headless replay needs no script";
  EXPECT_EQ(options.replay_path, "b.zdemo");
  EXPECT_EQ(parse({"--replay"}), 2);
  EXPECT_EQ(parse({"--record", "a.zdemo", "--replay", "b.zdemo"}), 2);
  EXPECT_EQ(parse({"--headless", "--record", "a.zdemo"}), 2) << "still needs a script";
}

// ---- A session recorded and replayed headless -----------------------------------------------

// Plays a demo back in a fresh directory; returns the exit status.
int replay_in_fresh_dir(const std::string &demo, std::string &dir) {
  dir = make_game_dir();
  return run_replay(dir, demo);
}

TEST(Demo, ASessionReplaysFrameForFrameWithoutTouchingTheSlots) {
  const recorded_session &s = shared_session();
  ASSERT_EQ(s.status, 0) << s.errors;
  const trace_events trace = trace_of(s.dir);
  ASSERT_GE(count_plays(trace, DAT_LASER_SOUND), 2) << "both lasers fired";
  ASSERT_GE(count_plays(trace, DAT_ENGINE_SOUND), 2) << "the campaign's level, twice";
  // Recording changes nothing of the game.
  const std::string plain = make_game_dir();
  ASSERT_EQ(run_zelox(plain, demo_session_script()), 0);
  EXPECT_EQ(frame_crcs(trace_of(plain)), s.frames);

  // The replay meets the slot as the session did, though this one differs,
  // and leaves it alone.
  const std::string dir = make_game_dir();
  const std::string other_slot(SLOT_RECORD_SIZE, '\x07');
  write_file(dir + "/slot1.dat", other_slot);
  ASSERT_EQ(run_replay(dir, s.demo), 0) << read_file(dir + "/stderr.txt");
  EXPECT_EQ(frame_crcs(trace_of(dir)), s.frames);
  EXPECT_EQ(read_file(dir + "/slot1.dat"), other_slot);
  EXPECT_EQ(read_file(dir + "/stderr.txt"), "");
  std::string empty_dir;
  ASSERT_EQ(replay_in_fresh_dir(s.demo, empty_dir), 0);
  EXPECT_EQ(frame_crcs(trace_of(empty_dir)), s.frames);
  struct stat info;
  EXPECT_NE(stat((empty_dir + "/slot1.dat").c_str(), &info), 0) << "no slot was saved";

  // Small: the session's virtual minutes at well under 20 KB a minute.
  const double minutes = trace.back().time / 60000.0;
  EXPECT_LT(read_file(s.demo).size(), DEMO_PER_MINUTE_LIMIT * minutes);
}

TEST(Demo, ASessionWithAnotherSeedAndPaceReplaysWithThem) {
  const recorded_session s = record_session("--seed 4242 --pace 137");
  ASSERT_EQ(s.status, 0) << s.errors;
  const recorded_session &plain = shared_session();
  EXPECT_NE(s.frames, plain.frames) << "seed and pace change the campaign";
  std::string dir;
  ASSERT_EQ(replay_in_fresh_dir(s.demo, dir), 0) << read_file(dir + "/stderr.txt");
  EXPECT_EQ(frame_crcs(trace_of(dir)), s.frames);
  // A pace given to the replay is the demo's all the same.
  const std::string paced = make_game_dir();
  ASSERT_EQ(run_replay(paced, s.demo, "--pace 60 --seed 1"), 0);
  EXPECT_EQ(frame_crcs(trace_of(paced)), s.frames);
}

struct bad_demo {
  const char *what;
  std::string bytes;  // the demo file's bytes, unless it is a directory
  const char *says;   // a part of the line that refuses it
};

TEST(Demo, BadDemosAreRefusedWithOneLineSayingWhy) {
  const recorded_session &s = shared_session();
  ASSERT_EQ(s.status, 0) << s.errors;
  const std::string good = read_file(s.demo);
  std::string other_version = good;
  const std::string nines(VERSION_TEXT_END - VERSION_TEXT_AT, '9');  // as long as ours
  other_version.replace(VERSION_TEXT_AT, nines.size(), nines);
  const std::string other_version_line =
      "recorded by zelox " + nines + ", this is zelox " + GAME_VERSION;
  const std::string damaged_line = "damaged at byte " + std::to_string(HEADER_BYTES);
  std::string other_data = good;
  other_data[DATA_CRC_AT] ^= 1;
  const bad_demo table[] = {
      {"a text file", "0 hold -\n100 end\n", "not a demo of zelox"},
      {"an empty file", "", "not a demo of zelox"},
      {"a cut header", good.substr(0, HEADER_BYTES - 3), "header is cut short"},
      {"another format", with_byte(good, FORMAT_AT, 9), "format version 9"},
      {"another version", other_version, other_version_line.c_str()},
      {"other data", other_data, "another zelox.dat"},
      {"a damaged record", good.substr(0, HEADER_BYTES) + "\x07" + good.substr(HEADER_BYTES),
       damaged_line.c_str()},
      {"too large", std::string(DEMO_MAX_FILE_BYTES + 1, 'Z'), "too large"},
      {"a directory", "", "a directory, not a file"},
      {"a named pipe", "", "a named pipe, not a file"},
      {"no file", "", "No such file"},
  };
  for (const bad_demo &bad : table) {
    SCOPED_TRACE(bad.what);
    const std::string path = make_scratch_dir() + "/bad.zdemo";
    const std::string what = bad.what;
    if (what == "a directory")
      make_odd_file(path, odd_file::directory, 0);
    else if (what == "a named pipe")
      make_odd_file(path, odd_file::named_pipe, 0);
    else if (what != "no file")
      write_file(path, bad.bytes);
    std::vector<uint8_t> bytes;
    demo_reader reader;
    std::string error;
    EXPECT_FALSE(read_demo_file(path, bytes, reader, error));
    EXPECT_NE(error.find(bad.says), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
  // The binary's wiring: a refused demo is one line, status 1 and no frame,
  // and a named pipe is not waited on.
  for (const char *what : {"a damaged record", "a named pipe"}) {
    SCOPED_TRACE(what);
    const std::string dir = make_game_dir();
    if (std::string(what) == "a named pipe")
      make_odd_file(dir + "/bad.zdemo", odd_file::named_pipe, 0);
    else
      write_file(dir + "/bad.zdemo", good.substr(0, HEADER_BYTES) + "\x07");
    EXPECT_EQ(run_replay(dir, "bad.zdemo"), DEMO_REFUSED_STATUS);
    const std::string err = read_file(dir + "/stderr.txt");
    EXPECT_EQ(err.rfind("zelox: cannot replay bad.zdemo: ", 0), 0u) << err;
    EXPECT_EQ(count_lines_with(err, "zelox"), 1) << err;
    EXPECT_EQ(read_file(dir + "/trace.txt"), "") << "no frame of a refused demo";
  }
  // The data files count as they are on disk: a changed tbild.pcx is not the
  // one the demo was recorded with.
  const std::string dir = make_game_dir();
  std::string title = read_file(dir + "/tbild.pcx");
  title.back() ^= 1;
  ASSERT_EQ(unlink((dir + "/tbild.pcx").c_str()), 0);
  write_file(dir + "/tbild.pcx", title);
  EXPECT_EQ(run_replay(dir, s.demo), DEMO_REFUSED_STATUS);
  EXPECT_NE(read_file(dir + "/stderr.txt").find("another tbild.pcx"), std::string::npos);
}

// Fresh memory filled otherwise than when the demo was recorded, as another
// build's allocator leaves it, changes no checkpoint.
TEST(Demo, ADemoReplaysWhateverFreshMemoryHolds) {
  const std::string dir = make_game_dir();
  ASSERT_EQ(run_zelox(dir, demo_session_script(), "--record session.zdemo", "MALLOC_PERTURB_=90"),
            0)
      << read_file(dir + "/stderr.txt");
  for (const char *fill : {"MALLOC_PERTURB_=165", "MALLOC_PERTURB_=0"}) {
    SCOPED_TRACE(fill);
    const std::string replay = make_game_dir();
    EXPECT_EQ(run_replay(replay, dir + "/session.zdemo", "", fill), 0)
        << read_file(replay + "/stderr.txt");
    EXPECT_EQ(frame_crcs(trace_of(replay)), frame_crcs(trace_of(dir)));
  }
}

// A bug report's demo replays on the developer's build: this build's demo
// under another configuration of the same version, and that one's under
// this. CI names its optimised build to the sanitizer build's tests.
TEST(Demo, ADemoReplaysUnderAnotherBuildOfTheSameVersion) {
  const std::string other = other_build_binary();
  if (other.empty()) GTEST_SKIP() << "no other build named in ZELOX_OTHER_BUILD_BINARY";
  const recorded_session &ours = shared_session();
  ASSERT_EQ(ours.status, 0) << ours.errors;
  const std::string replayed_there = make_game_dir();
  EXPECT_EQ(run_binary_in(other, replayed_there,
                          "--headless --replay '" + ours.demo + "' --trace trace.txt"),
            0)
      << read_file(replayed_there + "/stderr.txt");
  EXPECT_EQ(frame_crcs(trace_of(replayed_there)), ours.frames);

  const std::string theirs = make_game_dir();
  write_file(theirs + "/script.txt", demo_session_script());
  ASSERT_EQ(
      run_binary_in(other, theirs,
                    "--headless --script script.txt --record session.zdemo --trace trace.txt"),
      0)
      << read_file(theirs + "/stderr.txt");
  const std::string replayed_here = make_game_dir();
  EXPECT_EQ(run_replay(replayed_here, theirs + "/session.zdemo"), 0)
      << read_file(replayed_here + "/stderr.txt");
  EXPECT_EQ(frame_crcs(trace_of(replayed_here)), frame_crcs(trace_of(theirs)));
}

TEST(Demo, ATruncatedDemoReplaysUpToItsCutAndStopsCleanly) {
  const recorded_session &s = shared_session();
  ASSERT_EQ(s.status, 0) << s.errors;
  const std::string good = read_file(s.demo);
  for (size_t size : {HEADER_BYTES, good.size() / 5, good.size() / 2, good.size() - 1}) {
    SCOPED_TRACE(size);
    const std::string dir = make_game_dir();
    write_file(dir + "/cut.zdemo", good.substr(0, size));
    ASSERT_EQ(run_replay(dir, "cut.zdemo"), 0);
    EXPECT_NE(read_file(dir + "/stderr.txt").find("was cut short (no end mark); replayed up to"),
              std::string::npos);
    const std::vector<std::string> frames = frame_crcs(trace_of(dir));
    ASSERT_LE(frames.size(), s.frames.size());
    EXPECT_TRUE(std::equal(frames.begin(), frames.end(), s.frames.begin()))
        << "the frames of a cut demo are the session's first ones";
    if (size == good.size() - 1) {
      EXPECT_GT(frames.size(), s.frames.size() * 9 / 10);
    }
  }
}

// ---- A replay that loses its sync ---------------------------------------------------------------

constexpr int32_t CHANGED_AT_CLOCK = 300;  // the level pass at which the rule changes
// Level passes between two checkpoints: a second at the default pace.
constexpr unsigned long PASSES_PER_CHECKPOINT = DEFAULT_PACE;

// The frame at which the first campaign level of a trace starts (its engine).
unsigned long level_start_frame(const trace_events &trace) {
  unsigned long frames = 0;
  for (const trace_event &e : trace) {
    if (is_frame(e)) frames++;
    if (plays(e, DAT_ENGINE_SOUND)) return frames;
  }
  return 0;
}

// The game replays the demo in this process with one rule changed: from
// the 300th pass of the level on, every pass earns a point.
[[noreturn]] void replay_with_a_changed_rule(const std::string &dir, const std::string &demo) {
  if (chdir(dir.c_str()) != 0) std::abort();
  options = run_options();
  options.headless = true;
  options.replay_path = demo;
  platform_start();
  // The rule changes at the pad's poll; the pad itself is the demo's.
  steer([] {
    if (mission_state.level_clock >= CHANGED_AT_CLOCK && !player_down) score++;
    return 0u;
  });
  run_game();
  std::exit(0);
}

// A changed rule (a test hook) makes the state differ from the demo's
// checkpoints: the replay stops with status 4 and names a frame within a
// second of passes after the change.
TEST(DemoDeathTest, AReplayThatLosesItsSyncNamesTheFrame) {
  // The replay needs a process in which the game has not been started: the
  // child runs this test afresh from its start, however many cases this
  // process has run before.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const recorded_session &s = shared_session();
  ASSERT_EQ(s.status, 0) << s.errors;
  const unsigned long level_start = level_start_frame(trace_of(s.dir));
  ASSERT_GT(level_start, 0u);
  // Unchanged, the demo replays to its end.
  const std::string unchanged = make_game_dir();
  ASSERT_EQ(run_replay(unchanged, s.demo), 0);
  // The frames where the change can be found.
  const unsigned long changed = level_start + CHANGED_AT_CLOCK;
  std::string frames;
  for (unsigned long f = changed; f <= changed + PASSES_PER_CHECKPOINT + 2; f++)
    frames += (frames.empty() ? "" : "|") + std::to_string(f);
  const std::string dir = make_game_dir();
  EXPECT_EXIT(replay_with_a_changed_rule(dir, s.demo),
              testing::ExitedWithCode(DEMO_DIVERGED_STATUS),
              "zelox: the replay of .* diverged at frame (" + frames +
                  "): the game's state differs from the demo's checkpoint");
}

}  // namespace
