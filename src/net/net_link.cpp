// The network duel's transport over ENet (Debian's libenet, its public API
// only). A link is one ENet host: a listening one with a place for each
// other side, or a client with one peer. Peers are numbered by their place in
// the host's array of peers, so a number stays the same for a connection's
// life and is reused by a later one.
#include "net_link.h"

#include <enet/enet.h>
#include <enet/time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include "net_protocol.h"
#include "regular_file.h"

namespace {

constexpr size_t CHANNELS = 2;
constexpr enet_uint8 MESSAGE_CHANNEL = 0;       // the game's messages, reliable and in order
constexpr enet_uint8 BEAT_CHANNEL = 1;          // beats, apart so that a resend there holds none up
constexpr char BEAT[] = "";                     // a beat's one byte (its content is never read)
constexpr enet_uint32 UNLIMITED_BANDWIDTH = 0;  // ENet adapts to the line itself
constexpr enet_uint32 NO_CONNECT_DATA = 0;      // the hello message says who we are
constexpr enet_uint32 DEFAULT_TIMEOUT_LIMIT = 0;  // ENet's own count of unanswered resends
constexpr unsigned SLICE_MS =
    10;  // a wait inside connect and disconnect, between checks of the clock
// Events taken in one service at most, so that a flood of packets cannot
// keep the game thread there; the rest wait for the next service.
constexpr int MAX_EVENTS_PER_SERVICE = 1024;
constexpr char ANY_ADDRESS[] = "0.0.0.0";  // every address of the machine
constexpr uint32_t MAX_PORT = 65535;
constexpr uint32_t DECIMAL_BASE = 10;

using net_clock = std::chrono::steady_clock;

// enet_initialize once for the process; its deinitialisation at exit.
bool start_enet(std::string &error) {
  static std::once_flag once;
  static bool ready = false;
  std::call_once(once, [] {
    ready = enet_initialize() == 0;
    if (ready) std::atexit(enet_deinitialize);
  });
  if (!ready) error = "the network library ENet could not start";
  return ready;
}

std::string address_text(const std::string &address, uint16_t port) {
  return escaped_for_a_line(address) + ":" + std::to_string(port);
}

// What a disconnect's wait saw of other peers, handed out at the next service.
struct held_event {
  net_event::type what;
  int peer;
  std::string bytes;
};

// Whether a message to peer is still queued or waits for its acknowledgement
// (ENet's lists of outgoing and sent commands, as its public header declares
// them; beats and ENet's own commands travel on other channels).
bool messages_in_flight(ENetPeer *peer) {
  for (ENetList *list : {&peer->outgoingCommands, &peer->sentReliableCommands})
    for (ENetListIterator node = enet_list_begin(list); node != enet_list_end(list);
         node = enet_list_next(node))
      if (reinterpret_cast<const ENetOutgoingCommand *>(node)->command.header.channelID ==
          MESSAGE_CHANNEL)
        return true;
  return false;
}

struct packet_deleter {
  void operator()(ENetPacket *packet) const { enet_packet_destroy(packet); }
};

}  // namespace

struct net_link::impl {
  ENetHost *host = nullptr;
  std::deque<held_event> held;
  uint64_t sent = 0, received = 0;  // bytes before ENet's 32-bit counters' last reset
  net_clock::time_point last_beat;  // when the last beats went out
  // When each peer's connection began: quiet is counted from there until
  // the peer first acknowledges something.
  net_clock::time_point connected_at[NET_MAX_PEERS];

