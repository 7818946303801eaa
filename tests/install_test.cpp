// The installation: `cmake --install` into a scratch DESTDIR lays out the
// command, its data, the desktop entry, the icons, the manual page, the
// README and licence, and the AppStream metainfo, which validates, names the
// game's version and licence and launches the installed desktop entry; the
// installed command plays in the player's own data directory and writes
// nothing beside the installed data; the desktop entry and the manual page
// pass their validators; the player's directories follow the XDG variables.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "game_dirs.h"
#include "run_options.h"
#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *PREFIX = "/usr";
constexpr const char *INSTALLED_COMMAND = "/usr/games/zelox";
constexpr const char *INSTALLED_DATA = "/usr/share/games/zelox";
constexpr const char *INSTALLED_DESKTOP_ENTRY = "/usr/share/applications/zelox.desktop";
constexpr const char *INSTALLED_METAINFO = "/usr/share/metainfo/io.github.zelox.zelox.metainfo.xml";
constexpr int ICON_SIZES[] = {32, 48, 64, 128};
constexpr int PNG_RGBA = 6;  // PNG colour type with an alpha channel

std::string build_dir() { return fs::path(ZELOX_BINARY).parent_path().string(); }
std::string dist_dir() { return fs::path(ZELOX_TEST_DIR).parent_path().string() + "/dist"; }

// Installs the build into a fresh DESTDIR and returns it.
std::string install_build() {
  std::string destdir = make_game_dir() + "/dest";
  std::string command = "DESTDIR='" + destdir + "' cmake --install '" + build_dir() +
                        "' --prefix " + PREFIX + " >'" + destdir + ".log' 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << read_file(destdir + ".log");
  return destdir;
}

// Every file under root with its size and modification time.
std::map<std::string, std::string> snapshot(const std::string &root) {
  std::map<std::string, std::string> files;
  for (const auto &entry : fs::recursive_directory_iterator(root)) {
    struct stat info;
    if (lstat(entry.path().c_str(), &info) != 0) continue;
    files[entry.path().string()] = std::to_string(info.st_size) + " " +
                                   std::to_string(info.st_mtim.tv_sec) + "." +
                                   std::to_string(info.st_mtim.tv_nsec);
  }
  return files;
}

