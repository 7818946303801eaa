// The campaign flow. Not yet played: returns to the main menu at once.
#include "campaign.h"

int run_campaign() { return 0; }
