// The main menu "AUSWAHL", the hub every campaign and duel returns to, and
// the program's body: start-up, then the hub until "Ende".
#include "campaign.h"
#include "data_index.h"
#include "duel.h"
#include "game.h"
#include "game_state.h"
#include "game_texts.h"
#include "platform.h"
#include "shell.h"

namespace {

using namespace main_menu_texts;

constexpr int CHOICE_CAMPAIGN = 1;
constexpr int CHOICE_END = 3;

void draw_main_menu() { draw_menu(TITLE, ENTRY_TEXT, ENTRIES, MENU_X, ENTRY_Y); }

// "AUSWAHL": only B ends it; it clears the stick flags itself.
void choose_main_entry() {
  menu_screen menu;
  menu.entries = ENTRIES;
  menu.draw = draw_main_menu;
  menu.clears_stick_flags = true;
  run_menu(menu);
}

}  // namespace

void run_main_menu() {
  for (;;) {
    sys_remove_int(duel_tick);
    sys_stop_sample(dat_sample(DAT_ENGINE_SOUND));
    choose_main_entry();
    if (menu_choice == CHOICE_CAMPAIGN) {
      player_down = 0;
      run_campaign();
    } else if (menu_choice == CHOICE_END) {
      shutdown_game();
      return;
    } else {
      run_duel();
    }
  }
}

void run_game() {
  start_game();
  run_main_menu();
}
