// The slot operations: opening the campaign's slot (or starting a new game
// there with the "NEUES SPIEL" menu), saving the campaign, deleting a slot
// and loading a slot into a duel player's profile.
#include <cstdint>
#include <iterator>

#include "data_index.h"
#include "game_state.h"
#include "game_texts.h"
#include "platform.h"
#include "profile.h"
#include "shell.h"
#include "slot_file.h"

namespace {

// The "NEUES SPIEL" menu: its entries are the difficulties, in order.
using namespace new_game_texts;

// The campaign state of a new game; `difficulty` comes from the menu.
constexpr int32_t NEW_GAME_LEVEL = 0;  // the shop then only saves
constexpr int32_t NEW_GAME_SCORE = 0;
constexpr int16_t NEW_GAME_FIREPOWER = 10;
constexpr int16_t NEW_GAME_DEFENCE = 50;

// load_duel_profile's rows: one per duel player.
constexpr int DUEL_PLAYERS = static_cast<int>(std::size(player_slot));

void draw_new_game_menu() {
  textout_centre(back_buffer, dat_font(DAT_MENU_FONT), TITLE, NEW_GAME_TITLE_X, MENU_TITLE_Y,
                 MENU_TITLE);
  draw_menu_entries(NEW_GAME_ENTRY_TEXT, NEW_GAME_ENTRIES, NEW_GAME_ENTRY_X, NEW_GAME_ENTRY_Y);
}

// Lets the player pick the difficulty; only "B" leaves. Returns it, 1 to 3.
int choose_difficulty() {
  menu_screen menu;
  menu.entries = NEW_GAME_ENTRIES;
  menu.draw = draw_new_game_menu;
  run_menu(menu);
  return menu_choice;
}

void start_new_game(int chosen_difficulty) {
  difficulty = static_cast<int16_t>(chosen_difficulty);
  level = NEW_GAME_LEVEL;
  score = NEW_GAME_SCORE;
  defence = NEW_GAME_DEFENCE;
  firepower = NEW_GAME_FIREPOWER;
  shield_unlocked = 0;
  laser_unlocked = 0;
}

// The record level + 1 is stored as, wrapping like the 32-bit field does.
int32_t resume_level_of(int32_t current) {
  return static_cast<int32_t>(static_cast<uint32_t>(current) + 1u);
}

// The slot files through the platform, so that a demo holds what they told
// the game and a replay never touches them: a read gives "found" and the
// record's bytes, a save whether it worked.
constexpr int SLOT_FOUND_BYTE = 0;  // of a read's outcome: 1 found, 0 not
constexpr int SLOT_RECORD_AT = 1;   // of a read's outcome: the record's bytes
constexpr int READ_OUTCOME_SIZE = SLOT_RECORD_AT + SLOT_RECORD_SIZE;

bool read_slot(int n, slot_record &record) {
  unsigned char outcome[READ_OUTCOME_SIZE] = {};
  sys_file_outcome(OUTCOME_SLOT_READ, outcome, sizeof outcome, [n, &outcome] {
    slot_record found{};
    outcome[SLOT_FOUND_BYTE] = read_slot_file(n, found);
    encode_slot_record(found, outcome + SLOT_RECORD_AT);
  });
  if (!outcome[SLOT_FOUND_BYTE]) return false;
  record = decode_slot_record(outcome + SLOT_RECORD_AT, SLOT_RECORD_SIZE);
  return true;
}

bool write_slot(int n, const slot_record &record) {
  unsigned char saved = 0;
  sys_file_outcome(OUTCOME_SLOT_SAVED, &saved, sizeof saved,
                   [n, &record, &saved] { saved = write_slot_file(n, record); });
  return saved != 0;
}

void remove_slot(int n) {
  sys_file_outcome(OUTCOME_SLOT_REMOVED, nullptr, 0, [n] { remove_slot_file(n); });
}

}  // namespace

int open_campaign_slot() {
  slot_record record;
  if (read_slot(slot, record)) {
    record.slot = slot;
    campaign_state = record;  // play goes on at the resume level
    return 0;
  }
  start_new_game(choose_difficulty());
  // The shop shows no screen for a new game and writes its file at once.
  return run_shop() == 0 ? 0 : -1;
}

bool save_campaign_slot() {
  slot_record record = campaign_state;
  record.level = resume_level_of(level);
  return write_slot(slot, record);
}

void delete_slot(int n) {
  remove_slot(n);
  play_sound(DAT_DELETE_SAMPLE);
}

int load_duel_profile(int row) {
  if (row < 0 || row >= DUEL_PLAYERS) return PROFILE_NOT_LOADED;
  slot_record record;
  if (!read_slot(player_slot[row], record)) return PROFILE_NOT_LOADED;
  player_strength[row] = record.firepower;
  player_health[row] = record.defence;
  player_shield[row] = record.shield_unlocked;
  player_laser[row] = record.laser_unlocked;
  return PROFILE_LOADED;
}
