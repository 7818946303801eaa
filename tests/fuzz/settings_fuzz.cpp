// Fuzz target: the settings file's parser. Any text is applied line by line
// without a fault; the window scale and the pace keep their defaults or lie
// within their ranges. Bad lines are reported on stderr (run with
// -close_fd_mask=2 to keep the output short).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "gamepads.h"
#include "key_maps.h"
#include "run_options.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const std::vector<screen_key> default_keys = screen_key_map;
  static const std::vector<pad_gamepad_button> default_buttons = pad_gamepad_map;
  screen_key_map = default_keys;
  pad_gamepad_map = default_buttons;
  options = run_options{};
  const std::string text(reinterpret_cast<const char *>(data), size);
  int bad_lines = apply_settings_text(text, "fuzz.cfg");
  const run_options defaults;
  const bool scale_good =
      options.scale == defaults.scale || (options.scale >= MIN_SCALE && options.scale <= MAX_SCALE);
  const bool pace_good = options.pace >= MIN_PACE && options.pace <= MAX_PACE;
  if (bad_lines < 0 || !scale_good || !pace_good) std::abort();
  return 0;
}
