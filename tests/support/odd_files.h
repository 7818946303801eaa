// Things that stand where the game expects a file from outside (data,
// settings, a script) but are no file it should read, and the check that the
// game refused one in order: the expected exit status, one line on stderr,
// no signal and no hang.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

enum class odd_file { named_pipe, directory, device, too_large };

struct odd_file_case {
  const char *name;
  odd_file kind;
  const char *message;  // what the game's line says about it
};

// One row for each kind, with the words the game uses for it.
const std::vector<odd_file_case> &odd_file_cases();

// Makes path one of them: a FIFO, a directory, a link to /dev/zero, or a
// sparse regular file of large_size bytes.
void make_odd_file(const std::string &path, odd_file kind, size_t large_size);

// Put before run_zelox's command (its env): a run still going after a
// minute is killed, so that a hang fails the test instead of stalling it.
constexpr const char *KILL_AFTER_A_MINUTE = "timeout -s KILL 60";

// Expects status (from run_zelox) to be `wanted` and dir/stderr.txt to hold
// exactly one line that contains every one of words.
void expect_refusal(const std::string &dir, int status, int wanted,
                    const std::vector<std::string> &words);
