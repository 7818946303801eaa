// The command line: every option with a value also as --option=value, and a
// bad value refused with the option's allowed range named.
#include "run_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct parsed {
  int status;          // parse_options's result
  std::string errors;  // what it wrote on stderr
};

// Resets the global options before each parse, because parse_options writes into them, and puts
// the program name first as argv[0]; argv points into words, which lives until the call returns.
parsed parse(std::vector<std::string> words) {
  options = run_options{};
  words.insert(words.begin(), "zelox");
  std::vector<char *> argv;
  for (std::string &w : words) argv.push_back(w.data());
  testing::internal::CaptureStderr();
  int status = parse_options(static_cast<int>(argv.size()), argv.data());
  return {status, testing::internal::GetCapturedStderr()};
}

// parse_options returns GO_ON when the run should continue, and BAD_LINE for a refused command
// line.
constexpr int GO_ON = -1;
constexpr int BAD_LINE = 2;

}  // namespace

TEST(RunOptions, ValuesFollowTheOptionOrItsEqualsSign) {
  for (bool joined : {false, true}) {
    SCOPED_TRACE(joined ? "--option=value" : "--option value");
    std::vector<std::string> words;
    auto add = [&](const std::string &option, const std::string &value) {
      if (joined) {
        words.push_back(option + "=" + value);
      } else {
        words.push_back(option);
        words.push_back(value);
      }
    };
    add("--scale", "2");
    add("--pace", "60");
    // 4294967295 is the largest seed the refusal line allows, 0..4294967295.
    add("--seed", "4294967295");
    add("--data", "d=1");  // only the first '=' splits
    add("--script", "s.txt");
    add("--trace", "t.txt");
    add("--config", "c.cfg");
    // A volume of 0 still sets volume_given, so the given flags are kept apart from the values.
    add("--volume", "0");
    // --headless is accepted only together with --script, which is given above.
    words.push_back("--headless");
    words.push_back("--nosound");
    ASSERT_EQ(parse(words).status, GO_ON);
    EXPECT_EQ(options.scale, 2);
    EXPECT_TRUE(options.scale_given);
    EXPECT_EQ(options.pace, 60);
    EXPECT_TRUE(options.pace_given);
    EXPECT_EQ(options.seed, 4294967295u);
    EXPECT_EQ(options.data_dir, "d=1");
    EXPECT_EQ(options.script_path, "s.txt");
    EXPECT_EQ(options.trace_path, "t.txt");
    EXPECT_EQ(options.config_path, "c.cfg");
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.volume, 0);
    EXPECT_TRUE(options.volume_given);
    EXPECT_FALSE(options.sound);
  }
}

TEST(RunOptions, DefaultsLeaveScaleToTheDesktopPaceAndVolumeAtAHundredSoundOn) {
  ASSERT_EQ(parse({}).status, GO_ON);
  // Scale 0, outside the 1..6 that --scale may give, is the default.
  EXPECT_EQ(options.scale, 0);
  EXPECT_EQ(options.pace, DEFAULT_PACE);
  EXPECT_EQ(options.volume, MAX_VOLUME);
  EXPECT_TRUE(options.sound);
  EXPECT_FALSE(options.scale_given || options.pace_given || options.volume_given);
}

TEST(RunOptions, BadCommandLinesNameTheFault) {
  struct bad_case {
    std::vector<std::string> words;
    const char *message;  // part of the one line on stderr
  };
  // --pace= with an empty value counts as no value at all, and --seed -1 is refused as out of
  // range; each case must produce exactly one stderr line.
  const bad_case cases[] = {
      {{"--scale", "7"}, "--scale must be a whole number from 1 to 6, not '7'"},
      {{"--scale=0"}, "--scale must be a whole number from 1 to 6, not '0'"},
      {{"--pace", "49"}, "--pace must be a whole number from 50 to 200, not '49'"},
      {{"--pace=201"}, "--pace must be a whole number from 50 to 200"},
      {{"--pace=fast"}, "not 'fast'"},
      {{"--pace="}, "--pace needs a value"},
      {{"--pace"}, "--pace needs a value"},
      {{"--seed", "-1"}, "--seed must be a whole number from 0 to 4294967295"},
      {{"--fullscreen=yes"}, "--fullscreen takes no value"},
      {{"--volume", "101"}, "--volume must be a whole number from 0 to 100, not '101'"},
      {{"--nosound=1"}, "--nosound takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--speed", "3"}, "bad option '--speed'"},
      {{"--headless"}, "--headless needs --script FILE"},
  };
  for (const bad_case &c : cases) {
    SCOPED_TRACE(c.words[0]);
    const parsed p = parse(c.words);
    EXPECT_EQ(p.status, BAD_LINE);
    EXPECT_NE(p.errors.find(c.message), std::string::npos) << p.errors;
    EXPECT_EQ(std::count(p.errors.begin(), p.errors.end(), '\n'), 1) << p.errors;
  }
}
