// Definitions of the duel's shared state, with the values it has when the
// program starts. Player 1 plays with the campaign's ship globals.
#include "duel.h"
#include "game_state.h"

int32_t ship2_x = 0;
int32_t ship2_y = 0;
int32_t bolt2_x = 0;
int32_t bolt2_y = 0;
int ship2_down = 0;

duel_match duel = {
    1,
    {
        {ship_x, ship_y, shot_x, shot_y, player_down, DIR_UP, 0, 0, 0, DIR_NONE, 0},
        {ship2_x, ship2_y, bolt2_x, bolt2_y, ship2_down, DIR_UP, 0, 0, 0, DIR_NONE, 0},
    },
};
