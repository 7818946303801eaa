// CRC-32 by ISA-L; see fast_crc.h.
#include "fast_crc.h"

#include <isa-l/crc.h>

uint32_t crc32_update(uint32_t crc, const void *bytes, size_t size) {
  return crc32_gzip_refl(crc, static_cast<const unsigned char *>(bytes), size);
}
