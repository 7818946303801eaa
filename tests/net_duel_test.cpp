// The network duel, played by headless games on 127.0.0.1: a host and an
// opponent play a scripted duel (directly and through a lossy relay) and
// end with the same frames; a killed or frozen opponent ends the match on
// the host's side; versions and stray packets are refused. Fake peers speak
// the protocol from the test process itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "demo_file.h"
#include "fast_crc.h"
#include "net_link.h"
#include "net_protocol.h"
#include "net_session.h"
#include "platform.h"
#include "run_options.h"
#include "runner.h"
#include "script_builder.h"
#include "test_support.h"
#include "trace_reader.h"
#include "udp_relay.h"

namespace {

constexpr unsigned GAME_DEADLINE_MS = 240000;  // a whole scripted match, slow builds included
constexpr unsigned CONNECT_DEADLINE_MS = 20000;
constexpr unsigned long DUEL_TIME = MAIN_MENU_TIME + INTO_A_DUEL_MS;  // the duel is on
constexpr unsigned long MATCH_END = DUEL_TIME + 8000;                 // both scripts end

// The host: into a duel, then player 1 moves and fires for a while.
std::string host_script(unsigned long end) {
  return script_to_main_menu() + taps_into_a_duel(MAIN_MENU_TIME) +
         hold_for(DUEL_TIME + 500, "right,L", 2000) + at(end, "end");
}

// The opponent: player 2 climbs and fires with player 1's keys (which stand
// for player 2's over the network), then shields.
std::string opponent_script(unsigned long end) {
  return hold_for(DUEL_TIME + 1000, "up,L", 3000) + hold_for(DUEL_TIME + 4500, "DEL", 1000) +
         at(end, "end");
}

std::string address(uint16_t port) { return "127.0.0.1:" + std::to_string(port); }

// The frames of a trace, with their times: what the player saw, and when.
std::vector<std::string> frames_of(const std::string &dir) {
  std::vector<std::string> frames;
  for (const trace_event &e : trace_of(dir))
    if (is_frame(e)) frames.push_back(std::to_string(e.time) + " " + frame_crc(e));
  return frames;
}

// The records of the demo at path; a demo still being written may not
// have its header yet (quiet: then none).
// Where two runs' frames part, for a failure's message ("" when they agree).
std::string first_difference(const std::vector<std::string> &seen,
                             const std::vector<std::string> &wanted) {
  for (size_t i = 0; i < std::max(seen.size(), wanted.size()); i++) {
    const std::string a = i < seen.size() ? seen[i] : "(none)";
    const std::string b = i < wanted.size() ? wanted[i] : "(none)";
    if (a != b)
      return "frame " + std::to_string(i) + " of " + std::to_string(wanted.size()) + ": " + a +
             " where the host had " + b;
  }
  return "";
}

std::vector<demo_record> records_of(const std::string &path, bool quiet = false) {
  std::vector<demo_record> records;
  const std::string text = read_file(path);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  demo_reader reader;
  std::string error;
  if (!reader.open(bytes.data(), bytes.size(), error)) {
    if (!quiet) ADD_FAILURE() << path << ": " << error;
    return records;
  }
  demo_record r;
  while (reader.next(r)) records.push_back(r);
  return records;
}

bool holds_mask(const std::vector<demo_record> &records, unsigned controls) {
  for (const demo_record &r : records)
    if (r.kind == demo_record_kind::mask && (r.value & controls) == controls) return true;
  return false;
}

size_t checkpoints_in(const std::string &path) {
  size_t count = 0;
  for (const demo_record &r : records_of(path, true))
    if (r.kind == demo_record_kind::checkpoint) count++;
  return count;
}

// A host and an opponent play the scripted match, the opponent reaching the
// host at join_port; both must end with status 0.
void play_match(const std::string &host_dir, const std::string &opponent_dir, uint16_t host_port,
                uint16_t join_port) {
  background_game host(host_dir, host_script(MATCH_END),
                       "--host " + address(host_port) + " --record match.zdemo");
  background_game opponent(opponent_dir, opponent_script(MATCH_END),
                           "--join " + address(join_port) + " --record match.zdemo");
  EXPECT_EQ(host.wait(GAME_DEADLINE_MS), 0) << read_file(host_dir + "/stderr.txt");
  EXPECT_EQ(opponent.wait(GAME_DEADLINE_MS), 0) << read_file(opponent_dir + "/stderr.txt");
}

// Both sides saw the same frames, the opponent's controls reached player 2,
// and each side's demo replays the match.
void expect_one_match(const std::string &host_dir, const std::string &opponent_dir) {
  const std::vector<std::string> host_frames = frames_of(host_dir);
  ASSERT_GT(host_frames.size(), 1000u);
  EXPECT_EQ(first_difference(frames_of(opponent_dir), host_frames), "")
      << "host: " << read_file(host_dir + "/stderr.txt")
      << "opponent: " << read_file(opponent_dir + "/stderr.txt");
  const std::vector<demo_record> records = records_of(host_dir + "/match.zdemo");
  EXPECT_TRUE(holds_mask(records, CTL_Y | CTL_R)) << "the opponent's climb and fire";
  EXPECT_TRUE(holds_mask(records, CTL_1)) << "the opponent's shield";
  for (const std::string &dir : {host_dir, opponent_dir}) {
    const std::string replay_dir = make_game_dir();
    write_file(replay_dir + "/match.zdemo", read_file(dir + "/match.zdemo"));
    background_game replay(replay_dir, "", "--replay match.zdemo");
    EXPECT_EQ(replay.wait(GAME_DEADLINE_MS), 0) << read_file(replay_dir + "/stderr.txt");
    EXPECT_EQ(first_difference(frames_of(replay_dir), host_frames), "") << "the demo of " << dir;
  }
}

TEST(NetDuel, HostAndOpponentPlayADuelFrameForFrameAndBothDemosReplayIt) {
  const std::string host_dir = make_game_dir(), opponent_dir = make_game_dir();
  const uint16_t port = free_udp_port();
  play_match(host_dir, opponent_dir, port, port);
  expect_one_match(host_dir, opponent_dir);
  EXPECT_NE(read_file(host_dir + "/stderr.txt").find("an opponent joined"), std::string::npos);
}

TEST(NetDuel, FourWatchersSeeTheMatchFrameForFrame) {
  constexpr int WATCHERS = 4;
  const std::string host_dir = make_game_dir(), opponent_dir = make_game_dir();
  const uint16_t port = free_udp_port();
  {
    background_game host(host_dir, host_script(MATCH_END),
                         "--host " + address(port) + " --record match.zdemo");
    std::vector<std::unique_ptr<background_game>> watchers;
    // The watchers are in before the opponent, whose coming starts the match.
    for (int i = 0; i < WATCHERS; i++) {
      watchers.push_back(
          std::make_unique<background_game>(make_game_dir(), "", "--watch " + address(port)));
      const std::string stderr_path = watchers.back()->dir() + "/stderr.txt";
      ASSERT_TRUE(wait_for(CONNECT_DEADLINE_MS, [&] {
        return read_file(stderr_path).find("watching") != std::string::npos;
      })) << read_file(stderr_path);
    }
    background_game opponent(opponent_dir, opponent_script(MATCH_END),
                             "--join " + address(port) + " --record match.zdemo");
    EXPECT_EQ(host.wait(GAME_DEADLINE_MS), 0) << read_file(host_dir + "/stderr.txt");
    EXPECT_EQ(opponent.wait(GAME_DEADLINE_MS), 0);
    const std::vector<std::string> host_frames = frames_of(host_dir);
    EXPECT_EQ(first_difference(frames_of(opponent_dir), host_frames), "");
    for (auto &watcher : watchers) {
      // A headless watcher without a script ends with the host's stream.
      EXPECT_EQ(watcher->wait(GAME_DEADLINE_MS), 0) << read_file(watcher->dir() + "/stderr.txt");
      EXPECT_EQ(first_difference(frames_of(watcher->dir()), host_frames), "");
    }
  }
}

TEST(NetDuel, ALossyRelayThatDelaysReordersAndDropsChangesNoFrame) {
  const std::string host_dir = make_game_dir(), opponent_dir = make_game_dir();
  const uint16_t port = free_udp_port();
  udp_relay relay(port, udp_relay_line{150, 0.05, 1});
  play_match(host_dir, opponent_dir, port, relay.port());
  expect_one_match(host_dir, opponent_dir);
  EXPECT_GT(relay.dropped(), 0u);
  std::printf("through the relay: %zu frames, %llu datagrams forwarded, %llu dropped\n",
              frames_of(host_dir).size(), static_cast<unsigned long long>(relay.forwarded()),
              static_cast<unsigned long long>(relay.dropped()));
  // What each side waited, for whoever tunes the patience.
  for (const std::string &dir : {host_dir, opponent_dir}) {
    const std::string said = read_file(dir + "/stderr.txt");
    const size_t costs = said.find("zelox: network: ");
    if (costs != std::string::npos)
      std::printf("%s", said.substr(costs, said.find('\n', costs) + 1 - costs).c_str());
  }
}

TEST(NetDuel, AnOpponentKilledOrFrozenMidDuelEndsTheMatchAndTheHostPlaysOn) {
  struct fate {
    const char *what;
    void (background_game::*befall)();
  } fates[] = {{"killed", &background_game::kill_now}, {"frozen", &background_game::stop_now}};
  for (const fate &f : fates) {
    SCOPED_TRACE(f.what);
    const std::string host_dir = make_game_dir(), opponent_dir = make_game_dir();
    const uint16_t port = free_udp_port();
    const unsigned long end = DUEL_TIME + 30000;
    background_game host(host_dir, host_script(end),
                         "--host " + address(port) + " --record match.zdemo");
    background_game opponent(opponent_dir, opponent_script(end), "--join " + address(port));
    // A few seconds into the duel, as the host's demo shows it.
    const size_t duel_checkpoints = DUEL_TIME / 1000 + 3;
    ASSERT_TRUE(wait_for(GAME_DEADLINE_MS, [&] {
      return checkpoints_in(host_dir + "/match.zdemo") >= duel_checkpoints;
    }));
    (opponent.*f.befall)();
    EXPECT_EQ(host.wait(GAME_DEADLINE_MS), 0);
    // Neither answers the link any more: the host's patience runs out.
    const std::string said = read_file(host_dir + "/stderr.txt");
    EXPECT_NE(said.find("the opponent sent nothing for 5 s; the match is over"), std::string::npos)
        << said;
    const std::vector<demo_record> records = records_of(host_dir + "/match.zdemo");
    EXPECT_TRUE(holds_mask(records, CTL_B | CTL_X | CTL_Y | CTL_A)) << "the duel abandoned";
    EXPECT_GT(frames_of(host_dir).size(), 1000u);
  }
}

// ---- Fake peers ----------------------------------------------------------------------------

uint32_t crc_of_file(const std::string &path) {
  const std::string bytes = read_file(path);
  return crc32_update(CRC32_START, bytes.data(), bytes.size());
}

net_message hello_of(const std::string &version) {
  net_message hello;
  hello.kind = net_kind::hello;
  hello.protocol_version = NET_PROTOCOL_VERSION;
  hello.role = net_role::opponent;
  hello.game_version = version;
  hello.data_crc = crc_of_file(ZELOX_DATA_DIR "/zelox.dat");
  hello.title_crc = crc_of_file(ZELOX_DATA_DIR "/tbild.pcx");
  return hello;
}

// Services link until a message arrives (or the deadline); false without one.
bool next_message(net_link &link, net_message &message, unsigned timeout_ms = CONNECT_DEADLINE_MS) {
  bool got = false;
  wait_for(timeout_ms, [&] {
    link.service(10, [&](const net_event &event) {
      if (got || event.what != net_event::type::received) return;
      std::string error;
      got = decode_net_message(event.data, event.size, message, error);
    });
    return got;
  });
  return got;
}

// A host's script: to the main menu, where it waits a while for whoever
// comes, and the end.
std::string host_at_the_main_menu() {
  return script_to_main_menu() + at(MAIN_MENU_TIME + 2000, "end");
}

// Connects link to the host at port as soon as it listens.
bool connect_once_it_listens(net_link &link, uint16_t port, std::string &error) {
  constexpr unsigned TRY_MS = 500;
  return wait_for(CONNECT_DEADLINE_MS,
                  [&] { return link.connect("127.0.0.1", port, TRY_MS, error); });
}

TEST(NetDuel, AHostRefusesAnotherVersionAndStrayPacketsAndPlaysOnWhenTheOpponentLeaves) {
  const std::string host_dir = make_game_dir();
  const uint16_t port = free_udp_port();
  background_game host(host_dir, host_at_the_main_menu(), "--host " + address(port));
  std::string error;
  {
    net_link old_game;
    ASSERT_TRUE(connect_once_it_listens(old_game, port, error)) << error;
    old_game.send(0, encode_net_message(hello_of("0.9.9")));
    net_message answer;
    ASSERT_TRUE(next_message(old_game, answer)) << read_file(host_dir + "/stderr.txt");
    EXPECT_EQ(answer.kind, net_kind::refuse);
    EXPECT_EQ(answer.refusal, net_refusal::version);
    EXPECT_EQ(answer.game_version, GAME_VERSION);
  }
  {
    net_link stranger;
    ASSERT_TRUE(stranger.connect("127.0.0.1", port, CONNECT_DEADLINE_MS, error)) << error;
    stranger.send(0, "GET / HTTP/1.0\r\n\r\n");
    net_message answer;
    ASSERT_TRUE(next_message(stranger, answer));
    EXPECT_EQ(answer.kind, net_kind::bye);
    EXPECT_EQ(answer.farewell, net_farewell::bad_packet);
  }
  {
    net_link opponent;
    ASSERT_TRUE(opponent.connect("127.0.0.1", port, CONNECT_DEADLINE_MS, error)) << error;
    opponent.send(0, encode_net_message(hello_of(GAME_VERSION)));
    net_message answer;
    ASSERT_TRUE(next_message(opponent, answer));
    EXPECT_EQ(answer.kind, net_kind::welcome);
    opponent.disconnect(0, 1000);  // and gone, before sending a single control
  }
  EXPECT_EQ(host.wait(GAME_DEADLINE_MS), 0);
  const std::string said = read_file(host_dir + "/stderr.txt");
  EXPECT_NE(said.find("the opponent left; the match is over"), std::string::npos) << said;
}

// A fake host at a free port that answers the first hello with answer.
struct fake_host {
  uint16_t port = free_udp_port();
  net_link link;
  net_message hello;
  bool listening = false;
  fake_host() {
    std::string error;
    listening = link.listen("127.0.0.1", port, error);
  }
  bool hear_hello() { return next_message(link, hello); }
};

TEST(NetDuel, AnOpponentThatAnswersTheLinkButSendsNoControlsEndsTheMatch) {
  // Its link answers every beat, so it is never quiet; but the host waits
  // for its controls in vain, and gives up after a minute.
  constexpr unsigned MUTE_MS = 60000;
  const std::string host_dir = make_game_dir();
  const uint16_t port = free_udp_port();
  background_game host(host_dir, host_at_the_main_menu(), "--host " + address(port));
  std::string error;
  net_link opponent;
  ASSERT_TRUE(connect_once_it_listens(opponent, port, error)) << error;
  // The host counts its minute from the hello's arrival, which follows this.
  const auto hello_sent = std::chrono::steady_clock::now();
  opponent.send(0, encode_net_message(hello_of(GAME_VERSION)));
  net_message answer;
  ASSERT_TRUE(next_message(opponent, answer));
  ASSERT_EQ(answer.kind, net_kind::welcome);
  bool told = false;  // the host's bye for a stalled side (a quit's follows)
  auto hear = [&] {
    opponent.service(10, [&](const net_event &event) {
      net_message message;
      if (event.what == net_event::type::received &&
          decode_net_message(event.data, event.size, message, error) &&
          message.kind == net_kind::bye && message.farewell == net_farewell::stalled)
        told = true;
    });
    return told;
  };
  wait_for(GAME_DEADLINE_MS, [&] { return hear() || !host.running(); });
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - hello_sent);
  wait_for(CONNECT_DEADLINE_MS, hear);  // a host that ended at once said it before
  EXPECT_TRUE(told) << "a bye for a stalled side";
  EXPECT_GE(took.count(), MUTE_MS);
  EXPECT_EQ(host.wait(GAME_DEADLINE_MS), 0);
  const std::string said = read_file(host_dir + "/stderr.txt");
  EXPECT_NE(said.find("the opponent sent no message for 60 s; the match is over"),
            std::string::npos)
      << said;
}

