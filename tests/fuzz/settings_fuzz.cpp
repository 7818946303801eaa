// Fuzz target: the settings file's parser. Any text is applied line by line
// without a fault; the window scale stays within its range. Bad lines are
// reported on stderr (run with -close_fd_mask=2 to keep the output short).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "pad.h"
#include "run_options.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::vector<pad_key> default_keys = pad_key_map;
  static const std::vector<pad_gamepad_button> default_buttons = pad_gamepad_map;
  pad_key_map = default_keys;
  pad_gamepad_map = default_buttons;
  options = run_options{};
  const std::string text(reinterpret_cast<const char *>(data), size);
  int bad_lines = apply_settings_text(text, "fuzz.cfg");
  if (bad_lines < 0 || options.scale < MIN_SCALE || options.scale > MAX_SCALE) std::abort();
  return 0;
}
