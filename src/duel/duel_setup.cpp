// The duel setup. Not yet played: returns to the main menu at once.
#include "duel.h"

void run_duel() {}
void duel_tick() {}
void apply_mode_preset(int) {}
