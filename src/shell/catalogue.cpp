// The data file catalogue: what object each index must hold. Checked once
// after loading, so that a damaged data file is refused with a clear message
// instead of crashing somewhere in play.
#include <cstdio>

#include "data_index.h"
#include "game_state.h"
#include "platform.h"
#include "runner.h"
#include "shell.h"

namespace {

// What each catalogue index must hold; any only requires that the index exists in the file.
enum class object_kind { any, bitmap, sample, palette, font };

// A run of consecutive objects of one kind and least size.
struct catalogue_run {
  // Both ends are checked, so a run of one object has first equal to last.
  int first, last;  // object indices, inclusive
  object_kind kind;
  // Zero for every kind but bitmap, whose width and height are minimums: a larger bitmap passes.
  int width, height;  // bitmaps: the least size the game copies
};

// Pictures fill the play area; the background that scrolls is two of them
// high.
constexpr int PICTURE_W = PLAY_W, PICTURE_H = PLAY_H;
constexpr long PALETTE_BYTES = PAL_SIZE * 4;  // 256 entries of red, green, blue, padding

// Runs are checked in table order and the first fault ends the check, so only one fault is ever
// reported. The entries of kind any at 29, 44, 47 and 50 pass any object, as long as the file
// reaches that index.
constexpr catalogue_run CATALOGUE[] = {
    {0, 0, object_kind::any, 0, 0},
    {DAT_ENGINE_SOUND, DAT_ENGINE_SOUND, object_kind::sample, 0, 0},
    {DAT_SHIP1_SPRITES, DAT_SHIP1_SPRITES + 7, object_kind::bitmap, SPRITE_SIZE, SPRITE_SIZE},
    {DAT_WINNER1_PICTURE, DAT_WINNER1_PICTURE, object_kind::bitmap, PICTURE_W, PICTURE_H},
    {DAT_ROUND_MARK1, DAT_ROUND_MARK1, object_kind::bitmap, 60, 60},
    {DAT_EXPLOSION_SOUND, DAT_EXPLOSION_SOUND, object_kind::sample, 0, 0},
    {DAT_EXPLOSION_FRAMES, DAT_EXPLOSION_FRAMES + 5, object_kind::bitmap, SPRITE_SIZE, SPRITE_SIZE},
    {DAT_DELETE_SAMPLE, DAT_DELETE_SAMPLE, object_kind::sample, 0, 0},
    {DAT_BOSS, DAT_BOSS, object_kind::bitmap, 29, 31},
    {DAT_BOMB, DAT_BOMB, object_kind::bitmap, 10, 10},
    {DAT_FRAGMENT, DAT_FRAGMENT, object_kind::bitmap, 5, 5},
    {DAT_BOSS_WRECK, DAT_BOSS_WRECK + 5, object_kind::bitmap, 29, 31},
    {29, 29, object_kind::any, 0, 0},
    {DAT_BAR, DAT_BAR, object_kind::bitmap, 50, 10},
    {DAT_HOMER, DAT_FALLER, object_kind::bitmap, SPRITE_SIZE, SPRITE_SIZE},
    {DAT_ENEMY_SHOT, DAT_ENEMY_SHOT, object_kind::bitmap, SHOT_SIZE, SHOT_SIZE},
    {DAT_HIT_SOUND, DAT_HIT_SOUND, object_kind::sample, 0, 0},
    {DAT_LASER_HEAD_LEFT, DAT_LASER_HEAD_LEFT, object_kind::bitmap, 3, 5},
    {DAT_LASER_HEAD_UP, DAT_LASER_HEAD_UP, object_kind::bitmap, 5, 3},
    {DAT_LASER_HEAD_RIGHT, DAT_LASER_HEAD_RIGHT, object_kind::bitmap, 3, 5},
    {DAT_LASER_HEAD_DOWN, DAT_LASER_HEAD_DOWN, object_kind::bitmap, 5, 3},
    {DAT_LASER_SLICE_H, DAT_LASER_SLICE_H, object_kind::bitmap, 1, 5},
    {DAT_LASER_SLICE_V, DAT_LASER_SLICE_V, object_kind::bitmap, 5, 1},
    {DAT_LASER_SOUND, DAT_LASER_SOUND, object_kind::sample, 0, 0},
    {44, 44, object_kind::any, 0, 0},
    {DAT_BAR_STRENGTH, DAT_BAR_STRENGTH, object_kind::bitmap, 16, 3},
    {DAT_BAR_HEALTH, DAT_BAR_HEALTH, object_kind::bitmap, 32, 3},
    {47, 47, object_kind::any, 0, 0},
    {DAT_BAR_CHARGING, DAT_BAR_CHARGING, object_kind::bitmap, 15, 3},
    {DAT_BAR_FULL, DAT_BAR_FULL, object_kind::bitmap, 16, 3},
    {50, 50, object_kind::any, 0, 0},
    {DAT_MAIN_PALETTE, DAT_MAIN_PALETTE, object_kind::palette, 0, 0},
    {DAT_WINNER2_PICTURE, DAT_WINNER2_PICTURE, object_kind::bitmap, PICTURE_W, PICTURE_H},
    {DAT_ROUND_MARK2, DAT_ROUND_MARK2, object_kind::bitmap, 60, 60},
    {DAT_SHIP2_SPRITES, DAT_SHIP1_SHIELD_SPRITES + 7, object_kind::bitmap, SPRITE_SIZE,
     SPRITE_SIZE},
    {DAT_BOLT1, DAT_BOLT2, object_kind::bitmap, SHOT_SIZE, SHOT_SIZE},
    {DAT_BOLT_SOUND, DAT_BOLT_SOUND, object_kind::sample, 0, 0},
    {DAT_SHIP2_SHIELD_SPRITES, DAT_SHIP2_SHIELD_SPRITES + 7, object_kind::bitmap, SPRITE_SIZE,
     SPRITE_SIZE},
    {DAT_SCROLL_BACKGROUND, DAT_SCROLL_BACKGROUND, object_kind::bitmap, PICTURE_W, 2 * PICTURE_H},
    {DAT_TITLE_PICTURE, DAT_ARENA3, object_kind::bitmap, PICTURE_W, PICTURE_H},
    {DAT_MENU_FONT, DAT_SMALL_FONT, object_kind::font, 0, 0},
};

// The wording used in the messages; any, which never fails a fit, falls to the default.
const char *kind_name(object_kind kind) {
  switch (kind) {
    case object_kind::bitmap:
      return "an 8-bit bitmap";
    case object_kind::sample:
      return "a sample";
    case object_kind::palette:
      return "a palette of 256 entries";
    case object_kind::font:
      return "a font with characters";
    default:
      return "any object";
  }
}

// Allegro's type id for a kind; any maps to 0, which object_fits never compares because it returns
// first.
int allegro_type(object_kind kind) {
  switch (kind) {
    case object_kind::bitmap:
      return DAT_BITMAP;
    case object_kind::sample:
      return DAT_SAMPLE;
    case object_kind::palette:
      return DAT_PALETTE;
    case object_kind::font:
      return DAT_FONT;
    default:
      return 0;
  }
}

// Checks in order: any passes at once; then the Allegro type must match and the data must be
// present; then the kind's own test. Samples pass once type and data match. A bitmap must be 8-bit
// and at least the run's size: for DAT_BOMB (10x10), a 12x10 bitmap passes and a 9x10 one fails.
bool object_fits(const DATAFILE &object, const catalogue_run &run) {
  if (run.kind == object_kind::any) return true;
  if (object.type != allegro_type(run.kind) || !object.dat) return false;
  // A shorter palette would be read past its end; a font without ranges
  // fails in the first text drawn with it.
  if (run.kind == object_kind::palette) return object.size >= PALETTE_BYTES;
  if (run.kind == object_kind::font) return get_font_ranges(static_cast<FONT *>(object.dat)) > 0;
  if (run.kind != object_kind::bitmap) return true;
  const BITMAP *bmp = static_cast<const BITMAP *>(object.dat);
  return bitmap_color_depth(const_cast<BITMAP *>(bmp)) == 8 && bmp->w >= run.width &&
         bmp->h >= run.height;
}

// The one buffer behind every returned message; each failing call of check_catalogue overwrites
// it.
char message[256];

}  // namespace

