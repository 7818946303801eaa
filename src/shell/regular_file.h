// Reading a file from outside (data, settings, scripts) whole, safely: only a
// regular file of a bounded size is read, so that a named pipe, a device or
// a directory in its place can neither stall the game nor feed it without end.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t TEXT_FILE_LIMIT = 1 << 20;  // settings and scripts: at most 1 MB

// Reads the regular file at path, at most `limit` bytes, into bytes. False
// with error set when it is something else, larger, or cannot be read; error
// then says what is wrong, without the path ("a named pipe, not a file").
// errno tells the cause too: the failing call's (ENOENT when missing),
// EISDIR or EINVAL for something other than a file, EFBIG when too large.
bool read_regular_file(const std::string &path, size_t limit, std::string &bytes,
                       std::string &error);
