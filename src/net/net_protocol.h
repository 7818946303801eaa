// The network duel's messages: what a host, its opponent and its watchers
// say to one another. One message is one ENet packet; every message goes
// reliable and in order on channel 0 (channel 1 carries the link's beats,
// which are no messages: net_link.h). Decoding checks every byte: a packet
// that is not ours is refused with one line, never trusted.
//
// The layout (numbers little-endian; "varint" as in demo_file.h, at most 10
// bytes; text is a u8 length and that many printable ASCII bytes):
//   u8 kind, then by kind:
//   1 hello    (opponent or watcher -> host) 8 bytes NET_MAGIC, u16
//              NET_PROTOCOL_VERSION, u8 net_role, text game version, u32 CRC
//              of zelox.dat, u32 CRC of tbild.pcx
//   2 welcome  (host -> opponent or watcher) u8 net_role granted, u8 input
//              delay to start from (polls, 1..NET_MAX_INPUT_DELAY), u16
//              length and that many bytes: the host's demo header
//              (encode_demo_header), from which the other side plays
//   3 refuse   (host -> whoever said hello) u8 net_refusal, text the host's
//              game version
//   4 steps    (host -> opponent and watchers) varint through (every step
//              below it is complete), varint the host's game time in ms at
//              that point, varint length and that many bytes (at most
//              NET_MAX_RECORD_BYTES): demo records (encode_demo_record),
//              continuing the stream's step count from the records before
//   5 input    (opponent -> host) varint from, varint to (from < to, at most
//              NET_MAX_INPUT_SPAN polls), varint controls (control_bit):
//              the opponent holds these controls at polls from .. to-1
//   6 check    (opponent -> host) varint frames, u32 CRC of the game's
//              state: the opponent's checkpoint after that many frames
//   7 mismatch (either way) varint frames: the states differ at that frame
//   8 bye      (either way) u8 net_farewell: the sender leaves, and why
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr char NET_MAGIC[] = {'Z', 'E', 'L', 'O', 'X', 'N', 'E', 'T'};
constexpr uint16_t NET_PROTOCOL_VERSION = 2;              // 2: the link beats on a second channel
constexpr uint16_t NET_DEFAULT_PORT = 27960;              // the port --host listens on by default
constexpr size_t NET_MAX_TEXT = 32;                       // bytes of a version text
constexpr size_t NET_MAX_HEADER_BYTES = 256;              // bytes of a welcome's demo header
constexpr size_t NET_MAX_RECORD_BYTES = 1u << 16;         // bytes of records in one steps message
constexpr size_t NET_MAX_PACKET_BYTES = (1u << 16) + 64;  // any message, all told
constexpr uint64_t NET_MAX_INPUT_SPAN = 1024;             // polls one input message may cover
constexpr uint8_t NET_MAX_INPUT_DELAY = 30;               // polls of input delay, at most
constexpr uint32_t NET_ALL_CONTROLS = (1u << 15) - 1;     // every control_bit

enum class net_kind : uint8_t {
  hello = 1,
  welcome = 2,
  refuse = 3,
  steps = 4,
  input = 5,
  check = 6,
  mismatch = 7,
  bye = 8
};

enum class net_role : uint8_t { opponent = 1, watcher = 2 };

// Why a host turns a hello away.
enum class net_refusal : uint8_t {
  version = 1,  // another protocol or game version
  data = 2,     // other data files (zelox.dat or tbild.pcx)
  full = 3,     // an opponent is already there, or every watcher's place is taken
  too_late = 4  // the match began: an opponent can join only at the start
};

// Why a side leaves.
enum class net_farewell : uint8_t {
  quit = 1,       // the game ended (the player chose "Ende" or closed the window)
  mismatch = 2,   // the states differed (a mismatch message went first)
  stalled = 3,    // the other side sent nothing for too long
  bad_packet = 4  // the other side sent a packet that is not ours
};

struct net_message {
  net_kind kind = net_kind::bye;
  // hello
  uint16_t protocol_version = 0;
  net_role role = net_role::opponent;  // hello: asked for; welcome: granted
  std::string game_version;            // hello, refuse
  uint32_t data_crc = 0;               // hello
  uint32_t title_crc = 0;              // hello
  // welcome
  uint8_t input_delay = 0;
  std::string demo_header;  // the encoded header's bytes
  // refuse
  net_refusal refusal = net_refusal::version;
  // steps
  uint64_t through = 0;
  uint64_t host_time_ms = 0;
  std::string records;  // encoded demo records
  // input
  uint64_t from = 0, to = 0;
  uint32_t controls = 0;
  // check, mismatch
  uint64_t frames = 0;
  uint32_t crc = 0;  // check
  // bye
  net_farewell farewell = net_farewell::quit;
};

// The message's bytes. The fields must be within the bounds above.
std::string encode_net_message(const net_message &message);
// Decodes one packet. False, with one line in error saying why, for a packet
// that is not one of our messages: an unknown kind, a field out of its
// bounds, a cut packet, bytes left over, text that is not printable ASCII.
bool decode_net_message(const uint8_t *data, size_t size, net_message &message, std::string &error);
