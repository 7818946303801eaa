// The network duel's transport on 127.0.0.1: addresses as the player types
// them, a host and a client exchanging packets in order, each side seeing the
// other leave, a connect to nobody, a side that goes quiet, and packets that
// still all arrive through a relay that delays, reorders and drops.
// Every wait is a loop that ends by itself at a deadline.
#include "net_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "udp_relay.h"

namespace {

using test_clock = std::chrono::steady_clock;

constexpr char LOCALHOST[] = "127.0.0.1";
constexpr unsigned CONNECT_TIMEOUT_MS = 10000;  // generous: the lossy relay may drop the handshake
constexpr unsigned SERVICE_MS = 1;
constexpr auto PATIENCE = std::chrono::seconds(60);  // the longest any exchange below may take

// ---- Addresses ---------------------------------------------------------------------------

TEST(NetAddress, HostsAndPortsAreSplitAsThePlayerTypedThem) {
  constexpr uint16_t DEFAULT = 27960;
  struct good {
    const char *text;
    const char *address;
    uint16_t port;
  } goods[] = {{"example.org", "example.org", DEFAULT},
               {"192.168.1.20:4000", "192.168.1.20", 4000},
               {"localhost:1", "localhost", 1},
               {"h:65535", "h", 65535}};
  for (const good &g : goods) {
    std::string address, error;
    uint16_t port = 0;
    EXPECT_TRUE(parse_net_address(g.text, DEFAULT, address, port, error))
        << g.text << ": " << error;
    EXPECT_EQ(address, g.address);
    EXPECT_EQ(port, g.port) << g.text;
  }
}

TEST(NetAddress, AMissingAddressOrABadPortIsRefusedWithALine) {
  struct bad {
    std::string text;
    std::string line;
  } bads[] = {
      {"", "no address in \"\""},
      {":4000", "no address in \":4000\""},
      {"h:", "the port in \"h:\" is not a number from 1 to 65535"},
      {"h:0", "the port in \"h:0\" is not a number from 1 to 65535"},
      {"h:65536", "the port in \"h:65536\" is not a number from 1 to 65535"},
      {"h:99999999999999999999999",
       "the port in \"h:99999999999999999999999\" is not a number "
       "from 1 to 65535"},
      {"h:+80", "the port in \"h:+80\" is not a number from 1 to 65535"},
      {"h:80a", "the port in \"h:80a\" is not a number from 1 to 65535"},
      {"h:80:81", "the port in \"h:80:81\" is not a number from 1 to 65535"},
      {"h:8\n0", "the port in \"h:8\\x0a0\" is not a number from 1 to 65535"},
  };
  for (const bad &b : bads) {
    std::string address = "kept", error;
    uint16_t port = 7;
    EXPECT_FALSE(parse_net_address(b.text, 1, address, port, error)) << b.text;
    EXPECT_EQ(error, b.line);
    EXPECT_EQ(address, "kept");
    EXPECT_EQ(port, 7);
  }
}

// ---- Links -------------------------------------------------------------------------------

// What one side of a link saw, in order.
struct seen {
  std::vector<int> connected, disconnected;
  std::vector<std::string> packets;
  int packets_from = -1;

  std::function<void(const net_event &)> handler() {
    return [this](const net_event &e) {
      switch (e.what) {
        case net_event::type::connected:
          connected.push_back(e.peer);
          break;
        case net_event::type::disconnected:
          disconnected.push_back(e.peer);
          break;
        case net_event::type::received:
          packets.emplace_back(reinterpret_cast<const char *>(e.data), e.size);
          packets_from = e.peer;
          break;
      }
    };
  }
};

// Services the links in turn until done() or PATIENCE; done()'s last answer.
template <typename Done>
bool pump(std::initializer_list<std::pair<net_link *, seen *>> sides, Done done) {
  test_clock::time_point deadline = test_clock::now() + PATIENCE;
  while (!done() && test_clock::now() < deadline)
    for (auto &side : sides) side.first->service(SERVICE_MS, side.second->handler());
  return done();
}

// A host listening on 127.0.0.1 at a port the system chose.
void listen_on_loopback(net_link &host) {
  std::string error;
  ASSERT_TRUE(host.listen(LOCALHOST, 0, error)) << error;
  ASSERT_NE(host.port(), 0);
}

// Connects client to port while the host is serviced (connect waits for the
// host's answer, so it runs on a thread of its own meanwhile); the host's
// number for the client.
int connect_client(net_link &host, seen &host_saw, net_link &client, uint16_t port) {
  bool joined = false;
  std::string error;
  size_t before = host_saw.connected.size();
  std::thread joiner([&] { joined = client.connect(LOCALHOST, port, CONNECT_TIMEOUT_MS, error); });
  pump({{&host, &host_saw}}, [&] { return host_saw.connected.size() > before; });
  joiner.join();
  EXPECT_TRUE(joined) << error;
  EXPECT_EQ(host_saw.connected.size(), before + 1);
  EXPECT_TRUE(client.connected(0));
  return host_saw.connected.size() > before ? host_saw.connected.back() : -1;
}

// Packet number i: its number and a length that varies, some larger than one
// datagram so that ENet splits them.
std::string numbered_packet(size_t i) {
  constexpr size_t LARGE_EVERY = 97, LARGE_BYTES = 5000, SMALL_BYTES = 24;
  std::string packet = std::to_string(i) + ":";
  packet.resize(i % LARGE_EVERY == 0 ? LARGE_BYTES : SMALL_BYTES + i % SMALL_BYTES, 'p');
  return packet;
}

void expect_numbered_packets(const std::vector<std::string> &packets, size_t count) {
  ASSERT_EQ(packets.size(), count);
  for (size_t i = 0; i < count; i++) ASSERT_EQ(packets[i], numbered_packet(i)) << "packet " << i;
}

struct connected_pair {
  net_link host;
  std::unique_ptr<net_link> client = std::make_unique<net_link>();
  seen host_saw, client_saw;
  int peer = -1;  // the client's number on the host

