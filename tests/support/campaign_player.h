// A player for whole stretches of the campaign, run in-process as the pad's
// steering (test_pad.h): it reads the game state on every poll to see which
// screen is up, and never the clock. It works the menus with presses made
// poll by poll (the cursor moved to the entry it wants, then "B"), lets the
// pilot fly the levels, leaves the shop at once, holds "L" through the
// credits and answers "GAME OVER".
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "test_pad.h"

// Where the campaign stands, as far as the game state tells.
enum class campaign_screen {
  opening,      // the "SLOT" menu and the new-game menu, before the slot is open
  credits,      // a credits roll: before the boss, or the final one
  level_start,  // a level set up, not yet in its first pass (it waits for
                // the shoulder buttons to be let go)
  level,        // a level pass
  won_level,    // "MISSION ERFOLGREICH", the shop and the save's message
  game_over,    // the ship's explosion has run out
};

class campaign_player {
 public:
  // Chooses slot 1 and, should it be empty, a new game at new_game_difficulty.
  // Marks the state as before a campaign: no slot chosen (`slot` 0) and no
  // level opened (`level` 0); the campaign sets both once the slot is open.
  explicit campaign_player(int new_game_difficulty);

  // The controls to hold now; steer the pad with it.
  unsigned controls();
  // The screen the last call of controls() found.
  campaign_screen screen() const { return screen_; }

  // What "slot1.dat" held after the save of each won level, by level.
  std::map<int32_t, std::string> saved_after;
  // The level the ship was lost in, 0 while it lives.
  int32_t lost_at_level = 0;

 private:
  campaign_screen screen_now() const;
  // A press that brings the cursor of the menu up to `row`, or chooses it.
  unsigned press_for_row(int row);

  int new_game_difficulty_;
  poll_presses presses_;
  campaign_screen screen_ = campaign_screen::opening;
};