  ~impl() {
    if (!host) return;
    for (size_t i = 0; i < host->peerCount; i++)
      if (host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
        enet_peer_disconnect_now(&host->peers[i], NO_CONNECT_DATA);
    enet_host_destroy(host);
  }

  ENetPeer *peer_at(int number) const {
    if (!host || number < 0 || static_cast<size_t>(number) >= host->peerCount) return nullptr;
    return &host->peers[number];
  }
  int number_of(const ENetPeer *peer) const { return static_cast<int>(peer - host->peers); }

  // Moves ENet's byte counters into ours before they can overflow.
  void take_counts() {
    sent += host->totalSentData;
    received += host->totalReceivedData;
    host->totalSentData = 0;
    host->totalReceivedData = 0;
  }

  // A new connection: a side that acknowledges nothing for
  // NET_PEER_TIMEOUT_MS, however many resends ENet made, is disconnected,
  // and its disconnected event tells the game.
  void watch(ENetPeer *peer) {
    enet_peer_timeout(peer, DEFAULT_TIMEOUT_LIMIT, NET_PEER_TIMEOUT_MS, NET_PEER_TIMEOUT_MS);
    const int number = number_of(peer);
    if (number >= 0 && static_cast<size_t>(number) < NET_MAX_PEERS)
      connected_at[number] = net_clock::now();
  }

  // A beat to every connected peer when NET_BEAT_MS have passed. ENet
  // counts any acknowledgement as a sign of life, so the beats keep a
  // peer that answers from timing out while a message's resends take long.
  void beat() {
    const net_clock::time_point now = net_clock::now();
    if (now - last_beat < std::chrono::milliseconds(NET_BEAT_MS)) return;
    last_beat = now;
    for (size_t i = 0; i < host->peerCount; i++) {
      ENetPeer *peer = &host->peers[i];
      if (peer->state != ENET_PEER_STATE_CONNECTED) continue;
      ENetPacket *packet = enet_packet_create(BEAT, sizeof BEAT, ENET_PACKET_FLAG_RELIABLE);
      if (packet && enet_peer_send(peer, BEAT_CHANNEL, packet) < 0) enet_packet_destroy(packet);
    }
  }

  // Hands one of ENet's events to the handler; the packet goes after it.
  void dispatch(ENetEvent &event, const std::function<void(const net_event &)> &handler) {
    int number = number_of(event.peer);
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        watch(event.peer);
        handler({net_event::type::connected, number});
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        std::unique_ptr<ENetPacket, packet_deleter> packet(event.packet);
        if (event.channelID == BEAT_CHANNEL) break;  // the beat has done its work
        handler({net_event::type::received, number, packet->data, packet->dataLength});
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT:
        handler({net_event::type::disconnected, number});
        break;
      case ENET_EVENT_TYPE_NONE:
        break;
    }
  }

  // Ends the connections to peers, all at once. With a wait, each is asked
  // to end only once every message queued for it has arrived; until then the
  // link is serviced and beats on, so that ENet's timeout gives up only a
  // peer that acknowledges nothing for NET_PEER_TIMEOUT_MS, and the wait
  // lasts as long as a held-up message needs while the other side answers.
  // (A peer asked to end takes no new packets, beats included.) Those still
  // connected after timeout_ms are cut.
  void part(const std::vector<ENetPeer *> &peers, unsigned timeout_ms) {
    if (timeout_ms == 0) {
      enet_host_flush(host);
      for (ENetPeer *to : peers) enet_peer_disconnect_now(to, NO_CONNECT_DATA);
      take_counts();
      return;
    }
    auto all_gone = [&peers] {
      return std::all_of(peers.begin(), peers.end(), [](const ENetPeer *to) {
        return to->state == ENET_PEER_STATE_DISCONNECTED;
      });
    };
    const net_clock::time_point deadline = net_clock::now() + std::chrono::milliseconds(timeout_ms);
    ENetEvent event;
    while (net_clock::now() < deadline) {
      for (ENetPeer *to : peers)
        if (to->state == ENET_PEER_STATE_CONNECTED && !messages_in_flight(to))
          enet_peer_disconnect_later(to, NO_CONNECT_DATA);
      if (all_gone()) break;
      beat();
      if (enet_host_service(host, &event, SLICE_MS) <= 0) continue;
      const bool leaving = std::find(peers.begin(), peers.end(), event.peer) != peers.end();
      if (!(leaving && event.type == ENET_EVENT_TYPE_DISCONNECT)) hold(event);
    }
    for (ENetPeer *to : peers)
      if (to->state != ENET_PEER_STATE_DISCONNECTED) enet_peer_reset(to);
    take_counts();
  }

