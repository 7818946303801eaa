// The demo file: what one session of the game consumed at the platform seam,
// in the game's own sequence of steps. Every poll of the pad is a step and
// every rest is a step; a record names the step it belongs to, so a replay
// that makes the same calls in the same order meets each record at its
// place, however fast or slow it runs.
//
// The layout (every number little-endian; "varint" is an unsigned LEB128
// number, 7 bits a byte, low bits first, at most 10 bytes):
//
//   header
//     8 bytes   magic "ZELOXDM" and 0x1a
//     u16       format version (DEMO_FORMAT_VERSION)
//     u8 + text the game's version, GAME_VERSION (at most 32 bytes)
//     u32       the seed of the random numbers
//     u8        1: each start of the campaign seeds with the seed plus the
//               number of starts before it; 0: always with the seed
//     u16       the pace (level passes per second)
//     u32, u32  CRC-32 of zelox.dat and of tbild.pcx as they were on disk
//               (0 for a file that could not be read)
//   records, until the file ends
//     u8        kind
//     varint    steps since the step of the record before (the first: since 0)
//     payload   by kind:
//       1 mask       varint: the controls held from this poll on (control_bit)
//       2 timers     u8 count (1-255), count varints: the timer callbacks that
//                    ran during this rest, by number (the order in which the
//                    session first installed them, from 0)
//       3 checkpoint varint frames presented, u32 CRC of the game's state,
//                    both after this rest
//       4 outcome    u8 kind (file_outcome), u8 size, size bytes: what a file
//                    operation gave the game before this step
//       5 end        none: the session ended before this step ran
//
// A mask record stands at a poll, timers and checkpoints at a rest. A file
// whose records stop without an end record (the game was killed, or the
// file was cut) is a truncated demo: it replays up to its last record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform.h"

constexpr char DEMO_MAGIC[] = {'Z', 'E', 'L', 'O', 'X', 'D', 'M', '\x1a'};
constexpr uint16_t DEMO_FORMAT_VERSION = 1;
constexpr size_t DEMO_MAX_VERSION_TEXT = 32;           // bytes of the game's version text
constexpr size_t DEMO_MAX_TIMER_NUMBER = 63;           // timer callbacks a session may install
constexpr size_t DEMO_MAX_OUTCOME_BYTES = 64;          // bytes of one outcome
constexpr size_t DEMO_MAX_FILE_BYTES = 1u << 24;       // 16 MiB: more than 10 hours of play
constexpr uint64_t DEMO_MAX_STEP = uint64_t{1} << 48;  // steps of a session, far above any
// Steps between two checkpoints (or the start or end and the nearest one):
// a checkpoint follows every second of play, in which the game takes a few
// hundred steps, so a demo's size bounds how long it replays.
constexpr uint64_t DEMO_MAX_STEPS_PER_CHECKPOINT = uint64_t{1} << 20;
constexpr uint32_t DEMO_ALL_CONTROLS = (1u << 15) - 1;  // every control_bit

constexpr uint8_t DEMO_LAST_OUTCOME = OUTCOME_SLOT_REMOVED;  // file_outcome runs from 1 to this

struct demo_header {
  uint16_t format_version = DEMO_FORMAT_VERSION;
  std::string game_version;  // the version of the game that recorded it
  uint32_t seed = 0;         // the random numbers' seed
  bool seed_counts = false;  // each campaign start takes the next seed
  uint16_t pace = 0;         // level passes per second, MIN_PACE to MAX_PACE
  uint32_t data_crc = 0;     // CRC-32 of zelox.dat
  uint32_t title_crc = 0;    // CRC-32 of tbild.pcx
};

enum class demo_record_kind : uint8_t {
  mask = 1,
  timers = 2,
  checkpoint = 3,
  outcome = 4,
  end = 5
};

struct demo_record {
  demo_record_kind kind = demo_record_kind::end;
  uint64_t step = 0;           // the step it belongs to, counted from 0
  uint32_t value = 0;          // mask: the controls; checkpoint: the state CRC
  uint64_t frames = 0;         // checkpoint: frames presented
  uint8_t outcome = 0;         // outcome: its file_outcome
  std::vector<uint8_t> bytes;  // timers: the callbacks' numbers; outcome: its bytes
};

// ---- Writing ------------------------------------------------------------------------------

// The header's bytes.
std::string encode_demo_header(const demo_header &header);
// Appends the record's bytes; previous_step is the step of the record before
// (0 for the first), never more than record.step.
void encode_demo_record(const demo_record &record, uint64_t previous_step, std::string &out);

// ---- Reading ------------------------------------------------------------------------------

// Reads a demo held in memory, in place: the bytes must stay while it is
// used. open() checks the header and every record
// before anything is replayed, so a bad demo is refused whole; next() then
// hands out the records in order.
class demo_reader {
 public:
  // False, with one line in error saying why, when the bytes are no demo
  // this game can replay: not a demo, another format, a cut header, a
  // damaged record or one that makes no sense, bytes after the end.
  bool open(const uint8_t *data, size_t size, std::string &error);
  const demo_header &header() const { return header_; }
  // The file ends with its end record (else it was cut short).
  bool complete() const { return complete_; }
  // The step before which the replay stops: the end record's step, or for a
  // truncated demo the step after its last record.
  uint64_t end_step() const { return end_step_; }
  // Records after the header, the end record not counted.
  size_t record_count() const { return records_; }
  // The next record in order; false when none is left.
  bool next(demo_record &record);

 private:
  const uint8_t *data_ = nullptr;
  size_t size_ = 0;
  size_t records_start_ = 0;
  size_t cursor_ = 0;
  uint64_t cursor_step_ = 0;
  demo_header header_;
  bool complete_ = false;
  uint64_t end_step_ = 0;
  size_t records_ = 0;
};

// Decodes the whole records at the start of bytes that continue a stream (a
// network match's): step is the step of the record before them, and becomes
// that of the last; used counts their bytes (a record cut short at the end
// waits for the rest). False, with one line in error, for a damaged record.
bool decode_demo_records(const uint8_t *data, size_t size, uint64_t &step,
                         std::vector<demo_record> &records, size_t &used, std::string &error);

// Compares a demo's header with the running game. False, with one line in
// error, when the demo was made by another version of the game or with
// other data files.
bool demo_matches_game(const demo_header &header, const std::string &game_version,
                       uint32_t data_crc, uint32_t title_crc, std::string &error);
