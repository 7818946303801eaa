// The final boss's steps in the level pass. The boss fight is not built yet:
// until it is, the boss never comes into play and these steps do nothing.
#include "campaign.h"

void draw_boss() {}

void test_shot_against_boss() {}

void test_fragments_against_ship() {}

void move_boss() {}
