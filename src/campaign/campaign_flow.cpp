// The campaign flow. Not yet played: returns to the main menu at once.
#include "campaign.h"

int run_campaign() { return 0; }

// Placeholder until the flow's "GAME OVER" message is built: the level pass
// only needs the hand-over.
void show_game_over() {}
