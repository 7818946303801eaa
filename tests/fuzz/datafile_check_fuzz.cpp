// Fuzz target: the structural check of zelox.dat. Any bytes are checked
// without a fault; and bytes the check lets through are loaded by Allegro's
// own load_datafile, which must then neither fail nor fault (the sanitizers
// and libFuzzer's limits catch a crash, a leak, a huge allocation or a
// hang). The bytes reach Allegro through a memory file, as a path.
#include "allegro_memory_file.h"
#include "datafile_check.h"

namespace {
allegro_memory_file *file = nullptr;  // made once, at libFuzzer's start
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  file = new allegro_memory_file("zelox-fuzz.dat");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!check_datafile_bytes(data, size).empty()) return 0;
  DATAFILE *loaded = load_datafile(file->hold(data, size));
  require(loaded != nullptr);
  unload_datafile(loaded);
  return 0;
}
