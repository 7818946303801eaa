// Demos of sessions in the real window (private Xvfb servers, keys through
// xdotool, waits on the trace):
// - A player's session through a campaign level and a "Techno" duel with
//   both lasers fired (charged by the once-a-second tick) is recorded, then
//   replayed headless and in the window (paused once, keys pressed that must
//   not steer it): the same frames, CRC for CRC.
// - A session ended by a signal leaves a complete demo; one killed leaves
//   its demo up to its last second; last.zdemo keeps the one before it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data_index.h"
#include "demo.h"
#include "demo_file.h"
#include "demo_support.h"
#include "test_support.h"
#include "trace_reader.h"
#include "window_session.h"

namespace {

constexpr int DESKTOP_W = 1280, DESKTOP_H = 720;
constexpr unsigned long MENU_STEP_MS = 1500;  // between two taps of the reference script
constexpr size_t LEVEL_FRAMES = 400;          // frames flown in the campaign level
constexpr int PAUSE_LOOK_MS = 1000;           // how long a pause is watched for standstill
constexpr int REPLAY_LIMIT_S = 240;           // the window replay of the session ends by then

// The player's session: into the campaign's first level, flown and fired a
// while, left with R (Escape); then "Mehrspieler", "Level 1", "Techno", both
// players holding shield, laser and bolt keys until both lasers have fired.
void play_the_session(window_game &game) {
  // The menus as the headless game shows them on the same way (the
  // campaign leaves the screen's edges cleared: the main menu looks
  // different after it).
  const std::vector<std::string> menus =
      headless_frames_after({"B", "B", "B", "R", "down", "B", "B", "down", "down"}, MENU_STEP_MS);
  enum { MAIN, SLOT, NEW_GAME, LEVEL, MAIN_AGAIN, MULTIPLAYER, LEVELS, MODE_1, MODE_2, TECHNO };
  ASSERT_EQ(menus.size(), TECHNO + 1u) << "the headless game's reference run failed";
  ASSERT_TRUE(game.tap_until("Tab", shows(menus[MAIN]))) << "the main menu";
  ASSERT_TRUE(game.tap_until("space", shows(menus[SLOT]))) << "\"SLOT\"";
  ASSERT_TRUE(game.tap_until("space", shows(menus[NEW_GAME]))) << "\"NEUES SPIEL\"";
  ASSERT_TRUE(game.tap_until("space", [](const trace_events &t) {
    return count_plays(t, DAT_ENGINE_SOUND) > 0;
  })) << "level 1";
  const size_t level_from = frame_count(game.trace());
  // The flight lasts its frames, or ends sooner at "GAME OVER" (a starved
  // machine's late key releases may fly the ship into harm): its one
  // picture then stands until a key, and Escape is that key too.
  auto flown = [&](size_t frames) {
    return [=](const trace_events &t) {
      return frame_count(t) > level_from + frames || count_stops(t, DAT_ENGINE_SOUND) >= 3;
    };
  };
  game.key_down("Left");
  for (const char *k : {"space", "space", "Up", "space"}) game.tap(k);
  ASSERT_TRUE(game.wait_for(flown(LEVEL_FRAMES / 2)));
  game.key_up("Left");
  game.key_down("Right");
  for (const char *k : {"space", "Down", "space"}) game.tap(k);
  ASSERT_TRUE(game.wait_for(flown(LEVEL_FRAMES)));
  game.key_up("Right");
  // Escape leaves the level (or "GAME OVER"); the main menu ignores it.
  ASSERT_TRUE(game.tap_until("Escape", shows(menus[MAIN_AGAIN]))) << "back to the main menu";
  ASSERT_TRUE(game.tap_until("Down", shows(menus[MULTIPLAYER]))) << "\"Mehrspieler\"";
  ASSERT_TRUE(game.tap_until("space", shows(menus[LEVELS]))) << "\"LEVELS\"";
  ASSERT_TRUE(game.tap_until("space", shows(menus[MODE_1]))) << "\"SPIELMODUS\"";
  ASSERT_TRUE(game.tap_until("Down", shows(menus[MODE_2])));
  ASSERT_TRUE(game.tap_until("Down", shows(menus[TECHNO]))) << "\"Techno\"";
  const std::set<std::string> modes(menus.begin() + MODE_1, menus.end());
  ASSERT_TRUE(game.tap_until(
      "space", [&](const trace_events &t) { return !modes.count(last_frame_crc(t)); }));
  const char *duel_keys[] = {"Delete", "Shift_R", "1", "2", "Control_R", "Control_L"};
  for (const char *k : duel_keys) game.key_down(k);
  game.tap("Up");
  game.tap("w");
  ASSERT_TRUE(game.wait_for([](const trace_events &t) {
    return count_plays(t, DAT_LASER_SOUND) >= 2;
  })) << "both lasers charge and fire";
  for (const char *k : duel_keys) game.key_up(k);
}

}  // namespace

