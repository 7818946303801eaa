// Reading a file from outside whole; see regular_file.h.
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t BYTES_PER_MB = 1 << 20;

// What a path that is no regular file holds instead.
const char *kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory, not a file";
  if (S_ISFIFO(mode)) return "a named pipe, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a file";
  if (S_ISSOCK(mode)) return "a socket, not a file";
  return "not a regular file";
}

std::string size_text(size_t bytes) {
  return bytes % BYTES_PER_MB == 0 ? std::to_string(bytes / BYTES_PER_MB) + " MB"
                                   : std::to_string(bytes) + " bytes";
}

// Reads everything up to limit + 1 bytes straight into bytes, sized for the
// file as fstat saw it, so that a file grown since is still caught as too
// large.
bool read_all(int fd, size_t expected, size_t limit, std::string &bytes) {
  bytes.assign(expected + 1, '\0');
  size_t got = 0;
  while (got <= limit) {
    if (got == bytes.size()) bytes.resize(std::min(2 * bytes.size(), limit + 1));
    ssize_t n = read(fd, &bytes[got], bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return true;
}

}  // namespace

bool read_regular_file(const std::string &path, size_t limit, std::string &bytes,
                       std::string &error) {
  // Non-blocking, so that opening a named pipe does not wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat info;
  bool good = false;
  if (fstat(fd, &info) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = kind_of(info.st_mode);
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (static_cast<unsigned long long>(info.st_size) > limit) {
    error = "larger than " + size_text(limit);
    errno = EFBIG;
  } else if (!read_all(fd, static_cast<size_t>(info.st_size), limit, bytes)) {
    error = std::strerror(errno);
  } else if (bytes.size() > limit) {
    error = "larger than " + size_text(limit);
    errno = EFBIG;
  } else {
    good = true;
  }
  int saved = errno;
  close(fd);
  errno = saved;
  if (!good) bytes.clear();
  return good;
}

FILE *open_file_for_writing(const std::string &path, bool no_link, std::string &error) {
  constexpr mode_t NEW_FILE_MODE = 0666;  // narrowed by the umask
  // Non-blocking: opening a named pipe with no reader fails at once instead
  // of waiting for one. Not emptied yet: only a regular file is.
  int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (no_link ? O_NOFOLLOW : 0);
  int fd = open(path.c_str(), flags, NEW_FILE_MODE);
  if (fd < 0) {
    int saved = errno;
    struct stat info;
    if (no_link && saved == ELOOP)
      error = "a symbolic link, not a file";
    else if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      error = kind_of(info.st_mode);  // such as a named pipe without a reader
    else
      error = std::strerror(saved);
    errno = saved;
    return nullptr;
  }
  struct stat info;
  FILE *file = nullptr;
  if (fstat(fd, &info) != 0) {
    error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    error = kind_of(info.st_mode);
    errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
  } else if (ftruncate(fd, 0) != 0 || !(file = fdopen(fd, "wb"))) {
    error = std::strerror(errno);
  }
  if (!file) {
    int saved = errno;
    close(fd);
    errno = saved;
  }
  return file;
}

std::string escaped_for_a_line(const std::string &text) {
  constexpr unsigned char FIRST_PRINTABLE = 0x20, DELETE = 0x7f;
  std::string out;
  for (char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= FIRST_PRINTABLE && byte != DELETE) {
      out.push_back(c);
      continue;
    }
    char code[8];
    std::snprintf(code, sizeof code, "\\x%02x", byte);
    out += code;
  }
  return out;
}
