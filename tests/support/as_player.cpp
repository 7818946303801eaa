// Running a test case as an unprivileged player; see as_player.h.
#include "as_player.h"

#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "test_support.h"

namespace {

constexpr const char *PLAYER = "nobody";  // the unprivileged user
constexpr const char *PLAYER_GROUP = "nogroup";
constexpr const char *PLAYER_BINARY = "zelox_tests";  // the copy's name in the room
constexpr mode_t ROOM_MODE = 0755;                    // every user may enter and read
constexpr int COMMAND_NOT_RUN = 126;                  // the shell's status: found but not run
constexpr int COMMAND_NOT_FOUND = 127;

std::string this_binary() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  path[length] = '\0';
  return path;
}

// A scratch directory the player may enter, with copies of the test binary
// and the data; "" (and a failure) when it cannot be made.
std::string make_player_room() {
  namespace fs = std::filesystem;
  const std::string room = make_scratch_dir();
  std::error_code error;
  fs::copy_file(this_binary(), room + "/" + PLAYER_BINARY, error);
  for (const char *name : GAME_DATA_FILES) {
    if (error) break;
    fs::copy_file(std::string(ZELOX_DATA_DIR) + "/" + name, room + "/" + name, error);
  }
  if (error || chmod(room.c_str(), ROOM_MODE) != 0) {
    ADD_FAILURE() << "cannot prepare " << room << " for " << PLAYER << ": " << error.message();
    return "";
  }
  return room;
}

}  // namespace

bool ran_as_player() {
  if (geteuid() != 0) return false;
  const std::string room = make_player_room();
  if (room.empty()) return true;
  const testing::TestInfo *test = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(test->test_suite_name()) + "." + test->name();
  const std::string command = "cd '" + room + "' && " + PLAYER_DATA_VARIABLE + "='" + room +
                              "' setpriv --reuid=" + PLAYER + " --regid=" + PLAYER_GROUP +
                              " --clear-groups ./" + PLAYER_BINARY + " --gtest_filter='" + name +
                              "'";
  int status = std::system(command.c_str());
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (code == COMMAND_NOT_RUN || code == COMMAND_NOT_FOUND) {
    ADD_FAILURE() << "cannot run the test binary as " << PLAYER << " (" << command << ")";
    return true;
  }
  EXPECT_EQ(code, 0) << "the case failed as " << PLAYER << " (its output is above)";
  return true;
}
