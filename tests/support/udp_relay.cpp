// The test relay: see udp_relay.h.
#include "udp_relay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iterator>
#include <queue>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Holds any UDP datagram over IPv4, so recvfrom never cuts one short.
constexpr size_t MAX_DATAGRAM = 65536;
constexpr char LOOPBACK[] = "127.0.0.1";

using relay_clock = std::chrono::steady_clock;

sockaddr_in loopback(uint16_t port) {
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  inet_pton(AF_INET, LOOPBACK, &at.sin_addr);
  return at;
}

// A non-blocking UDP socket on 127.0.0.1 at a port the system chooses.
int open_loopback_socket() {
  // Non-blocking, so take() can read until the socket is empty and recvfrom fails, instead of
  // waiting in it.
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("the relay cannot open a UDP socket");
  sockaddr_in at = loopback(0);
  if (bind(fd, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0) {
    close(fd);
    throw std::runtime_error("the relay cannot bind a UDP socket on 127.0.0.1");
  }
  return fd;
}

uint16_t port_of(int fd) {
  sockaddr_in at{};
  socklen_t size = sizeof at;
  // Reports the port that bind chose for port 0.
  getsockname(fd, reinterpret_cast<sockaddr *>(&at), &size);
  return ntohs(at.sin_port);
}

// A datagram on its way, leaving at due.
struct held_datagram {
  relay_clock::time_point due;
  uint64_t order;  // among datagrams due at once, the first received goes first
  bool to_host;
  std::string bytes;
  // std::greater with this turns the priority_queue into a min-heap: the earliest due, then the
  // lowest order, sits on top.
  bool operator>(const held_datagram &other) const {
    return due != other.due ? due > other.due : order > other.order;
  }
};

}  // namespace

udp_relay::udp_relay(uint16_t host_port, const udp_relay_line &line)
    : host_port_(host_port), line_(line) {
  client_side_ = open_loopback_socket();
  try {
    host_side_ = open_loopback_socket();
  } catch (...) {
    close(client_side_);
    throw;
  }
  port_ = port_of(client_side_);
  // Started last, once the sockets and port_ that run() uses are set.
  thread_ = std::thread([this] { run(); });
}

udp_relay::~udp_relay() {
  stop_ = true;
  thread_.join();
  close(client_side_);
  close(host_side_);
}

void udp_relay::run() {
  std::mt19937 random(line_.seed);
  std::bernoulli_distribution drop(line_.drop_chance);
  // The lower bound is clamped to the upper one: min 80 with max 50 gives a steady 50 ms.
  std::uniform_int_distribution<unsigned> delay_ms(std::min(line_.min_delay_ms, line_.max_delay_ms),
                                                   line_.max_delay_ms);
  std::priority_queue<held_datagram, std::vector<held_datagram>, std::greater<held_datagram>> held;
  uint64_t order = 0;
  bool have_client = false;
  sockaddr_in client{};
  const sockaddr_in host = loopback(host_port_);
  std::vector<char> buffer(MAX_DATAGRAM);
  // Taken once as run() starts, so the cut lasts cut_for_ms from the thread's start.
  const relay_clock::time_point cut_until =
      relay_clock::now() + std::chrono::milliseconds(line_.cut_for_ms);

  // Takes every datagram waiting on one side's socket.
  auto take = [&](int fd, bool to_host) {
    for (;;) {
      sockaddr_in from{};
      socklen_t size = sizeof from;
      ssize_t got =
          recvfrom(fd, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr *>(&from), &size);
      if (got < 0) return;
      if (to_host) {
        // The first sender on the client side becomes the client; a later datagram from another
        // address or port is read, then dropped before any random draw and without being counted.
        if (!have_client) client = from, have_client = true;
        if (from.sin_addr.s_addr != client.sin_addr.s_addr || from.sin_port != client.sin_port)
          continue;
      }
      const bool cut =
          static_cast<size_t>(got) > line_.cut_longer_than && relay_clock::now() < cut_until;
      // drop(random) is drawn before cut is looked at, so a cut datagram still uses up its draw
      // and the sequence of draws follows the datagrams' arrival alone.
      if (drop(random) || cut) {
        dropped_++;
        continue;
      }
      relay_clock::time_point due =
          relay_clock::now() + std::chrono::milliseconds(delay_ms(random));
      held.push({due, order++, to_host, std::string(buffer.data(), static_cast<size_t>(got))});
    }
  };

  while (!stop_) {
    // Sends what is due.
    relay_clock::time_point now = relay_clock::now();
    while (!held.empty() && held.top().due <= now) {
      // d refers to the top of the queue, so it is used up before pop().
      const held_datagram &d = held.top();
      const sockaddr_in &to = d.to_host ? host : client;
      sendto(d.to_host ? host_side_ : client_side_, d.bytes.data(), d.bytes.size(), 0,
             reinterpret_cast<const sockaddr *>(&to), sizeof to);
      forwarded_++;
      held.pop();
    }
    int wait_ms = POLL_MS;
    if (!held.empty()) {
      auto until_due =
          std::chrono::duration_cast<std::chrono::milliseconds>(held.top().due - now).count();
      // poll waits no longer than until the next datagram is due: due in 3 ms, it waits 3 instead
      // of POLL_MS.
      if (until_due < wait_ms) wait_ms = static_cast<int>(until_due);
    }
    pollfd sides[] = {{client_side_, POLLIN, 0}, {host_side_, POLLIN, 0}};
    // A timeout or an error goes back to sending what is due.
    if (poll(sides, std::size(sides), wait_ms) <= 0) continue;
    // What reaches client_side_ comes from the client and leaves for the host through host_side_,
    // and the reverse for host_side_.
    if (sides[0].revents & POLLIN) take(client_side_, true);
    if (sides[1].revents & POLLIN) take(host_side_, false);
  }
}
