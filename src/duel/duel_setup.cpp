// "Mehrspieler": the arena menu "LEVELS" with its preview, the game mode menu
// "SPIELMODUS" with the three presets, and the hand-over to the match.
#include <iterator>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "game_texts.h"
#include "shell.h"

namespace {

// The titles and entries of both menus.
using namespace duel_setup_texts;
static_assert(std::size(ARENA_TEXT) == ARENAS && std::size(ARENA_ENTRY_Y) == ARENAS,
              "an entry for every arena");

// "LEVELS": three entries at x 20, with a half-size picture of the arena
// under the cursor beside them.
constexpr int PREVIEW_X = 150;
constexpr int PREVIEW_Y = 50;
constexpr int PREVIEW_W = PLAY_W / 2;
constexpr int PREVIEW_H = PLAY_H / 2;

// The profiles the three fixed modes give both players.
struct mode_preset {
  int16_t strength;  // damage of one bolt
  int16_t health;    // hit points at round start
  int16_t shield;    // not 0: the shield charges
  int16_t laser;     // not 0: the laser charges
};
constexpr int PRESETS = 3;
constexpr mode_preset MODE_PRESETS[PRESETS] = {
    {20, 20, 0, 0},  // "Sudden Death": one hit ends a round
    {10, 50, 0, 0},  // "Normal": five hits end a round
    {10, 50, 1, 1},  // "Techno": "Normal" with shields and lasers
};

// "LEVELS" with the picture of the arena under the cursor.
void draw_arena_menu() {
  draw_menu(ARENA_TITLE, ARENA_TEXT, ARENAS, ARENA_ENTRY_X, ARENA_ENTRY_Y);
  BITMAP *arena = dat_bitmap(DAT_ARENA1 + menu_choice - 1);
  stretch_blit(arena, back_buffer, 0, 0, PLAY_W, PLAY_H, PREVIEW_X, PREVIEW_Y, PREVIEW_W,
               PREVIEW_H);
}

void draw_mode_menu() { draw_menu(MODE_TITLE, MODE_TEXT, MODES, MODE_ENTRY_X, MODE_ENTRY_Y); }

// Both menus end on B; X leaves the duel at once.
bool run_setup_menu(int entries, void (*draw)()) {
  menu_screen menu;
  menu.entries = entries;
  menu.draw = draw;
  menu.x_button = menu_x::leaves;
  return run_menu(menu);
}

// The match begins with no round won and the erasing bitmaps blank.
void prepare_match() {
  for (duel_player &player : duel.player) player.round_wins = 0;
  clear_bitmap(blank_tile);
  clear_bitmap(blank_dot);
  clear_bitmap(back_buffer);
  clear_bitmap(blank_panel);
}

// The profiles for the confirmed mode. False when a profile flow went back
// to the main menu.
bool set_profiles(int mode) {
  if (mode == MODE_LOAD) return choose_duel_slots();
  if (mode == MODE_EDIT) return edit_duel_profiles();
  apply_mode_preset(mode);
  return true;
}

}  // namespace

bool choose_arena() {
  if (!run_setup_menu(ARENAS, draw_arena_menu)) return false;
  duel.arena = static_cast<int16_t>(menu_choice);
  prepare_match();
  return true;
}

bool choose_game_mode() { return run_setup_menu(MODES, draw_mode_menu); }

void apply_mode_preset(int mode) {
  if (mode < MODE_SUDDEN_DEATH || mode > PRESETS) return;
  const mode_preset &preset = MODE_PRESETS[mode - MODE_SUDDEN_DEATH];
  for (int p = 0; p < DUEL_PLAYERS; p++) {
    player_strength[p] = preset.strength;
    player_health[p] = preset.health;
    player_shield[p] = preset.shield;
    player_laser[p] = preset.laser;
  }
}

void run_duel() {
  if (!choose_arena()) return;
  if (!choose_game_mode()) return;
  if (!set_profiles(menu_choice)) return;
  play_match();
}
