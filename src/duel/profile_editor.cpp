// "Benutzer": both duel profiles set by hand in the menus "Benutzer 1" and
// "Benutzer 2", starting from the "Normal" preset. Stick up and down choose
// the row, left and right lower or raise its value with wrap-around, one
// step per push; B accepts, X goes back to the main menu.
#include <cstdint>
#include <iterator>

#include "data_index.h"
#include "duel.h"
#include "game_state.h"
#include "game_texts.h"
#include "shell.h"

namespace {

// The editor draws its text on an opaque background of the colour the
// screen is cleared to, so that a label's trailing blanks wipe the value
// drawn after it on the last pass.
constexpr int EDITOR_TEXT_BACKGROUND = MENU_BACKGROUND;

// The titles, the rows' labels and where they stand.
using namespace profile_editor_texts;
static_assert(std::size(EDITOR_TITLE) == DUEL_PLAYERS, "an editor for every player");

// The rows of the editor, in menu order.
struct profile_row {
  const profile_row_text &text;  // the labels and their row
  int16_t *values;               // the profile array: entry r for player r + 1
  int16_t min, max;              // a step past one end gives the other end
};
const profile_row PROFILE_ROWS[] = {
    {PROFILE_ROW_TEXTS[0], player_strength, 1, 32},
    {PROFILE_ROW_TEXTS[1], player_health, 1, 160},
    {PROFILE_ROW_TEXTS[2], player_shield, 0, 1},
    {PROFILE_ROW_TEXTS[3], player_laser, 0, 1},
};
static_assert(std::size(PROFILE_ROWS) == std::size(PROFILE_ROW_TEXTS), "labels for every row");
constexpr int ROW_COUNT = static_cast<int>(std::size(PROFILE_ROWS));

void draw_editor(int r) {
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  textout(back_buffer, menu_font, EDITOR_TITLE[r], TITLE_X, TITLE_Y, MENU_TITLE);
  for (const profile_row &row : PROFILE_ROWS) {
    textprintf(back_buffer, menu_font, LABEL_X, row.text.y, MENU_ENTRY, "%s", row.text.long_label);
    textprintf(back_buffer, menu_font, VALUE_X, row.text.y, MENU_ENTRY, "%d", row.values[r]);
  }
  const profile_row_text &chosen = PROFILE_ROWS[menu_choice - 1].text;
  textprintf(back_buffer, menu_font, LABEL_X, chosen.y, MENU_CURSOR, "%s", chosen.short_label);
}

// One step of player r's value in `row`: past the minimum it becomes the
// maximum, past the maximum the minimum.
void step_value(const profile_row &row, int r, int step) {
  int value = row.values[r] + step;
  if (value < row.min)
    value = row.max;
  else if (value > row.max)
    value = row.min;
  row.values[r] = static_cast<int16_t>(value);
}

// The editor of profile row r, opened afresh. It ends on B or X; X wins when
// both are held. True when B accepted the values as shown.
bool edit_player(int r) {
  menu_screen menu;
  menu.entries = ROW_COUNT;
  menu.draw = [r] { draw_editor(r); };
  menu.x_button = menu_x::ends_too;
  menu.screen = game_screen::editor;
  // A diagonal moves the cursor first, then changes the row it arrived at.
  menu.own_controls = [r] {
    const profile_row &row = PROFILE_ROWS[menu_choice - 1];
    if (stick_left()) step_value(row, r, -1);
    if (stick_right()) step_value(row, r, +1);
  };
  return run_menu(menu);
}

}  // namespace

bool edit_duel_profiles() {
  text_mode(EDITOR_TEXT_BACKGROUND);
  // Both players start from the preset, never from a profile edited before.
  apply_mode_preset(MODE_NORMAL);
  bool accepted = true;
  for (int r = 0; r < DUEL_PLAYERS && accepted; r++) accepted = edit_player(r);
  text_mode(TEXT_TRANSPARENT);
  return accepted;
}