  // Keeps an event for the next service (during a disconnect's wait).
  void hold(ENetEvent &event) {
    dispatch(event, [this](const net_event &e) {
      std::string bytes;
      if (e.data) bytes.assign(reinterpret_cast<const char *>(e.data), e.size);
      held.push_back({e.what, e.peer, bytes});
    });
  }
};

net_link::net_link() = default;
net_link::~net_link() = default;

namespace {

// ENet is up, the link is unused and address:port resolves into at.
// False, with one line in error, otherwise.
bool ready_to_start(bool in_use, const std::string &address, uint16_t port, ENetAddress &at,
                    std::string &error) {
  if (!start_enet(error)) return false;
  if (in_use) {
    error = "this network link is already in use";
    return false;
  }
  at = ENetAddress{};
  at.port = port;
  if (address == ANY_ADDRESS) {
    at.host = ENET_HOST_ANY;
  } else if (enet_address_set_host(&at, address.c_str()) != 0) {
    error = "cannot find the address " + escaped_for_a_line(address);
    return false;
  }
  return true;
}

}  // namespace

bool net_link::listen(const std::string &address, uint16_t port, std::string &error) {
  ENetAddress at;
  if (!ready_to_start(impl_ != nullptr, address, port, at, error)) return false;
  ENetHost *host =
      enet_host_create(&at, NET_MAX_PEERS, CHANNELS, UNLIMITED_BANDWIDTH, UNLIMITED_BANDWIDTH);
  if (!host) {
    error = "cannot listen on " + address_text(address, port) + " (is the port in use?)";
    return false;
  }
  host->maximumPacketSize = NET_MAX_PACKET_BYTES;
  impl_ = std::make_unique<impl>();
  impl_->host = host;
  return true;
}

bool net_link::connect(const std::string &address, uint16_t port, unsigned timeout_ms,
                       std::string &error) {
  ENetAddress at;
  if (!ready_to_start(impl_ != nullptr, address, port, at, error)) return false;
  auto link = std::make_unique<impl>();
  link->host = enet_host_create(nullptr, 1, CHANNELS, UNLIMITED_BANDWIDTH, UNLIMITED_BANDWIDTH);
  if (!link->host) {
    error = "cannot open a network socket";
    return false;
  }
  link->host->maximumPacketSize = NET_MAX_PACKET_BYTES;
  ENetPeer *peer = enet_host_connect(link->host, &at, CHANNELS, NO_CONNECT_DATA);
  if (!peer) {
    error = "cannot connect to " + address_text(address, port);
    return false;
  }
  // Waits for ENet's handshake, a slice at a time, until the deadline.
  net_clock::time_point deadline = net_clock::now() + std::chrono::milliseconds(timeout_ms);
  ENetEvent event;
  while (net_clock::now() < deadline) {
    int found = enet_host_service(link->host, &event, SLICE_MS);
    if (found > 0 && event.type == ENET_EVENT_TYPE_CONNECT) {
      link->watch(peer);
      enet_host_flush(link->host);  // the host counts us connected once it has our answer
      link->take_counts();
      impl_ = std::move(link);
      return true;
    }
    if (found < 0 || (found > 0 && event.type == ENET_EVENT_TYPE_DISCONNECT)) break;
  }
  error = "nobody answered at " + address_text(address, port) + " within " +
          std::to_string(timeout_ms) + " ms";
  return false;  // link's destructor resets the peer and closes the socket
}

void net_link::service(unsigned timeout_ms, const std::function<void(const net_event &)> &handler) {
  if (!impl_) return;
  std::deque<held_event> held;
  held.swap(impl_->held);
  for (const held_event &e : held)
    handler({e.what, e.peer, reinterpret_cast<const uint8_t *>(e.bytes.data()), e.bytes.size()});
  unsigned wait = held.empty() ? timeout_ms : 0;
  impl_->beat();
  ENetEvent event;
  for (int taken = 0; taken < MAX_EVENTS_PER_SERVICE; taken++) {
    if (enet_host_service(impl_->host, &event, wait) <= 0) break;
    wait = 0;
    impl_->dispatch(event, handler);
  }
  impl_->take_counts();
}

