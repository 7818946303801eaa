// Every text of the game, taken from the game's own list (game_texts.h),
// drawn in its font at its place: none may leave the bitmap it is drawn
// into, and every character must have a glyph that draws ink. The shop's
// title, drawn by the shop itself, must show every pixel of its letters.
#include "game_texts.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "data_index.h"
#include "game_state.h"
#include "pixels.h"
#include "platform.h"
#include "profile.h"
#include "profile_support.h"
#include "shell.h"
#include "test_pad.h"
#include "test_support.h"

namespace {

constexpr int INK = 1;            // colour the texts are drawn in here
constexpr int GLYPH_CANVAS = 64;  // room for any one glyph

enum class anchor { left, centre };  // x is the text's left edge, or its middle

// Where a text is drawn: the bitmap's size.
struct surface {
  const char *name;
  int w, h;
};

// A text as the game draws it.
struct placed_text {
  std::string text;
  FONT *font;
  anchor at;
  int x, y;
  surface on;
};

// The start-up screen's lines, in the order start-up shows them.
namespace up = startup_texts;
const up::progress_line STARTUP_LINES[] = {up::LOADING_ENGINE,    up::INSTALLING_SOUND,
                                           up::SETTING_TEXT_MODE, up::SETTING_SOUND_CARD,
                                           up::LOADING_DATA,      up::SETTING_PALETTE,
                                           up::PREPARING_BUFFERS, up::DONE,
                                           up::PRESS_A_BUTTON,    up::JOKE,
                                           up::JOKE_TAKEN_BACK};

// The widest numbers the game prints in its texts: a 32-bit score and a
// 16-bit upgrade or profile value.
std::string widest_int32() { return std::to_string(INT32_MIN); }
std::string widest_int16() { return std::to_string(INT16_MIN); }

// Every text of the game with its font and place, numbers at their widest.
std::vector<placed_text> every_text() {
  FONT *builtin = font, *menu = dat_font(DAT_MENU_FONT), *small = dat_font(DAT_SMALL_FONT);
  const surface start_screen = {"the start-up screen", screen->w, screen->h};
  const surface play_area = {"the play area", PLAY_W, PLAY_H};
  const surface credits = {"the credits", PLAY_W, credits_texts::CREDITS_HEIGHT};
  std::vector<placed_text> all;
  auto add = [&](const std::string &text, FONT *f, anchor at, int x, int y, const surface &on) {
    all.push_back({text, f, at, x, y, on});
  };

  for (const up::progress_line &line : STARTUP_LINES)
    add(line.text, up::startup_font(), anchor::left, line.x, line.y, start_screen);
  {
    using namespace main_menu_texts;
    add(TITLE, menu, anchor::left, MENU_X, MENU_TITLE_Y, play_area);
    for (int i = 0; i < ENTRIES; i++)
      add(ENTRY_TEXT[i], menu, anchor::left, MENU_X, ENTRY_Y[i], play_area);
  }
  {
    using namespace slot_menu_texts;
    add(TITLE, menu, anchor::left, SLOT_MENU_X, MENU_TITLE_Y, play_area);
    for (const char *title : CHOOSER_TITLE)
      add(title, menu, anchor::left, SLOT_MENU_X, CHOOSER_TITLE_Y, play_area);
    for (int i = 0; i < SLOT_COUNT; i++)
      add(SLOT_ENTRY_TEXT[i], menu, anchor::left, SLOT_MENU_X, SLOT_ENTRY_Y[i], play_area);
  }
  {
    using namespace new_game_texts;
    add(TITLE, menu, anchor::centre, NEW_GAME_TITLE_X, MENU_TITLE_Y, play_area);
    for (int i = 0; i < NEW_GAME_ENTRIES; i++)
      add(NEW_GAME_ENTRY_TEXT[i], menu, anchor::left, NEW_GAME_ENTRY_X, NEW_GAME_ENTRY_Y[i],
          play_area);
  }
  {
    using namespace campaign_message_texts;
    for (const char *text : {MISSION_TEXT, SAVED_TEXT, NOT_SAVED_TEXT})
      add(text, menu, anchor::centre, MESSAGE_CENTRE_X, MESSAGE_Y, play_area);
    for (const char *text : {SHIELD_TEXT, LASER_TEXT})
      add(text, small, anchor::centre, MESSAGE_CENTRE_X, UNLOCK_Y, play_area);
    add(GAME_OVER_TEXT, menu, anchor::left, GAME_OVER_X, GAME_OVER_Y, play_area);
  }
  {
    using namespace level_texts;
    add(widest_int32(), builtin, anchor::left, SCORE_X, TEXT_Y, play_area);
    for (const difficulty_label &label : DIFFICULTY_LABELS)
      if (label.text) add(label.text, builtin, anchor::centre, LABEL_X, TEXT_Y, play_area);
  }
  {
    using namespace credits_texts;
    for (const credits_line &line : CREDITS)
      add(line.text, small, anchor::centre, CREDITS_CENTRE_X, line.y, credits);
    add(JOKE, small, anchor::centre, CREDITS_CENTRE_X, JOKE_Y, play_area);
  }
  {
    using namespace shop_texts;
    add(TITLE, menu, anchor::centre, TITLE_X, TITLE_Y, play_area);
    add(SCORE_BLANKS, builtin, anchor::left, SCORE_X, SCORE_Y, play_area);
    add(widest_int32(), builtin, anchor::left, SCORE_X, SCORE_Y, play_area);
    for (const upgrade_row &row : UPGRADE_ROWS) {
      add(row.label, menu, anchor::left, LABEL_X, row.y, play_area);
      add(widest_int16(), menu, anchor::left, VALUE_X, row.y, play_area);
      add(std::to_string(SHOP_PRICE), menu, anchor::left, PRICE_X, row.y, play_area);
    }
    add(END_TEXT, menu, anchor::left, LABEL_X, END_Y, play_area);
  }
  {
    using namespace duel_setup_texts;
    add(ARENA_TITLE, menu, anchor::left, TITLE_X, MENU_TITLE_Y, play_area);
    for (size_t i = 0; i < std::size(ARENA_TEXT); i++)
      add(ARENA_TEXT[i], menu, anchor::left, ARENA_ENTRY_X, ARENA_ENTRY_Y[i], play_area);
    add(MODE_TITLE, menu, anchor::left, TITLE_X, MENU_TITLE_Y, play_area);
    for (int i = 0; i < MODES; i++)
      add(MODE_TEXT[i], menu, anchor::left, MODE_ENTRY_X, MODE_ENTRY_Y[i], play_area);
  }
  {
    using namespace profile_editor_texts;
    for (const char *title : EDITOR_TITLE)
      add(title, menu, anchor::left, TITLE_X, TITLE_Y, play_area);
    for (const profile_row_text &row : PROFILE_ROW_TEXTS) {
      add(row.long_label, menu, anchor::left, LABEL_X, row.y, play_area);
      add(row.short_label, menu, anchor::left, LABEL_X, row.y, play_area);
      add(widest_int16(), menu, anchor::left, VALUE_X, row.y, play_area);
    }
  }
  return all;
}

// The cells the text covers (glyph boxes, drawn in full on an opaque text
// background), where textout and textout_centre put them.
struct box {
  int left, top, right, bottom;  // right and bottom exclusive
};

box cells_of(const placed_text &t) {
  const int w = text_length(t.font, t.text.c_str());
  const int left = t.at == anchor::centre ? t.x - w / 2 : t.x;
  return {left, t.y, left + w, t.y + text_height(t.font)};
}

// How far the text's cells reach past the edges of its bitmap (0: inside).
int overhang(const placed_text &t) {
  const box b = cells_of(t);
  return std::max({0, -b.left, -b.top, b.right - t.on.w, b.bottom - t.on.h});
}

int ink_pixels(BITMAP *canvas) {
  int n = 0;
  for (int y = 0; y < canvas->h; y++)
    for (int x = 0; x < canvas->w; x++)
      if (canvas->line[y][x] == INK) n++;
  return n;
}

// Pixels of ink the text draws, drawn alone.
int ink_of(const placed_text &t) {
  const box b = cells_of(t);
  BITMAP *canvas = create_bitmap_ex(8, b.right - b.left, b.bottom - b.top);
  clear_bitmap(canvas);
  textout_ex(canvas, t.font, t.text.c_str(), 0, 0, INK, -1);
  const int n = ink_pixels(canvas);
  destroy_bitmap(canvas);
  return n;
}

bool font_has(FONT *f, int c) {
  for (int r = 0; r < get_font_ranges(f); r++)
    if (c >= get_font_range_begin(f, r) && c <= get_font_range_end(f, r)) return true;
  return false;
}

// The characters of the text that the font lacks, or draws with no ink
// (any but the blank) or no width.
std::string missing_glyphs(const placed_text &t) {
  std::string missing;
  BITMAP *canvas = create_bitmap_ex(8, GLYPH_CANVAS, GLYPH_CANVAS);
  for (char ch : t.text) {
    const int c = static_cast<unsigned char>(ch);
    const char one[2] = {ch, 0};
    clear_bitmap(canvas);
    textout_ex(canvas, t.font, one, 0, 0, INK, -1);
    const bool inked = c == ' ' || ink_pixels(canvas) > 0;
    if (!font_has(t.font, c) || !inked || text_length(t.font, one) <= 0) missing += ch;
  }
  destroy_bitmap(canvas);
  return missing;
}

class GameTexts : public ::testing::Test {
 protected:
  void SetUp() override { start_headless_game(); }
};

}  // namespace

