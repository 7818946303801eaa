// Fuzz target: the network duel's packet decoder. Any bytes are either
// refused with one line or decode to a message within every bound of
// net_protocol.h, which, encoded again, is no longer than the packet and
// decodes to the same message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net_protocol.h"

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

bool printable(const std::string &text) {
  for (char c : text)
    if (c < ' ' || c > '~') return false;
  return text.size() <= NET_MAX_TEXT;
}

// The bounds of the header, as a decoded message must keep them.
void require_within_bounds(const net_message &m) {
  switch (m.kind) {
    case net_kind::hello:
    case net_kind::refuse:
      require(printable(m.game_version));
      break;
    case net_kind::welcome:
      require(m.input_delay >= 1 && m.input_delay <= NET_MAX_INPUT_DELAY);
      require(m.demo_header.size() <= NET_MAX_HEADER_BYTES);
      break;
    case net_kind::steps:
      require(m.records.size() <= NET_MAX_RECORD_BYTES);
      break;
    case net_kind::input:
      require(m.from < m.to && m.to - m.from <= NET_MAX_INPUT_SPAN);
      require((m.controls & ~NET_ALL_CONTROLS) == 0);
      break;
    default:
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  net_message message;
  std::string error;
  if (!decode_net_message(data, size, message, error)) {
    require(!error.empty() && error.find('\n') == std::string::npos);
    return 0;
  }
  require(error.empty());
  require_within_bounds(message);
  // Encoded again: at most the packet's size (a varint may have come with
  // needless bytes), and the same message when decoded.
  std::string again = encode_net_message(message);
  require(again.size() <= size);
  net_message reread;
  require(decode_net_message(reinterpret_cast<const uint8_t *>(again.data()), again.size(), reread,
                             error));
  require(encode_net_message(reread) == again);
  return 0;
}
