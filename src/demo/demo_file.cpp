// The demo file's codec; see demo_file.h for the layout. Nothing here
// trusts the bytes: every read is bounded by the buffer, every number by
// its field, and a fault is one line that says what is wrong.
#include "demo_file.h"

#include <cstring>

#include "byte_coding.h"
#include "run_options.h"

namespace {

using namespace byte_coding;

constexpr size_t U16_BYTES = 2, U32_BYTES = 4;
constexpr size_t MAX_TIMERS_AT_A_REST = 255;  // the count is one byte

// ---- Reading: a bounded cursor over the bytes ----

class byte_cursor {
 public:
  // at must not be past size: every bounds check below computes size_ - at_, which would wrap
  // around if at_ were larger.
  byte_cursor(const uint8_t *data, size_t size, size_t at) : data_(data), size_(size), at_(at) {}
  size_t at() const { return at_; }
  bool at_end() const { return at_ >= size_; }

  // Reads bytes bytes as a little-endian number, so 0x34 0x12 with bytes 2 gives 0x1234. Checking
  // size_ - at_ rather than at_ + bytes cannot overflow. On a short read it returns false and
  // leaves both value and the cursor untouched.
  bool get_le(uint64_t &value, size_t bytes) {
    if (size_ - at_ < bytes) return false;
    value = 0;
    for (size_t i = 0; i < bytes; i++) value |= uint64_t{data_[at_ + i]} << (BITS_PER_BYTE * i);
    at_ += bytes;
    return true;
  }
  bool get_byte(uint8_t &value) {
    if (at_end()) return false;
    value = data_[at_++];
    return true;
  }
  // A count of 0 gives an empty out and always succeeds. A short read leaves out and the cursor as
  // they were.
  bool get_bytes(std::vector<uint8_t> &out, size_t count) {
    if (size_ - at_ < count) return false;
    out.assign(data_ + at_, data_ + at_ + count);
    at_ += count;
    return true;
  }
  // cut: the bytes ended inside the number; bad: it does not fit 64 bits.
  enum class varint_result { ok, cut, bad };
  // Unsigned LEB128: seven bits a byte, low bits first, and a set VARINT_MORE bit means another
  // byte follows. For example, 0xAC 0x02 gives 0x2C | 0x02 << 7 = 300.
  varint_result get_varint(uint64_t &value) {
    value = 0;
    for (int i = 0; i < VARINT_MAX_BYTES; i++) {
      uint8_t byte = 0;
      if (!get_byte(byte)) return varint_result::cut;
      // In the last byte allowed, any payload bit at or above LAST_VARINT_BYTE_BITS would land
      // past bit 63. Such a number is refused as bad rather than silently cut.
      if (i == VARINT_MAX_BYTES - 1 && (byte & VARINT_BITS) >> LAST_VARINT_BYTE_BITS)
        return varint_result::bad;
      value |= uint64_t{byte & VARINT_BITS} << (VARINT_SHIFT * i);
      if (!(byte & VARINT_MORE)) return varint_result::ok;
    }
    // Every allowed byte still had its more bit set, so the number is longer than any 64-bit value
    // needs.
    return varint_result::bad;
  }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t at_;
};

// How reading one record went.
enum class record_result { ok, cut, bad };

// A number of a record: cut at the end of the bytes, bad when too large.
record_result read_number(byte_cursor &in, uint64_t &value, uint64_t most, std::string &why,
                          const char *what) {
  // A cut number is no fault in itself. The callers decide whether the bytes simply stopped (a
  // truncated demo, or a stream waiting for more).
  switch (in.get_varint(value)) {
    case byte_cursor::varint_result::cut:
      return record_result::cut;
    case byte_cursor::varint_result::bad:
      why = std::string("a number too long for ") + what;
      return record_result::bad;
    case byte_cursor::varint_result::ok:
      break;
  }
  // Bounds the decoded value by its field. For example, a mask of 40000 exceeds DEMO_ALL_CONTROLS
  // (32767) and gives "an impossible set of held controls 40000".
  if (value > most) {
    why = std::string("an impossible ") + what + " " + std::to_string(value);
    return record_result::bad;
  }
  return record_result::ok;
}

// Runs one read; a cut or bad one returns its result from the caller.
#define ZELOX_READ(call)                              \
  do {                                                \
    record_result result_ = (call);                   \
    if (result_ != record_result::ok) return result_; \
  } while (false)

// Fills only the fields that r.kind uses; the others keep their defaults. Its results are the same
// as read_number's: cut when the bytes stop, bad with why set.
record_result read_payload(byte_cursor &in, demo_record &r, std::string &why) {
  uint64_t number = 0;
  switch (r.kind) {
    case demo_record_kind::mask:
      ZELOX_READ(read_number(in, number, DEMO_ALL_CONTROLS, why, "set of held controls"));
      r.value = static_cast<uint32_t>(number);
      return record_result::ok;
    case demo_record_kind::timers: {
      uint8_t count = 0;
      // The count is a single raw byte, not a varint, so one rest holds 1 to 255 callbacks. An
      // empty list is never written, so it is refused.
      if (!in.get_byte(count)) return record_result::cut;
      if (count == 0) {
        why = "a rest with an empty list of timer callbacks";
        return record_result::bad;
      }
      r.bytes.clear();
      for (unsigned i = 0; i < count; i++) {
        ZELOX_READ(read_number(in, number, DEMO_MAX_TIMER_NUMBER, why, "timer callback number"));
        // Each number is at most DEMO_MAX_TIMER_NUMBER (63), so narrowing it to a byte loses
        // nothing.
        r.bytes.push_back(static_cast<uint8_t>(number));
      }
      return record_result::ok;
    }
    case demo_record_kind::checkpoint:
      // The frame count may be any 64-bit value. The CRC after it is a fixed four bytes, not a
      // varint.
      ZELOX_READ(read_number(in, r.frames, UINT64_MAX, why, "frame count"));
      if (!in.get_le(number, U32_BYTES)) return record_result::cut;
      r.value = static_cast<uint32_t>(number);
      return record_result::ok;
    case demo_record_kind::outcome: {
      uint8_t size = 0;
      // Both bytes are read before either is checked, so a file that stops here counts as cut, not
      // as damaged.
      if (!in.get_byte(r.outcome) || !in.get_byte(size)) return record_result::cut;
      // Kinds run from OUTCOME_SLOT_READ to DEMO_LAST_OUTCOME, and the size may be at most
      // DEMO_MAX_OUTCOME_BYTES (64).
      if (r.outcome < OUTCOME_SLOT_READ || r.outcome > DEMO_LAST_OUTCOME ||
          size > DEMO_MAX_OUTCOME_BYTES) {
        why = "an unknown file outcome";
        return record_result::bad;
      }
      if (!in.get_bytes(r.bytes, size)) return record_result::cut;
      return record_result::ok;
    }
    case demo_record_kind::end:
      return record_result::ok;
  }
  // Reached only for a kind outside the enum's values; read_record refuses those before calling
  // here.
  return record_result::bad;
}

// One record at the cursor, its step counted on from `step`.
record_result read_record(byte_cursor &in, uint64_t step, demo_record &r, std::string &why) {
  uint8_t kind = 0;
  if (!in.get_byte(kind)) return record_result::cut;
  // Only kinds 1 (mask) through 5 (end) exist.
  if (kind < static_cast<uint8_t>(demo_record_kind::mask) ||
      kind > static_cast<uint8_t>(demo_record_kind::end)) {
    why = "an unknown record kind " + std::to_string(kind);
    return record_result::bad;
  }
  r.kind = static_cast<demo_record_kind>(kind);
  uint64_t delta = 0;
  // The most allowed is DEMO_MAX_STEP - step, so step + delta never passes DEMO_MAX_STEP and
  // cannot overflow. For example, step 100 and delta 3 give step 103.
  ZELOX_READ(read_number(in, delta, DEMO_MAX_STEP - step, why, "step count"));
  r.step = step + delta;
  return read_payload(in, r, why);
}

#undef ZELOX_READ

}  // namespace

