// zelox_assets: draws and synthesises every object of the game's data file.
//
//   zelox_assets OUTDIR                       writes OUTDIR/zelox.dat and OUTDIR/tbild.pcx
//   zelox_assets --contact-sheet DAT PNG      renders every object of DAT into PNG
//
// The same sources always give the same bytes: nothing depends on time,
// locale or the machine's random numbers.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "data_index.h"
#include "datafile_writer.h"
#include "fonts.h"
#include "palette.h"
#include "pictures.h"
#include "sounds.h"
#include "sprites.h"

namespace {

// Names of the eight ship poses, in the order of the data file.
const char *const POSE_NAMES[SHIP_POSES] = {"MOVE_LEFT",  "MOVE_RIGHT",  "MOVE_DOWN",  "MOVE_UP",
                                            "STILL_LEFT", "STILL_RIGHT", "STILL_DOWN", "STILL_UP"};
// Indices the game never reads; they hold a one-byte placeholder.
constexpr int UNUSED_INDICES[] = {0, 29, 44, 47, 50};

// Gathers the encoded objects by index before they are written. An object counts as built once its
// name is non-empty.
class catalogue_builder {
 public:
  // Starts with DAT_OBJECT_COUNT default objects, all with empty names, so complete() flags any
  // index that nothing filled.
  catalogue_builder() : objects(DAT_OBJECT_COUNT) {}

  // Takes ownership of bmp: it is destroyed once encoded, so the caller must not use it
  // afterwards.
  void bitmap(int index, const std::string &name, BITMAP *bmp) {
    put(index, encode_bitmap(name, bmp));
    destroy_bitmap(bmp);
  }
  void sample(int index, const std::string &name, const sound &snd) {
    put(index, encode_sample(name, snd));
  }
  // The index must lie below DAT_OBJECT_COUNT. A second put to the same index replaces the first
  // object without notice.
  void put(int index, data_object object) { objects[index] = std::move(object); }

  // Every index must have been filled.
  bool complete() const {
    // Only the first gap is reported before returning.
    for (size_t i = 0; i < objects.size(); i++)
      if (objects[i].name.empty()) {
        std::fprintf(stderr, "zelox_assets: object %zu was not built\n", i);
        return false;
      }
    return true;
  }
  const std::vector<data_object> &all() const { return objects; }

