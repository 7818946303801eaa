// Whole matches through the real binary: from "Mehrspieler" through the
// arena and mode menus, five rounds with scripted players, the winner's
// picture and back to "AUSWAHL", in every arena and every mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data_index.h"
#include "duel.h"
#include "pixels.h"
#include "script_builder.h"
#include "shell.h"
#include "test_support.h"
#include "trace_reader.h"

namespace {

// The scripted players. Each round player 1 flies a route of three legs,
// each held until a wall (or the other ship) stops him, which ends with his
// ship right above player 2's, who has not moved from his start and faces
// up. Then player 2 fires: bolts ("R") in "Sudden Death" and "Normal", the
// laser (key 2) in "Techno", charged by then. Since every leg ends at a stop,
// each round goes the same way however its start falls in the leg.
constexpr unsigned long LEG_MS = 6500;        // longer than any leg takes
constexpr unsigned long KILL_MS = 200;        // the shots of the round's last frames
constexpr unsigned long ROUND_END_MS = 2300;  // explosion and score display
constexpr unsigned long EARLY_MS = 1000;      // next round's first leg starts this early
constexpr unsigned long ROUND_MS = 3 * LEG_MS + KILL_MS + ROUND_END_MS - EARLY_MS;
constexpr unsigned long WINNER_MS = 3000;  // the winner's picture

// Player 1's legs in each arena, as script controls: each stops at a wall,
// the last one right above player 2.
const char *const ROUTES[ARENAS][3] = {
    {"up", "down", "down,right"},  // "Level 1": top wall, bottom wall, onto player 2
    {"left", "up", "down,right"},  // "Level 2": left wall, top wall, onto player 2
    {"left", "up", "down,right"},  // "Level 3": round the back to the inner screen, top
};

struct match_case {
  int arena;           // 1-3
  int mode;            // 1-3
  const char *weapon;  // player 2's fire control
  int hits;            // bolt hits in the whole match
  int laser_shots;     // laser shots in the whole match
};
constexpr match_case MATCHES[] = {
    {1, MODE_SUDDEN_DEATH, "R", 5, 0}, {1, MODE_NORMAL, "R", 25, 0}, {1, MODE_TECHNO, "2", 0, 5},
    {2, MODE_SUDDEN_DEATH, "R", 5, 0}, {2, MODE_NORMAL, "R", 25, 0}, {2, MODE_TECHNO, "2", 0, 5},
    {3, MODE_SUDDEN_DEATH, "R", 5, 0}, {3, MODE_NORMAL, "R", 25, 0}, {3, MODE_TECHNO, "2", 0, 5},
};

// From the main menu to the match: "Mehrspieler", the arena, the mode. The
// match begins as B confirms the mode at the returned time; B is let go at
// once, since it is also player 2's "right".
unsigned long script_to_match(std::string &script, int arena, int mode) {
  unsigned long t = MAIN_MENU_TIME;
  script += at(t, "shot menu-before.png") + tap_at(t + 100, "down") + tap_at(t + 300, "B");
  t += 600;
  for (int i = 1; i < arena; i++, t += 200) script += tap_at(t, "down");
  script += tap_at(t, "B");
  t += 300;
  for (int i = 1; i < mode; i++, t += 200) script += tap_at(t, "down");
  script += hold_for(t, "B", 10);
  return t;
}

}  // namespace

TEST(DuelMatch, FiveRoundsToTheWinnerPictureAndBackToTheMainMenu) {
  start_headless_game();  // for the pictures to compare with
  for (const match_case &c : MATCHES) {
    std::string name = "arena " + std::to_string(c.arena) + ", mode " + std::to_string(c.mode);
    std::string script = script_to_main_menu();
    unsigned long t = script_to_match(script, c.arena, c.mode) + 10;
    const char *const *route = ROUTES[c.arena - 1];
    for (int round = 0; round < ROUNDS_TO_WIN; round++, t += ROUND_MS) {
      script += at(t, std::string("hold ") + route[0]) +
                at(t + LEG_MS, std::string("hold ") + route[1]) +
                at(t + 2 * LEG_MS, std::string("hold ") + route[2]) +
                at(t + 3 * LEG_MS, std::string("hold ") + route[2] + "," + c.weapon) +
                at(t + 3 * LEG_MS + KILL_MS, "hold -");
    }
    unsigned long last_kill = t - ROUND_MS + 3 * LEG_MS;
    unsigned long winner_shown = last_kill + ROUND_END_MS + WINNER_MS / 2;
    unsigned long menu_back = last_kill + ROUND_END_MS + WINNER_MS + 1000;
    script += at(winner_shown, "shot winner.png") + at(menu_back, "shot menu-after.png") +
              at(menu_back + 100, "end");

    std::string dir = make_game_dir();
    ASSERT_EQ(run_zelox(dir, script), 0) << name;
    const trace_events trace = trace_of(dir);
    EXPECT_EQ(count_plays(trace, DAT_EXPLOSION_SOUND), ROUNDS_TO_WIN) << name << ": explosions";
    EXPECT_EQ(count_plays(trace, DAT_HIT_SOUND), c.hits) << name << ": bolt hits";
    EXPECT_EQ(count_plays(trace, DAT_LASER_SOUND), c.laser_shots) << name << ": laser shots";

    BITMAP *winner = load_shot(dir + "/winner.png");
    ASSERT_TRUE(winner) << name;
    EXPECT_TRUE(same_pixels(dat_bitmap(DAT_WINNER2_PICTURE), 0, 0, winner, 0, PLAY_AREA_ROW, PLAY_W,
                            PLAY_H))
        << name << ": player 2's picture";
    destroy_bitmap(winner);
    std::string before = read_file(dir + "/menu-before.png");
    EXPECT_FALSE(before.empty());
    EXPECT_EQ(read_file(dir + "/menu-after.png"), before) << name << ": back at \"AUSWAHL\"";
  }
}
