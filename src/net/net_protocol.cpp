// The network duel's messages in bytes; see net_protocol.h for the layout.
// Nothing here trusts a packet: every read is bounded by the packet, every
// number by its field, and a packet that is not ours is one line saying what
// is wrong with it.
#include "net_protocol.h"

#include <cstring>

#include "byte_coding.h"

namespace {

using namespace byte_coding;

// Byte widths of the fixed-width fields, and the largest value each width can hold; the readers
// below use the largest values as the upper bounds of CRCs and the protocol version.
constexpr size_t U8_BYTES = 1, U16_BYTES = 2, U32_BYTES = 4;
constexpr uint64_t U8_MOST = 0xFF, U16_MOST = 0xFFFF, U32_MOST = 0xFFFFFFFF;
constexpr uint8_t FIRST_PRINTABLE = 0x20, LAST_PRINTABLE = 0x7E;  // printable ASCII

// Each kind as an error line names it.
struct kind_name {
  net_kind kind;
  const char *phrase;
};
// The phrase opens every error line about a packet of that kind. For example, "an input message
// whose controls 40000 is not within 0..32767". A kind byte that is missing here makes phrase_of
// return nullptr, and decode_net_message then reports an unknown kind.
constexpr kind_name KIND_NAMES[] = {
    {net_kind::hello, "a hello message"},       {net_kind::welcome, "a welcome message"},
    {net_kind::refuse, "a refuse message"},     {net_kind::steps, "a steps message"},
    {net_kind::input, "an input message"},      {net_kind::check, "a check message"},
    {net_kind::mismatch, "a mismatch message"}, {net_kind::bye, "a bye message"}};

const char *phrase_of(net_kind kind) {
  for (const kind_name &k : KIND_NAMES)
    if (k.kind == kind) return k.phrase;
  return nullptr;
}

// The last value of each enumeration; they all count from 1.
constexpr uint8_t LAST_ROLE = static_cast<uint8_t>(net_role::watcher);
// These bounds assume each enumeration runs from 1 to its last value with no gaps. A value added
// after the current last one is refused when read until its constant names it.
constexpr uint8_t LAST_REFUSAL = static_cast<uint8_t>(net_refusal::too_late);
constexpr uint8_t LAST_FAREWELL = static_cast<uint8_t>(net_farewell::bad_packet);
constexpr uint8_t FIRST_ENUM_VALUE = 1;

// ---- Writing ----

template <typename E>
void put_enum(std::string &out, E value) {
  // Every enumeration goes out as one byte, which the readers accept only within 1..last.
  put_le(out, static_cast<uint8_t>(value), U8_BYTES);
}

void put_text(std::string &out, const std::string &text) {
  // Only the low byte of the size is written, so the text must be at most NET_MAX_TEXT bytes,
  // which is encode's precondition, for a reader to find the same length.
  put_le(out, text.size(), U8_BYTES);
  out += text;
}

// ---- Reading: a bounded cursor over one packet ----

class packet_reader {
 public:
  // at is where reading starts; decode_net_message passes 1 to step past the kind byte. what
  // points into KIND_NAMES and prefixes every error.
  packet_reader(const uint8_t *data, size_t size, size_t at, const char *what)
      : data_(data), size_(size), at_(at), what_(what) {}
  const std::string &error() const { return error_; }

  // A little-endian number of the given bytes, within least..most.
  template <typename T>
  bool number(T &out, size_t bytes, uint64_t least, uint64_t most, const std::string &field) {
    // Comparing size_ - at_ cannot overflow, because at_ never passes size_. at_ + bytes could
    // overflow.
    if (size_ - at_ < bytes) return cut(field);
    uint64_t value = 0;
    // Little-endian assembly: with bytes 2, the bytes 0x34 0x12 become 0x1234.
    for (size_t i = 0; i < bytes; i++) value |= uint64_t{data_[at_ + i]} << (BITS_PER_BYTE * i);
    at_ += bytes;
    // The cursor has already moved past the field. After any failure the reader is not used again,
    // because error_ is set and every caller returns false.
    if (!within(value, least, most, field)) return false;
    out = static_cast<T>(value);
    return true;
  }

  // One byte naming a value of an enumeration counted from 1.
  template <typename E>
  bool enumeration(E &out, uint8_t last, const std::string &field) {
    return number(out, U8_BYTES, FIRST_ENUM_VALUE, last, field);
  }