// Writes the header in exactly the order demo_reader::open parses it. The version text is cut to
// DEMO_MAX_VERSION_TEXT bytes so that its length fits the single length byte.
std::string encode_demo_header(const demo_header &h) {
  // DEMO_MAGIC has no terminating zero, so sizeof gives exactly its 8 bytes.
  std::string out(DEMO_MAGIC, sizeof DEMO_MAGIC);
  put_le(out, h.format_version, U16_BYTES);
  std::string version = h.game_version.substr(0, DEMO_MAX_VERSION_TEXT);
  out.push_back(static_cast<char>(version.size()));
  out += version;
  put_le(out, h.seed, U32_BYTES);
  out.push_back(h.seed_counts ? 1 : 0);
  put_le(out, h.pace, U16_BYTES);
  put_le(out, h.data_crc, U32_BYTES);
  put_le(out, h.title_crc, U32_BYTES);
  return out;
}

// Steps are stored as the difference from previous_step, which is why previous_step must not
// exceed r.step. The payloads mirror read_payload kind for kind.
void encode_demo_record(const demo_record &r, uint64_t previous_step, std::string &out) {
  out.push_back(static_cast<char>(r.kind));
  put_varint(out, r.step - previous_step);
  switch (r.kind) {
    case demo_record_kind::mask:
      put_varint(out, r.value);
      break;
    case demo_record_kind::timers:
      out.push_back(static_cast<char>(r.bytes.size()));
      for (uint8_t number : r.bytes) put_varint(out, number);
      break;
    case demo_record_kind::checkpoint:
      put_varint(out, r.frames);
      put_le(out, r.value, U32_BYTES);
      break;
    case demo_record_kind::outcome:
      out.push_back(static_cast<char>(r.outcome));
      out.push_back(static_cast<char>(r.bytes.size()));
      out.append(r.bytes.begin(), r.bytes.end());
      break;
    case demo_record_kind::end:
      break;
  }
}

