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

int16_t slot = 1;
int32_t score = 0;
int32_t level = 1;
int16_t firepower = 0;
int16_t defence = 0;
int16_t difficulty = 0;
int16_t shield_unlocked = 0;
int16_t laser_unlocked = 0;

int16_t player_strength[2] = {0, 0};
int16_t player_health[2] = {0, 0};
int16_t player_shield[2] = {0, 0};
int16_t player_laser[2] = {0, 0};
int16_t player_slot[2] = {0, 0};

std::atomic<int16_t> laser_charge[2] = {{0}, {0}};
std::atomic<int16_t> laser_direction[2] = {{0}, {0}};
std::atomic<int16_t> shield_active[2] = {{0}, {0}};
std::atomic<int16_t> shield_energy[2] = {{0}, {0}};