TEST(NetDuel, AJoinerRefusedForItsVersionNamesBothAndEnds) {
  const std::string dir = make_game_dir();
  fake_host host;
  ASSERT_TRUE(host.listening);
  background_game joiner(dir, "", "--join " + address(host.port));
  ASSERT_TRUE(host.hear_hello());
  EXPECT_EQ(host.hello.game_version, GAME_VERSION);
  net_message refuse;
  refuse.kind = net_kind::refuse;
  refuse.refusal = net_refusal::version;
  refuse.game_version = "0.9.9";
  host.link.send(0, encode_net_message(refuse));
  host.link.flush();
  EXPECT_EQ(joiner.wait(GAME_DEADLINE_MS), GAME_FAILED);
  const std::string said = read_file(dir + "/stderr.txt");
  EXPECT_NE(said.find("the host plays zelox 0.9.9, this is zelox " + std::string(GAME_VERSION)),
            std::string::npos)
      << said;
}

TEST(NetDuel, AHostThatSendsStrayRecordsEndsTheMatchAndTheJoinerPlaysOn) {
  const std::string dir = make_game_dir();
  fake_host host;
  ASSERT_TRUE(host.listening);
  background_game joiner(dir, at(3000, "end"), "--join " + address(host.port));
  ASSERT_TRUE(host.hear_hello());
  demo_header header;
  header.game_version = GAME_VERSION;
  header.seed = 1;
  header.pace = DEFAULT_PACE;
  header.data_crc = host.hello.data_crc;
  header.title_crc = host.hello.title_crc;
  net_message welcome;
  welcome.kind = net_kind::welcome;
  welcome.role = net_role::opponent;
  welcome.input_delay = 3;
  welcome.demo_header = encode_demo_header(header);
  host.link.send(0, encode_net_message(welcome));
  net_message steps;
  steps.kind = net_kind::steps;
  steps.through = 5;
  steps.records = std::string("\x09\x01\x02", 3);  // no record kind 9
  host.link.send(0, encode_net_message(steps));
  host.link.flush();
  wait_for(GAME_DEADLINE_MS, [&] {
    host.link.service(10, [](const net_event &) {});
    return !joiner.running();
  });
  EXPECT_EQ(joiner.wait(GAME_DEADLINE_MS), 0);
  const std::string said = read_file(dir + "/stderr.txt");
  EXPECT_NE(said.find("the host sent a packet that is not ours"), std::string::npos) << said;
}

}  // namespace
