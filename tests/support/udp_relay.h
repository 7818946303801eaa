// A UDP relay on 127.0.0.1 that stands between a client and a host, like a
// poor line: the client sends to the relay's port instead of the host's, the
// relay forwards each datagram to the host's port and the host's replies back
// to the client. Each datagram, either way, is dropped with the given chance
// or held for a random delay of min_delay_ms..max_delay_ms (uniform), so
// that datagrams overtake one another; for a while, long datagrams may be
// cut off. The random numbers come from the seed: a run drops and delays
// the same datagrams of the same traffic.
//
// The client is whoever sends to the relay first; datagrams from any other
// address are ignored.
//
// Threads: the constructor (the test's thread) opens the sockets and starts
// the relay's thread, which alone then reads and writes the sockets, draws
// the random numbers and holds the delayed datagrams. The counters are
// atomic, readable from any thread. The destructor tells the relay's thread
// to stop, joins it (it looks at least every POLL_MS) and closes the sockets.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

struct udp_relay_line {
  unsigned max_delay_ms = 0;  // each datagram held min_delay_ms..this long
  double drop_chance = 0;     // 0..1; the tests use at most 0.05
  uint32_t seed = 1;
  unsigned min_delay_ms = 0;  // at least this long (equal to max: a steady line, in order)
  // For the first cut_for_ms of the relay's life, every datagram longer than
  // cut_longer_than bytes is dropped: a line that loses a big packet again
  // and again while small ones pass.
  unsigned cut_for_ms = 0;
  size_t cut_longer_than = 0;
};

class udp_relay {
 public:
  static constexpr int POLL_MS = 5;  // the longest the relay's thread waits between looks

  // Relays to 127.0.0.1:host_port. Throws std::runtime_error when a socket
  // cannot be opened.
  udp_relay(uint16_t host_port, const udp_relay_line &line);
  ~udp_relay();
  udp_relay(const udp_relay &) = delete;
  udp_relay &operator=(const udp_relay &) = delete;

  // The port on 127.0.0.1 where the client connects.
  uint16_t port() const { return port_; }
  uint64_t forwarded() const { return forwarded_; }
  uint64_t dropped() const { return dropped_; }

 private:
  void run();

  uint16_t host_port_;
  udp_relay_line line_;
  int client_side_ = -1;  // the socket the client sends to, and its replies leave from
  int host_side_ = -1;    // the socket the host sees as its client
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<uint64_t> forwarded_{0}, dropped_{0};
  std::thread thread_;
};