TEST_F(GameTexts, EveryTextStaysInsideItsBitmap) {
  const std::vector<placed_text> texts = every_text();
  EXPECT_GT(texts.size(), 90u);
  for (const placed_text &t : texts) {
    EXPECT_EQ(overhang(t), 0) << '"' << t.text << "\" at (" << t.x << ", " << t.y << ") leaves "
                              << t.on.name;
    if (t.text.find_first_not_of(' ') != std::string::npos) {
      EXPECT_GT(ink_of(t), 0) << '"' << t.text << "\" shows nothing";
    }
  }
}

TEST_F(GameTexts, EveryCharacterHasAGlyphWithInk) {
  for (const placed_text &t : every_text())
    EXPECT_EQ(missing_glyphs(t), "") << "in \"" << t.text << "\" on " << t.on.name;
}

// The check itself: a text past the edge and a character no font has are found.
TEST_F(GameTexts, TheChecksFindTextsOffTheEdgeAndMissingGlyphs) {
  const surface area = {"a test area", PLAY_W, PLAY_H};
  const placed_text past_edge = {"Ende", dat_font(DAT_MENU_FONT), anchor::left, PLAY_W - 10, 50,
                                 area};
  EXPECT_EQ(overhang(past_edge), text_length(dat_font(DAT_MENU_FONT), "Ende") - 10);
  const placed_text centred_off = {
      "MISSION ERFOLGREICH", dat_font(DAT_MENU_FONT), anchor::centre, 20, 50, area};
  EXPECT_GT(overhang(centred_off), 0);
  const placed_text umlaut = {"f\xfcr", dat_font(DAT_SMALL_FONT), anchor::left, 10, 10, area};
  EXPECT_EQ(missing_glyphs(umlaut), "\xfc");
}