// Counts objects up to the DAT_END entry, so data must end with one. Returns nullptr when every
// run fits, else the message for the first failing index.
const char *check_catalogue(const DATAFILE *data) {
  int count = 0;
  while (data[count].type != DAT_END) count++;
  for (const catalogue_run &run : CATALOGUE) {
    for (int i = run.first; i <= run.last; i++) {
      // A short file fails on the first index of the current run that it lacks. For example, with
      // 40 objects, the run at 44 gives "holds 40 objects; object 44 should be any object".
      if (i >= count) {
        std::snprintf(message, sizeof message, "zelox.dat holds %d objects; object %d should be %s",
                      count, i, kind_name(run.kind));
        return message;
      }
      if (object_fits(data[i], run)) continue;
      // Only bitmaps carry a least size, so only their message names one.
      if (run.kind == object_kind::bitmap)
        std::snprintf(message, sizeof message,
                      "zelox.dat: object %d should be %s of at least %dx%d", i, kind_name(run.kind),
                      run.width, run.height);
      else
        std::snprintf(message, sizeof message, "zelox.dat: object %d should be %s", i,
                      kind_name(run.kind));
      return message;
    }
  }
  return nullptr;
}

// Writes the text to the log, when open, and to stderr, then fails the program with GAME_FAILED.
// The flush makes the log line reach the file before sys_fail is called.
void fatal_error(const char *text) {
  if (log_file) {
    std::fprintf(log_file, " Error: %s\n", text);
    std::fflush(log_file);
  }
  std::fprintf(stderr, "zelox: %s\n", text);
  sys_fail(GAME_FAILED);
}
