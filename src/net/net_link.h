// The network duel's transport: ENet (reliable, ordered packets over UDP)
// behind a small interface. A host listens on the address and port the
// player gave; an opponent or a watcher connects to one address. Nothing
// listens unless a host is started.
//
// Threads: the game thread alone makes, services and destroys links (ENet
// keeps no global state but its initialisation, done once here).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// At most this many other sides on a host: one opponent and the watchers.
constexpr size_t NET_MAX_WATCHERS = 8;
constexpr size_t NET_MAX_PEERS = 1 + NET_MAX_WATCHERS;
// Every link sends each other side a beat this often, reliable, on a
// channel of its own, so that a side whose game services its link is heard
// (its acknowledgements come back) even while a message on the messages'
// channel waits for a resend on a lossy line. Beats never reach the game.
constexpr unsigned NET_BEAT_MS = 250;
// A side that acknowledges nothing we send for this long is disconnected:
// its disconnected event follows. Each side must service its link often,
// or it goes quiet itself. A little longer than the game's own patience
// with a side it waits for (5 s), so that the game, which knows what it
// waits for, speaks first.
constexpr unsigned NET_PEER_TIMEOUT_MS = 6000;
// A side that leaves waits this long at most for its last messages to
// arrive. The wait lasts while the others answer, since a lossy line may
// hold the last ones up for seconds of resends; a side that answers nothing
// is given up after NET_PEER_TIMEOUT_MS.
constexpr unsigned NET_LAST_WORDS_MS = 20000;

// Splits "HOST" or "HOST:PORT" (a name or an IPv4 address) into the address
// and the port, default_port when none is given. False, with one line in
// error, for an empty address or a port that is not 1..65535.
bool parse_net_address(const std::string &text, uint16_t default_port, std::string &address,
                       uint16_t &port, std::string &error);

// What servicing a link found.
struct net_event {
  enum class type { connected, received, disconnected } what;
  int peer = -1;                  // the other side's number, 0..NET_MAX_PEERS-1 (a client: 0)
  const uint8_t *data = nullptr;  // received: the packet's bytes, valid during the handler
  size_t size = 0;
};

class net_link {
 public:
  net_link();
  ~net_link();
  // A host on address:port (address may be "0.0.0.0" for every address of
  // the machine). False, with one line in error, when it cannot listen.
  bool listen(const std::string &address, uint16_t port, std::string &error);
  // Connects to address:port, waiting up to timeout_ms. False, with one line
  // in error (the name does not resolve, nobody answers), otherwise. True
  // means connected to peer 0: no connected event follows.
  bool connect(const std::string &address, uint16_t port, unsigned timeout_ms, std::string &error);
  // Handles what arrived, waiting up to timeout_ms for the first event;
  // calls handler for each. Sends what was queued.
  void service(unsigned timeout_ms, const std::function<void(const net_event &)> &handler);
  // Queues bytes for peer (reliable, in order on the messages' channel);
  // sent at the next service or flush.
  void send(int peer, const std::string &bytes);
  // Sends everything queued now.
  void flush();
  // Ends the connection to peer once what is queued for it has arrived, or
  // at once when timeout_ms is 0. The wait services the link and lasts while
  // the peer answers, as a held-up message's resends may need: a peer that
  // acknowledges nothing for NET_PEER_TIMEOUT_MS is given up, and one still
  // connected after timeout_ms is cut. No disconnected event follows for
  // that peer; what the wait found of the others comes at the next service.
  void disconnect(int peer, unsigned timeout_ms);
  // The same for every peer, all waited for at once.
  void disconnect_all(unsigned timeout_ms);
  // Ends the connection to peer once what is queued for it has arrived,
  // without waiting here; its disconnected event follows at a service.
  void disconnect_later(int peer);
  bool connected(int peer) const;
  // How long ago peer last acknowledged anything (a beat at least every
  // NET_BEAT_MS asks it to): near its round trip while its game runs, and
  // growing while it is stopped, gone or cut off. 0 for no such peer.
  unsigned quiet_ms(int peer) const;
  // ENet's smoothed round trip to peer in ms.
  unsigned round_trip_ms(int peer) const;
  // Bytes sent and received by this link so far, UDP payloads all told.
  uint64_t bytes_sent() const;
  uint64_t bytes_received() const;
  // The local port of the link's socket (a host listening on port 0 has one
  // the system chose), 0 before listen or connect.
  uint16_t port() const;

 private:
  struct impl;
  std::unique_ptr<impl> impl_;
};