// The start-up lines as start-up draws them, in their font at their place,
// on a canvas wider than the screen: no lit pixel may fall past the
// screen's right edge, where the screen would clip it. (Allegro's own 8x8
// font would light x 320 and 321 with the joke's last dot at x 5.)
TEST_F(GameTexts, EveryLitPixelOfTheStartUpLinesIsOnTheScreen) {
  using namespace startup_texts;
  BITMAP *canvas = create_bitmap_ex(8, 2 * screen->w, screen->h);
  for (const progress_line &line : STARTUP_LINES) {
    clear_bitmap(canvas);
    textout_ex(canvas, startup_font(), line.text, line.x, line.y, INK, -1);
    const int lit = count_colour(canvas, 0, 0, canvas->w, canvas->h, INK);
    const int off_screen =
        count_colour(canvas, screen->w, 0, canvas->w - screen->w, canvas->h, INK);
    EXPECT_GT(lit, 0) << line.text;
    EXPECT_EQ(off_screen, 0) << '"' << line.text << "\" at x " << line.x;
  }
  destroy_bitmap(canvas);
}

// The points' field is wiped with blanks on an opaque background before every
// number; the title must not lie under it, or its letters lose their tops.
TEST_F(GameTexts, ShopTitleShowsWholeOnTheShopScreen) {
  ASSERT_EQ(chdir(make_game_dir().c_str()), 0);
  slot = 1;
  set_campaign({3000, 1, 10, 50, 1, 0, 0});
  tap({CTL_UP, CTL_B});  // up from the first row to "Ende", and out
  ASSERT_EQ(run_shop(), 0);

  using namespace shop_texts;
  BITMAP *title = create_bitmap_ex(8, PLAY_W, PLAY_H);
  clear_bitmap(title);
  textout_centre_ex(title, dat_font(DAT_MENU_FONT), TITLE, TITLE_X, TITLE_Y, MENU_TITLE, -1);
  int letters = 0, lost = 0;
  for (int y = 0; y < PLAY_H; y++)
    for (int x = 0; x < PLAY_W; x++)
      if (getpixel(title, x, y) == MENU_TITLE) {
        letters++;
        if (getpixel(back_buffer, x, y) != MENU_TITLE) lost++;
      }
  destroy_bitmap(title);
  EXPECT_GT(letters, 0);
  EXPECT_EQ(lost, 0) << "pixels of \"" << TITLE << "\" missing on the shop's screen";
}