// The test's environment without the variables that say where the player's
// files go, followed by extra ("NAME=value" each).
std::vector<std::string> environment_with(const std::vector<std::string> &extra) {
  std::vector<std::string> env;
  for (char **entry = environ; *entry; entry++) {
    std::string variable = *entry;
    std::string name = variable.substr(0, variable.find('='));
    if (name != "HOME" && name != "XDG_DATA_HOME" && name != "XDG_CONFIG_HOME")
      env.push_back(variable);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Runs program with args in dir, in the test's environment with extra_env
// in place of HOME and the XDG variables; stdout and stderr go to
// dir/stdout.txt and dir/stderr.txt. The exit status, -1 when it did not exit.
int run_in(const std::string &dir, const std::string &program, std::vector<std::string> args,
           const std::vector<std::string> &extra_env) {
  std::vector<std::string> env = environment_with(extra_env);
  pid_t child = fork();
  if (child == 0) {
    if (chdir(dir.c_str()) != 0 || !freopen("stdout.txt", "w", stdout) ||
        !freopen("stderr.txt", "w", stderr))
      _exit(127);
    std::vector<char *> argv{const_cast<char *>(program.c_str())}, envp;
    for (std::string &a : args) argv.push_back(&a[0]);
    for (std::string &e : env) envp.push_back(&e[0]);
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width, height and colour type from a PNG file's header.
struct png_header {
  int width = 0, height = 0, colour_type = -1;
};
png_header read_png_header(const std::string &path) {
  std::string bytes = read_file(path);
  png_header h;
  if (bytes.size() < 26 || bytes.compare(1, 3, "PNG") != 0) return h;
  auto be32 = [&](size_t at) {
    int value = 0;
    for (size_t i = 0; i < 4; i++) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  h.width = be32(16);
  h.height = be32(20);
  h.colour_type = static_cast<unsigned char>(bytes[25]);
  return h;
}

std::string mode_of(const std::string &path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0) return "missing";
  char text[8];
  std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(info.st_mode & 07777));
  return text;
}

}  // namespace

TEST(Install, LaysOutTheCommandDataDesktopEntryIconsManPageDocumentsAndMetainfo) {
  std::string dest = install_build();
  for (const std::string file :
       {"/usr/games/zelox", "/usr/share/games/zelox/zelox.dat", "/usr/share/games/zelox/tbild.pcx",
        INSTALLED_DESKTOP_ENTRY, "/usr/share/man/man6/zelox.6", "/usr/share/doc/zelox/README.md",
        "/usr/share/doc/zelox/LICENSE", INSTALLED_METAINFO})
    EXPECT_TRUE(fs::is_regular_file(dest + file)) << file;
  EXPECT_EQ(access((dest + INSTALLED_COMMAND).c_str(), X_OK), 0);
  for (int size : ICON_SIZES) {
    std::string icon = dest + "/usr/share/icons/hicolor/" + std::to_string(size) + "x" +
                       std::to_string(size) + "/apps/zelox.png";
    png_header h = read_png_header(icon);
    EXPECT_EQ(h.width, size) << icon;
    EXPECT_EQ(h.height, size) << icon;
    EXPECT_EQ(h.colour_type, PNG_RGBA) << icon;
  }
}

// Software centres find the game through the metainfo: it must launch the
// desktop entry that is installed and name the installed command.
TEST(Install, MetainfoLaunchesTheInstalledDesktopEntryAndCommand) {
  std::string dest = install_build();
  std::string metainfo = read_file(dest + INSTALLED_METAINFO);
  std::string desktop_id = fs::path(INSTALLED_DESKTOP_ENTRY).filename().string();
  std::string command = fs::path(INSTALLED_COMMAND).filename().string();
  EXPECT_NE(metainfo.find("<launchable type=\"desktop-id\">" + desktop_id + "</launchable>"),
            std::string::npos);
  EXPECT_NE(metainfo.find("<binary>" + command + "</binary>"), std::string::npos);
  EXPECT_NE(read_file(dest + INSTALLED_DESKTOP_ENTRY).find("\nExec=" + command + "\n"),
            std::string::npos);
}

// Software centres take only a metainfo that validates; it gives this
// build's version and the project's licence.
TEST(Install, MetainfoValidatesAndGivesTheVersionAndTheLicence) {
  std::string dest = install_build();
  std::string report = dest + ".appstream.txt";
  std::string validate = "appstreamcli validate --pedantic --no-net '" + dest + INSTALLED_METAINFO +
                         "' >'" + report + "' 2>&1";
  EXPECT_EQ(std::system(validate.c_str()), 0) << read_file(report);
  std::string metainfo = read_file(dest + INSTALLED_METAINFO);
  EXPECT_NE(metainfo.find("<release version=\"" + std::string(GAME_VERSION) + "\""),
            std::string::npos);
  EXPECT_NE(metainfo.find("<project_license>MIT</project_license>"), std::string::npos);
  EXPECT_NE(read_file(dest + "/usr/share/doc/zelox/LICENSE").find("MIT License"),
            std::string::npos);
}

TEST(Install, InstalledCommandPlaysInThePlayersDataDirectory) {
  std::string dest = install_build();
  const struct {
    const char *name;
    const char *xdg_data_home;  // under the fresh home, nullptr: unset
    const char *player_dir;     // expected, under the fresh home
  } cases[] = {
      {"the default", nullptr, "/.local/share/zelox"},
      {"XDG_DATA_HOME", "/saves", "/saves/zelox"},
      {"a relative XDG_DATA_HOME is ignored", "", "/.local/share/zelox"},
  };
  std::map<std::string, std::string> installed = snapshot(dest);
  for (const auto &c : cases) {
    std::string home = make_game_dir() + "/home";
    std::string here = make_game_dir() + "/start";  // where the command is started
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(here.c_str(), 0700), 0);
    std::vector<std::string> env = {"HOME=" + home};
    if (c.xdg_data_home)
      env.push_back(std::string("XDG_DATA_HOME=") +
                    (*c.xdg_data_home ? home + c.xdg_data_home : "relative/dir"));
    write_file(here + "/script.txt", script_to_main_menu() + at(14000, "end"));
    ASSERT_EQ(run_in(here, dest + INSTALLED_COMMAND,
                     {"--headless", "--script", "script.txt", "--trace", "trace.txt"}, env),
              0)
        << c.name << ": " << read_file(here + "/stderr.txt");
    std::string player_dir = home + c.player_dir;
    EXPECT_EQ(read_file(player_dir + "/log.txt").rfind("Program started----\n", 0), 0u) << c.name;
    EXPECT_EQ(mode_of(player_dir), "700") << c.name;
    // The file names of the command line stay where the command was started.
    EXPECT_GT(frame_count(trace_of(here)), 0u) << c.name;
    std::vector<std::string> started_in;
    for (const auto &entry : fs::directory_iterator(here))
      started_in.push_back(entry.path().filename().string());
    std::sort(started_in.begin(), started_in.end());
    EXPECT_EQ(started_in,
              (std::vector<std::string>{"script.txt", "stderr.txt", "stdout.txt", "trace.txt"}))
        << c.name;
    EXPECT_EQ(snapshot(dest), installed) << c.name << ": written beside the installed data";
  }
}

TEST(Install, InstalledCommandRefusesAPlayersDirectoryItCannotMake) {
  std::string dest = install_build();
  std::string home = make_game_dir();
  write_file(home + "/blocked", "a file where a directory should be\n");
  write_file(home + "/script.txt", at(0, "end"));
  int status = run_in(home, dest + INSTALLED_COMMAND, {"--headless", "--script", "script.txt"},
                      {"HOME=" + home, "XDG_DATA_HOME=" + home + "/blocked/data"});
  EXPECT_EQ(status, 1);
  EXPECT_NE(read_file(home + "/stderr.txt").find(home + "/blocked"), std::string::npos);
}

TEST(Install, DesktopEntryAndManPagePassTheirValidators) {
  std::string dir = make_game_dir();
  std::string validate =
      "desktop-file-validate '" + dist_dir() + "/zelox.desktop' >'" + dir + "/desktop.txt' 2>&1";
  EXPECT_EQ(std::system(validate.c_str()), 0) << read_file(dir + "/desktop.txt");
  EXPECT_EQ(read_file(dir + "/desktop.txt"), "");
  std::string man = "MANWIDTH=80 man --warnings -l '" + dist_dir() + "/zelox.6' >'" + dir +
                    "/man.txt' 2>'" + dir + "/man-warnings.txt'";
  EXPECT_EQ(std::system(man.c_str()), 0);
  EXPECT_EQ(read_file(dir + "/man-warnings.txt"), "");
  std::string page = read_file(dir + "/man.txt");
  for (const char *section : {"OPTIONS", "CONTROLS", "SETTINGS", "FILES", "ENVIRONMENT"})
    EXPECT_NE(page.find(section), std::string::npos) << section;
}

TEST(GameDirs, FollowTheXdgVariablesAndTheHome) {
  const passwd *account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  std::string account_home = account->pw_dir;
  const struct {
    const char *home, *data_home, *config_home;  // nullptr: unset
    std::string player_dir, settings_file;
  } cases[] = {
      {"/h", nullptr, nullptr, "/h/.local/share/zelox", "/h/.config/zelox/zelox.cfg"},
      {"/h", "/d", "/c", "/d/zelox", "/c/zelox/zelox.cfg"},
      {"/h", "", "", "/h/.local/share/zelox", "/h/.config/zelox/zelox.cfg"},
      {"/h", "d", "c", "/h/.local/share/zelox", "/h/.config/zelox/zelox.cfg"},
      {nullptr, nullptr, nullptr, account_home + "/.local/share/zelox",
       account_home + "/.config/zelox/zelox.cfg"},
      {"not/absolute", nullptr, nullptr, account_home + "/.local/share/zelox",
       account_home + "/.config/zelox/zelox.cfg"},
  };
  const char *names[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  std::map<std::string, std::string> saved;
  for (const char *name : names)
    if (const char *value = std::getenv(name)) saved[name] = value;
  for (const auto &c : cases) {
    const std::pair<const char *, const char *> variables[] = {
        {"HOME", c.home}, {"XDG_DATA_HOME", c.data_home}, {"XDG_CONFIG_HOME", c.config_home}};
    for (const auto &v : variables)
      if (v.second)
        setenv(v.first, v.second, 1);
      else
        unsetenv(v.first);
    EXPECT_EQ(player_data_dir(), c.player_dir);
    EXPECT_EQ(settings_file_path(), c.settings_file);
  }
  for (const char *name : names)
    if (saved.count(name))
      setenv(name, saved[name].c_str(), 1);
    else
      unsetenv(name);
}