  void connect() {
    listen_on_loopback(host);
    peer = connect_client(host, host_saw, *client, host.port());
  }
};

TEST(NetLink, AThousandPacketsGoEachWayInOrder) {
  constexpr size_t PACKETS = 1000;
  connected_pair p;
  p.connect();
  ASSERT_GE(p.peer, 0);
  uint64_t payload = 0;
  for (size_t i = 0; i < PACKETS; i++) {
    p.client->send(0, numbered_packet(i));
    p.host.send(p.peer, numbered_packet(i));
    payload += numbered_packet(i).size();
  }
  p.client->flush();
  EXPECT_TRUE(pump({{&p.host, &p.host_saw}, {p.client.get(), &p.client_saw}}, [&] {
    return p.host_saw.packets.size() == PACKETS && p.client_saw.packets.size() == PACKETS;
  }));
  expect_numbered_packets(p.host_saw.packets, PACKETS);
  expect_numbered_packets(p.client_saw.packets, PACKETS);
  EXPECT_EQ(p.host_saw.packets_from, p.peer);
  EXPECT_EQ(p.client_saw.packets_from, 0);
  // Each side counts the other's payload among what it received, and its own
  // among what it sent.
  for (net_link *link : {&p.host, p.client.get()}) {
    EXPECT_GT(link->bytes_sent(), payload);
    EXPECT_GT(link->bytes_received(), payload);
  }
  EXPECT_TRUE(p.host_saw.disconnected.empty() && p.client_saw.disconnected.empty());
}

TEST(NetLink, ASideThatLeavesIsSeenLeaving) {
  constexpr size_t PACKETS = 50;
  constexpr unsigned LEAVE_MS = 5000;
  // A side that leaves with a wait leaves after what it sent has arrived; one
  // that leaves at once (or closes its link) only tells the other side so.
  enum class leaving { client_waiting, host_waiting, client_at_once, client_link_closed };
  for (leaving how : {leaving::client_waiting, leaving::host_waiting, leaving::client_at_once,
                      leaving::client_link_closed}) {
    SCOPED_TRACE("case " + std::to_string(static_cast<int>(how)));
    connected_pair p;
    p.connect();
    ASSERT_GE(p.peer, 0);
    bool host_leaves = how == leaving::host_waiting;
    bool waits = how == leaving::client_waiting || how == leaving::host_waiting;
    net_link &leaver = host_leaves ? p.host : *p.client;
    net_link &stayer = host_leaves ? *p.client : p.host;
    seen &stayer_saw = host_leaves ? p.client_saw : p.host_saw;
    int leaver_peer = host_leaves ? p.peer : 0, stayer_peer = host_leaves ? 0 : p.peer;
    for (size_t i = 0; i < PACKETS; i++) leaver.send(leaver_peer, numbered_packet(i));
    // The leaver waits on a thread of its own while the other side answers.
    std::thread leave([&] {
      if (how == leaving::client_link_closed)
        p.client.reset();
      else
        leaver.disconnect(leaver_peer, waits ? LEAVE_MS : 0);
    });
    EXPECT_TRUE(pump({{&stayer, &stayer_saw}}, [&] { return !stayer_saw.disconnected.empty(); }));
    leave.join();
    EXPECT_EQ(stayer_saw.disconnected, std::vector<int>{stayer_peer});
    if (waits) expect_numbered_packets(stayer_saw.packets, PACKETS);
    if (p.client) {
      EXPECT_FALSE(leaver.connected(leaver_peer));
    }
    EXPECT_FALSE(stayer.connected(stayer_peer));
  }
}

TEST(NetLink, WhatOthersSendWhileTheHostWaitsForOneToLeaveComesAtTheNextService) {
  constexpr size_t PACKETS = 10;
  constexpr unsigned LEAVE_MS = 5000;
  connected_pair p;
  p.connect();
  net_link watcher;
  seen watcher_saw;
  int watcher_peer = connect_client(p.host, p.host_saw, watcher, p.host.port());
  ASSERT_GE(watcher_peer, 0);
  ASSERT_NE(watcher_peer, p.peer);
  for (size_t i = 0; i < PACKETS; i++) watcher.send(0, numbered_packet(i));
  watcher.flush();
  // The host waits for the client to leave while the client answers; the
  // watcher's packets are in the host's socket by then.
  std::thread leave([&] { p.host.disconnect(p.peer, LEAVE_MS); });
  pump({{p.client.get(), &p.client_saw}}, [&] { return !p.client_saw.disconnected.empty(); });
  leave.join();
  EXPECT_TRUE(pump({{&p.host, &p.host_saw}}, [&] { return p.host_saw.packets.size() == PACKETS; }));
  expect_numbered_packets(p.host_saw.packets, PACKETS);
  EXPECT_EQ(p.host_saw.packets_from, watcher_peer);
  EXPECT_TRUE(p.host_saw.disconnected.empty()) << "the host left the client itself";
  EXPECT_TRUE(p.host.connected(watcher_peer));
}

TEST(NetLink, AConnectToAPortWhereNobodyListensFailsWithinItsTimeout) {
  constexpr unsigned TIMEOUT_MS = 300;
  uint16_t port = 0;
  {
    net_link gone;  // a port that was free a moment ago, and nobody's now
    listen_on_loopback(gone);
    port = gone.port();
  }
  net_link client;
  std::string error;
  test_clock::time_point start = test_clock::now();
  EXPECT_FALSE(client.connect(LOCALHOST, port, TIMEOUT_MS, error));
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(test_clock::now() - start);
  EXPECT_EQ(error, "nobody answered at 127.0.0.1:" + std::to_string(port) + " within 300 ms");
  EXPECT_GE(took.count(), TIMEOUT_MS);
  EXPECT_LT(took, PATIENCE);
  EXPECT_FALSE(client.connected(0));
}

TEST(NetLink, APortInUseCannotBeListenedOnTwice) {
  net_link first, second;
  listen_on_loopback(first);
  std::string error;
  EXPECT_FALSE(second.listen(LOCALHOST, first.port(), error));
  EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(first.port()) +
                       " (is the port in use?)");
}

