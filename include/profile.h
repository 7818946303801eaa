// Save slots and the weapons shop; a duel player's profile from a slot.
#pragma once

#include <cstdint>

constexpr int SLOT_COUNT = 5;         // save slots, files "slot1.dat" to "slot5.dat"
constexpr int SLOT_RECORD_SIZE = 18;  // bytes of the record in a slot file
constexpr int32_t SHOP_PRICE = 3000;  // points for one step of either upgrade

// Reads the current slot into the campaign state, or starts a new game there.
// Returns 0, or -1 when the new game could not be saved.
int open_campaign_slot();
// Writes the campaign state into the current slot's file (resume level
// level + 1). Returns false when the slot could not be written.
bool save_campaign_slot();
// Removes slot n's file (1 to 5) and plays the delete sound.
void delete_slot(int n);
// load_duel_profile's results.
constexpr int PROFILE_LOADED = 0;      // the slot's upgrades are the player's profile
constexpr int PROFILE_NOT_LOADED = 1;  // the slot's file could not be read: nothing changed
// Reads player_slot[row]'s record into that player's profile.
int load_duel_profile(int row);
// The shop "MULTIPLAY-WAFFEN KAUFEN", ending with the save. Returns 0 when
// the game was saved, -1 when the save failed.
int run_shop();
