// Reading a file from outside whole; see regular_file.h.
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
