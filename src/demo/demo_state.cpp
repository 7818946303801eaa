// The CRC of the game's state for a demo's checkpoints. "State" is what the
// game's next frames depend on: the shell's own (the menus' cursor, the
// palette cycling, the screen palette and the bitmaps the game reads back:
// the screen, where the duel finds its walls, and the play area), then what
// each mode owns, added by the mode itself (checkpoint.h). Numbers count as
// their bytes, records only when they have no padding, pointers never. Only
// the C library's rand() state cannot be read without changing it; the
// enemies it places are in the state as soon as they count. About 270 KB a
// second of play: a few microseconds with fast_crc.
#include <allegro.h>

#include <initializer_list>

#include "checkpoint.h"
#include "demo.h"
#include "fast_crc.h"
#include "game_state.h"
#include "runner.h"
#include "shell.h"

uint32_t checkpoint_add_bytes(uint32_t crc, const void *bytes, size_t size) {
  return crc32_update(crc, bytes, size);
}

uint32_t checkpoint_add_bitmap(uint32_t crc, const BITMAP *bitmap) {
  crc = checkpoint_add(crc, bitmap != nullptr);
  if (!bitmap) return crc;
  for (int y = 0; y < bitmap->h; y++) crc = crc32_update(crc, bitmap->line[y], bitmap->w);
  return crc;
}

namespace {

uint32_t shell_state_crc(uint32_t crc) {
  crc = checkpoint_add(crc, sys_frames_presented());
  crc = checkpoint_add(crc, menu_choice);
  crc = checkpoint_add(crc, cycle_enabled);
  crc = checkpoint_add(crc, cycle_tick);
  crc = checkpoint_add(crc, cycle_index);
  crc = checkpoint_add(crc, cycle_dir);
  const RGB *palette = sys_screen_palette();
  for (int i = 0; i < PAL_SIZE; i++)
    for (unsigned char value : {palette[i].r, palette[i].g, palette[i].b})
      crc = checkpoint_add(crc, value);
  crc = checkpoint_add_bitmap(crc, screen);
  return checkpoint_add_bitmap(crc, back_buffer);
}

}  // namespace

uint32_t game_state_crc() {
  uint32_t crc = shell_state_crc(CRC32_START);
  crc = campaign_state_crc(crc);
  return duel_state_crc(crc);
}
