// Fuzz target: the slot record reader. Any bytes decode to the fields the
// first 18 of them hold (little-endian, a missing field reads 0), and a
// decoded record encodes back to those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "slot_file.h"

namespace {

// The field at offset as the file holds it, 0 when the bytes end inside it.
uint32_t field(const uint8_t *data, size_t size, size_t offset, size_t width) {
  if (size < offset + width) return 0;
  uint32_t value = 0;
  for (size_t i = 0; i < width; i++) value |= uint32_t{data[offset + i]} << (8 * i);
  return value;
}

void require(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const slot_record record = decode_slot_record(data, size);
  require(record.score == static_cast<int32_t>(field(data, size, 0, 4)));
  require(record.level == static_cast<int32_t>(field(data, size, 4, 4)));
  const int16_t narrow[] = {record.firepower, record.defence, record.difficulty,
                            record.shield_unlocked, record.laser_unlocked};
  for (size_t i = 0; i < sizeof narrow / sizeof narrow[0]; i++)
    require(narrow[i] == static_cast<int16_t>(field(data, size, 8 + 2 * i, 2)));

  unsigned char bytes[SLOT_RECORD_SIZE];
  encode_slot_record(record, bytes);
  if (size >= SLOT_RECORD_SIZE) require(std::memcmp(bytes, data, SLOT_RECORD_SIZE) == 0);
  unsigned char again[SLOT_RECORD_SIZE];
  encode_slot_record(decode_slot_record(bytes, sizeof bytes), again);
  require(std::memcmp(again, bytes, SLOT_RECORD_SIZE) == 0);
  return 0;
}
