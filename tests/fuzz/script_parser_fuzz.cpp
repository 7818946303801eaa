// Fuzz target: the scripted runner's script parser. Any text is either
// refused with an error that names its line, or gives events whose times
// never decrease and stay within a day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "script.h"

namespace {

constexpr unsigned long DAY_MS = 24ul * 60 * 60 * 1000;

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text(reinterpret_cast<const char *>(data), size);
  std::vector<script_event> events;
  std::string error;
  if (!parse_script_text(text, events, error)) {
    require(error.compare(0, 5, "line ") == 0);
    return 0;
  }
  unsigned long last = 0;
  for (const script_event &event : events) {
    require(event.time >= last && event.time <= DAY_MS);
    require(event.command != script_command::shot || !event.file.empty());
    last = event.time;
  }
  return 0;
}
