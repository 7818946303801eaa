// The top of the game (src/game/): the main menu "AUSWAHL", the hub from
// which the campaign and the duel are played, and the program's body around
// it. It uses the campaign, the duel and the shell; only the program's entry
// (src/game/main.cpp, outside the game's library) calls it.
#pragma once

// The hub: "Einzelspieler", "Mehrspieler", "Ende". Returns only when the menu
// program could not be started.
void run_main_menu();
// Start-up and the title sequence, then the main menu. The program's body.
void run_game();
