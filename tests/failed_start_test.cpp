// A start that fails, in the window as players run it, changes none of the
// player's files: the last sessions' demos and the start-up log stay as
// they were, and nothing new appears where the game was started.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "test_support.h"
#include "window_session.h"

namespace {

constexpr int GAME_FAILED_STATUS = 1;
constexpr int DESKTOP_W = 1280, DESKTOP_H = 720;

// The player's files a start could touch, with what they held before it.
const struct {
  const char *name;
  const char *bytes;
} PLAYER_FILES[] = {
    {"last.zdemo", "the last session's demo"},
    {"last-1.zdemo", "the demo of the session before"},
    {"log.txt", "the last start's log\n"},
};

std::set<std::string> names_in(const std::string &dir) {
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

}  // namespace

TEST(FailedStart, ChangesNoPlayerFileInTheWindow) {
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  const struct {
    const char *name;
    std::string display;  // DISPLAY, "" for none
    const char *args;     // the command line
    bool damaged_data;    // zelox.dat is replaced by bytes that are no data file
    const char *message;  // in the one line on stderr
  } cases[] = {
      {"no display", "", "", false, "DISPLAY is not set"},
      {"no X server", ":97531", "", false, "cannot reach the X server"},
      {"no data", x.name(), "--data /nonexistent", false, "cannot find the game's data"},
      {"damaged data", x.name(), "", true, "zelox.dat"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = make_game_dir();
    for (const auto &f : PLAYER_FILES) write_file(dir + "/" + f.name, f.bytes);
    if (c.damaged_data) {
      std::remove((dir + "/zelox.dat").c_str());
      write_file(dir + "/zelox.dat", "this is no data file");
    }
    const std::set<std::string> before = names_in(dir);
    // The desktop's own places (settings, the sound system's runtime files)
    // lie elsewhere, as on a player's machine.
    const std::string home = make_scratch_dir();
    const std::string command = "cd '" + dir + "' && unset DISPLAY; XDG_CONFIG_HOME='" + home +
                                "' XDG_RUNTIME_DIR='" + home + "' " +
                                (c.display.empty() ? "" : "DISPLAY=" + c.display) +
                                " '" ZELOX_BINARY "' " + c.args + " 2>stderr.txt";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == GAME_FAILED_STATUS);
    EXPECT_NE(read_file(dir + "/stderr.txt").find(c.message), std::string::npos)
        << read_file(dir + "/stderr.txt");
    for (const auto &f : PLAYER_FILES) EXPECT_EQ(read_file(dir + "/" + f.name), f.bytes) << f.name;
    std::set<std::string> after = names_in(dir);
    after.erase("stderr.txt");
    EXPECT_EQ(after, before) << "no new file where the game was started";
  }
}
