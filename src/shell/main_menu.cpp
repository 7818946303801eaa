// The main menu "AUSWAHL", the hub every campaign and duel returns to.
#include <cstdio>

#include "campaign.h"
#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {

constexpr int MENU_X = 110;
constexpr int TITLE_Y = 5;
constexpr int ENTRIES = 3;
constexpr int ENTRY_Y[ENTRIES] = {50, 95, 140};
constexpr const char *ENTRY_TEXT[ENTRIES] = {"Einzelspieler", "Mehrspieler", "Ende"};
constexpr int CHOICE_CAMPAIGN = 1;
constexpr int CHOICE_END = 3;

void draw_main_menu() {
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  textout(back_buffer, menu_font, "AUSWAHL", MENU_X, TITLE_Y, MENU_TITLE);
  for (int i = 0; i < ENTRIES; i++)
    textout(back_buffer, menu_font, ENTRY_TEXT[i], MENU_X, ENTRY_Y[i], MENU_ENTRY);
  textout(back_buffer, menu_font, ENTRY_TEXT[menu_choice - 1], MENU_X, ENTRY_Y[menu_choice - 1],
          MENU_CURSOR);
}

// The main menu clears the stick flags itself after acting on them.
void step_main_menu_cursor() {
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
    sys_remove_int(duel_tick);
    sys_stop_sample(dat_sample(DAT_ENGINE_SOUND));
    menu_choice = 1;
    clear_to_color(back_buffer, MENU_BACKGROUND);
    wait_buttons(0, 0);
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
