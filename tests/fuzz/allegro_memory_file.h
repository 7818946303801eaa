// What the fuzz targets that hand checked bytes on to Allegro share: Allegro
// brought up without a system, and a memory file whose /proc path Allegro's
// loaders open, since they load only from a path.
#pragma once

#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// Ends the run with a fault libFuzzer reports when holds is false.
inline void require(bool holds) {
  if (!holds) std::abort();
}

class allegro_memory_file {
 public:
  // Brings Allegro up (8-bit, no colour conversion) and makes the file.
  explicit allegro_memory_file(const char *name) {
    require(install_allegro(SYSTEM_NONE, &errno, nullptr) == 0);
    set_color_depth(8);
    set_color_conversion(COLORCONV_NONE);
    fd_ = memfd_create(name, 0);
    require(fd_ >= 0);
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  // Replaces the file's content with the bytes; returns its path.
  const char *hold(const uint8_t *data, size_t size) {
    require(ftruncate(fd_, 0) == 0);
    require(pwrite(fd_, data, size, 0) == static_cast<ssize_t>(size));
    return path_.c_str();
  }

 private:
  int fd_ = -1;
  std::string path_;
};
