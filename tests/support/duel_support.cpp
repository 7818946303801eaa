// Helpers for the duel's tests; see duel_support.h.
#include "duel_support.h"

#include <unistd.h>

#include <cstdio>
#include <sstream>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "run_options.h"
#include "runner.h"
#include "shell.h"
#include "test_support.h"

namespace {

long sound_mark = 0;

// The trace's lines after the mark.
std::vector<std::string> trace_since_mark() {
  std::fflush(nullptr);
  std::string text = read_file(options.trace_path).substr(sound_mark);
  std::istringstream in(text);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

int count_events(const char *kind, int object) {
  std::string word = std::string(" ") + kind + " " + std::to_string(object);
  int n = 0;
  for (const std::string &line : trace_since_mark()) {
    size_t at = line.find(word);
    if (at != std::string::npos &&
        (at + word.size() == line.size() || line[at + word.size()] == ' '))
      n++;
  }
  return n;
}

}  // namespace

void start_duel_test() {
  if (options.trace_path.empty())
    options.trace_path = "/tmp/zelox-duel-trace-" + std::to_string(getpid()) + ".txt";
  start_headless_game();
  sys_remove_int(duel_tick);
  press(0);
  clear_bitmap(screen);
  clear_bitmap(back_buffer);
  apply_mode_preset(MODE_NORMAL);
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    laser_charge[p] = 0;
    laser_direction[p] = 0;
    shield_active[p] = 0;
    shield_energy[p] = 0;
    duel_player &me = duel.player[p];
    me.moving = 0;
    me.engine_on = 0;
    me.hit_points = player_health[p];
    me.bolt_direction = DIR_NONE;
    me.round_wins = 0;
    me.down = 0;
  }
  place(0, 100, 100, DIR_UP);
  place(1, 200, 150, DIR_UP);
  duel.arena = 1;
  mark_sounds();
}

void press(unsigned controls) {
  hold(controls);
  sys_poll_joystick();
}

void put_wall(int x, int y) {
  putpixel(back_buffer, x, y, WALL_COLOUR);
  putpixel(screen, x, y + PLAY_AREA_ROW, WALL_COLOUR);
}

void wall_box(int x0, int y0, int x1, int y1) {
  for (int y = y0; y <= y1; y++)
    for (int x = x0; x <= x1; x++) put_wall(x, y);
}

void place(int p, int x, int y, int facing) {
  duel.player[p].x = x;
  duel.player[p].y = y;
  duel.player[p].facing = facing;
}

void mark_sounds() {
  std::fflush(nullptr);
  sound_mark = static_cast<long>(read_file(options.trace_path).size());
}

int sounds_played(int object) { return count_events("play", object); }
int sounds_stopped(int object) { return count_events("stop", object); }

std::vector<int> sounds_in_order() {
  std::vector<int> objects;
  for (const std::string &line : trace_since_mark()) {
    size_t at = line.find(" play ");
    if (at != std::string::npos) objects.push_back(std::stoi(line.substr(at + 6)));
  }
  return objects;
}

void replace_bitmap(int index, BITMAP *bitmap) { game_data[index].dat = bitmap; }

bool same_pixels(BITMAP *from, int fx, int fy, BITMAP *to, int tx, int ty, int w, int h) {
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (getpixel(from, fx + x, fy + y) != getpixel(to, tx + x, ty + y)) return false;
  return true;
}
