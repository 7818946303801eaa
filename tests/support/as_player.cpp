// Running a test case as an unprivileged player; see as_player.h.
#include "as_player.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char *PLAYER = "nobody";  // the unprivileged user
constexpr const char *PLAYER_GROUP = "nogroup";
constexpr int COMMAND_NOT_RUN = 126;  // the shell's status: found but not run
constexpr int COMMAND_NOT_FOUND = 127;

std::string this_binary() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  path[length] = '\0';
  return path;
}

}  // namespace

bool ran_as_player() {
  if (geteuid() != 0) return false;
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const std::string command = std::string("setpriv --reuid=") + PLAYER +
                              " --regid=" + PLAYER_GROUP + " --clear-groups '" + this_binary() +
                              "' --gtest_filter='" + name + "'";
  int status = std::system(command.c_str());
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == COMMAND_NOT_RUN || code == COMMAND_NOT_FOUND) {
    ADD_FAILURE() << "cannot run the test binary as " << PLAYER << " (" << command
                  << "): it and its directories must be readable by every user";
    return true;
  }
  EXPECT_EQ(code, 0) << "the case failed as " << PLAYER << " (its output is above)";
  return true;
}