// The reader is reset first, so nothing from an earlier open carries over into this one.
bool demo_reader::open(const uint8_t *data, size_t size, std::string &error) {
  *this = demo_reader();
  // DEMO_MAX_FILE_BYTES is 1 << 24, the 16 MiB the message names.
  if (size > DEMO_MAX_FILE_BYTES) {
    error = "too large to be a demo (more than 16 MiB)";
    return false;
  }
  if (size < sizeof DEMO_MAGIC || std::memcmp(data, DEMO_MAGIC, sizeof DEMO_MAGIC) != 0) {
    error = "not a demo of zelox";
    return false;
  }
  // Parsing resumes just past the 8 magic bytes already compared.
  byte_cursor in(data, size, sizeof DEMO_MAGIC);
  const char *cut = "the demo's header is cut short";
  uint64_t number = 0;
  // The comma expression sets error and then returns false.
  if (!in.get_le(number, U16_BYTES)) return error = cut, false;
  header_.format_version = static_cast<uint16_t>(number);
  if (header_.format_version != DEMO_FORMAT_VERSION) {
    error = "a demo of format version " + std::to_string(header_.format_version) +
            ", which this zelox cannot read (it reads version " +
            std::to_string(DEMO_FORMAT_VERSION) + ")";
    return false;
  }
  uint8_t length = 0;
  std::vector<uint8_t> version;
  // The version bytes are consumed before their length is checked. A length over 32 is still
  // refused just below.
  if (!in.get_byte(length) || !in.get_bytes(version, length)) return error = cut, false;
  if (length > DEMO_MAX_VERSION_TEXT) return error = "the demo's version text is too long", false;
  // Only printable ASCII, from space to tilde, is accepted.
  for (uint8_t c : version)
    if (c < ' ' || c > '~') return error = "the demo's version text is not text", false;
  header_.game_version.assign(version.begin(), version.end());
  uint8_t counts = 0;
  uint64_t seed = 0, pace = 0, data_crc = 0, title_crc = 0;
  if (!in.get_le(seed, U32_BYTES) || !in.get_byte(counts) || !in.get_le(pace, U16_BYTES) ||
      !in.get_le(data_crc, U32_BYTES) || !in.get_le(title_crc, U32_BYTES))
    return error = cut, false;
  // The seed rule is one byte holding 0 or 1; any other value is damage.
  if (counts > 1) return error = "the demo's header is damaged (seed rule)", false;
  if (pace < MIN_PACE || pace > MAX_PACE)
    return error = "the demo's header is damaged (pace)", false;
  header_.seed = static_cast<uint32_t>(seed);
  header_.seed_counts = counts == 1;
  header_.pace = static_cast<uint16_t>(pace);
  header_.data_crc = static_cast<uint32_t>(data_crc);
  header_.title_crc = static_cast<uint32_t>(title_crc);

  // Every record, once, before the replay: the end, a cut or a fault.
  data_ = data;
  size_ = size;
  records_start_ = in.at();
  uint64_t step = 0;
  uint64_t checkpoint_step = 0;  // of the last checkpoint (the start before the first)
  // Walks every record once so that a damaged demo is refused before any replay begins. It also
  // finds end_step_ and the record count.
  while (!in.at_end()) {
    size_t record_at = in.at();
    demo_record r;
    std::string why;
    record_result result = read_record(in, step, r, why);
    // A record cut short at the tail marks a truncated demo. The records before it stay valid and
    // are replayed.
    if (result == record_result::cut) break;
    if (result == record_result::bad) {
      error = "the demo is damaged at byte " + std::to_string(record_at) + ": " + why;
      return false;
    }
    // The first checkpoint is measured from step 0. For example, with the last checkpoint at 1000,
    // a record at step 1000 + 2^20 + 1 is refused, which bounds how long a small file can replay.
    if (r.step - checkpoint_step > DEMO_MAX_STEPS_PER_CHECKPOINT) {
      error = "the demo is damaged at byte " + std::to_string(record_at) + ": step " +
              std::to_string(r.step) + ", more than " +
              std::to_string(DEMO_MAX_STEPS_PER_CHECKPOINT) + " steps after its last checkpoint";
      return false;
    }
    if (r.kind == demo_record_kind::checkpoint) checkpoint_step = r.step;
    step = r.step;
    if (r.kind == demo_record_kind::end) {
      // The end record must be the file's last byte.
      if (!in.at_end()) {
        error = "the demo is damaged: bytes after its end";
        return false;
      }
      complete_ = true;
      end_step_ = r.step;
      break;
    }
    records_++;
    // A cut demo replays up to its last record's step, that step included
    // (an outcome comes before its step: that step is not known).
    end_step_ = r.kind == demo_record_kind::outcome ? r.step : r.step + 1;
  }
  // Rewinds to the first record for next().
  cursor_ = records_start_;
  cursor_step_ = 0;
  return true;
}

