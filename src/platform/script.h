// Scripts of held controls for the scripted runner.
//
//   # comment
//   TIME hold CONTROLS     from TIME on exactly these are held ("-" nothing)
//   TIME shot FILE.png     the screen as the player sees it, as a PNG
//   TIME end               the run ends with status 0
//
// TIME is in milliseconds since start, never decreasing, at most a day
// (86400000). The file is a regular file of at most 1 MB.
#pragma once

#include <string>
#include <vector>

enum class script_command { hold, shot, end };

struct script_event {
  unsigned long time;      // milliseconds since start
  script_command command;  // what happens then
  unsigned held;           // hold: the control_bit mask
  std::string file;        // shot: where the PNG goes
};

// Parses a script's text. On a fault returns false with error naming the line.
bool parse_script_text(const std::string &text, std::vector<script_event> &events,
                       std::string &error);
// Reads and parses a script file; error says why when it cannot be read.
bool load_script(const std::string &path, std::vector<script_event> &events, std::string &error);
// The control_bit of one control name ("up", "B", "DEL", ...), 0 if unknown.
unsigned control_from_name(const std::string &name);
