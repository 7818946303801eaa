// Reading a file from outside (data, settings, scripts) whole, safely: only a
// regular file of a bounded size is read, so that a named pipe, a device or
// a directory in its place can neither stall the game nor feed it without end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

constexpr size_t TEXT_FILE_LIMIT = 1 << 20;  // settings and scripts: at most 1 MB

// Reads the regular file at path, at most `limit` bytes, into bytes. False
// with error set when it is something else, larger, or cannot be read; error
// then says what is wrong, without the path ("a named pipe, not a file").
// errno tells the cause too: the failing call's (ENOENT when missing),
// EISDIR or EINVAL for something other than a file, EFBIG when too large.
bool read_regular_file(const std::string &path, size_t limit, std::string &bytes,
                       std::string &error);

// Opens the file at path to be written from its start, without ever waiting:
// a new file is made, an existing regular file is emptied; anything else (a
// named pipe, a device, a directory) is refused, and with no_link so is a
// symbolic link, even one that points nowhere, so nothing is written through
// it. Null with error set ("a named pipe, not a file", or the system's
// reason) when refused.
FILE *open_file_for_writing(const std::string &path, bool no_link, std::string &error);

// Text from a file shown in one line of a message: each control byte
// (below 0x20, and 0x7f) as \xNN, so a line cannot be broken, recoloured or
// overwritten on the player's terminal; other bytes as they are.
std::string escaped_for_a_line(const std::string &text);