TEST(NetLink, ASideThatGoesQuietIsDisconnectedAfterItsTimeout) {
  connected_pair p;
  // The client is serviced only while it connects, and acknowledges nothing
  // after: what the host sent meanwhile may wait from before the connect's
  // end, never from before its start.
  const test_clock::time_point quiet = test_clock::now();
  p.connect();
  ASSERT_GE(p.peer, 0);
  unsigned quietest = 0;  // the longest quiet the host saw before the end
  EXPECT_TRUE(pump({{&p.host, &p.host_saw}}, [&] {
    quietest = std::max(quietest, p.host.quiet_ms(p.peer));
    return !p.host_saw.disconnected.empty();
  }));
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(test_clock::now() - quiet);
  EXPECT_EQ(p.host_saw.disconnected, std::vector<int>{p.peer});
  EXPECT_GE(took.count(), NET_PEER_TIMEOUT_MS);
  EXPECT_LT(took.count(), 2 * NET_PEER_TIMEOUT_MS);
  EXPECT_GE(quietest, NET_PEER_TIMEOUT_MS - NET_BEAT_MS);
  EXPECT_EQ(p.host.quiet_ms(p.peer), 0u) << "a peer that is gone";
}

// A line that loses every datagram longer than a beat for HELD_UP_MS from
// its start, while short ones pass. ENet gives a message up, and with it
// the peer, once its resends, whose waits double, wait longer than
// NET_PEER_TIMEOUT_MS however the other side answers; so a hold-up a good
// margin shorter than that always ends in a resend that passes. It is as
// long as the game's patience with a silent side, and longer than a side
// that leaves used to wait for its last words.
constexpr unsigned HELD_UP_MS = NET_PEER_TIMEOUT_MS - 1000;
constexpr size_t SHORT_BYTES = 200;
constexpr size_t HELD_MESSAGE_BYTES = 1000;
constexpr udp_relay_line CUTTING_LINE = {0, 0, 1, 0, HELD_UP_MS, SHORT_BYTES};

