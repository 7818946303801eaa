// The CRC-32 of the game's state at a demo's checkpoints. The shell adds its
// own state (demo_state.cpp), then each mode adds what it owns through one
// call defined in the mode, so that the shell needs none of the modes'
// headers. "State" is what the game's next frames depend on.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>

// crc, updated by size bytes.
uint32_t checkpoint_add_bytes(uint32_t crc, const void *bytes, size_t size);
// crc, updated by whether the bitmap exists and then its pixels, row by row.
uint32_t checkpoint_add_bitmap(uint32_t crc, const BITMAP *bitmap);

// crc, updated by a number, an array of numbers or a record of numbers, as
// its bytes. Only a type without padding bytes passes, so a record counts
// whole: a field added to it is in the checkpoints without a word more.
template <typename T>
uint32_t checkpoint_add(uint32_t crc, const T &value) {
  static_assert(std::has_unique_object_representations_v<T> && !std::is_pointer_v<T>,
                "numbers without padding only: a pointer's value differs from run to run");
  return checkpoint_add_bytes(crc, &value, sizeof value);
}

// Each mode's state, defined in the mode: crc updated by it.
uint32_t campaign_state_crc(uint32_t crc);  // src/campaign/campaign_checkpoint.cpp
uint32_t duel_state_crc(uint32_t crc);      // src/duel/duel_checkpoint.cpp
