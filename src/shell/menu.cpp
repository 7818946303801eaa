// The menu pattern's shared steps: opening a menu and drawing its entries.
#include "data_index.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

void open_menu() {
  menu_choice = 1;
  clear_to_color(back_buffer, MENU_BACKGROUND);
  wait_buttons(0, 0);
}

void draw_menu_entries(const char *const *texts, int entries, int x, const int *ys) {
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  for (int i = 0; i < entries; i++) textout(back_buffer, menu_font, texts[i], x, ys[i], MENU_ENTRY);
  textout(back_buffer, menu_font, texts[menu_choice - 1], x, ys[menu_choice - 1], MENU_CURSOR);
}

void move_menu_cursor(int entries) {
  if (stick_up() && --menu_choice < 1) menu_choice = entries;
  if (stick_down() && ++menu_choice > entries) menu_choice = 1;
}
