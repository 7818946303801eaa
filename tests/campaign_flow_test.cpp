// The campaign's ways in and out, through the real binary: the "SLOT" menu
// with "X" and "A", a new game, quitting with "R" or "L", "GAME OVER", a
// slot at the final credits and a damaged slot. The trace shows palette
// changes (cycling), sounds and frames; the slot files lie in the run's
// scratch directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data_index.h"
#include "pixels.h"
#include "profile_support.h"
#include "script_builder.h"
#include "shell.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// "Einzelspieler" is chosen at the main menu; the "SLOT" menu is up once B
// has been let go.
constexpr unsigned long CAMPAIGN_TIME = MAIN_MENU_TIME;
constexpr unsigned long SLOT_MENU_TIME = CAMPAIGN_TIME + 200;

constexpr int CREDITS_STEPS = 1101;
constexpr unsigned long CREDITS_MS = CREDITS_STEPS * 30;

// From a fresh start into the "SLOT" menu.
std::string to_slot_menu() { return script_to_main_menu() + tap_at(CAMPAIGN_TIME, "B"); }

// The 18 bytes of a slot that resumes at `resume`.
std::string slot_resuming_at(int32_t resume, int32_t points, int16_t difficulty_level,
                             int16_t shield = 0, int16_t laser = 0) {
  return slot_bytes({points, resume - 1, 10, 50, difficulty_level, shield, laser});
}

struct run_result {
  trace_events trace;
  std::string dir;
};

run_result run(const std::string &script,
               const std::function<void(const std::string &dir)> &prepare = nullptr) {
  start_headless_game();  // for the data file's pictures
  run_result r;
  r.dir = make_game_dir();
  if (prepare) prepare(r.dir);
  EXPECT_EQ(run_zelox(r.dir, script), 0) << read_file(r.dir + "/stderr.txt");
  r.trace = trace_of(r.dir);
  return r;
}

// The engine hum is started by a level's setup and stopped by "GAME OVER",
// by the credits and by the main menu on every arrival.
bool engine_started(const trace_event &e) { return plays(e, DAT_ENGINE_SOUND); }
bool engine_stopped(const trace_event &e) { return stops(e, DAT_ENGINE_SOUND); }

// The main menu's cursor colour on "Einzelspieler" in a shot.
bool shows_main_menu(const std::string &png) {
  BITMAP *shot = load_shot(png);
  if (!shot) return false;
  const int y = PLAY_AREA_ROW + 50;
  const int cursor = count_colour(shot, 110, y, PLAY_W - 110, 14, MENU_CURSOR);
  const int background = getpixel(shot, 5, PLAY_AREA_ROW + 195);
  destroy_bitmap(shot);
  return cursor > 0 && background == MENU_BACKGROUND;
}

TEST(CampaignFlow, XInTheSlotMenuLeavesWithCyclingOffAndNoSlotOpened) {
  const std::string kept = slot_resuming_at(2, 700, 1);
  const std::string script =
      to_slot_menu() + tap_at(14500, "X") + at(15500, "shot menu.png") + at(17000, "end");
  const run_result r =
      run(script, [&](const std::string &dir) { write_file(dir + "/slot4.dat", kept); });
  EXPECT_GT(count_in(r.trace, SLOT_MENU_TIME, 14500, is_palette), 0) << "cycling in the menu";
  EXPECT_EQ(count_in(r.trace, 14510, 17000, is_palette), 0) << "cycling after leaving";
  EXPECT_GT(count_in(r.trace, 14600, 17000, is_frame), 100) << "the main menu runs";
  EXPECT_EQ(count_in(r.trace, 0, 17000, engine_started), 0);
  EXPECT_TRUE(shows_main_menu(r.dir + "/menu.png"));
  EXPECT_EQ(slot_entries(r.dir), std::set<std::string>{"slot4.dat"});
  EXPECT_EQ(read_file(r.dir + "/slot4.dat"), kept);
}

