// The network duel's messages: each kind in bytes and back, the layout
// byte for byte, and packets that are not ours refused with their line.
#include "net_protocol.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Its varint takes all ten bytes: nine 0xFF bytes carry 63 bits, seven at a time from the lowest,
// and a last byte of 1 carries the top bit, as the mismatch layout below shows.
constexpr uint64_t LARGEST = UINT64_MAX;  // a varint of all ten bytes

// Each int becomes one byte of the string, so the values are meant to lie in 0..255, because the
// cast keeps only the low eight bits.
std::string bytes_of(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Every other field keeps net_message's default, and the round trip depends on that: decoding into
// a default message must leave the fields a kind does not carry equal to these.
net_message of_kind(net_kind kind) {
  net_message m;
  m.kind = kind;
  return m;
}

// Each of the two CRCs has four different bytes, so the layout test can see that they go out
// lowest byte first.
net_message hello(net_role role, const std::string &version) {
  net_message m = of_kind(net_kind::hello);
  m.protocol_version = NET_PROTOCOL_VERSION;
  m.role = role;
  m.game_version = version;
  m.data_crc = 0x11223344;
  m.title_crc = 0xAABBCCDD;
  return m;
}

// The role is fixed at watcher, which the layout encodes as 2.
net_message welcome(uint8_t delay, const std::string &header) {
  net_message m = of_kind(net_kind::welcome);
  m.role = net_role::watcher;
  m.input_delay = delay;
  m.demo_header = header;
  return m;
}

net_message refuse(net_refusal why) {
  net_message m = of_kind(net_kind::refuse);
  m.refusal = why;
  m.game_version = "0.9.1";
  return m;
}

// In the layout the step count and host time are varints, and the records follow their varint
// length: steps(300, 1, "abc") gives 4, 0xAC 0x02 (0x2C plus 2 × 128 is 300), 1, 3, a, b, c.
net_message steps(uint64_t through, uint64_t time_ms, const std::string &records) {
  net_message m = of_kind(net_kind::steps);
  m.through = through;
  m.host_time_ms = time_ms;
  m.records = records;
  return m;
}

// from and to are varints, and to − from must lie in 1..NET_MAX_INPUT_SPAN, so from == to is
// refused as empty; controls is a varint of at most 32767, which NET_ALL_CONTROLS encodes as 0xFF
// 0xFF 0x01.
net_message input(uint64_t from, uint64_t to, uint32_t controls) {
  net_message m = of_kind(net_kind::input);
  m.from = from;
  m.to = to;
  m.controls = controls;
  return m;
}

// frames is a varint and the CRC is four bytes, lowest first: check(1, 0x01020304) is 6, 1, 4, 3,
// 2, 1.
net_message check(uint64_t frames, uint32_t crc) {
  net_message m = of_kind(net_kind::check);
  m.frames = frames;
  m.crc = crc;
  return m;
}

net_message mismatch(uint64_t frames) {
  net_message m = of_kind(net_kind::mismatch);
  m.frames = frames;
  return m;
}

net_message bye(net_farewell why) {
  net_message m = of_kind(net_kind::bye);
  m.farewell = why;
  return m;
}

// Ties every field by reference so one == compares all of them; a field added to net_message but
// not listed here goes unchecked by the round trip.
auto fields_of(const net_message &m) {
  return std::tie(m.kind, m.protocol_version, m.role, m.game_version, m.data_crc, m.title_crc,
                  m.input_delay, m.demo_header, m.refusal, m.through, m.host_time_ms, m.records,
                  m.from, m.to, m.controls, m.frames, m.crc, m.farewell);
}

// A message of every kind, with each field at the ends of its bounds.
std::vector<net_message> sample_messages() {
  // '~' is the highest printable ASCII byte, just below the 0x7F that hello's text refuses; the
  // header and records are filled with 0xFF and 0x80 bytes, and the round trip expects them back
  // unchanged.
  return {hello(net_role::opponent, "1.1.0"),
          hello(net_role::watcher, std::string(NET_MAX_TEXT, '~')),
          hello(net_role::watcher, ""),
          welcome(1, ""),
          welcome(NET_MAX_INPUT_DELAY, std::string(NET_MAX_HEADER_BYTES, '\xff')),
          refuse(net_refusal::version),
          refuse(net_refusal::data),
          refuse(net_refusal::full),
          refuse(net_refusal::too_late),
          steps(0, 0, ""),
          steps(LARGEST, LARGEST, std::string(NET_MAX_RECORD_BYTES, '\x80')),
          input(0, 1, 0),
          input(LARGEST - NET_MAX_INPUT_SPAN, LARGEST, NET_ALL_CONTROLS),
          check(0, 0),
          check(LARGEST, UINT32_MAX),
          mismatch(LARGEST),
          bye(net_farewell::quit),
          bye(net_farewell::mismatch),
          bye(net_farewell::stalled),
          bye(net_farewell::bad_packet)};
}

bool decode(const std::string &bytes, net_message &m, std::string &error) {
  return decode_net_message(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), m,
                            error);
}

