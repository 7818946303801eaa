// Setting up the platform for a run: the binary's main, the scripted runner
// and the tests use these.
#pragma once

#include <functional>

// The run's exit statuses besides 0 (a replay's own are in demo.h).
constexpr int GAME_FAILED = 1;           // the game cannot start or go on: no display, data
                                         // missing or damaged, no player directory
constexpr int BAD_COMMAND_LINE = 2;      // a bad option, settings file, script or trace file
constexpr int SCRIPT_RAN_OUT = 3;        // headless: the script ran out without "end"
constexpr int SIGNAL_STATUS_BASE = 128;  // + N: ended by signal N, as a shell says it

// Chooses the window or headless implementation from the run's options and
// loads the script and trace they name. A bad script ends the run with
// BAD_COMMAND_LINE.
void platform_start();
// Tests: replaces the scripted held state; the hook gets the script's mask
// and returns the controls to hold.
void platform_set_input_hook(std::function<unsigned(unsigned)> hook);
// Milliseconds since the run began (virtual headless).
unsigned long sys_now_ms();
// Frames presented since the run began.
unsigned long sys_frames_presented();
// Tests and benchmarks, which play game after game on one virtual clock: the
// headless runner's allowance for running on past the script's last event
// (ten virtual minutes) starts again from now.
void platform_restart_overrun_budget();