TEST(CampaignFlow, AHeldOnAUsedSlotDeletesItAndSoundsOnEveryPass) {
  const std::string other = slot_resuming_at(3, 100, 2);
  const std::string script = to_slot_menu() + hold_for(13800, "down", 50) +
                             hold_for(14000, "down", 50) +  // "Slot 3"
                             hold_for(14300, "A", 300) + tap_at(15000, "X") + at(16000, "end");
  const run_result r = run(script, [&](const std::string &dir) {
    write_file(dir + "/slot1.dat", other);
    write_file(dir + "/slot3.dat", slot_resuming_at(4, 9000, 3, 1));
  });
  EXPECT_EQ(slot_entries(r.dir), std::set<std::string>{"slot1.dat"});
  EXPECT_EQ(read_file(r.dir + "/slot1.dat"), other);

  auto deletes = [](const trace_event &e) { return plays(e, DAT_DELETE_SAMPLE); };
  EXPECT_EQ(count_in(r.trace, 0, 14300, deletes), 0);
  EXPECT_EQ(count_in(r.trace, 14610, 16000, deletes), 0);
  // Each pass while A is held: a frame, then the delete sound.
  const int frames = count_in(r.trace, 14300, 14600, is_frame);
  const int sounds = count_in(r.trace, 14300, 14605, deletes);
  EXPECT_GT(sounds, 40);
  EXPECT_NEAR(sounds, frames, 1);
  bool frame_seen = false;
  for (const trace_event &e : r.trace) {
    if (e.time < 14300 || e.time > 14605) continue;
    if (is_frame(e)) {
      EXPECT_FALSE(frame_seen) << "a pass without the sound at " << e.time;
      frame_seen = true;
    } else if (deletes(e)) {
      frame_seen = false;
    }
  }
}

// The new game the slots promise: slot 2 at "Mittel" is written at once,
// with no shop screen; opened again it goes straight into play.
TEST(CampaignFlow, NewGameOnSlot2AtMittelIsSavedAtOnceAndReopensStraightIntoPlay) {
  const std::string script = to_slot_menu() + hold_for(13800, "down", 50) +
                             tap_at(14000, "B") +                                // "Slot 2"
                             hold_for(14300, "down", 50) +                       // "Mittel"
                             tap_at(14500, "B") +                                // play
                             at(15000, "shot level.png") + tap_at(15500, "R") +  // quit
                             tap_at(16000, "B") +                                // Einzelspieler
                             hold_for(16300, "down", 50) + tap_at(16500, "B") +  // "Slot 2" again
                             tap_at(17000, "R") + at(18000, "end");
  const run_result r = run(script);
  EXPECT_EQ(read_file(r.dir + "/slot2.dat"),
            bytes_of({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x00, 0x32, 0x00, 0x02,
                      0x00, 0x00, 0x00, 0x00, 0x00}));
  EXPECT_EQ(slot_entries(r.dir), std::set<std::string>{"slot2.dat"});

  const auto engine = times_of(r.trace, engine_started);
  ASSERT_EQ(engine.size(), 2u);
  // The press that confirms may still see the menu's frame of its own pass,
  // but nothing else is shown before play.
  EXPECT_LE(count_in(r.trace, 14500, engine[0], is_frame), 1) << "a shop screen was shown";
  EXPECT_LE(count_in(r.trace, 16500, engine[1], is_frame), 1) << "a new-game menu was shown";

  // The first level's first frames: the energy bar full, the ship at (300, 180).
  BITMAP *shot = load_shot(r.dir + "/level.png");
  ASSERT_NE(shot, nullptr);
  BITMAP *bar = dat_bitmap(DAT_BAR);
  int bar_diff = 0;
  for (int y = 0; y < 10; y++)
    for (int x = 0; x < 50; x++)
      if (getpixel(shot, 270 + x, PLAY_AREA_ROW + y) != getpixel(bar, x, y)) bar_diff++;
  EXPECT_EQ(bar_diff, 0) << "the energy bar is 50 wide";
  BITMAP *ship = dat_bitmap(DAT_SHIP1_SPRITES + 3);
  int ship_pixels = 0, ship_diff = 0;
  for (int y = 0; y < 15; y++)
    for (int x = 0; x < 15; x++) {
      const int c = getpixel(ship, x, y);
      if (c == 0) continue;
      ship_pixels++;
      if (getpixel(shot, 300 + x, PLAY_AREA_ROW + 180 + y) != c) ship_diff++;
    }
  EXPECT_GT(ship_pixels, 0);
  EXPECT_EQ(ship_diff, 0) << "the ship stands at (300, 180)";
  destroy_bitmap(shot);
}

