// Palette cycling: the rings, the swing of entries 240 and 241, and the
// frame count that decides when a step comes.
#include <gtest/gtest.h>

#include "game_state.h"
#include "platform.h"
#include "shell.h"
#include "test_support.h"

namespace {

// Gives every palette entry a colour of its own, so copies can be traced.
void mark_palette() {
  // Entry i gets r = i & 63, g = i >> 6 and b = 0, so each index has a colour no other index has;
  // entry 200, for example, becomes r 8, g 3.
  for (int i = 0; i < PAL_SIZE; i++) {
    title_palette[i].r = i & 63;
    title_palette[i].g = i >> 6;
    title_palette[i].b = 0;
  }
}

bool same(const RGB &a, const RGB &b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Looks for another entry that still holds its own mark and has the same colour. Since marks are
// unique, that is the index whose colour was copied into the asked entry. An entry still holding
// its own mark, or a colour no marked entry has, gives -1.
int source_of(int entry) {
  for (int i = 0; i < PAL_SIZE; i++)
    if (title_palette[i].r == (i & 63) && title_palette[i].g == (i >> 6) &&
        same(title_palette[entry], title_palette[i]) && i != entry)
      return i;
  return -1;
}

}  // namespace

TEST(PaletteCycling, FirstStepCopiesTheNeighbouringSources) {
  start_headless_game();
  mark_palette();
  cycle_init();
  cycle_step();
  // Pairs of {entry, source} after one step; entry 250's ring starts at 64 and entries 247 to 243
  // start at 217 to 221.
  const int expected[][2] = {{255, 49},  {254, 50},  {253, 51},  {252, 52},  {251, 53},
                             {250, 64},  {247, 217}, {246, 218}, {245, 219}, {244, 220},
                             {243, 221}, {240, 17},  {241, 21}};
  for (const auto &e : expected) EXPECT_EQ(source_of(e[0]), e[1]) << "entry " << e[0];
  // A step leaves these three entries with their own marks.
  for (int untouched : {242, 248, 249}) EXPECT_EQ(source_of(untouched), -1) << untouched;
  EXPECT_TRUE(same(sys_screen_palette()[255], title_palette[49]));
}

TEST(PaletteCycling, EntriesWrapAndSwingWithTheirPeriods) {
  start_headless_game();
  mark_palette();
  cycle_init();
  const int swing[] = {17, 18, 19, 20, 21, 22, 21, 20, 19, 18, 17, 16, 17, 18};
  const int follower[] = {21, 22, 23, 24, 25, 24, 23, 22, 21, 20, 19, 20, 21, 22};
  for (int step = 0; step < 14; step++) {
    cycle_step();
    EXPECT_EQ(source_of(240), swing[step]) << "step " << step;
    EXPECT_EQ(source_of(241), follower[step]) << "step " << step;
    // Each ring moves by one per step and wraps. Entry 255 runs through 48 to 58 (period 11), so
    // step 0 shows 49 and step 10 shows 48. Entry 250 runs through 64 to 72 (period 9), and 243
    // through 216 to 223 (period 8), starting at 221.
    EXPECT_EQ(source_of(255), 48 + (step + 1) % 11) << "step " << step;
    EXPECT_EQ(source_of(250), 64 + step % 9) << "step " << step;
    EXPECT_EQ(source_of(243), 216 + (step + 5) % 8) << "step " << step;
  }
}

TEST(PaletteCycling, StepsEveryEleventhFrameAndTheCountCarriesOver) {
  start_headless_game();
  mark_palette();
  cycle_init();
  cycle_tick = 0;  // as at start-up: no frame counted yet
  cycle_enabled = 1;
  // Ten frames are one short of a step.
  for (int frame = 1; frame <= 10; frame++) present_frame();
  EXPECT_EQ(source_of(255), -1) << "no step before the 11th frame";
  present_frame();
  EXPECT_EQ(source_of(255), 49);
  for (int frame = 1; frame <= 4; frame++) present_frame();
  cycle_enabled = 0;  // a campaign ends after 4 more frames
  for (int frame = 1; frame <= 20; frame++) present_frame();
  EXPECT_EQ(source_of(255), 49) << "no steps while cycling is off";
  mark_palette();
  // cycle_init resets the rings but not the frame count: the 4 frames from before plus 7 here make
  // 11.
  cycle_init();
  cycle_enabled = 1;  // the next campaign: 7 frames finish the count
  for (int frame = 1; frame <= 6; frame++) present_frame();
  EXPECT_EQ(source_of(255), -1);
  present_frame();
  EXPECT_EQ(source_of(255), 49) << "the step after cycle_init copies 49 again";
}

TEST(FramePresentation, ShowsTheBufferAtRowTwentyOnly) {
  start_headless_game();
  // Different fills on screen and buffer, plus two marked corners, show exactly where the buffer
  // lands.
  clear_to_color(screen, 3);
  clear_to_color(back_buffer, 9);
  putpixel(back_buffer, 0, 0, 11);
  putpixel(back_buffer, PLAY_W - 1, PLAY_H - 1, 12);
  present_frame();
  EXPECT_EQ(getpixel(screen, 0, PLAY_AREA_ROW - 1), 3);
  EXPECT_EQ(getpixel(screen, 0, PLAY_AREA_ROW), 11);
  EXPECT_EQ(getpixel(screen, PLAY_W - 1, PLAY_AREA_ROW + PLAY_H - 1), 12);
  EXPECT_EQ(getpixel(screen, 5, PLAY_AREA_ROW + PLAY_H), 3);
}