void net_link::send(int peer, const std::string &bytes) {
  ENetPeer *to = impl_ ? impl_->peer_at(peer) : nullptr;
  if (!to || to->state != ENET_PEER_STATE_CONNECTED) return;
  ENetPacket *packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (packet && enet_peer_send(to, MESSAGE_CHANNEL, packet) < 0) enet_packet_destroy(packet);
}

void net_link::flush() {
  if (!impl_) return;
  impl_->beat();
  enet_host_flush(impl_->host);
  impl_->take_counts();
}

void net_link::disconnect(int peer, unsigned timeout_ms) {
  ENetPeer *to = impl_ ? impl_->peer_at(peer) : nullptr;
  if (to && to->state != ENET_PEER_STATE_DISCONNECTED) impl_->part({to}, timeout_ms);
}

void net_link::disconnect_all(unsigned timeout_ms) {
  if (!impl_) return;
  std::vector<ENetPeer *> peers;
  for (size_t i = 0; i < impl_->host->peerCount; i++)
    if (impl_->host->peers[i].state != ENET_PEER_STATE_DISCONNECTED)
      peers.push_back(&impl_->host->peers[i]);
  impl_->part(peers, timeout_ms);
}

void net_link::disconnect_later(int peer) {
  ENetPeer *to = impl_ ? impl_->peer_at(peer) : nullptr;
  if (!to || to->state == ENET_PEER_STATE_DISCONNECTED) return;
  enet_peer_disconnect_later(to, NO_CONNECT_DATA);
  enet_host_flush(impl_->host);
}

bool net_link::connected(int peer) const {
  ENetPeer *p = impl_ ? impl_->peer_at(peer) : nullptr;
  return p && p->state == ENET_PEER_STATE_CONNECTED;
}

unsigned net_link::quiet_ms(int peer) const {
  const ENetPeer *p = impl_ ? impl_->peer_at(peer) : nullptr;
  if (!p || p->state == ENET_PEER_STATE_DISCONNECTED) return 0;
  const auto since_connect = std::chrono::duration_cast<std::chrono::milliseconds>(
      net_clock::now() - impl_->connected_at[peer]);
  const unsigned connected_ms = static_cast<unsigned>(since_connect.count());
  // ENet notes the time of the last acknowledgement on its own clock.
  const enet_uint32 since_ack = ENET_TIME_DIFFERENCE(enet_time_get(), p->lastReceiveTime);
  return p->lastReceiveTime == 0 ? connected_ms : std::min<unsigned>(since_ack, connected_ms);
}

unsigned net_link::round_trip_ms(int peer) const {
  ENetPeer *p = impl_ ? impl_->peer_at(peer) : nullptr;
  return p ? p->roundTripTime : 0;
}

uint64_t net_link::bytes_sent() const {
  return impl_ ? impl_->sent + impl_->host->totalSentData : 0;
}

uint64_t net_link::bytes_received() const {
  return impl_ ? impl_->received + impl_->host->totalReceivedData : 0;
}

uint16_t net_link::port() const {
  ENetAddress at{};
  if (!impl_ || enet_socket_get_address(impl_->host->socket, &at) != 0) return 0;
  return at.port;
}

bool parse_net_address(const std::string &text, uint16_t default_port, std::string &address,
                       uint16_t &port, std::string &error) {
  size_t colon = text.find(':');
  std::string host = text.substr(0, colon);
  if (host.empty()) {
    error = "no address in \"" + escaped_for_a_line(text) + "\"";
    return false;
  }
  if (colon == std::string::npos) {
    address = host;
    port = default_port;
    return true;
  }
  std::string digits = text.substr(colon + 1);
  uint32_t number = 0;
  bool valid = !digits.empty();
  for (char c : digits) {
    if (c < '0' || c > '9' || number > MAX_PORT) {
      valid = false;
      break;
    }
    number = number * DECIMAL_BASE + static_cast<uint32_t>(c - '0');
  }
  if (!valid || number == 0 || number > MAX_PORT) {
    error = "the port in \"" + escaped_for_a_line(text) + "\" is not a number from 1 to 65535";
    return false;
  }
  address = host;
  port = static_cast<uint16_t>(number);
  return true;
}
