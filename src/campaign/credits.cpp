// The credits: every line is written once into a tall bitmap, which then
// rolls up through the play area one row per frame, from below its bottom
// edge until the last line has left at the top. Holding "L" drops the
// frames' rests, so the roll runs as fast as frames can be shown.
#include "campaign.h"
#include "data_index.h"
#include "game_state.h"
#include "platform.h"
#include "shell.h"

namespace {

constexpr int CREDITS_HEIGHT = 1000;  // rows of the credits bitmap
constexpr int CREDITS_CENTRE_X = PLAY_W / 2;

// The roll: the play area shows the credits from row `i` on, for i from
// ROLL_FIRST_ROW (the first lines rise from the bottom edge into the last
// picture) to ROLL_LAST_ROW (the credits have left at the top).
constexpr int ROLL_FIRST_ROW = -100;
constexpr int ROLL_LAST_ROW = CREDITS_HEIGHT;
constexpr unsigned ROLL_STEP_MS = 30;  // rest after each step unless "L" is held

// Colours of the lines.
constexpr int HEADLINE = 4;  // the congratulation, the thanks, the joke
constexpr int ROLE = 14;     // what the people below it did
constexpr int NAME = 1;      // the people
constexpr int NOTICE = 15;   // the maker's notice at the very end

struct credits_line {
  int y;  // row in the credits bitmap
  const char *text;
  int colour;
};

// Every line, in the order they are drawn. Each name stands twice, given
// name first and then family name first.
constexpr credits_line CREDITS[] = {
    {90, "Gratulation! Sie haben Zelox ausgespielt!", HEADLINE},
    {280, "Programmierung", ROLE},
    {300, "Ulvin Kostrav", NAME},
    {310, "Kostrav Ulvin", NAME},
    {380, "Grafik", ROLE},
    {400, "Mirelo Kostrav", NAME},
    {410, "Kostrav Mirelo", NAME},
    {480, "Konzept", ROLE},
    {500, "Ulvin Kostrav", NAME},
    {510, "Kostrav Ulvin", NAME},
    {520, "Mirelo Kostrav", NAME},
    {530, "Kostrav Mirelo", NAME},
    {580, "Leveldesign", ROLE},
    {600, "Mirelo Kostrav", NAME},
    {610, "Kostrav Mirelo", NAME},
    {680, "Tester", ROLE},
    {700, "Ulvin Kostrav", NAME},
    {710, "Kostrav Ulvin", NAME},
    {720, "Mirelo Kostrav", NAME},
    {730, "Kostrav Mirelo", NAME},
    {800, "Vielen Dank an die restlichen Mitwirkenden", HEADLINE},
    {900, "Mit Liebe gemacht - danke fuers Spielen!", NOTICE},
};

// The joke after the first roll: the final boss was forgotten. It stays on
// the last picture of the roll for JOKE_MS.
constexpr const char *JOKE = "Uuuups! Wir haben den Endgegner vergessen!";
constexpr int JOKE_Y = 90;
constexpr unsigned JOKE_MS = 3000;
constexpr int MIDI_VOLUME = 255;

void write_credits(BITMAP *credits) {
  clear_bitmap(credits);
  FONT *small = dat_font(DAT_SMALL_FONT);
  for (const credits_line &line : CREDITS)
    textout_centre(credits, small, line.text, CREDITS_CENTRE_X, line.y, line.colour);
}

void roll_credits(BITMAP *credits) {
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

int show_credits(int mode) {
  BITMAP *credits = create_bitmap(PLAY_W, CREDITS_HEIGHT);
  sys_stop_sample(dat_sample(DAT_ENGINE_SOUND));
  write_credits(credits);
  roll_credits(credits);
  if (mode == CREDITS_WITH_JOKE) show_joke();
  destroy_bitmap(credits);
  return 0;
}
