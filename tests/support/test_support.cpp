// Helpers for the tests; see test_support.h.
#include "test_support.h"

#include <loadpng.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data_index.h"
#include "game_state.h"
#include "platform.h"
#include "run_options.h"
#include "runner.h"
#include "shell.h"

namespace {

unsigned held_controls = 0;                // hold()'s controls
std::vector<timed_controls> pad_timeline;  // play_timeline()'s steps
unsigned long pad_timeline_start = 0;      // when the timeline began

unsigned controls_now() {
  if (pad_timeline.empty()) return held_controls;
  unsigned long elapsed = sys_now_ms() - pad_timeline_start;
  unsigned held = 0;
  for (const timed_controls &step : pad_timeline)
    if (step.at <= elapsed) held = step.controls;
  return held;
}
bool started = false;
std::vector<std::string> scratch_dirs;

void remove_scratch_dirs() {
  for (const std::string &dir : scratch_dirs) {
    std::string command = "rm -rf '" + dir + "'";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", dir.c_str());
  }
}

}  // namespace

void start_headless_game() {
  if (started) return;
  started = true;
  options.headless = true;
  platform_start();
  platform_set_input_hook([](unsigned) { return controls_now(); });
  sys_allegro_init();
  sys_install_keyboard();
  sys_install_joystick();
  sys_install_timer();
  if (!sys_set_gfx_mode()) std::abort();
  sys_install_sound();
  text_mode(-1);
  game_data = load_datafile(ZELOX_DATA_DIR "/zelox.dat");
  if (!game_data || check_catalogue(game_data)) std::abort();
  BITMAP *title = load_bitmap(ZELOX_DATA_DIR "/tbild.pcx", title_palette);
  if (!title) std::abort();
  destroy_bitmap(title);
  blank_tile = create_bitmap(15, 15);
  blank_dot = create_bitmap(3, 3);
  back_buffer = create_bitmap(PLAY_W, PLAY_H);
  blank_panel = create_bitmap(32, 30);
  clear_bitmap(blank_tile);
  clear_bitmap(blank_dot);
  clear_bitmap(back_buffer);
  clear_bitmap(blank_panel);
  sys_poll_joystick();
}

void hold(unsigned controls) {
  pad_timeline.clear();
  held_controls = controls;
}

void play_timeline(const std::vector<timed_controls> &timeline) {
  pad_timeline = timeline;
  pad_timeline_start = sys_now_ms();
}

std::string make_game_dir() {
  char pattern[] = "/tmp/zelox-test-XXXXXX";
  char *dir = mkdtemp(pattern);
  if (!dir) std::abort();
  if (scratch_dirs.empty()) std::atexit(remove_scratch_dirs);
  scratch_dirs.push_back(dir);
  for (const char *name : {"zelox.dat", "tbild.pcx"}) {
    std::string from = std::string(ZELOX_DATA_DIR) + "/" + name;
    std::string to = std::string(dir) + "/" + name;
    if (symlink(from.c_str(), to.c_str()) != 0) std::abort();
  }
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

std::string script_to_main_menu() {
  return "0 hold -\n"
         "5100 hold B\n"  // the start-up prompt
         "5200 hold -\n"
         "11000 hold B\n"  // the title picture, once it has faded in
         "11100 hold -\n";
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