// A new game whose save fails says so, as a won level's failed save does,
// and play begins only after a button.
TEST(CampaignFlow, ANewGameThatCannotBeSavedIsToldAndWaitsForAButton) {
  const std::string script = to_slot_menu() + hold_for(13800, "down", 50) +
                             tap_at(14000, "B") +            // "Slot 2"
                             tap_at(14500, "B") +            // "Leicht"
                             at(15000, "shot notice.png") +  // the notice stands
                             tap_at(15500, "B") + tap_at(16500, "R") + at(17000, "end");
  const run_result r =
      run(script, [](const std::string &dir) { mkdir((dir + "/slot2.dat").c_str(), 0777); });
  const auto engine = times_of(r.trace, engine_started);
  ASSERT_EQ(engine.size(), 1u);
  EXPECT_GE(engine[0], 15500u) << "play began before the button";

  // The notice as show_saved_message draws it: the menu font, centred at
  // row 80 of the play area, colour 1, on a cleared picture.
  BITMAP *expected = create_bitmap(PLAY_W, PLAY_H);
  clear_bitmap(expected);
  textout_centre(expected, dat_font(DAT_MENU_FONT), "Spiel konnte nicht gespeichert werden!",
                 PLAY_W / 2, 80, 1);
  BITMAP *shot = load_shot(r.dir + "/notice.png");
  ASSERT_NE(shot, nullptr);
  int differ = 0;
  for (int y = 0; y < PLAY_H; y++)
    for (int x = 0; x < PLAY_W; x++)
      if (getpixel(shot, x, PLAY_AREA_ROW + y) != getpixel(expected, x, y)) differ++;
  EXPECT_EQ(differ, 0);
  destroy_bitmap(shot);
  destroy_bitmap(expected);
}

// "R" or "L" still held from the slot menu when the level starts is no
// command: the level waits until it is let go and is played; a new press
// during the level leaves it, with nothing saved.
TEST(CampaignFlow, ROrLHeldIntoALevelIsNoCommandAPressDuringItLeaves) {
  for (const char *quit : {"R", "L"}) {
    SCOPED_TRACE(quit);
    const std::string saved = slot_resuming_at(2, 4321, 2);
    const std::string script = to_slot_menu() + at(13800, std::string("hold B,") + quit) +
                               hold_for(14000, quit, 600) + tap_at(16000, quit) + at(17000, "end");
    const run_result r =
        run(script, [&](const std::string &dir) { write_file(dir + "/slot1.dat", saved); });
    const trace_events &t = r.trace;
    ASSERT_EQ(times_of(t, engine_started).size(), 1u) << "the level was set up";
    const size_t level_start = next_index(t, 0, engine_started);
    const size_t menu = next_index(t, level_start, engine_stopped);
    ASSERT_LT(menu, t.size()) << "back at the main menu";
    const std::vector<unsigned long> passes = times_of(t, is_frame);
    const auto first_pass = std::find_if(passes.begin(), passes.end(), [&](unsigned long time) {
      return time > t[level_start].time;
    });
    ASSERT_NE(first_pass, passes.end());
    EXPECT_GE(*first_pass, 14600u) << "the level waited for the button to be let go";
    EXPECT_GE(t[menu].time, 16000u) << "the press during the level left it";
    EXPECT_LT(t[menu].time, 16100u);
    EXPECT_EQ(count_between(t, menu, t.size(), is_palette), 0) << "cycling after leaving";
    EXPECT_EQ(read_file(r.dir + "/slot1.dat"), saved);
  }
}

