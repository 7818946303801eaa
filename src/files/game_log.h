// Failures the game plays on after (a shot, a demo, log.txt that cannot be
// written): one line on stderr and, while log.txt is open, in it too.
#pragma once

#include <string>

// Reports "zelox: " + text on stderr and as a line " Failure: " + text in
// log.txt. Game thread only.
void report_failure(const std::string &text);
