// Numbers as bytes, the way the demo file and the network duel's messages
// write them: little-endian fixed widths, and varints (unsigned LEB128: 7
// bits a byte, low bits first, at most 10 bytes for 64 bits).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace byte_coding {

constexpr int BITS_PER_BYTE = 8;
constexpr unsigned BYTE_MASK = 0xFF;
constexpr unsigned VARINT_MORE = 0x80;    // another byte of the number follows
constexpr unsigned VARINT_BITS = 0x7F;    // the number's bits in a byte
constexpr int VARINT_SHIFT = 7;           // bits of the number in a byte
constexpr int VARINT_MAX_BYTES = 10;      // a 64-bit number takes at most 10
constexpr int LAST_VARINT_BYTE_BITS = 1;  // of the tenth byte only bit 0 is the number's

// Appends value's low `bytes` bytes, lowest first.
inline void put_le(std::string &out, uint64_t value, size_t bytes) {
  for (size_t i = 0; i < bytes; i++)
    out.push_back(static_cast<char>((value >> (BITS_PER_BYTE * i)) & BYTE_MASK));
}

// Appends value as a varint.
inline void put_varint(std::string &out, uint64_t value) {
  while (value > VARINT_BITS) {
    out.push_back(static_cast<char>((value & VARINT_BITS) | VARINT_MORE));
    value >>= VARINT_SHIFT;
  }
  out.push_back(static_cast<char>(value));
}

}  // namespace byte_coding
