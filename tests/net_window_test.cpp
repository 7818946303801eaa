// The network duel in two real windows on one desktop: the host's player
// leads both games into a duel with real keys, the opponent's player holds
// a real key in its own window and player 2 moves in the host's game; the
// host closes its window and the opponent's game, told so, plays on by
// itself, having shown every frame the host showed.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "demo_file.h"
#include "net_session.h"
#include "platform.h"
#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"
#include "window_session.h"

namespace {

constexpr int DESKTOP_W = 1280, DESKTOP_H = 1024;

std::vector<std::string> crcs_of(const trace_events &t) {
  std::vector<std::string> crcs;
  for (const trace_event &e : t)
    if (is_frame(e)) crcs.push_back(frame_crc(e));
  return crcs;
}

// Whether the demo at path (being written) holds a poll with these controls.
bool demo_holds(const std::string &path, unsigned controls) {
  const std::string text = read_file(path);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  demo_reader reader;
  std::string error;
  if (!reader.open(bytes.data(), bytes.size(), error)) return false;
  demo_record r;
  while (reader.next(r))
    if (r.kind == demo_record_kind::mask && (r.value & controls) == controls) return true;
  return false;
}

TEST(NetWindow, TwoWindowsPlayOneDuelAndTheOpponentPlaysOnWhenTheHostCloses) {
  x_server x(DESKTOP_W, DESKTOP_H, true);
  ASSERT_TRUE(x.up());
  const std::string port = std::to_string(free_udp_port());
  window_game host(x, make_game_dir(), {"--nosound", "--host", "127.0.0.1:" + port});
  ASSERT_NE(host.window(), 0u);
  window_game opponent(x, make_game_dir(), {"--nosound", "--join", "127.0.0.1:" + port});
  ASSERT_NE(opponent.window(), 0u);
  // The host's player goes into the duel; then the opponent's holds Up (one
  // desktop has one keyboard focus: in turn).
  ASSERT_TRUE(tap_into_a_duel(host));
  opponent.focus();
  opponent.press("Up");
  const std::string host_demo = host.dir() + "/last.zdemo";
  EXPECT_TRUE(wait_for(60000, [&] { return demo_holds(host_demo, CTL_Y); }))
      << "the opponent's Up as player 2's climb in the host's game";
  opponent.release("Up");
  const size_t frames_before = frame_count(host.trace());
  ASSERT_TRUE(opponent.wait_for(
      [&](const trace_events &t) { return frame_count(t) > frames_before + 100; }));
  host.close();
  EXPECT_EQ(host.wait_exit(), 0) << read_file(host.dir() + "/stderr.txt");
  const std::vector<std::string> host_crcs = crcs_of(host.trace());
  // The opponent plays on by itself: its frames go on past the host's.
  ASSERT_TRUE(opponent.wait_for(
      [&](const trace_events &t) { return frame_count(t) > host_crcs.size() + 50; }));
  const std::vector<std::string> opponent_crcs = crcs_of(opponent.trace());
  ASSERT_GE(opponent_crcs.size(), host_crcs.size());
  EXPECT_TRUE(std::equal(host_crcs.begin(), host_crcs.end(), opponent_crcs.begin()))
      << "the opponent's window showed the host's frames";
  const std::string said = read_file(opponent.dir() + "/stderr.txt");
  EXPECT_NE(said.find("the host ended the game; the match is over"), std::string::npos) << said;
  opponent.close();
  EXPECT_EQ(opponent.wait_exit(), 0) << read_file(opponent.dir() + "/stderr.txt");
}

}  // namespace
