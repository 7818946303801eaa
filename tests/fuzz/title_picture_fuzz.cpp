// Fuzz target: the check of tbild.pcx. Any bytes are checked without a
// fault; a picture the check lets through is loaded by Allegro's load_pcx,
// which must then neither fail nor fault, and fits the screen.
#include "allegro_memory_file.h"
#include "datafile_check.h"
#include "platform.h"

namespace {
allegro_memory_file *file = nullptr;  // made once, at libFuzzer's start
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  file = new allegro_memory_file("zelox-fuzz.pcx");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!check_pcx_bytes(data, size).empty()) return 0;
  PALETTE palette;
  BITMAP *picture = load_pcx(file->hold(data, size), palette);
  require(picture != nullptr);
  require(picture->w <= SCREEN_W_PIXELS && picture->h <= SCREEN_H_PIXELS);
  destroy_bitmap(picture);
  return 0;
}
