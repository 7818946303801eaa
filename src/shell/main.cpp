// The program's entry: options, the platform, then the game.
#include "run_options.h"
#include "runner.h"
#include "shell.h"

int main(int argc, char **argv) {
  int status = parse_options(argc, argv);
  if (status >= 0) return status;
  platform_start();
  return run_game();
}