TEST(NetLink, AMessageALineHoldsUpForSecondsArrivesWhileBothSidesStayHeard) {
  // The beats, short, pass, so neither side grows quiet or counts the other
  // gone, and the message's resends go on until one passes.
  const std::string message(HELD_MESSAGE_BYTES, 'm');
  net_link host, client;
  seen host_saw, client_saw;
  listen_on_loopback(host);
  udp_relay relay(host.port(), CUTTING_LINE);
  const int peer = connect_client(host, host_saw, client, relay.port());
  ASSERT_GE(peer, 0);
  client.send(0, message);
  unsigned quietest = 0;
  EXPECT_TRUE(pump({{&host, &host_saw}, {&client, &client_saw}}, [&] {
    quietest = std::max({quietest, host.quiet_ms(peer), client.quiet_ms(0)});
    return !host_saw.packets.empty() || !host_saw.disconnected.empty() ||
           !client_saw.disconnected.empty();
  }));
  EXPECT_TRUE(host_saw.packets == std::vector<std::string>{message})
      << host_saw.packets.size() << " packets, not the one message";
  EXPECT_TRUE(host_saw.disconnected.empty());
  EXPECT_TRUE(client_saw.disconnected.empty());
  EXPECT_LT(quietest, NET_PEER_TIMEOUT_MS / 2);
  EXPECT_GT(relay.dropped(), 0u) << "the line held the message up";
}

TEST(NetLink, AHostThatLeavesWaitsForItsLastWordsToEveryClientWhileTheyAnswer) {
  // One client's line holds long datagrams up; the other's is clear. The
  // host leaves both at once: the clear one is let go as soon as its
  // message arrived, and the other once the line lets its message through,
  // since its beats and answers pass meanwhile.
  const std::string message(HELD_MESSAGE_BYTES, 'm');
  net_link host, held_client, clear_client;
  seen host_saw, held_saw, clear_saw;
  listen_on_loopback(host);
  udp_relay relay(host.port(), CUTTING_LINE);
  const int held_peer = connect_client(host, host_saw, held_client, relay.port());
  const int clear_peer = connect_client(host, host_saw, clear_client, host.port());
  ASSERT_GE(held_peer, 0);
  ASSERT_GE(clear_peer, 0);
  host.send(held_peer, message);
  host.send(clear_peer, message);
  std::thread leave([&] { host.disconnect_all(NET_LAST_WORDS_MS); });
  test_clock::time_point clear_gone{};
  EXPECT_TRUE(pump({{&held_client, &held_saw}, {&clear_client, &clear_saw}}, [&] {
    if (!clear_saw.disconnected.empty() && clear_gone == test_clock::time_point{})
      clear_gone = test_clock::now();
    return !held_saw.disconnected.empty() && !clear_saw.disconnected.empty();
  }));
  const test_clock::time_point held_gone = test_clock::now();
  leave.join();
  EXPECT_EQ(held_saw.packets, std::vector<std::string>{message});
  EXPECT_EQ(clear_saw.packets, std::vector<std::string>{message});
  EXPECT_LT(clear_gone, held_gone) << "the clear line's client is let go first";
  EXPECT_GT(relay.dropped(), 0u) << "the line held the message up";
  EXPECT_FALSE(host.connected(held_peer) || host.connected(clear_peer));
}

TEST(NetLink, PacketsArriveInOrderThroughALineThatDelaysReordersAndDrops) {
  constexpr size_t PACKETS = 300;
  constexpr udp_relay_line LINE = {150, 0.05, 23};
  net_link host, client;
  seen host_saw, client_saw;
  listen_on_loopback(host);
  udp_relay relay(host.port(), LINE);
  int peer = connect_client(host, host_saw, client, relay.port());
  ASSERT_GE(peer, 0);
  // One packet each way at every turn, so that they travel in many datagrams.
  size_t sent = 0;
  EXPECT_TRUE(pump({{&host, &host_saw}, {&client, &client_saw}}, [&] {
    if (sent < PACKETS) {
      client.send(0, numbered_packet(sent));
      host.send(peer, numbered_packet(sent));
      sent++;
    }
    return host_saw.packets.size() == PACKETS && client_saw.packets.size() == PACKETS;
  }));
  expect_numbered_packets(host_saw.packets, PACKETS);
  expect_numbered_packets(client_saw.packets, PACKETS);
  EXPECT_TRUE(host_saw.disconnected.empty() && client_saw.disconnected.empty());
  EXPECT_GT(relay.dropped(), 0u);
  EXPECT_GT(relay.forwarded(), PACKETS);
}

}  // namespace
