// Test cases about files a player cannot read or write must run as a player:
// root may read and write almost anything. Such a case starts with
//
//   if (ran_as_player()) return;
//
// Run as root (as CI and the package's build run), ran_as_player() runs the
// same test case again in a child process as the unprivileged user "nobody"
// with util-linux's setpriv, expects it to pass, and returns true. Run as
// anyone else, it returns false and the case goes on in this process.
//
// The build may lie where only root can go (a clone in a private directory,
// the package's build under /root): the child runs a copy of the test binary
// and reads a copy of the data, both in a scratch directory the player may
// enter, and starts there.
#pragma once

// The game's data files, which the player's copy holds.
constexpr const char *GAME_DATA_FILES[] = {"zelox.dat", "tbild.pcx"};
// The environment variable that tells the child where that copy is; the
// test support reads the data from there instead of the build's.
constexpr const char *PLAYER_DATA_VARIABLE = "ZELOX_TEST_DATA_DIR";

bool ran_as_player();
