// The save slot files: the 18-byte slot record, its little-endian codec and
// the reading, writing and removing of "slot1.dat" to "slot5.dat" in the
// working directory. Only the slot operations and the shop use this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game_state.h"
#include "profile.h"

// One slot record: the campaign state as the file holds it, its seven fields
// in their order (score at offset 0 and level at 4, 4 bytes each; the five
// upgrades and flags 2 bytes each from offset 8), except that `level` is the
// resume level, the level play goes on at, and `slot` is not stored (0).
using slot_record = campaign_record;

// Encodes the record as its 18 little-endian bytes, whatever the host.
void encode_slot_record(const slot_record &record, unsigned char bytes[SLOT_RECORD_SIZE]);
// Decodes the first `length` bytes of a slot file. Only the first 18 bytes
// count; a field the bytes do not hold whole reads as 0.
slot_record decode_slot_record(const unsigned char *bytes, size_t length);

// True for the slot numbers that have a file, 1 to SLOT_COUNT.
bool valid_slot(int n);
// Reads slot n's file into record. False when the slot is empty: n is no
// slot, or its file does not open for reading or is not a regular file.
bool read_slot_file(int n, slot_record &record);
// Replaces slot n's file with the record as one step: the bytes go to a
// temporary file of a unique name (mkstemp) beside the file, reach the disk,
// and the temporary file is renamed over the file. A slot that is a
// symbolic link is saved where the link points; the saved file keeps the
// mode (and owner) it had. An existing file that is not a regular file the
// player can read and write is never replaced. False when the slot was not
// written; the old file, if any, is then left as it was. Temporary files
// that earlier saves of the slot left behind are removed.
bool write_slot_file(int n, const slot_record &record);
// Removes slot n's file (a link: the link only) and the temporary files
// saves of it left behind; a slot without a file is no error.
void remove_slot_file(int n);