TEST(DemoWindow, ASessionReplaysFrameForFrameHeadlessAndInTheWindow) {
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  const std::string dir = make_game_dir();
  std::vector<std::string> played;
  {
    window_game game(x, dir, {"--record", "session.zdemo"});
    ASSERT_NE(game.window(), 0u) << read_file(dir + "/stderr.txt");
    play_the_session(game);
    if (HasFatalFailure()) return;
    game.close();
    ASSERT_EQ(game.wait_exit(), 0);
    played = frame_crcs(game.trace());
  }
  const std::string demo = dir + "/session.zdemo";
  EXPECT_EQ(read_file(dir + "/" + LAST_DEMO_FILE), read_file(demo))
      << "a window session always records last.zdemo too";

  // Headless, as fast as it goes.
  const std::string headless = make_game_dir();
  ASSERT_EQ(run_replay(headless, demo), 0) << read_file(headless + "/stderr.txt");
  EXPECT_EQ(frame_crcs(trace_of(headless)), played);

  // In the window at the session's pace: paused once, keys pressed that the
  // replay does not take, and it ends by itself.
  const std::string shown = make_game_dir();
  window_game replay(x, shown, {"--replay", demo});
  ASSERT_NE(replay.window(), 0u) << read_file(shown + "/stderr.txt");
  ASSERT_TRUE(replay.wait_for(frames_past(played.size() / 3)));
  replay.tap("p");
  ASSERT_TRUE(replay.wait_standing_still(PAUSE_LOOK_MS)) << "P pauses the replay";
  replay.tap("p");
  for (const char *k : {"Down", "space", "Escape", "Left"}) replay.tap(k);
  EXPECT_EQ(replay.wait_exit(REPLAY_LIMIT_S), 0) << read_file(shown + "/stderr.txt");
  EXPECT_EQ(frame_crcs(replay.trace()), played);
  struct stat info;
  EXPECT_NE(stat((shown + "/" + LAST_DEMO_FILE).c_str(), &info), 0) << "a replay records nothing";
}

// A signal ends a session like its close button: the demo is complete. A
// kill leaves it up to its last second. Either way last.zdemo took the
// place of the one before, which is now last-1.zdemo.
TEST(DemoWindow, SessionsEndedBySignalsLeaveTheirDemos) {
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  const int signals[] = {SIGTERM, SIGKILL};
  const std::string before = "the session before";
  std::vector<std::string> dirs;
  std::vector<std::unique_ptr<window_game>> games;
  for (int i = 0; i < 2; i++) {
    dirs.push_back(make_game_dir());
    write_file(dirs[i] + "/" + LAST_DEMO_FILE, before);
    games.push_back(std::make_unique<window_game>(x, dirs[i], std::vector<std::string>{}));
    // Each finds its window before the next one opens.
    ASSERT_NE(games[i]->window(), 0u);
  }
  for (int i = 0; i < 2; i++) {
    SCOPED_TRACE(signals[i]);
    ASSERT_TRUE(games[i]->tap_until("Tab", frames_past(1))) << "the title";
    // Two seconds of play on the game's clock, so a checkpoint is on disk.
    const unsigned long from = games[i]->trace().back().time;
    ASSERT_TRUE(
        games[i]->wait_for([from](const trace_events &t) { return t.back().time > from + 2000; }));
    kill(games[i]->pid(), signals[i]);
    EXPECT_EQ(games[i]->wait_exit(), 128 + signals[i]);
    EXPECT_EQ(read_file(dirs[i] + "/" + LAST_DEMO_BEFORE_FILE), before);

    const std::string demo = dirs[i] + "/" + LAST_DEMO_FILE;
    const std::string bytes = read_file(demo);
    demo_reader reader;
    std::string error;
    ASSERT_TRUE(reader.open(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), error))
        << error;
    EXPECT_EQ(reader.complete(), signals[i] != SIGKILL);

    const std::vector<std::string> played = frame_crcs(games[i]->trace());
    const std::string headless = make_game_dir();
    ASSERT_EQ(run_replay(headless, demo), 0) << read_file(headless + "/stderr.txt");
    const std::vector<std::string> replayed = frame_crcs(trace_of(headless));
    if (signals[i] == SIGKILL) {
      ASSERT_LE(replayed.size(), played.size());
      EXPECT_TRUE(std::equal(replayed.begin(), replayed.end(), played.begin()));
      EXPECT_GE(replayed.size(), 2u) << "the title and more, up to the last second";
    } else {
      EXPECT_EQ(replayed, played);
    }
  }
}
