// The weapons shop "MULTIPLAY-WAFFEN KAUFEN": between missions the points buy
// steps of the two duel upgrades, and every visit ends by saving the game.
#include <cstdint>
#include <iterator>
#include <limits>

#include "data_index.h"
#include "game_state.h"
#include "game_texts.h"
#include "profile.h"
#include "shell.h"

namespace {

// The shop draws its text on an opaque background of colour 0, the colour
// it clears to, so a number drawn anew covers the old one.
constexpr int SHOP_BACKGROUND = 0;
constexpr int SHOP_NUMBER = MENU_TITLE;  // values and prices share the title's colour

// The title, the points' field (its blanks are drawn over the points
// before the number, so no digit of a longer number stays behind) and the
// rows' labels.
using namespace shop_texts;

// The rows that buy, in menu order; the last row, "Ende", leaves.
struct shop_upgrade {
  const upgrade_row &text;  // the label and the row of the label, the value and the price
  int16_t *value;           // the campaign state the upgrade raises
  int16_t step;             // what one purchase adds
};
const shop_upgrade UPGRADES[] = {
    {UPGRADE_ROWS[0], &firepower, 2},
    {UPGRADE_ROWS[1], &defence, 10},
};
static_assert(std::size(UPGRADES) == std::size(UPGRADE_ROWS), "a label for every upgrade");
constexpr int UPGRADE_ROWS = static_cast<int>(sizeof UPGRADES / sizeof UPGRADES[0]);
constexpr int SHOP_ENTRIES = UPGRADE_ROWS + 1;
constexpr int END_ROW = SHOP_ENTRIES;

void draw_shop() {
  FONT *menu_font = dat_font(DAT_MENU_FONT);
  textout_centre(back_buffer, menu_font, TITLE, TITLE_X, TITLE_Y, MENU_TITLE);
  textout(back_buffer, font, SCORE_BLANKS, SCORE_X, SCORE_Y, MENU_CURSOR);
  textprintf(back_buffer, font, SCORE_X, SCORE_Y, MENU_CURSOR, "%d", score);
  for (const shop_upgrade &row : UPGRADES) {
    textprintf(back_buffer, menu_font, VALUE_X, row.text.y, SHOP_NUMBER, "%d", *row.value);
    textprintf(back_buffer, menu_font, PRICE_X, row.text.y, SHOP_NUMBER, "%d", SHOP_PRICE);
    textout(back_buffer, menu_font, row.text.label, LABEL_X, row.text.y, MENU_ENTRY);
  }
  textout(back_buffer, menu_font, END_TEXT, LABEL_X, END_Y, MENU_ENTRY);
  if (menu_choice == END_ROW) {
    textout(back_buffer, menu_font, END_TEXT, LABEL_X, END_Y, MENU_CURSOR);
  } else {
    const shop_upgrade &row = UPGRADES[menu_choice - 1];
    textout(back_buffer, menu_font, row.text.label, LABEL_X, row.text.y, MENU_CURSOR);
  }
}

// One step of the upgrade, unless the points do not cover it or the value
// would pass the largest a 16-bit field holds. A refusal changes nothing.
void buy(const shop_upgrade &row) {
  if (score < SHOP_PRICE) return;
  if (*row.value > std::numeric_limits<int16_t>::max() - row.step) return;
  score -= SHOP_PRICE;
  *row.value = static_cast<int16_t>(*row.value + row.step);
}

// The shop's screen, cleared once: each press of "B" buys on its row and
// the shop goes on with the cursor where it was, until "B" is pressed on
// "Ende".
void visit_shop() {
  menu_screen menu;
  menu.entries = SHOP_ENTRIES;
  menu.draw = draw_shop;
  menu.background = SHOP_BACKGROUND;
  menu.goes_on = [] {
    if (menu_choice == END_ROW) return false;
    buy(UPGRADES[menu_choice - 1]);
    return true;
  };
  run_menu(menu);
}

}  // namespace

int run_shop() {
  text_mode(SHOP_BACKGROUND);
  // A new game (level 0) has nothing to spend yet: it is only saved.
  if (level > 0) visit_shop();
  bool saved = save_campaign_slot();
  text_mode(TEXT_TRANSPARENT);
  return saved ? 0 : -1;
}