TEST(NetProtocol, EveryKindComesBackAsItWasSent) {
  for (const net_message &sent : sample_messages()) {
    std::string bytes = encode_net_message(sent);
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(sent.kind)) + ", " +
                 std::to_string(bytes.size()) + " bytes");
    // Even the steps message with the largest records and two ten-byte varints must fit in one
    // packet.
    EXPECT_LE(bytes.size(), NET_MAX_PACKET_BYTES);
    net_message got;
    std::string error;
    ASSERT_TRUE(decode(bytes, got, error)) << error;
    EXPECT_TRUE(fields_of(got) == fields_of(sent));
  }
}

TEST(NetProtocol, MessagesAreLaidOutByteForByte) {
  // The protocol version goes out as two bytes, low byte first, right after the kind and the
  // eight-byte magic.
  constexpr int VERSION_LOW = NET_PROTOCOL_VERSION & 0xFF, VERSION_HIGH = NET_PROTOCOL_VERSION >> 8;
  struct layout {
    net_message message;
    std::string bytes;
  } layouts[] = {
      {hello(net_role::watcher, "1.1.0"),
       bytes_of({1,           'Z',          'E',  'L',  'O',  'X',  'N',  'E', 'T',
                 VERSION_LOW, VERSION_HIGH, 2,    5,    '1',  '.',  '1',  '.', '0',
                 0x44,        0x33,         0x22, 0x11, 0xDD, 0xCC, 0xBB, 0xAA})},
      {welcome(3, "hd"), bytes_of({2, 2, 3, 2, 0, 'h', 'd'})},
      {refuse(net_refusal::full), bytes_of({3, 3, 5, '0', '.', '9', '.', '1'})},
      {steps(300, 1, "abc"), bytes_of({4, 0xAC, 0x02, 1, 3, 'a', 'b', 'c'})},
      {input(127, 128, NET_ALL_CONTROLS), bytes_of({5, 0x7F, 0x80, 0x01, 0xFF, 0xFF, 0x01})},
      {check(1, 0x01020304), bytes_of({6, 1, 4, 3, 2, 1})},
      {mismatch(LARGEST), bytes_of({7, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1})},
      {bye(net_farewell::stalled), bytes_of({8, 3})},
  };
  for (const layout &l : layouts) {
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(l.message.kind)));
    EXPECT_EQ(encode_net_message(l.message), l.bytes);
  }
}

// The bytes of a message with one byte at `at` replaced.
std::string patched(const net_message &m, size_t at, int value) {
  // at() throws for an offset past the encoding, so a wrong offset fails the test instead of
  // writing beyond the string.
  std::string bytes = encode_net_message(m);
  bytes.at(at) = static_cast<char>(value);
  return bytes;
}

std::string without_last_byte(const net_message &m) {
  std::string bytes = encode_net_message(m);
  bytes.pop_back();
  return bytes;
}

