// CRC-32 with exactly the results of zlib's crc32 (the gzip polynomial,
// reflected). The trace's frame CRCs, the demo's file and state checks all
// use it. Built with ISA-L (CMake's ZELOX_ISAL), it uses the CPU's carry-less
// multiplication where it has it: a 77 KB screen costs a fraction of what
// zlib's loop takes, which the tests' traces feel. Without ISA-L it is
// zlib's own crc32, as fast as a player needs; the results are the same, so
// every recorded trace and demo stays valid either way.
#pragma once

#include <cstddef>
#include <cstdint>

// The CRC of nothing, where a running CRC starts.
constexpr uint32_t CRC32_START = 0;

// Extends crc (CRC32_START for a first block) by size bytes, as
// crc32(crc, bytes, size) of zlib does.
uint32_t crc32_update(uint32_t crc, const void *bytes, size_t size);