 private:
  std::vector<data_object> objects;
};

// Fills four runs of SHIP_POSES consecutive indices. Example: pose 2 of the second run goes to
// DAT_SHIP2_SPRITES + 2 as "SHIP2_MOVE_DOWN". This relies on make_ship numbering poses in
// POSE_NAMES order.
void build_ships(catalogue_builder &cat) {
  struct run {
    int first, player;
    bool shielded;
    const char *prefix;
  };
  const run runs[] = {{DAT_SHIP1_SPRITES, 1, false, "SHIP1_"},
                      {DAT_SHIP2_SPRITES, 2, false, "SHIP2_"},
                      {DAT_SHIP1_SHIELD_SPRITES, 1, true, "SHIP1_SHIELD_"},
                      {DAT_SHIP2_SHIELD_SPRITES, 2, true, "SHIP2_SHIELD_"}};
  for (const run &r : runs)
    for (int pose = 0; pose < SHIP_POSES; pose++)
      cat.bitmap(r.first + pose, std::string(r.prefix) + POSE_NAMES[pose],
                 make_ship(r.player, pose, r.shielded));
}

void build_sprites(catalogue_builder &cat) {
  build_ships(cat);
  // Names count from 1 while indices count from 0: frame 0 goes to DAT_EXPLOSION_FRAMES as
  // "EXPLOSION_1". Arenas and boss wrecks follow the same rule.
  for (int i = 0; i < EXPLOSION_FRAMES; i++)
    cat.bitmap(DAT_EXPLOSION_FRAMES + i, "EXPLOSION_" + std::to_string(i + 1),
               make_explosion_frame(i));
  cat.bitmap(DAT_BOSS, "BOSS", make_boss());
  cat.bitmap(DAT_BOMB, "BOMB", make_bomb());
  cat.bitmap(DAT_FRAGMENT, "FRAGMENT", make_fragment());
  for (int i = 0; i < BOSS_WRECK_FRAMES; i++)
    cat.bitmap(DAT_BOSS_WRECK + i, "BOSS_WRECK_" + std::to_string(i + 1), make_boss_wreck(i));
  cat.bitmap(DAT_BAR, "BAR", make_campaign_bar());
  cat.bitmap(DAT_HOMER, "HOMER", make_enemy(1));
  cat.bitmap(DAT_PATROL, "PATROL", make_enemy(2));
  cat.bitmap(DAT_TRACKER, "TRACKER", make_enemy(3));
  cat.bitmap(DAT_FALLER, "FALLER", make_enemy(4));
  cat.bitmap(DAT_ENEMY_SHOT, "ENEMY_SHOT", make_enemy_shot());
  cat.bitmap(DAT_LASER_HEAD_LEFT, "LASER_HEAD_LEFT", make_laser_head(facing::left));
  cat.bitmap(DAT_LASER_HEAD_UP, "LASER_HEAD_UP", make_laser_head(facing::up));
  cat.bitmap(DAT_LASER_HEAD_RIGHT, "LASER_HEAD_RIGHT", make_laser_head(facing::right));
  cat.bitmap(DAT_LASER_HEAD_DOWN, "LASER_HEAD_DOWN", make_laser_head(facing::down));
  cat.bitmap(DAT_LASER_SLICE_H, "LASER_SLICE_H", make_laser_slice(true));
  cat.bitmap(DAT_LASER_SLICE_V, "LASER_SLICE_V", make_laser_slice(false));
  cat.bitmap(DAT_BAR_STRENGTH, "BAR_STRENGTH", make_duel_bar(duel_bar::strength));
  cat.bitmap(DAT_BAR_HEALTH, "BAR_HEALTH", make_duel_bar(duel_bar::health));
  cat.bitmap(DAT_BAR_CHARGING, "BAR_CHARGING", make_duel_bar(duel_bar::charging));
  cat.bitmap(DAT_BAR_FULL, "BAR_FULL", make_duel_bar(duel_bar::full));
  cat.bitmap(DAT_BOLT1, "BOLT1", make_bolt(1));
  cat.bitmap(DAT_BOLT2, "BOLT2", make_bolt(2));
}

void build_pictures(catalogue_builder &cat) {
  cat.bitmap(DAT_WINNER1_PICTURE, "WINNER1_PICTURE", make_winner_picture(1));
  cat.bitmap(DAT_WINNER2_PICTURE, "WINNER2_PICTURE", make_winner_picture(2));
  cat.bitmap(DAT_ROUND_MARK1, "ROUND_MARK1", make_round_mark(1));
  cat.bitmap(DAT_ROUND_MARK2, "ROUND_MARK2", make_round_mark(2));
  cat.bitmap(DAT_SCROLL_BACKGROUND, "SCROLL_BACKGROUND", make_scroll_background());
  cat.bitmap(DAT_TITLE_PICTURE, "TITLE_PICTURE", make_title_picture());
  for (int i = 0; i < ARENAS; i++)
    cat.bitmap(DAT_ARENA1 + i, "ARENA" + std::to_string(i + 1), make_arena(i + 1));
}

void build_sounds(catalogue_builder &cat) {
  cat.sample(DAT_ENGINE_SOUND, "ENGINE_SOUND", make_engine_sound());
  cat.sample(DAT_EXPLOSION_SOUND, "EXPLOSION_SOUND", make_explosion_sound());
  cat.sample(DAT_DELETE_SAMPLE, "DELETE_SAMPLE", make_delete_sound());
  cat.sample(DAT_HIT_SOUND, "HIT_SOUND", make_hit_sound());
  cat.sample(DAT_LASER_SOUND, "LASER_SOUND", make_laser_sound());
  cat.sample(DAT_BOLT_SOUND, "BOLT_SOUND", make_bolt_sound());
}

// Builds every object in memory, checks that none is missing, then writes the data file and the
// PCX. Returns 1 on any failure. A gap stops the build before any file is written. The palette
// built here serves both the palette object and the PCX.
int build_data(const std::string &outdir) {
  PALETTE pal;
  build_game_palette(pal);
  catalogue_builder cat;
  // Placeholders fill the indices the game never reads, so complete() finds no gap there.
  for (int index : UNUSED_INDICES) cat.put(index, encode_unused("UNUSED_" + std::to_string(index)));
  cat.put(DAT_MAIN_PALETTE, encode_palette("MAIN_PALETTE", pal));
  cat.put(DAT_MENU_FONT, encode_font("MENU_FONT", FIRST_GLYPH, menu_font_glyphs()));
  cat.put(DAT_SMALL_FONT, encode_font("SMALL_FONT", FIRST_GLYPH, small_font_glyphs()));
  build_sprites(cat);
  build_pictures(cat);
  build_sounds(cat);
  if (!cat.complete()) return 1;

  const std::string dat_path = outdir + "/zelox.dat";
  if (!write_datafile(dat_path, cat.all())) {
    std::fprintf(stderr, "zelox_assets: cannot write %s\n", dat_path.c_str());
    return 1;
  }
  // tbild.pcx carries the game's palette; its picture is the title's.
  const std::string pcx_path = outdir + "/tbild.pcx";
  // The title is drawn again because bitmap() destroyed the copy built for the catalogue.
  BITMAP *title = make_title_picture();
  // Allegro's save_pcx returns non-zero on failure.
  const int failed = save_pcx(pcx_path.c_str(), title, pal);
  destroy_bitmap(title);
  if (failed) {
    std::fprintf(stderr, "zelox_assets: cannot write %s\n", pcx_path.c_str());
    return 1;
  }
  return 0;
}

// Exit status 2 keeps a usage error apart from a failed build, which returns 1.
int usage() {
  std::fprintf(stderr,
               "usage: zelox_assets OUTDIR\n"
               "       zelox_assets --contact-sheet ZELOX.DAT SHEET.png\n");
  return 2;
}

}  // namespace

int main(int argc, char **argv) {
  // SYSTEM_NONE needs no display or input, so the tool can run without a screen.
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    std::fprintf(stderr, "zelox_assets: cannot initialise Allegro\n");
    return 1;
  }
  // Set before any bitmap is created or loaded, so loaded data file bitmaps keep their 8-bit
  // palette indices.
  set_color_depth(8);
  // An argument that starts with '-' is never taken as OUTDIR. Example: "zelox_assets --help"
  // falls through to usage and exits 2.
  if (argc == 2 && argv[1][0] != '-') return build_data(argv[1]);
  if (argc == 4 && std::strcmp(argv[1], "--contact-sheet") == 0)
    return render_contact_sheet(argv[2], argv[3]);
  return usage();
}
