// The ground every test stands on; see test_support.h.
#include "test_support.h"

#include <loadpng.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "as_player.h"
#include "data_index.h"
#include "demo.h"
#include "game_state.h"
#include "platform.h"
#include "platform_backend.h"
#include "run_options.h"
#include "runner.h"
#include "shell.h"
#include "test_pad.h"
#include "trace_reader.h"

namespace {

// The variables that say where a player's files go; tests change them.
constexpr const char *PLACE_VARIABLES[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};

// What the process found at its start: its working directory and the place
// variables (absent ones are not in the map).
struct process_start {
  std::string dir;
  std::map<std::string, std::string> variables;
};

process_start look_around() {
  process_start s;
  char here[PATH_MAX];
  if (getcwd(here, sizeof here)) s.dir = here;
  for (const char *name : PLACE_VARIABLES)
    if (const char *value = std::getenv(name)) s.variables[name] = value;
  return s;
}

const process_start found_at_start = look_around();

bool started = false;
run_options started_options;             // the options start_headless_game set
PALETTE loaded_title_palette;            // title_palette as start-up loaded it
std::map<int, void *> replaced_objects;  // data file objects replaced, and the originals
const pid_t creator = getpid();          // scratch directories belong to this process
std::vector<std::string> scratch_dirs;   // removed at the next reset
std::vector<std::string> lasting_dirs;   // removed when the process ends
std::string trace_path;                  // the in-process game's trace

void remove_dirs(std::vector<std::string> &dirs) {
  // A child forked by a test (a death test) exits without touching them.
  if (getpid() != creator) return;
  for (const std::string &dir : dirs) {
    std::error_code error;
    std::filesystem::remove_all(dir, error);
    if (error) std::fprintf(stderr, "cannot remove %s: %s\n", dir.c_str(), error.message().c_str());
  }
  dirs.clear();
}

void remove_all_scratch() {
  remove_dirs(scratch_dirs);
  remove_dirs(lasting_dirs);
}

std::string new_scratch_dir(std::vector<std::string> &registry) {
  static const bool cleanup_registered = std::atexit(remove_all_scratch) == 0;
  (void)cleanup_registered;
  char pattern[] = "/tmp/zelox-test-XXXXXX";
  char *dir = mkdtemp(pattern);
  if (!dir) std::abort();
  registry.push_back(dir);
  // Under ctest, every scratch directory is noted, so that the fixture at
  // the end of the suite can tell one that was left behind.
  if (const char *noted = std::getenv("ZELOX_TEST_SCRATCH_LIST"))
    if (FILE *list = std::fopen(noted, "a")) {
      std::fprintf(list, "%s\n", dir);
      std::fclose(list);
    }
  return dir;
}

// The build's data directory, or the copy that a case run as a player reads
// (as_player.cpp names it in PLAYER_DATA_VARIABLE).
std::string game_data_dir() {
  const char *copy = std::getenv(PLAYER_DATA_VARIABLE);
  return copy ? copy : ZELOX_DATA_DIR;
}

void link_game_data(const std::string &dir) {
  for (const char *name : GAME_DATA_FILES) {
    std::string from = game_data_dir() + "/" + name;
    std::string to = dir + "/" + name;
    if (symlink(from.c_str(), to.c_str()) != 0) std::abort();
  }
}

void restore_place_variables() {
  for (const char *name : PLACE_VARIABLES) {
    auto found = found_at_start.variables.find(name);
    if (found == found_at_start.variables.end())
      unsetenv(name);
    else
      setenv(name, found->second.c_str(), 1);
  }
}

// The game's part of the reset: as start_headless_game leaves it.
void reset_game() {
  demo_finish();  // a recording a test or benchmark left running
  reset_pad();
  sys_enter_screen(game_screen::menu);
  platform_timers().clear();
  platform_restart_overrun_budget();
  for (const auto &[index, original] : replaced_objects) game_data[index].dat = original;
  replaced_objects.clear();
  std::memcpy(title_palette, loaded_title_palette, sizeof title_palette);
  for (BITMAP *bmp : {screen, back_buffer, blank_tile, blank_dot, blank_panel}) clear_bitmap(bmp);
  text_mode(-1);
  sys_poll_joystick();
  mark_trace();
}

}  // namespace

void start_headless_game() {
  if (started) return;
  started = true;
  trace_path = new_scratch_dir(lasting_dirs) + "/trace.txt";
  options = run_options{};
  options.headless = true;
  options.trace_path = trace_path;
  platform_start();
  sys_allegro_init();
  sys_install_keyboard();
  sys_install_joystick();
  sys_install_timer();
  if (!sys_set_gfx_mode()) std::abort();
  sys_install_sound();
  text_mode(-1);
  game_data = load_datafile((game_data_dir() + "/zelox.dat").c_str());
  if (!game_data || check_catalogue(game_data)) std::abort();
  BITMAP *title = load_bitmap((game_data_dir() + "/tbild.pcx").c_str(), title_palette);
  if (!title) std::abort();
  destroy_bitmap(title);
  std::memcpy(loaded_title_palette, title_palette, sizeof loaded_title_palette);
  blank_tile = create_bitmap(15, 15);
  blank_dot = create_bitmap(3, 3);
  back_buffer = create_bitmap(PLAY_W, PLAY_H);
  blank_panel = create_bitmap(32, 30);
  started_options = options;
  reset_game();
}

void reset_test_process() {
  const std::string &dir = found_at_start.dir;
  if (!dir.empty() && chdir(dir.c_str()) != 0)
    std::fprintf(stderr, "cannot go back to %s\n", dir.c_str());
  restore_place_variables();
  options = started ? started_options : run_options{};
  remove_dirs(scratch_dirs);
  if (started) reset_game();
}

const std::string &game_trace_path() { return trace_path; }

std::string make_scratch_dir() { return new_scratch_dir(scratch_dirs); }

std::string make_game_dir() {
  std::string dir = make_scratch_dir();
  link_game_data(dir);
  return dir;
}

std::string make_lasting_game_dir() {
  std::string dir = new_scratch_dir(lasting_dirs);
  link_game_data(dir);
  return dir;
}

int run_zelox(const std::string &dir, const std::string &script, const std::string &extra_args,
              const std::string &env) {
  write_file(dir + "/script.txt", script);
  std::string command = "cd '" + dir + "' && " + env +
                        " '" ZELOX_BINARY "' --headless --script script.txt" +
                        " --trace trace.txt " + extra_args + " 2>stderr.txt >stdout.txt";
  int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void replace_bitmap(int index, BITMAP *bitmap) {
  replaced_objects.emplace(index, game_data[index].dat);  // the first original counts
  game_data[index].dat = bitmap;
}

BITMAP *load_shot(const std::string &path) {
  register_png_file_type();
  PALETTE pal;
  set_color_conversion(COLORCONV_NONE);
  return load_bitmap(path.c_str(), pal);
}

std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

int count_lines_with(const std::string &text, const std::string &word) {
  std::istringstream in(text);
  std::string line;
  int count = 0;
  while (std::getline(in, line))
    if (line.find(word) != std::string::npos) count++;
  return count;
}