TEST(CampaignFlow, GameOverWaitsForAButtonAndLeavesTheLastSaveUntouched) {
  // Level 3 on "Schwer" with the ship idle: it is lost within seconds. X
  // is tapped every half second: it does nothing in play and answers the
  // wait of "GAME OVER".
  const std::string saved = slot_resuming_at(3, 1234, 3, 1);
  std::string script = to_slot_menu() + tap_at(13800, "B");
  for (unsigned long t = 14500; t < 90000; t += 500) script += tap_at(t, "X");
  script += at(90000, "end");
  const run_result r =
      run(script, [&](const std::string &dir) { write_file(dir + "/slot1.dat", saved); });
  EXPECT_EQ(read_file(r.dir + "/slot1.dat"), saved);
  EXPECT_EQ(slot_entries(r.dir), std::set<std::string>{"slot1.dat"});

  const trace_events &t = r.trace;
  ASSERT_EQ(times_of(t, engine_started).size(), 1u);
  const size_t lost = next_index(t, next_index(t, 0, engine_started), engine_stopped);
  const size_t menu = next_index(t, lost + 1, engine_stopped);
  ASSERT_LT(menu, t.size()) << "no GAME OVER and main menu";
  EXPECT_EQ(count_between(t, lost, menu, is_frame), 1) << "the GAME OVER picture alone";
  EXPECT_GE(t[menu].time - t[lost].time, 2000u) << "GAME OVER stands two seconds";
  EXPECT_EQ(count_between(t, menu, t.size(), is_palette), 0) << "cycling after leaving";
  EXPECT_GT(count_between(t, menu, t.size(), is_frame), 0);
}

TEST(CampaignFlow, ASlotAtTheEndingShowsTheFinalCreditsAndReturns) {
  const std::string saved = slot_resuming_at(5, 30000, 1, 1, 1);
  const std::string script =
      to_slot_menu() + tap_at(13800, "B") + at(13800 + 100 * 30, "shot credits.png") +
      at(13800 + CREDITS_MS + 2000, "shot menu.png") + at(13800 + CREDITS_MS + 3000, "end");
  const run_result r =
      run(script, [&](const std::string &dir) { write_file(dir + "/slot1.dat", saved); });
  const trace_events &t = r.trace;
  EXPECT_EQ(count_between(t, 0, t.size(), engine_started), 0) << "a level was set up";
  const size_t rolled = next_index(t, index_at(t, 13800), engine_stopped);
  const size_t menu = next_index(t, rolled + 1, engine_stopped);
  ASSERT_LT(menu, t.size());
  EXPECT_EQ(count_between(t, rolled, menu, is_frame), CREDITS_STEPS);
  EXPECT_GE(t[menu].time - t[rolled].time, CREDITS_MS);
  EXPECT_LT(t[menu].time - t[rolled].time, CREDITS_MS + 100) << "no joke and no wait after it";
  EXPECT_GT(count_between(t, rolled, menu, is_palette), 0) << "cycling during the credits";
  EXPECT_EQ(count_between(t, menu, t.size(), is_palette), 0);
  EXPECT_EQ(read_file(r.dir + "/slot1.dat"), saved);
  EXPECT_TRUE(shows_main_menu(r.dir + "/menu.png"));

  // About 100 steps in, the congratulation stands near row 90, centred.
  BITMAP *shot = load_shot(r.dir + "/credits.png");
  ASSERT_NE(shot, nullptr);
  const int rows = PLAY_AREA_ROW + 70;
  EXPECT_NEAR(colour_midpoint(shot, rows, 40, 4), PLAY_W / 2, 2);
  destroy_bitmap(shot);
}

TEST(CampaignFlow, ALevelAboveFiveLeavesAtOnce) {
  // Slot 5, up from slot 1, resumes at level 6: only a damaged file can.
  const std::string damaged = slot_resuming_at(6, 500, 2);
  const std::string script = to_slot_menu() + hold_for(13800, "up", 50) + tap_at(14000, "B") +
                             at(14500, "shot menu.png") + at(15000, "end");
  const run_result r =
      run(script, [&](const std::string &dir) { write_file(dir + "/slot5.dat", damaged); });
  const trace_events &t = r.trace;
  EXPECT_EQ(count_between(t, 0, t.size(), engine_started), 0) << "a level was set up";
  const size_t chosen = index_at(t, 14000);
  const size_t menu = next_index(t, chosen, engine_stopped);
  ASSERT_LT(menu, t.size()) << "back at the main menu";
  EXPECT_LE(t[menu].time, 14010u);
  EXPECT_LE(count_between(t, chosen, menu, is_frame), 1) << "something was shown";
  EXPECT_EQ(count_between(t, menu, t.size(), is_palette), 0);
  EXPECT_TRUE(shows_main_menu(r.dir + "/menu.png"));
  EXPECT_EQ(read_file(r.dir + "/slot5.dat"), damaged);
}

}  // namespace