// Unlike open(), this keeps no state: the caller carries step from call to call and keeps the
// bytes past used for the next call.
bool decode_demo_records(const uint8_t *data, size_t size, uint64_t &step,
                         std::vector<demo_record> &records, size_t &used, std::string &error) {
  byte_cursor in(data, size, 0);
  used = 0;
  while (!in.at_end()) {
    const size_t record_at = in.at();
    demo_record r;
    std::string why;
    switch (read_record(in, step, r, why)) {
      case record_result::ok:
        break;
      case record_result::cut:
        return true;  // the rest comes with the next run
      case record_result::bad:
        error = "a damaged record at byte " + std::to_string(record_at) + ": " + why;
        return false;
    }
    // Step and used advance only after a whole record has been read, so a cut record leaves them
    // at the last complete one.
    step = r.step;
    records.push_back(std::move(r));
    used = in.at();
  }
  return true;
}

// Re-reads from the saved cursor position; open() has already checked these bytes. At the end
// record it returns false without advancing, so further calls keep returning false. A cut tail
// ends things the same way.
bool demo_reader::next(demo_record &record) {
  if (!data_) return false;
  byte_cursor in(data_, size_, cursor_);
  std::string why;
  if (in.at_end() || read_record(in, cursor_step_, record, why) != record_result::ok) return false;
  if (record.kind == demo_record_kind::end) return false;
  cursor_ = in.at();
  cursor_step_ = record.step;
  return true;
}

// The version must match exactly. zelox.dat is compared before tbild.pcx, so when both differ only
// zelox.dat is named.
bool demo_matches_game(const demo_header &header, const std::string &game_version,
                       uint32_t data_crc, uint32_t title_crc, std::string &error) {
  if (header.game_version != game_version) {
    error =
        "the demo was recorded by zelox " + header.game_version + ", this is zelox " + game_version;
    return false;
  }
  const char *which = header.data_crc != data_crc     ? "zelox.dat"
                      : header.title_crc != title_crc ? "tbild.pcx"
                                                      : nullptr;
  if (which) {
    error = std::string("the demo was recorded with another ") + which + " than this one";
    return false;
  }
  return true;
}
