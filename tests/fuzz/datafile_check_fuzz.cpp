// Fuzz target: the structural check of zelox.dat. Any bytes are checked
// without a fault; and bytes the check lets through are loaded by Allegro's
// own load_datafile, which must then neither fail nor fault (the sanitizers
// and libFuzzer's limits catch a crash, a leak, a huge allocation or a
// hang). The bytes reach Allegro through a memory file, as a path.
#include <allegro.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "datafile_check.h"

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
  memory_file = memfd_create("zelox-fuzz.dat", 0);
  require(memory_file >= 0);
  memory_path = "/proc/self/fd/" + std::to_string(memory_file);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!check_datafile_bytes(data, size).empty()) return 0;
  require(ftruncate(memory_file, 0) == 0);
  require(pwrite(memory_file, data, size, 0) == static_cast<ssize_t>(size));
  DATAFILE *loaded = load_datafile(memory_path.c_str());
  require(loaded != nullptr);
  unload_datafile(loaded);
  return 0;
}
