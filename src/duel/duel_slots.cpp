// "Laden": each duel player takes the upgrades of a campaign save slot as his
// profile. The players choose one after the other in the menus "SPIELER 1"
// and "SPIELER 2". A slot without a file, or player 2 choosing player 1's
// slot, is refused without a word: the same player's menu comes back.
#include <iterator>

#include "duel.h"
#include "game_state.h"
#include "game_texts.h"
#include "profile.h"
#include "shell.h"

namespace {

// The players' titles and one entry per save slot, entry n for slot n, as
// in the campaign's "SLOT" menu.
using namespace slot_menu_texts;
static_assert(std::size(CHOOSER_TITLE) == DUEL_PLAYERS, "a menu for every player");
static_assert(std::size(SLOT_ENTRY_TEXT) == SLOT_COUNT && std::size(SLOT_ENTRY_Y) == SLOT_COUNT,
              "an entry for every slot");

// The menu of the player in profile row `row`, opened afresh. It ends on B
// or X; X wins when both are held. True when B chose the slot in menu_choice.
bool pick_slot(int row) {
  menu_screen menu;
  menu.entries = SLOT_COUNT;
  menu.draw = [row] {
    draw_menu(CHOOSER_TITLE[row], SLOT_ENTRY_TEXT, SLOT_COUNT, SLOT_MENU_X, SLOT_ENTRY_Y);
  };
  menu.x_button = menu_x::ends_too;
  return run_menu(menu);
}

// Loads the slot chosen for `row` into its profile. Refused when the slot
// has no file, or when player 2 chose player 1's slot (his profile then
// already holds that slot's values; his next accepted choice replaces them).
bool take_chosen_slot(int row) {
  if (load_duel_profile(row) != PROFILE_LOADED) return false;
  return row == 0 || player_slot[1] != player_slot[0];
}

}  // namespace

bool choose_duel_slots() {
  for (int row = 0; row < DUEL_PLAYERS; row++) {
    do {
      if (!pick_slot(row)) return false;
      player_slot[row] = static_cast<int16_t>(menu_choice);
    } while (!take_chosen_slot(row));
  }
  return true;
}
