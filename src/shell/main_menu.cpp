// The main menu "AUSWAHL", the hub every campaign and duel returns to.
#include <cstdio>

#include "campaign.h"
#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "game_texts.h"
#include "platform.h"
#include "shell.h"

namespace {

using namespace main_menu_texts;

// Menu numbers count from 1. Any choice other than these two, such as 2, runs the duel.
constexpr int CHOICE_CAMPAIGN = 1;
constexpr int CHOICE_END = 3;

void draw_main_menu() {
  textout(back_buffer, dat_font(DAT_MENU_FONT), TITLE, MENU_X, MENU_TITLE_Y, MENU_TITLE);
  draw_menu_entries(ENTRY_TEXT, ENTRIES, MENU_X, ENTRY_Y);
}

// The main menu clears the stick flags itself after acting on them.
void step_main_menu_cursor() {
  // Wraps around: up from entry 1 goes to entry ENTRIES, and down from ENTRIES goes to 1.
  if (stick_up()) {
    if (--menu_choice <= 0) menu_choice = ENTRIES;
    joy[0].stick[0].axis[1].d1 = 0;
  }
  if (stick_down()) {
    if (++menu_choice > ENTRIES) menu_choice = 1;
    joy[0].stick[0].axis[1].d2 = 0;
  }
}

}  // namespace

void run_main_menu() {
  for (;;) {
    // Each return to the menu removes the duel's timer and stops the engine sound a campaign or
    // duel may have left running.
    sys_remove_int(duel_tick);
    sys_stop_sample(dat_sample(DAT_ENGINE_SOUND));
    open_menu();
    while (!button_held(BUTTON_B)) {
      draw_main_menu();
      present_frame();
      sys_poll_joystick();
      step_main_menu_cursor();
      wait_stick_centred();
    }
    if (menu_choice == CHOICE_CAMPAIGN) {
      player_down = 0;
      run_campaign();
    } else if (menu_choice == CHOICE_END) {
      // The pointers are nulled once freed or closed, so any later check sees them gone before
      // shutdown_game.
      destroy_bitmap(blank_panel);
      blank_panel = nullptr;
      if (log_file) std::fclose(log_file);
      log_file = nullptr;
      shutdown_game();
      return;
    } else {
      run_duel();
    }
  }
}
