// The credits: every line is written once into a tall bitmap, which then
// rolls up through the play area one row per frame, from below its bottom
// edge until the last line has left at the top. Holding "L" drops the
// frames' rests, so the roll runs as fast as frames can be shown.
#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "game_texts.h"
#include "platform.h"
#include "shell.h"

namespace {

// The lines, their colours and places.
using namespace credits_texts;

// The roll: the play area shows the credits from row `i` on, for i from
// ROLL_FIRST_ROW (the first lines rise from the bottom edge into the last
// picture) to ROLL_LAST_ROW (the credits have left at the top).
constexpr int ROLL_FIRST_ROW = -100;
constexpr int ROLL_LAST_ROW = CREDITS_HEIGHT;
constexpr unsigned ROLL_STEP_MS = 30;  // rest after each step unless "L" is held

// The joke stays on the last picture of the roll for JOKE_MS.
constexpr unsigned JOKE_MS = 3000;
constexpr int MIDI_VOLUME = 255;

void write_credits(BITMAP *credits) {
  clear_bitmap(credits);
  FONT *small = dat_font(DAT_SMALL_FONT);
  for (const credits_line &line : CREDITS)
    textout_centre(credits, small, line.text, CREDITS_CENTRE_X, line.y, line.colour);
}

void roll_credits(BITMAP *credits) {
  sys_enter_screen(game_screen::credits);
  for (int row = ROLL_FIRST_ROW; row <= ROLL_LAST_ROW; row++) {
    // blit clips to the credits: above their top and below their bottom the
    // play area keeps what it held.
    blit(credits, back_buffer, 0, row, 0, 0, PLAY_W, PLAY_H);
    present_frame();
    sys_poll_joystick();
    if (!button_held(BUTTON_L)) sys_rest(ROLL_STEP_MS);
  }
}

void show_joke() {
  textout_centre(back_buffer, dat_font(DAT_SMALL_FONT), JOKE, CREDITS_CENTRE_X, JOKE_Y, HEADLINE);
  present_frame();
  sys_set_volume(CAMPAIGN_SAMPLE_VOLUME, MIDI_VOLUME);
  sys_rest(JOKE_MS);
}

}  // namespace

void show_credits(int mode) {
  BITMAP *credits = create_bitmap(PLAY_W, CREDITS_HEIGHT);
  sys_stop_sample(dat_sample(DAT_ENGINE_SOUND));
  write_credits(credits);
  roll_credits(credits);
  if (mode == CREDITS_WITH_JOKE) show_joke();
  destroy_bitmap(credits);
}
