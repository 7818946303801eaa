// Where the game's files are; see game_dirs.h.
#include "game_dirs.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "run_options.h"

namespace {

constexpr const char *GAME_DIR_NAME = "zelox";
constexpr const char *SETTINGS_FILE_NAME = "zelox.cfg";
constexpr const char *DATA_FILE_NAME = "zelox.dat";
constexpr const char *SELF_LINK = "/proc/self/exe";  // the running binary
constexpr mode_t PRIVATE_DIR_MODE = 0700;

bool is_absolute(const char *path) { return path && path[0] == '/'; }

// $HOME when it is an absolute path, else the home directory of the user's
// account; empty when there is none.
std::string home_dir() {
  const char *home = std::getenv("HOME");
  if (is_absolute(home)) return home;
  const passwd *account = getpwuid(getuid());
  if (account && is_absolute(account->pw_dir)) return account->pw_dir;
  return "";
}

// An XDG base directory: the variable's value when it is absolute (the XDG
// rules say to ignore a relative one), else the fallback under the home.
std::string base_dir(const char *variable, const char *under_home) {
  const char *value = std::getenv(variable);
  if (is_absolute(value)) return value;
  std::string home = home_dir();
  return home.empty() ? "" : home + "/" + under_home;
}

std::string current_dir() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

// path made absolute against the working directory (unchanged when empty or
// already absolute).
void make_absolute(std::string &path, const std::string &here) {
  if (!path.empty() && path[0] != '/') path = here + "/" + path;
}

bool file_exists(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The installed data directory as seen from the running binary: a staged or
// moved installation keeps its layout, so the data lies at the same place
// relative to the binary. Empty when the binary cannot be found.
std::string data_dir_beside_binary(const char *data_from_binary) {
  char self[PATH_MAX];
  ssize_t length = readlink(SELF_LINK, self, sizeof self - 1);
  if (length <= 0) return "";
  self[length] = '\0';
  char *cut = std::strrchr(self, '/');
  if (!cut) return "";
  *cut = '\0';
  std::string dir = std::string(self) + "/" + data_from_binary;
  char resolved[PATH_MAX];
  return realpath(dir.c_str(), resolved) ? resolved : dir;
}

}  // namespace

std::string data_path(const char *name) {
  return options.data_dir.empty() ? name : options.data_dir + "/" + name;
}

std::string absolute_data_dir() {
  std::string dir = options.data_dir.empty() ? "." : options.data_dir;
  char resolved[PATH_MAX];
  if (realpath(dir.c_str(), resolved)) return resolved;
  make_absolute(dir, current_dir());
  return dir;
}

std::string player_data_dir() {
  std::string base = base_dir("XDG_DATA_HOME", ".local/share");
  return base.empty() ? "" : base + "/" + GAME_DIR_NAME;
}

std::string settings_file_path() {
  std::string base = base_dir("XDG_CONFIG_HOME", ".config");
  return base.empty() ? "" : base + "/" + GAME_DIR_NAME + "/" + SETTINGS_FILE_NAME;
}

bool make_directories(const std::string &path, std::string &error) {
  for (std::string::size_type end = 1; end != std::string::npos;) {
    end = path.find('/', end + 1);
    std::string part = path.substr(0, end);
    if (mkdir(part.c_str(), PRIVATE_DIR_MODE) != 0 && errno != EEXIST) {
      error = part + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = path + ": not a directory";
    return false;
  }
  return true;
}

bool enter_player_dir(const char *data_from_binary, const char *data_dir) {
  std::string here = current_dir();
  for (std::string *path : {&options.script_path, &options.trace_path, &options.data_dir,
                            &options.menu_program, &options.record_path, &options.replay_path})
    make_absolute(*path, here);
  if (options.data_dir.empty()) {
    std::string beside = data_dir_beside_binary(data_from_binary);
    bool found_beside = !beside.empty() && file_exists(beside + "/" + DATA_FILE_NAME);
    options.data_dir = found_beside ? beside : data_dir;
  }
  std::string dir = player_data_dir();
  if (dir.empty()) {
    std::fprintf(stderr, "zelox: no home directory: set HOME or XDG_DATA_HOME\n");
    return false;
  }
  std::string error;
  if (!make_directories(dir, error) || chdir(dir.c_str()) != 0) {
    if (error.empty()) error = dir + ": " + std::strerror(errno);
    std::fprintf(stderr, "zelox: cannot use the directory for your files: %s\n", error.c_str());
    return false;
  }
  return true;
}