  // A varint within least..most.
  template <typename T>
  bool varint(T &out, uint64_t least, uint64_t most, const std::string &field) {
    uint64_t value = 0;
    for (int i = 0;; i++) {
      // A tenth byte that still asks for more would make the number longer than 64 bits.
      if (i == VARINT_MAX_BYTES) return fail("whose " + field + " is a number too long");
      if (at_ >= size_) return cut(field);
      uint8_t byte = data_[at_++];
      // The tenth byte (i == 9) lands at bit 63, so only its bit 0 fits. For example, a tenth byte
      // of 0x02 would be bit 64, and the number is refused as too large.
      if (i == VARINT_MAX_BYTES - 1 && (byte & VARINT_BITS) >> LAST_VARINT_BYTE_BITS)
        return fail("whose " + field + " is a number too large");
      // Each byte adds 7 more bits, low bits first. 0x96 0x01 reads as 0x16 | 1 << 7 = 150.
      value |= uint64_t{byte & VARINT_BITS} << (VARINT_SHIFT * i);
      if (!(byte & VARINT_MORE)) break;
    }
    if (!within(value, least, most, field)) return false;
    out = static_cast<T>(value);
    return true;
  }

  // count bytes as they are.
  bool bytes(std::string &out, size_t count, const std::string &field) {
    // The count is checked against what remains before anything is copied, so a length field
    // cannot read past the packet.
    if (size_ - at_ < count) return fail("whose " + field + " run past the packet");
    out.assign(reinterpret_cast<const char *>(data_ + at_), count);
    at_ += count;
    return true;
  }

  // A u8 length and that many printable ASCII bytes, at most NET_MAX_TEXT.
  bool text(std::string &out, const std::string &field) {
    size_t length = 0;
    // The length is bounded before any byte is taken, so a text field spans at most 33 bytes.
    if (!number(length, U8_BYTES, 0, NET_MAX_TEXT, field + "'s length") ||
        !bytes(out, length, field + "'s bytes"))
      return false;
    for (char c : out) {
      auto byte = static_cast<uint8_t>(c);
      if (byte < FIRST_PRINTABLE || byte > LAST_PRINTABLE)
        return fail("whose " + field + " is not printable ASCII");
    }
    return true;
  }

  // The bytes hold exactly this: nothing may be left over.
  bool finish() {
    // A message must use up its packet exactly. Two trailing bytes give "... with 2 bytes left
    // over".
    if (at_ == size_) return true;
    size_t left = size_ - at_;
    return fail("with " + std::to_string(left) + (left == 1 ? " byte" : " bytes") + " left over");
  }

  // This is public so the read_* functions can report checks that span fields. Only the last
  // failure is kept.
  bool fail(const std::string &why) {
    error_ = std::string(what_) + " " + why;
    return false;
  }

 private:
  bool cut(const std::string &field) { return fail("cut short in its " + field); }
  bool within(uint64_t value, uint64_t least, uint64_t most, const std::string &field) {
    if (value >= least && value <= most) return true;
    return fail("whose " + field + " " + std::to_string(value) + " is not within " +
                std::to_string(least) + ".." + std::to_string(most));
  }

  const uint8_t *data_;
  size_t size_;
  size_t at_;
  const char *what_;
  std::string error_;
};

bool read_hello(packet_reader &in, net_message &m) {
  std::string magic;
  // NET_MAGIC has no terminating nul, so sizeof gives its 8 bytes.
  if (!in.bytes(magic, sizeof NET_MAGIC, "magic")) return false;
  if (std::memcmp(magic.data(), NET_MAGIC, sizeof NET_MAGIC) != 0)
    return in.fail("without the game's magic");
  // The && chain stops at the first bad field, so the error names that field. The order of these
  // reads must match encode_net_message.
  return in.number(m.protocol_version, U16_BYTES, 0, U16_MOST, "protocol version") &&
         in.enumeration(m.role, LAST_ROLE, "role") && in.text(m.game_version, "game version") &&
         in.number(m.data_crc, U32_BYTES, 0, U32_MOST, "data CRC") &&
         in.number(m.title_crc, U32_BYTES, 0, U32_MOST, "title CRC");
}

bool read_welcome(packet_reader &in, net_message &m) {
  size_t length = 0;
  // The delay must be at least 1. The header length is bounded by NET_MAX_HEADER_BYTES before its
  // bytes are read.
  return in.enumeration(m.role, LAST_ROLE, "role") &&
         in.number(m.input_delay, U8_BYTES, 1, NET_MAX_INPUT_DELAY, "input delay") &&
         in.number(length, U16_BYTES, 0, NET_MAX_HEADER_BYTES, "demo header length") &&
         in.bytes(m.demo_header, length, "demo header's bytes");
}

bool read_refuse(packet_reader &in, net_message &m) {
  return in.enumeration(m.refusal, LAST_REFUSAL, "refusal") &&
         in.text(m.game_version, "game version");
}

bool read_steps(packet_reader &in, net_message &m) {
  size_t length = 0;
  // The step count and the time may take any 64-bit value. The records length is capped at 65536,
  // and the packet limit leaves 64 bytes for the kind and the three varints.
  return in.varint(m.through, 0, UINT64_MAX, "step count") &&
         in.varint(m.host_time_ms, 0, UINT64_MAX, "host time") &&
         in.varint(length, 0, NET_MAX_RECORD_BYTES, "records length") &&
         in.bytes(m.records, length, "records");
}

bool read_input(packet_reader &in, net_message &m) {
  if (!in.varint(m.from, 0, UINT64_MAX, "first poll") ||
      !in.varint(m.to, 0, UINT64_MAX, "end poll"))
    return false;
  // The polls are a half-open range from..to-1. from 10, to 10 covers nothing and is refused.
  if (m.to <= m.from)
    return in.fail("whose polls " + std::to_string(m.from) + ".." + std::to_string(m.to) +
                   " are empty or backwards");
  // This runs after the order check, so to - from cannot wrap. from 0, to 1025 spans 1025 polls,
  // which is over 1024.
  if (m.to - m.from > NET_MAX_INPUT_SPAN)
    return in.fail("whose span of " + std::to_string(m.to - m.from) + " polls is over " +
                   std::to_string(NET_MAX_INPUT_SPAN));
  // Controls may use only the 15 control bits, 0..0x7FFF.
  return in.varint(m.controls, 0, NET_ALL_CONTROLS, "controls");
}

bool read_check(packet_reader &in, net_message &m) {
  return in.varint(m.frames, 0, UINT64_MAX, "frame count") &&
         in.number(m.crc, U32_BYTES, 0, U32_MOST, "state CRC");
}

bool read_mismatch(packet_reader &in, net_message &m) {
  return in.varint(m.frames, 0, UINT64_MAX, "frame count");
}

bool read_bye(packet_reader &in, net_message &m) {
  return in.enumeration(m.farewell, LAST_FAREWELL, "farewell");
}

// Reads the fields of a message of a known kind.
bool read_fields(packet_reader &in, net_message &m) {
  switch (m.kind) {
    case net_kind::hello:
      return read_hello(in, m);
    case net_kind::welcome:
      return read_welcome(in, m);
    case net_kind::refuse:
      return read_refuse(in, m);
    case net_kind::steps:
      return read_steps(in, m);
    case net_kind::input:
      return read_input(in, m);
    case net_kind::check:
      return read_check(in, m);
    case net_kind::mismatch:
      return read_mismatch(in, m);
    case net_kind::bye:
      return read_bye(in, m);
  }
  // decode_net_message reaches this function only for kinds found in KIND_NAMES, each of which has
  // a case above.
  return false;
}

}  // namespace

