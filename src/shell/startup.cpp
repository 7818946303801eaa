// Start-up with its progress lines, the title sequence, and the shutdown that
// hands the machine back to the console's menu program.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "data_index.h"
#include "datafile_check.h"
#include "demo.h"
#include "game_dirs.h"
#include "game_state.h"
#include "game_texts.h"
#include "platform.h"
#include "shell.h"
#include "sound_device.h"

namespace {

// The progress lines and the joke, with their places.
using namespace startup_texts;

constexpr int FADE_SPEED = 1;

constexpr unsigned BLACK_PAUSE_MS = 1000;  // black screen before the title
constexpr int DIGITAL_VOLUME = 255;
constexpr int MIDI_VOLUME = 200;

void show(const progress_line &line) {
  textout(screen, startup_font(), line.text, line.x, line.y, line.colour);
  if (line.rest_ms) sys_rest(line.rest_ms);
}

constexpr const char *DATA_FILE = "zelox.dat";
constexpr const char *PICTURE_FILE = "tbild.pcx";

bool log_failed = false;  // a failed write of log.txt has been reported
// Start-up's log lines, held until the display and the data are known good:
// a start that fails leaves log.txt as it was.
std::string held_log;

// Reports the first failed write of log.txt; the game goes on without it.
void note_log_failure() {
  if (log_failed) return;
  log_failed = true;
  std::fprintf(stderr, "zelox: cannot write log.txt: %s\n", std::strerror(errno));
}

void log_line(const char *text) {
  if (!log_file) {
    held_log += text;
    return;
  }
  size_t length = std::strlen(text);
  if (log_file && std::fwrite(text, 1, length, log_file) != length) note_log_failure();
}

void log_flush() {
  if (log_file && std::fflush(log_file) != 0) note_log_failure();
}

// A start where the data is not says where the game looked.
void require_game_data() {
  for (const char *name : {DATA_FILE, PICTURE_FILE}) {
    struct stat info;
    if (stat(data_path(name).c_str(), &info) == 0 || errno != ENOENT) continue;
    std::string text = std::string("cannot find the game's data: no ") + name + " in " +
                       absolute_data_dir() +
                       " (start zelox in the directory that holds it, such as build/data, or "
                       "name that directory with --data DIR)";
    fatal_error(text.c_str());
  }
}

// Start-up runs these steps in this order (platform.h cites them by number).
// A step's log line goes to the log, its progress line onto the screen. The
// log is held in memory until step 20, and the demo's records too: a start
// that fails (no display, no data, damaged data) changes no file.
//    1. Log "Program started----" and " Initializing Allegro...".
//    2. Allegro.
//    3. The keyboard.
//    4. The joystick: the pad.
//    5. The timer.
//    6. The 320x240 graphics mode.
//    7. "Lade Spiel-Engine ...".
//    8. "Installiere Soundtreiber ...".
//    9. The sound. Without a sound device, a line in the log says so and
//       why.
//   10. "Setze Textmodus ...".
//   11. Text is drawn without a background from now on.
//   12. "Stelle Soundkarte ein ...".
//   13. The volume.
//   14. "Lade Daten ...".
//   15. zelox.dat: checked, loaded from the checked bytes, its objects checked.
//   16. "Setze Palette ...".
//   17. The title palette from tbild.pcx, checked and loaded the same way.
//   18. "Bereite Double Buffering vor ...".
//   19. The bitmaps that live for the whole run, cleared.
//   20. log.txt made with the lines held so far, and the demo's files
//       (last.zdemo moving to last-1.zdemo); "Initialisationsvorgang
//       abgeschlossen!" and the prompt; the title sequence follows.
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
  if (!sys_set_gfx_mode()) fatal_error("cannot set the 320x240 graphics mode");
  show(LOADING_ENGINE);
  show(INSTALLING_SOUND);
  log_line("  Sound\n");
  sys_install_sound();
  if (!sound_note().empty()) log_line(("  " + sound_note() + "\n").c_str());
  show(SETTING_TEXT_MODE);
  text_mode(TEXT_TRANSPARENT);
  show(SETTING_SOUND_CARD);
  sys_set_volume(DIGITAL_VOLUME, MIDI_VOLUME);
}

// Step 20: the display is up and the data loaded, so the files of the run
// are made.
void make_start_files() {
  log_file = std::fopen("log.txt", "w");
  if (!log_file) std::fprintf(stderr, "zelox: cannot write log.txt; going on without it\n");
  log_line(held_log.c_str());
  held_log.clear();
  log_flush();
  demo_make_files();
}

void load_resources() {
  show(LOADING_DATA);
  log_line(" Loading Data...\n");
  log_flush();
  std::string fault;
  game_data = load_checked_datafile(data_path(DATA_FILE), fault);
  if (!game_data) fatal_error(fault.c_str());
  if (const char *fault = check_catalogue(game_data)) fatal_error(fault);
  show(SETTING_PALETTE);
  log_line(" Loading Palette from Title Screen...\n");
  log_flush();
  BITMAP *title = load_checked_picture(data_path(PICTURE_FILE), title_palette, fault);
  if (!title) fatal_error(fault.c_str());
  destroy_bitmap(title);  // only its palette is used
  show(PREPARING_BUFFERS);
  log_line(" Creating Bitmaps...\n");
  log_flush();
  blank_tile = create_bitmap(SPRITE_SIZE, SPRITE_SIZE);
  blank_dot = create_bitmap(SHOT_SIZE, SHOT_SIZE);
  back_buffer = create_bitmap(PLAY_W, PLAY_H);
  blank_panel = create_bitmap(STATUS_PANEL_W, STATUS_PANEL_H);
  if (!blank_tile || !blank_dot || !back_buffer || !blank_panel)
    fatal_error("cannot create the game's bitmaps");
  // Cleared when made: the demos' checkpoints hash back_buffer before
  // anything is drawn into it, and fresh memory differs from build to build.
  for (BITMAP *bitmap : {blank_tile, blank_dot, back_buffer, blank_panel}) clear_bitmap(bitmap);
  make_start_files();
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

void start_game() {
  require_game_data();
  bring_up_drivers();
  load_resources();
  play_title_sequence();
}

void shutdown_game() {
  destroy_bitmap(blank_panel);
  blank_panel = nullptr;
  if (log_file) std::fclose(log_file);
  log_file = nullptr;
  unload_datafile(game_data);
  game_data = nullptr;
  destroy_bitmap(back_buffer);
  destroy_bitmap(blank_tile);
  destroy_bitmap(blank_dot);
  back_buffer = blank_tile = blank_dot = nullptr;
  sys_allegro_exit();
  sys_exec_menu_program();
}
