// CRC-32 by ISA-L where the build found it, else by zlib; see fast_crc.h.
#include "fast_crc.h"

#ifdef ZELOX_ISAL
#include <isa-l/crc.h>
#else
#include <zlib.h>

#include <algorithm>
#include <climits>
#endif

uint32_t crc32_update(uint32_t crc, const void *bytes, size_t size) {
#ifdef ZELOX_ISAL
  return crc32_gzip_refl(crc, static_cast<const unsigned char *>(bytes), size);
#else
  // zlib takes at most UINT_MAX bytes a call.
  const unsigned char *at = static_cast<const unsigned char *>(bytes);
  uLong sum = crc;
  while (size > 0) {
    const size_t piece = std::min<size_t>(size, UINT_MAX);
    sum = crc32(sum, at, static_cast<uInt>(piece));
    at += piece;
    size -= piece;
  }
  return static_cast<uint32_t>(sum);
#endif
}
