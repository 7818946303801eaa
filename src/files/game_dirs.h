// Where the game's files are: the data it reads, the player's own directory
// for the log and the save slots, and the settings file.
//
// A binary run from the build tree plays in the working directory, as the
// game always did. The installed command changes into the player's data
// directory ($XDG_DATA_HOME/zelox) and reads the data from the directory it
// was installed with. Paths from the environment are only ever made and
// opened as directories; none reaches a shell.
#pragma once

#include <string>

// The path under which the data file `name` is read: in --data's directory,
// else as is (the working directory).
std::string data_path(const char *name);
// The directory data_path reads from, as an absolute path (for messages).
std::string absolute_data_dir();

// $XDG_DATA_HOME/zelox, or ~/.local/share/zelox when XDG_DATA_HOME is unset,
// empty or not absolute. Empty when no home directory can be found.
std::string player_data_dir();
// $XDG_CONFIG_HOME/zelox/zelox.cfg, or ~/.config/zelox/zelox.cfg likewise.
std::string settings_file_path();

// Makes the directory path and every missing parent (mode 0700, so that the
// player's files stay the player's). False with error set when it fails.
bool make_directories(const std::string &path, std::string &error);

// The installed command's start: makes the file names given on the command
// line and the menu program's path absolute, finds the installed data
// (data_from_binary relative to the binary's own directory, else data_dir)
// unless --data names it, and changes into the player's data directory,
// making it when missing. False, after a message on stderr, when that
// directory cannot be had.
bool enter_player_dir(const char *data_from_binary, const char *data_dir);