TEST(NetProtocol, PacketsThatAreNotOursAreRefusedWithTheirLine) {
  const net_message a_hello = hello(net_role::opponent, "1.1.0");
  // Offsets in hello's bytes: the kind takes 1 byte, the magic 8 and the protocol version 2, so
  // the role is byte 11, the version's length is byte 12 and its text starts at 13.
  constexpr size_t ROLE_AT = 11, VERSION_AT = 12, VERSION_TEXT_AT = 13;
  // welcome(1, "ab") is 2, 2, 1, 2, 0, a, b; setting the low length byte to 3 claims one byte more
  // than the packet holds.
  const std::string header_past = patched(welcome(1, "ab"), 3, 3);
  // No header bytes follow, yet the expected line names the length bound, so the decoder must
  // check the length against 256 before it checks it against the packet.
  std::string welcome_long = encode_net_message(welcome(1, ""));
  welcome_long[3] = 1;  // the length, little-endian: 257
  welcome_long[4] = 1;
  // 65601 bytes of 0x08 would start a bye, so the size is checked before the kind. In the steps
  // cases, 0x81 0x80 0x04 is 1 + 0 + 4 × 16384 = 65537, ten 0x80 bytes never end a varint, and a
  // tenth byte of 0x02 would set bit 64. For controls, 0x80 0x80 0x02 is 2 × 16384 = 32768.
  struct bad_packet {
    std::string bytes;
    std::string line;
  } cases[] = {
      {"", "an empty packet"},
      {bytes_of({0}), "a packet of unknown kind 0"},
      {bytes_of({9, 0}), "a packet of unknown kind 9"},
      {std::string(NET_MAX_PACKET_BYTES + 1, '\x08'), "a packet of 65601 bytes, over 65600"},
      {patched(a_hello, 1, 'z'), "a hello message without the game's magic"},
      {patched(a_hello, ROLE_AT, 3), "a hello message whose role 3 is not within 1..2"},
      {patched(a_hello, VERSION_AT, NET_MAX_TEXT + 1),
       "a hello message whose game version's length 33 is not within 0..32"},
      {patched(a_hello, VERSION_TEXT_AT, 0x1F),
       "a hello message whose game version is not printable ASCII"},
      {patched(a_hello, VERSION_TEXT_AT, 0x7F),
       "a hello message whose game version is not printable ASCII"},
      {patched(a_hello, VERSION_AT, NET_MAX_TEXT),
       "a hello message whose game version's bytes run past the packet"},
      {patched(welcome(1, ""), 1, 0), "a welcome message whose role 0 is not within 1..2"},
      {patched(welcome(1, ""), 2, 0), "a welcome message whose input delay 0 is not within 1..30"},
      {patched(welcome(1, ""), 2, NET_MAX_INPUT_DELAY + 1),
       "a welcome message whose input delay 31 is not within 1..30"},
      {welcome_long, "a welcome message whose demo header length 257 is not within 0..256"},
      {header_past, "a welcome message whose demo header's bytes run past the packet"},
      {patched(refuse(net_refusal::data), 1, 5),
       "a refuse message whose refusal 5 is not within 1..4"},
      {bytes_of({4, 0, 0, 4, 'a', 'b', 'c'}), "a steps message whose records run past the packet"},
      {bytes_of({4, 0, 0, 0x81, 0x80, 0x04}),
       "a steps message whose records length 65537 is not within 0..65536"},
      {bytes_of({4, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 0, 0}),
       "a steps message whose step count is a number too long"},
      {bytes_of({4, 0, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02, 0}),
       "a steps message whose host time is a number too large"},
      {bytes_of({5, 5, 5, 0}), "an input message whose polls 5..5 are empty or backwards"},
      {bytes_of({5, 6, 5, 0}), "an input message whose polls 6..5 are empty or backwards"},
      {encode_net_message(input(0, NET_MAX_INPUT_SPAN + 1, 0)),
       "an input message whose span of 1025 polls is over 1024"},
      {without_last_byte(input(0, 1, 0)), "an input message cut short in its controls"},
      {bytes_of({5, 0, 1, 0x80, 0x80, 0x02}),
       "an input message whose controls 32768 is not within 0..32767"},
      {bytes_of({6, 0, 1, 2, 3}), "a check message cut short in its state CRC"},
      {bytes_of({7}), "a mismatch message cut short in its frame count"},
      {bytes_of({8, 0}), "a bye message whose farewell 0 is not within 1..4"},
      {bytes_of({8, 5}), "a bye message whose farewell 5 is not within 1..4"},
      {bytes_of({8, 1, 0}), "a bye message with 1 byte left over"},
      {encode_net_message(a_hello) + "xy", "a hello message with 2 bytes left over"},
  };
  for (const bad_packet &c : cases) {
    SCOPED_TRACE(c.line);
    // The message starts as a bye, so a decode that wrote into it before refusing would show up as
    // a changed kind.
    net_message m = bye(net_farewell::quit);
    std::string error;
    EXPECT_FALSE(decode(c.bytes, m, error));
    EXPECT_EQ(error, c.line);
    EXPECT_EQ(m.kind, net_kind::bye) << "a refused packet left the message as it was";
  }
}

TEST(NetProtocol, EveryCutOfAGoodPacketIsRefused) {
  for (const net_message &m : sample_messages()) {
    std::string bytes = encode_net_message(m);
    // Every other sample stays under this size: the welcome with a full 256-byte header is 1 + 1 +
    // 1 + 2 + 256 = 261 bytes.
    if (bytes.size() > NET_MAX_HEADER_BYTES * 2) continue;  // the largest steps: one cut is enough
    // Lengths run from 0, the empty packet, up to one byte short of the whole, so every cut point
    // inside each message is tried.
    for (size_t length = 0; length < bytes.size(); length++) {
      net_message got;
      std::string error;
      EXPECT_FALSE(decode(bytes.substr(0, length), got, error))
          << "kind " << static_cast<int>(m.kind) << " cut to " << length;
      EXPECT_FALSE(error.empty());
      EXPECT_EQ(error.find('\n'), std::string::npos);
    }
  }
  // With 'r' records instead of the samples' 0x80, and one byte short, the records length still
  // reads whole, so the refusal has to come from the records running past the packet.
  std::string largest =
      without_last_byte(steps(LARGEST, LARGEST, std::string(NET_MAX_RECORD_BYTES, 'r')));
  net_message got;
  std::string error;
  EXPECT_FALSE(decode(largest, got, error));
  EXPECT_EQ(error, "a steps message whose records run past the packet");
}

}  // namespace
