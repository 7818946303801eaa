// Definitions of the shared game state, with the values it has when the
// program starts.
#include "game_state.h"

#include "data_index.h"

DATAFILE *game_data = nullptr;
BITMAP *back_buffer = nullptr;
BITMAP *blank_tile = nullptr;
BITMAP *blank_dot = nullptr;
BITMAP *blank_panel = nullptr;
PALETTE title_palette;
FILE *log_file = nullptr;

int menu_choice = 1;

int32_t ship_x = 0;
int32_t ship_y = 0;
int32_t shot_x = 0;
int32_t shot_y = 0;
int player_down = 0;

campaign_record campaign_state = {0, 1, 0, 0, 0, 0, 0, 1};  // level 1, slot 1

duel_record duel_state = {};
