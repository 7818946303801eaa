// Start-up with its progress lines, the title sequence, and the shutdown that
// hands the machine back to the console's menu program.
#include <cstdio>
#include <cstring>

#include "data_index.h"
#include "game_dirs.h"
#include "game_state.h"
#include "game_texts.h"
#include "platform.h"
#include "shell.h"

namespace {

// The progress lines and the joke, with their places.
using namespace startup_texts;

constexpr int TEXT_TRANSPARENT = -1;  // text mode: no background behind glyphs
constexpr int FADE_SPEED = 1;

constexpr unsigned BLACK_PAUSE_MS = 1000;  // black screen before the title
constexpr int DIGITAL_VOLUME = 255;
constexpr int MIDI_VOLUME = 200;

void show(const progress_line &line) {
  textout(screen, font, line.text, line.x, line.y, line.colour);
  if (line.rest_ms) sys_rest(line.rest_ms);
}

void log_line(const char *text) {
  if (log_file) std::fwrite(text, 1, std::strlen(text), log_file);
}

void log_flush() {
  if (log_file) std::fflush(log_file);
}

void bring_up_drivers() {
  log_line("Program started----\n");
  log_line(" Initializing Allegro...\n");
  sys_allegro_init();
  log_line("  Keyboard\n");
  sys_install_keyboard();
  log_line("  Joystick (GP2X)\n");
  sys_install_joystick();
  log_line("  Timer\n");
  sys_install_timer();
  log_line("  Video Mode (320/240)\n");
  log_flush();
  if (!sys_set_gfx_mode()) fatal_error("cannot set the 320x240 graphics mode", 1);
  show(LOADING_ENGINE);
  show(INSTALLING_SOUND);
  log_line("  Sound\n");
  log_flush();
  sys_install_sound();
  show(SETTING_TEXT_MODE);
  text_mode(TEXT_TRANSPARENT);
  show(SETTING_SOUND_CARD);
  sys_set_volume(DIGITAL_VOLUME, MIDI_VOLUME);
}

void load_resources() {
  show(LOADING_DATA);
  log_line(" Loading Data...\n");
  log_flush();
  game_data = load_datafile(data_path("zelox.dat").c_str());
  if (!game_data) fatal_error("cannot load zelox.dat (missing or unreadable)", 1);
  if (const char *fault = check_catalogue(game_data)) fatal_error(fault, 1);
  show(SETTING_PALETTE);
  log_line(" Loading Palette from Title Screen...\n");
  log_flush();
  BITMAP *title = load_bitmap(data_path("tbild.pcx").c_str(), title_palette);
  if (!title) fatal_error("cannot load tbild.pcx (missing or unreadable)", 1);
  destroy_bitmap(title);  // only its palette is used
  show(PREPARING_BUFFERS);
  log_line(" Creating Bitmaps...\n");
  log_flush();
  blank_tile = create_bitmap(15, 15);
  blank_dot = create_bitmap(3, 3);
  back_buffer = create_bitmap(320, 200);
  blank_panel = create_bitmap(32, 30);
  if (!blank_tile || !blank_dot || !back_buffer || !blank_panel)
    fatal_error("cannot create the game's bitmaps", 1);
  show(DONE);
  show(PRESS_A_BUTTON);
}

void play_title_sequence() {
  wait_any_button();
  show(JOKE);
  show(JOKE_TAKEN_BACK);
  clear_bitmap(screen);
  sys_set_palette(black_palette);
  sys_rest(BLACK_PAUSE_MS);
  blit(dat_bitmap(DAT_TITLE_PICTURE), back_buffer, 0, 0, 0, 0, PLAY_W, PLAY_H);
  present_frame();
  sys_fade_in(dat_palette(DAT_MAIN_PALETTE), FADE_SPEED);
  wait_any_button();
  sys_fade_out(FADE_SPEED);
  sys_set_palette(dat_palette(DAT_MAIN_PALETTE));
}

}  // namespace

int run_game() {
  log_file = std::fopen("log.txt", "w");
  if (!log_file) std::fprintf(stderr, "zelox: cannot write log.txt; going on without it\n");
  bring_up_drivers();
  load_resources();
  play_title_sequence();
  run_main_menu();
  return 0;
}

void shutdown_game() {
  unload_datafile(game_data);
  game_data = nullptr;
  destroy_bitmap(back_buffer);
  destroy_bitmap(blank_tile);
  destroy_bitmap(blank_dot);
  back_buffer = blank_tile = blank_dot = nullptr;
  sys_allegro_exit();
  sys_exec_menu_program();
}
