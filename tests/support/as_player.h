// Test cases about files a player cannot read or write must run as a player:
// root may read and write almost anything. Such a case starts with
//
//   if (ran_as_player()) return;
//
// Run as root (as CI runs), ran_as_player() runs the same test case again in
// a child process as the unprivileged user "nobody" with util-linux's
// setpriv, expects it to pass, and returns true. Run as anyone else, it
// returns false and the case goes on in this process.
#pragma once

bool ran_as_player();
