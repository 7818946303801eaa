// The network duel's costs, in two real windows (Xvfb) on 127.0.0.1, the
// opponent reaching the host through a relay with a steady delay each way:
// bandwidth each way per second of play, the time the host waited for the
// opponent, and the opponent's input delay, at a round trip of 0, 50 and
// 150 ms. The host's player goes into a duel with real keys, the opponent's
// holds Up for HOLD_MS, then both windows close; the figures are the ones
// each game tells on stderr at its end.
//
//   build/bench/zelox_net_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "net_session.h"
#include "run_reset.h"
#include "test_support.h"
#include "udp_relay.h"
#include "window_session.h"

namespace {

constexpr int DESKTOP_W = 1280, DESKTOP_H = 1024;
constexpr int HOLD_MS = 10000;  // of the duel, the opponent holding Up

// What a game told of its network match.
struct net_costs {
  double seconds = 0;
  double sent = 0, received = 0;  // bytes
  double waited_ms = 0;
  double longest_wait_ms = 0;  // the longest single wait for the other side
  double delay_ms = -1;        // the opponent's input delay, -1 for the host
};

net_costs costs_of(const std::string &dir) {
  net_costs c;
  const std::string text = read_file(dir + "/stderr.txt");
  const size_t at = text.find("zelox: network: ");
  if (at == std::string::npos) return c;
  unsigned long long sent = 0, received = 0, waited = 0;
  std::sscanf(text.c_str() + at,
              "zelox: network: %lf s of play, %llu bytes sent, %llu received, %llu ms waited, "
              "input delay %lf ms",
              &c.seconds, &sent, &received, &waited, &c.delay_ms);
  c.sent = static_cast<double>(sent);
  c.received = static_cast<double>(received);
  c.waited_ms = static_cast<double>(waited);
  const size_t longest = text.find("longest wait ", at);
  if (longest != std::string::npos)
    c.longest_wait_ms = std::strtod(text.c_str() + longest + std::strlen("longest wait "), nullptr);
  return c;
}

void BM_NetDuelCosts(benchmark::State &state) {
  const unsigned round_trip_ms = static_cast<unsigned>(state.range(0));
  net_costs host_costs, opponent_costs;
  for (auto _ : state) {
    x_server x(DESKTOP_W, DESKTOP_H, true);
    if (!x.up()) {
      state.SkipWithError("no X server (Xvfb)");
      return;
    }
    const uint16_t port = free_udp_port();
    std::unique_ptr<udp_relay> relay;
    uint16_t join_port = port;
    if (round_trip_ms > 0) {
      udp_relay_line line;
      line.min_delay_ms = line.max_delay_ms = round_trip_ms / 2;
      relay = std::make_unique<udp_relay>(port, line);
      join_port = relay->port();
    }
    window_game host(x, make_game_dir(),
                     {"--nosound", "--host", "127.0.0.1:" + std::to_string(port)});
    window_game opponent(x, make_game_dir(),
                         {"--nosound", "--join", "127.0.0.1:" + std::to_string(join_port)});
    if (!opponent.window() || !tap_into_a_duel(host)) {
      state.SkipWithError("the games did not come into a duel");
      return;
    }
    opponent.focus();
    opponent.press("Up");
    std::this_thread::sleep_for(std::chrono::milliseconds(HOLD_MS));
    opponent.release("Up");
    host.close();
    host.wait_exit();
    kill(opponent.pid(), SIGTERM);  // ends it as its close button does
    opponent.wait_exit();
    host_costs = costs_of(host.dir());
    opponent_costs = costs_of(opponent.dir());
  }
  const double seconds = host_costs.seconds > 0 ? host_costs.seconds : 1;
  state.counters["host_sent_KBps"] = host_costs.sent / seconds / 1000;
  state.counters["host_received_KBps"] = host_costs.received / seconds / 1000;
  state.counters["host_waited_ms_per_s"] = host_costs.waited_ms / seconds;
  state.counters["host_longest_wait_ms"] = host_costs.longest_wait_ms;
  state.counters["opponent_input_delay_ms"] = opponent_costs.delay_ms;
  state.counters["seconds_of_play"] = host_costs.seconds;
}
BENCHMARK(BM_NetDuelCosts)
    ->Arg(0)
    ->Arg(50)
    ->Arg(150)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->Setup(reset_run);

}  // namespace
