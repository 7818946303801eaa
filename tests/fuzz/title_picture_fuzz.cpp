// Fuzz target: the check of tbild.pcx. Any bytes are checked without a
// fault; a picture the check lets through is loaded by Allegro's load_pcx,
// which must then neither fail nor fault, and fits the screen.
#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datafile_check.h"
#include "platform.h"

namespace {

int memory_file = -1;     // holds the bytes Allegro loads
std::string memory_path;  // its name in /proc

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  require(install_allegro(SYSTEM_NONE, &errno, nullptr) == 0);
  set_color_depth(8);
  set_color_conversion(COLORCONV_NONE);
  memory_file = memfd_create("zelox-fuzz.pcx", 0);
  require(memory_file >= 0);
  memory_path = "/proc/self/fd/" + std::to_string(memory_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!check_pcx_bytes(data, size).empty()) return 0;
  require(ftruncate(memory_file, 0) == 0);
  require(pwrite(memory_file, data, size, 0) == static_cast<ssize_t>(size));
  PALETTE palette;
  BITMAP *picture = load_pcx(memory_path.c_str(), palette);
  require(picture != nullptr);
  require(picture->w <= SCREEN_W_PIXELS && picture->h <= SCREEN_H_PIXELS);
  destroy_bitmap(picture);
  return 0;
}
