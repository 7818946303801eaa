// The duel profile flows "Laden" and "Benutzer". Not yet built: both lead
// back to the main menu.
#include "profile.h"

bool choose_duel_slots() { return false; }
bool edit_duel_profiles() { return false; }
