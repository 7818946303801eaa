// The endlessly scrolling background. scroll_bitmap holds the 320x400
// picture twice as tall as the play area; a 200-row window of it glides down
// the screen one row every second pass. When the window reaches the top of
// the bitmap, the picture's halves are copied in again swapped (or back in
// their natural order), so the window can start over at row 200 without a
// visible jump: the picture must tile vertically.
#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "level_steps.h"
#include "shell.h"

void copy_scroll_background(bool halves_swapped) {
  BITMAP *picture = dat_bitmap(DAT_SCROLL_BACKGROUND);
  BITMAP *target = mission_state.scroll_bitmap;
  const int upper_to = halves_swapped ? PLAY_H : 0;
  const int lower_to = halves_swapped ? 0 : PLAY_H;
  blit(picture, target, 0, 0, 0, upper_to, PLAY_W, PLAY_H);
  blit(picture, target, 0, PLAY_H, 0, lower_to, PLAY_W, PLAY_H);
}

void draw_background() {
  mission_record &m = mission_state;
  if (m.pass_parity != 1) {
    m.pass_parity = 1;
    return;
  }
  m.pass_parity = 0;
  blit(m.scroll_bitmap, back_buffer, 0, m.scroll_row, 0, 0, PLAY_W, PLAY_H);
  if (--m.scroll_row > 0) return;
  copy_scroll_background(m.halves_in_order == 1);
  m.scroll_row = START_SCROLL_ROW;
  m.halves_in_order = m.halves_in_order == 1 ? 0 : 1;
}
