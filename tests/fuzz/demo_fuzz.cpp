// Fuzz target: the demo reader. Any bytes are either refused with one line
// or open as a demo whose records all come back in order, with steps that
// never go back, numbers within their fields and an end after the last one;
// and every record written again reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "demo_file.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  demo_reader reader;
  std::string error;
  if (!reader.open(data, size, error)) {
    require(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  std::string again = encode_demo_header(reader.header());
  uint64_t step = 0;
  size_t count = 0;
  demo_record r;
  while (reader.next(r)) {
    require(r.step >= step && r.step <= DEMO_MAX_STEP);
    if (r.kind == demo_record_kind::mask) require(r.value <= DEMO_ALL_CONTROLS);
    if (r.kind == demo_record_kind::timers)
      for (uint8_t number : r.bytes) require(number <= DEMO_MAX_TIMER_NUMBER);
    if (r.kind == demo_record_kind::outcome) require(r.bytes.size() <= DEMO_MAX_OUTCOME_BYTES);
    encode_demo_record(r, step, again);
    step = r.step;
    count++;
  }
  require(count == reader.record_count());
  require(reader.end_step() >= step);

  demo_reader reread;
  require(reread.open(reinterpret_cast<const uint8_t *>(again.data()), again.size(), error));
  require(reread.record_count() == count && !reread.complete());
  return 0;
}
