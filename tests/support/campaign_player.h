// A player for whole stretches of the campaign, run in-process from the
// pad's input hook: it reads the game state on every poll to see which
// screen is up, works the menus with taps, lets the pilot fly the levels,
// leaves the shop at once and speeds through the credits with "L".
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pad_sequence.h"
#include "profile_support.h"

// Where the campaign stands, as far as the game state tells.
enum class campaign_screen {
  opening,    // the "SLOT" menu and the new-game menu, before any play
  level,      // a level pass
  won_level,  // "MISSION ERFOLGREICH", the shop and the save's message
  credits,    // a credits roll between levels
  game_over,  // the ship's explosion has run out
};

class campaign_player {
 public:
  // Chooses slot 1 and, should it be empty, a new game at new_game_difficulty.
  explicit campaign_player(int new_game_difficulty);

  // The controls to hold now; call it from the input hook.
  unsigned controls();
  // The screen the last call of controls() found.
  campaign_screen screen() const { return screen_; }

  // What "slot1.dat" held after the save of each won level, by level.
  std::map<int32_t, std::string> saved_after;
  // The level the ship was lost in, 0 while it lives.
  int32_t lost_at_level = 0;

 private:
  unsigned after_won_level();
  unsigned in_credits();

  std::vector<pad_step> opening_;
  unsigned long start_;
  int credits_polls_ = 0;
  int won_level_polls_ = 0;
  bool played_ = false;
  campaign_screen screen_ = campaign_screen::opening;
};

// The controls of a pad step list started at `start`, 0 once it has run out.
unsigned timed_controls(const std::vector<pad_step> &steps, unsigned long start);

// The campaign state a slot file's bytes store; its level is the resume
// level. All fields are -1 when the bytes are not a whole record.
campaign_state stored_campaign(const std::string &bytes);
