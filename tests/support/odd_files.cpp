// Things that are no file where a file is expected; see odd_files.h.
#include "odd_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "test_support.h"

// The list is built once, on the first call, and shared by every caller. Each message is a piece
// of the game's line, which expect_refusal looks for.
const std::vector<odd_file_case> &odd_file_cases() {
  static const std::vector<odd_file_case> cases = {
      {"a named pipe", odd_file::named_pipe, "a named pipe, not a file"},
      {"a directory", odd_file::directory, "a directory, not a file"},
      {"/dev/zero", odd_file::device, "a device, not a file"},
      {"a file too large", odd_file::too_large, "larger than"},
  };
  return cases;
}

void make_odd_file(const std::string &path, odd_file kind, size_t large_size) {
  // Removes a file left by an earlier case, so that mkfifo or symlink does not fail because the
  // name is taken.
  unlink(path.c_str());
  switch (kind) {
    case odd_file::named_pipe:
      // Each ASSERT returns from this void function at once on failure, with the path in the
      // message.
      ASSERT_EQ(mkfifo(path.c_str(), 0666), 0) << path;
      break;
    case odd_file::directory:
      ASSERT_EQ(mkdir(path.c_str(), 0777), 0) << path;
      break;
    case odd_file::device:
      ASSERT_EQ(symlink("/dev/zero", path.c_str()), 0) << path;
      break;
    case odd_file::too_large:
      // An empty file grown by truncate reports large_size bytes yet uses almost no disk space.
      write_file(path, "");
      ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(large_size)), 0) << path;
      break;
  }
}

void expect_refusal(const std::string &dir, int status, int wanted,
                    const std::vector<std::string> &words) {
  EXPECT_EQ(status, wanted) << "137 is a kill after a hang, -1 a signal";
  std::string err = read_file(dir + "/stderr.txt");
  // Counting newlines demands exactly one terminated line: an empty stderr and a second line both
  // fail.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  for (const std::string &word : words)
    EXPECT_NE(err.find(word), std::string::npos) << "no '" << word << "' in: " << err;
}