// The kind byte is written first, then the kind's fields in the order the matching read_* expects.
// Nothing is checked here: out-of-bound fields give bytes that decode refuses.
std::string encode_net_message(const net_message &m) {
  std::string out;
  put_enum(out, m.kind);
  switch (m.kind) {
    case net_kind::hello:
      out.append(NET_MAGIC, sizeof NET_MAGIC);
      put_le(out, m.protocol_version, U16_BYTES);
      put_enum(out, m.role);
      put_text(out, m.game_version);
      put_le(out, m.data_crc, U32_BYTES);
      put_le(out, m.title_crc, U32_BYTES);
      break;
    case net_kind::welcome:
      put_enum(out, m.role);
      put_le(out, m.input_delay, U8_BYTES);
      // The header length goes out in 2 bytes, and decode accepts at most 256.
      put_le(out, m.demo_header.size(), U16_BYTES);
      out += m.demo_header;
      break;
    case net_kind::refuse:
      put_enum(out, m.refusal);
      put_text(out, m.game_version);
      break;
    case net_kind::steps:
      put_varint(out, m.through);
      put_varint(out, m.host_time_ms);
      put_varint(out, m.records.size());
      out += m.records;
      break;
    case net_kind::input:
      put_varint(out, m.from);
      put_varint(out, m.to);
      put_varint(out, m.controls);
      break;
    case net_kind::check:
      put_varint(out, m.frames);
      put_le(out, m.crc, U32_BYTES);
      break;
    case net_kind::mismatch:
      put_varint(out, m.frames);
      break;
    case net_kind::bye:
      put_enum(out, m.farewell);
      break;
  }
  return out;
}

bool decode_net_message(const uint8_t *data, size_t size, net_message &message,
                        std::string &error) {
  // This check must come before data[0] is read.
  if (size == 0) {
    error = "an empty packet";
    return false;
  }
  // Oversized packets are refused before any field is parsed.
  if (size > NET_MAX_PACKET_BYTES) {
    error = "a packet of " + std::to_string(size) + " bytes, over " +
            std::to_string(NET_MAX_PACKET_BYTES);
    return false;
  }
  // Decoding fills a local copy. message is assigned only on success, so a refused packet leaves
  // the caller's message as it was.
  net_message m;
  // Any byte may be cast to net_kind here; phrase_of decides whether it is one of ours.
  m.kind = static_cast<net_kind>(data[0]);
  const char *what = phrase_of(m.kind);
  if (!what) {
    error = "a packet of unknown kind " + std::to_string(data[0]);
    return false;
  }
  packet_reader in(data, size, U8_BYTES, what);
  if (!read_fields(in, m) || !in.finish()) {
    error = in.error();
    return false;
  }
  message = m;
  return true;
}
