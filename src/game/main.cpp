// The program's entry: options, settings, the platform, then the game.
//
// The same source makes two binaries. Built plain, zelox plays in the working
// directory (the build tree's build/data). Built for installation,
// ZELOX_INSTALLED_DATA_DIR names the installed data directory and
// ZELOX_DATA_FROM_BINARY the same directory relative to the installed binary;
// that zelox plays in the player's own data directory.
#include "game.h"
#include "game_dirs.h"
#include "run_options.h"
#include "runner.h"
#include "settings.h"

int main(int argc, char **argv) {
#ifdef ZELOX_INSTALLED_DATA_DIR
  options.installed = true;
#endif
  int status = parse_options(argc, argv);
  if (status >= 0) return status;
  if (!load_run_settings()) return BAD_COMMAND_LINE;
#ifdef ZELOX_INSTALLED_DATA_DIR
  if (!enter_player_dir(ZELOX_DATA_FROM_BINARY, ZELOX_INSTALLED_DATA_DIR)) return GAME_FAILED;
#endif
  platform_start();
  run_game();
  return 0;  // the console's menu program could not be started
}
