// The menu pattern: the one loop every menu runs, and the drawing of titles
// and entries that the menus share.
#include "data_index.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {

// The test before every pass, on the state of the last poll.
bool menu_ends(const menu_screen &menu) {
  return button_held(BUTTON_B) || (menu.x_button == menu_x::ends_too && button_held(BUTTON_X));
}

void step_cursor(const menu_screen &menu) {
  move_menu_cursor(menu.entries);
  if (!menu.clears_stick_flags) return;
  joy[0].stick[0].axis[1].d1 = 0;
  joy[0].stick[0].axis[1].d2 = 0;
}

// Passes until the button that ends the menu is held. False when X left.
bool run_passes(const menu_screen &menu) {
  while (!menu_ends(menu)) {
    menu.draw();
    present_frame();
    sys_poll_joystick();
    step_cursor(menu);
    if (menu.x_button == menu_x::leaves && button_held(BUTTON_X)) return false;
    if (menu.own_controls) menu.own_controls();
    wait_stick_centred();
  }
  return !(menu.x_button == menu_x::ends_too && button_held(BUTTON_X));
}

}  // namespace

bool run_menu(const menu_screen &menu) {
  menu_choice = 1;
  sys_enter_screen(menu.screen);
  clear_to_color(back_buffer, menu.background);
  for (;;) {
    wait_buttons(0, 0);
    if (!run_passes(menu)) return false;
    if (!menu.goes_on || !menu.goes_on()) return true;
  }
}

void draw_menu(const char *title, const char *const *texts, int entries, int x, const int *ys) {
  textout(back_buffer, dat_font(DAT_MENU_FONT), title, MENU_TITLE_X, MENU_TITLE_Y, MENU_TITLE);
  draw_menu_entries(texts, entries, x, ys);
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
