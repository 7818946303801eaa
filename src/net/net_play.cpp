// The network duel; see net_play.h.
#include "net_play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "demo.h"
#include "demo_file.h"
#include "game_log.h"
#include "key_maps.h"
#include "net_link.h"
#include "net_protocol.h"
#include "platform_backend.h"
#include "run_options.h"
#include "runner.h"

namespace {

// ---- Pace and patience ----
constexpr uint8_t START_DELAY = 3;        // polls of input delay before a round trip is known
constexpr uint64_t MOST_DELAY = 64;       // polls of input delay, at most
constexpr uint64_t SEND_EVERY_MS = 20;    // a side sends what it has at least this often
constexpr uint64_t DELAY_MARGIN_MS = 10;  // input delay beyond the round trip and the sending
constexpr uint64_t STALL_MS = 5000;       // a side silent this long while awaited has stalled
// An opponent that answers its link but has sent no message for this long
// while the host waits for its controls has stalled too: a message that a
// lossy line holds up for resends comes long before. (The others wait on
// the host as long as its link answers: it may itself be waiting for an
// opponent to come.)
constexpr uint64_t MUTE_MS = 60000;
constexpr uint64_t MARKER_AFTER_MS = 250;  // a wait this long shows its marker
constexpr uint64_t WAIT_SLICE_MS = 10;     // one look at the network while waiting
constexpr unsigned CONNECT_TIMEOUT_MS = 5000;
constexpr uint64_t WELCOME_TIMEOUT_MS = 5000;
constexpr uint64_t WATCH_LAG_MS = 2000;    // a watcher's window runs this far behind
constexpr uint64_t HISTORY_MARK_MS = 100;  // the stream's progress is noted this often
constexpr uint64_t CATCH_UP_MS = 250;      // a replay further behind skips its sleeps
constexpr int HOST_PEER = 0;               // a client's one peer

// Player 2's duel controls, and player 1's that an opponent's keys yield,
// in the order of the controls they stand for.
constexpr unsigned PLAYER2_CONTROLS = CTL_Y | CTL_X | CTL_A | CTL_B | CTL_R | CTL_1 | CTL_2;
struct control_pair {
  unsigned player1, player2;
};
constexpr control_pair PLAYER1_AS_PLAYER2[] = {
    {CTL_UP, CTL_Y}, {CTL_DOWN, CTL_X},   {CTL_LEFT, CTL_A}, {CTL_RIGHT, CTL_B},
    {CTL_L, CTL_R},  {CTL_RSHIFT, CTL_2}, {CTL_DEL, CTL_1},
};

// What the player reads over the picture, and the line on stderr and in log.txt.
constexpr const char *WAIT_FOR_OPPONENT = "Warte auf Gegner ...";
constexpr const char *WAIT_FOR_HOST = "Warte auf Gastgeber ...";
struct ending_words {
  const char *notice;  // over the picture, German as the game
  const char *line;    // stderr and log.txt
};
enum class ending { left, stalled, mute, bad_packet, mismatch, host_ended };

enum class side_kind { none, host, opponent, watcher };

using clock_type = std::chrono::steady_clock;

uint64_t real_ms() {
  return static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now().time_since_epoch())
          .count());
}

// ---- State (game thread) ----
side_kind side = side_kind::none;
net_link connection;           // the link to the other sides
std::string where;             // the address given, for messages
bool match_on = false;         // the opponent plays (host) / the stream runs (others)
bool match_over = false;       // it ran and ended: no more waiting
bool abandon_pending = false;  // a duel being fought when the match ended is left
uint64_t polls = 0;            // polls so far, the same count on every side
uint64_t last_sent_ms = 0;     // real time of the last send
uint64_t last_message_ms = 0;  // the host: real time of the opponent's last message
// What the match cost, told at its end: time waited for the other side,
// and (the opponent) the input delay at its polls, counted by whole ms.
constexpr size_t MOST_DELAY_COUNTED_MS = 1000;
uint64_t waited_ms = 0;
uint64_t longest_wait_ms = 0;
std::vector<uint64_t> delays_ms(MOST_DELAY_COUNTED_MS + 1);
uint64_t delay_polls = 0;

// The host.
struct other_side {
  bool here = false;      // connected
  bool welcomed = false;  // said hello and was let in
  net_role role = net_role::watcher;
  size_t sent_bytes = 0;      // of the stream
  uint64_t sent_through = 0;  // steps the last steps message declared complete
  size_t next_mark = 0;       // the first of the stream's marks not yet passed
};
// The stream's progress every HISTORY_MARK_MS of the host's game time: a
// side that comes late gets the stream up to each mark with the mark's
// time, so that it knows how far behind it is while it catches up.
struct stream_mark {
  size_t bytes;      // of the stream
  uint64_t through;  // steps complete
  uint64_t host_ms;  // the host's game time then
};
std::vector<stream_mark> marks_made;
other_side others[NET_MAX_PEERS];
int opponent = -1;                  // the opponent's peer number
uint8_t start_delay = START_DELAY;  // the input delay the opponent starts from
uint64_t opponent_horizon = 0;      // the opponent's controls are known below this poll
struct control_span {
  uint64_t from, to;
  unsigned controls;
};
std::deque<control_span> opponent_spans;
// The host's checkpoints in order (frames, state CRC), and how many of the
// opponent's it has compared: the opponent replays the same session from
// its start, so its n-th checkpoint is the host's n-th (frames alone do not
// tell them apart while the start-up presents none).
struct checkpoint_seen {
  uint64_t frames;
  uint32_t crc;
};
std::vector<checkpoint_seen> host_checkpoints;
size_t checks_heard = 0;

// The opponent and the watchers.
uint64_t stream_step = 0;     // step of the last record decoded
std::string partial_records;  // the start of a record whose rest is still to come
uint64_t through = 0;         // the stream holds every step below this
uint64_t latest_host_ms = 0;  // the host's game time at `through`
struct host_mark {
  uint64_t through, host_ms;
};
std::deque<host_mark> marks;  // when the host completed which steps
bool host_ended = false;      // the host's stream has its end (or the host said bye)
bool host_gone = false;       // the host said bye or went: what came is all there is
uint64_t declared = 0;        // the opponent: its controls are declared below this poll
uint64_t span_from = 0;       // the opponent: the declared but unsent controls begin here
unsigned span_controls = 0;   //   and are these
uint64_t last_poll_ms = 0;    // the opponent: real time of its last poll
double poll_interval_ms = 5;  // the opponent: the polls' recent pace

const ending_words &words(ending why) {
  static const ending_words host_side[] = {
      {"Gegner hat das Spiel verlassen", "the opponent left"},
      {"Gegner antwortet nicht mehr", "the opponent sent nothing for 5 s"},
      {"Gegner antwortet nicht mehr", "the opponent sent no message for 60 s"},
      {"Gegner sendet fremde Daten", "the opponent sent a packet that is not ours"},
      {"Spiele liefen auseinander", "the two games went apart"},
      {"Gegner hat das Spiel beendet", "the opponent ended the game"},
  };
  static const ending_words other_side_words[] = {
      {"Gastgeber hat das Spiel verlassen", "the host left"},
      {"Gastgeber antwortet nicht mehr", "the host sent nothing for 5 s"},
      {"Gastgeber antwortet nicht mehr",
       "the host sent no message for 60 s"},  // (a client never ends so)
      {"Gastgeber sendet fremde Daten", "the host sent a packet that is not ours"},
      {"Spiele liefen auseinander", "the two games went apart"},
      {"Gastgeber hat das Spiel beendet", "the host ended the game"},
  };
  const size_t index = static_cast<size_t>(why);
  return side == side_kind::host ? host_side[index] : other_side_words[index];
}

// What the other side's farewell means here; quit: it left.
ending farewell_ending(net_farewell farewell, ending quit) {
  switch (farewell) {
    case net_farewell::quit:
      return quit;
    case net_farewell::mismatch:
      return ending::mismatch;
    case net_farewell::stalled:
      return ending::stalled;
    case net_farewell::bad_packet:
      return ending::bad_packet;
  }
  return quit;
}

bool in_duel() { return key_screen() == game_screen::duel; }

void send(int peer, const net_message &message) {
  connection.send(peer, encode_net_message(message));
}

void send_bye(int peer, net_farewell farewell) {
  net_message bye;
  bye.kind = net_kind::bye;
  bye.farewell = farewell;
  send(peer, bye);
}

// The match is over on this side: one line, a notice over the picture, and
// a duel being fought is left.
void end_match(ending why, const std::string &detail = "") {
  if (!match_on && match_over) return;
  match_on = false;
  match_over = true;
  abandon_pending = true;
  const ending_words &w = words(why);
  std::string line = std::string(w.line) + (detail.empty() ? "" : " (" + detail + ")");
  report_failure(line + "; the match is over");
  platform_notice(w.notice);
}

// ---- The host ------------------------------------------------------------------------------

void welcome(int peer, const net_message &hello) {
  other_side &other = others[peer];
  net_message answer;
  answer.game_version = GAME_VERSION;
  const bool same_version =
      hello.protocol_version == NET_PROTOCOL_VERSION && hello.game_version == GAME_VERSION;
  const demo_header &header = demo_recorded_header();
  const bool same_data = hello.data_crc == header.data_crc && hello.title_crc == header.title_crc;
  size_t watchers = 0;
  for (const other_side &o : others)
    if (o.welcomed && o.role == net_role::watcher) watchers++;
  answer.kind = net_kind::refuse;
  if (!same_version)
    answer.refusal = net_refusal::version;
  else if (!same_data)
    answer.refusal = net_refusal::data;
  else if (hello.role == net_role::opponent && match_over)
    answer.refusal = net_refusal::too_late;
  else if ((hello.role == net_role::opponent && opponent >= 0) ||
           (hello.role == net_role::watcher && watchers >= NET_MAX_WATCHERS))
    answer.refusal = net_refusal::full;
  else
    answer.kind = net_kind::welcome;
  if (answer.kind == net_kind::refuse) {
    send(peer, answer);
    connection.disconnect_later(peer);
    other = other_side();
    return;
  }
  answer.role = hello.role;
  answer.input_delay = start_delay;
  answer.demo_header = encode_demo_header(demo_recorded_header());
  send(peer, answer);
  other.welcomed = true;
  other.role = hello.role;
  if (hello.role == net_role::opponent) {
    opponent = peer;
    match_on = true;
    opponent_horizon = start_delay;
    opponent_spans.clear();
    last_message_ms = real_ms();
    std::fprintf(stderr, "zelox: an opponent joined; the match begins\n");
  }
}

// The stream's new records and progress to every side that was let in.
// The stream up to upto bytes, complete through `through` at host_ms, to peer.
void send_steps(int peer, const stream_mark &upto) {
  other_side &other = others[peer];
  const std::string &stream = demo_stream();
  do {
    net_message steps;
    steps.kind = net_kind::steps;
    const size_t count = std::min(upto.bytes - other.sent_bytes, NET_MAX_RECORD_BYTES);
    steps.records = stream.substr(other.sent_bytes, count);
    other.sent_bytes += count;
    steps.through = upto.through;
    steps.host_time_ms = upto.host_ms;
    send(peer, steps);
  } while (other.sent_bytes < upto.bytes);
  other.sent_through = upto.through;
}

// The stream's new records and progress to every side that was let in (a
// late one mark by mark from the start).
void send_stream() {
  const stream_mark now{demo_stream().size(), demo_steps_done(), sys_now_ms()};
  for (int peer = 0; peer < static_cast<int>(NET_MAX_PEERS); peer++) {
    other_side &other = others[peer];
    if (!other.welcomed) continue;
    for (; other.next_mark < marks_made.size(); other.next_mark++)
      if (marks_made[other.next_mark].through > other.sent_through)
        send_steps(peer, marks_made[other.next_mark]);
    if (other.sent_bytes < now.bytes || other.sent_through < now.through) send_steps(peer, now);
  }
  connection.flush();
  last_sent_ms = real_ms();
}

// Notes the stream's progress when HISTORY_MARK_MS of game time have passed.
void mark_stream() {
  const uint64_t now = sys_now_ms();
  if (!marks_made.empty() && now < marks_made.back().host_ms + HISTORY_MARK_MS) return;
  marks_made.push_back({demo_stream().size(), demo_steps_done(), now});
}

void take_input(const net_message &input) {
  if (input.from != opponent_horizon) {
    send_bye(opponent, net_farewell::bad_packet);
    end_match(ending::bad_packet, "controls for polls " + std::to_string(input.from) +
                                      " on, where " + std::to_string(opponent_horizon) +
                                      " was due");
    return;
  }
  opponent_spans.push_back({input.from, input.to, input.controls & PLAYER2_CONTROLS});
  opponent_horizon = input.to;
}

void take_check(const net_message &check) {
  if (checks_heard >= host_checkpoints.size()) return;  // none to compare with
  const checkpoint_seen mine = host_checkpoints[checks_heard++];
  if (mine.frames == check.frames && mine.crc == check.crc) return;
  net_message mismatch;
  mismatch.kind = net_kind::mismatch;
  mismatch.frames = check.frames;
  send(opponent, mismatch);
  send_bye(opponent, net_farewell::mismatch);
  end_match(ending::mismatch, "at frame " + std::to_string(check.frames));
}

void host_received(int peer, const net_message &message) {
  other_side &other = others[peer];
  if (!other.welcomed) {
    if (message.kind == net_kind::hello) welcome(peer, message);
    return;
  }
  if (peer != opponent) {
    if (message.kind == net_kind::bye) other = other_side();
    return;  // a watcher has nothing else to say
  }
  last_message_ms = real_ms();
  if (!match_on) return;
  switch (message.kind) {
    case net_kind::input:
      take_input(message);
      break;
    case net_kind::check:
      take_check(message);
      break;
    case net_kind::mismatch:
      end_match(ending::mismatch, "at frame " + std::to_string(message.frames));
      break;
    case net_kind::bye:
      end_match(farewell_ending(message.farewell, ending::left));
      break;
    default:
      send_bye(opponent, net_farewell::bad_packet);
      end_match(ending::bad_packet, "an unexpected message from the opponent");
  }
}

void host_event(const net_event &event) {
  if (event.peer < 0 || event.peer >= static_cast<int>(NET_MAX_PEERS)) return;
  other_side &other = others[event.peer];
  switch (event.what) {
    case net_event::type::connected:
      other = other_side();
      other.here = true;
      break;
    case net_event::type::disconnected:
      if (event.peer == opponent && match_on) end_match(ending::left);
      other = other_side();
      break;
    case net_event::type::received: {
      net_message message;
      std::string error;
      if (decode_net_message(event.data, event.size, message, error)) {
        host_received(event.peer, message);
        break;
      }
      send_bye(event.peer, net_farewell::bad_packet);
      if (event.peer == opponent && match_on) end_match(ending::bad_packet, error);
      connection.disconnect_later(event.peer);
      other = other_side();
      break;
    }
  }
}

unsigned opponent_controls_at(uint64_t poll) {
  while (!opponent_spans.empty() && opponent_spans.front().to <= poll) opponent_spans.pop_front();
  if (opponent_spans.empty() || opponent_spans.front().from > poll) return 0;
  return opponent_spans.front().controls;
}

// ---- Waiting -------------------------------------------------------------------------------

// The side this one waits for: the host's opponent, or a client's host.
int awaited() { return side == side_kind::host ? opponent : HOST_PEER; }

// Services the link until ready() holds; shows marker when it takes long.
// With patience, a silent other side is waited on for good (a host waiting
// for an opponent to come); else silence for STALL_MS ends the match. Silence
// is the link's: a side whose game runs answers the link's beats, so a
// message held up by resends on a lossy line is waited for while it answers.
// False when the wait ended without ready().
bool wait_until(const std::function<bool()> &ready, const char *marker, bool patience,
                const std::function<void(const net_event &)> &handler) {
  if (ready()) return true;
  const uint64_t began = real_ms();
  bool held = false;
  while (!ready()) {
    if (!match_on && !patience) break;
    if (side == side_kind::host) send_stream();  // an opponent catching up, watchers
    connection.service(WAIT_SLICE_MS, handler);
    const uint64_t now = real_ms();
    const bool quiet = connection.quiet_ms(awaited()) > STALL_MS;
    const bool mute = side == side_kind::host && now - last_message_ms > MUTE_MS;
    if (!patience && (quiet || mute)) {
      if (side == side_kind::host) send_bye(opponent, net_farewell::stalled);
      end_match(quiet ? ending::stalled : ending::mute);
      break;
    }
    platform_hold(now - began >= MARKER_AFTER_MS ? marker : nullptr);
    held = true;
  }
  if (held) platform_end_hold();
  const uint64_t waited = real_ms() - began;
  waited_ms += waited;
  if (!patience) longest_wait_ms = std::max(longest_wait_ms, waited);
  return ready();
}

// ---- The opponent and the watchers --------------------------------------------------------

void take_steps(const net_message &steps) {
  if (steps.through < through) {
    end_match(ending::bad_packet, "the stream went back");
    return;
  }
  partial_records += steps.records;
  std::vector<demo_record> records;
  std::string error;
  uint64_t step = stream_step;
  size_t used = 0;
  if (!decode_demo_records(reinterpret_cast<const uint8_t *>(partial_records.data()),
                           partial_records.size(), step, records, used, error) ||
      partial_records.size() - used > NET_MAX_RECORD_BYTES) {
    end_match(ending::bad_packet, error.empty() ? "a record too long" : error);
    return;
  }
  partial_records.erase(0, used);
  stream_step = step;
  for (const demo_record &record : records) {
    if (record.kind == demo_record_kind::end) host_ended = true;
    demo_live_feed(record);
  }
  through = steps.through;
  latest_host_ms = steps.host_time_ms;
  marks.push_back({through, latest_host_ms});
}

void client_received(const net_message &message) {
  if (!match_on) return;
  switch (message.kind) {
    case net_kind::steps:
      take_steps(message);
      break;
    case net_kind::mismatch:
      end_match(ending::mismatch, "at frame " + std::to_string(message.frames));
      break;
    case net_kind::bye:
      // A host that ends its game leaves its last records to be played out.
      if (message.farewell == net_farewell::quit) {
        host_ended = host_gone = true;
      } else {
        end_match(farewell_ending(message.farewell, ending::host_ended));
      }
      break;
    default:
      end_match(ending::bad_packet, "an unexpected message from the host");
  }
}

void client_event(const net_event &event) {
  switch (event.what) {
    case net_event::type::connected:
      break;
    case net_event::type::disconnected:
      host_gone = true;
      break;
    case net_event::type::received: {
      net_message message;
      std::string error;
      if (decode_net_message(event.data, event.size, message, error)) {
        client_received(message);
      } else if (match_on) {
        send_bye(HOST_PEER, net_farewell::bad_packet);
        end_match(ending::bad_packet, error);
      }
      break;
    }
  }
}

// The host's game time when it completed step `step`, as far as known.
uint64_t host_ms_at(uint64_t step) {
  while (marks.size() > 1 && marks[1].through <= step + 1) marks.pop_front();
  return marks.empty() ? 0 : marks.front().host_ms;
}

uint64_t lag_wanted() { return side == side_kind::watcher && !options.headless ? WATCH_LAG_MS : 0; }

// The opponent's controls declared so far go out.
void send_input() {
  if (declared > span_from) {
    net_message input;
    input.kind = net_kind::input;
    input.from = span_from;
    input.to = declared;
    input.controls = span_controls;
    send(HOST_PEER, input);
    span_from = declared;
  }
  connection.flush();
  last_sent_ms = real_ms();
}

bool stream_holds(uint64_t steps) {
  if (through < steps) return false;
  const uint64_t lag = lag_wanted();
  return lag == 0 || host_ended || latest_host_ms >= host_ms_at(steps - 1) + lag;
}

bool wait_through(uint64_t steps) {
  if (!match_on) return false;
  if (stream_holds(steps)) return true;
  if (side == side_kind::opponent) send_input();
  wait_until([steps] { return stream_holds(steps) || host_gone; }, WAIT_FOR_HOST, false,
             client_event);
  if (match_on && stream_holds(steps)) return true;
  if (match_on) end_match(host_ended ? ending::host_ended : ending::left);
  return false;
}

void report_divergence(uint64_t frames, const std::string &why) {
  if (side == side_kind::opponent) {
    net_message mismatch;
    mismatch.kind = net_kind::mismatch;
    mismatch.frames = frames;
    send(HOST_PEER, mismatch);
    send_bye(HOST_PEER, net_farewell::mismatch);
    connection.flush();
  }
  end_match(ending::mismatch, "at frame " + std::to_string(frames) + ": " + why);
}

void live_ended() {
  if (match_on) end_match(host_ended ? ending::host_ended : ending::left);
  connection.disconnect_later(HOST_PEER);
  // A headless side with no script of its own ends with the stream.
  if (options.headless && options.script_path.empty()) platform_quit(0);
}

// The opponent's input delay in polls: the round trip and the sending, at
// the recent pace of polls.
uint64_t input_delay() {
  const double wanted_ms =
      static_cast<double>(connection.round_trip_ms(HOST_PEER) + SEND_EVERY_MS + DELAY_MARGIN_MS);
  const uint64_t polls_wanted =
      static_cast<uint64_t>(wanted_ms / std::max(poll_interval_ms, 1.0)) + 1;
  return std::clamp<uint64_t>(polls_wanted, start_delay, MOST_DELAY);
}

void opponent_poll(unsigned held) {
  const uint64_t now = real_ms();
  if (last_poll_ms)
    poll_interval_ms = poll_interval_ms * 0.9 + static_cast<double>(now - last_poll_ms) * 0.1;
  last_poll_ms = now;
  const unsigned controls = net_opponent_controls(held);
  if (controls != span_controls) {
    send_input();  // the old controls' polls first
    span_controls = controls;
  }
  declared = std::max(declared, polls + input_delay());
  const double delay_ms = static_cast<double>(declared - polls + 1) * poll_interval_ms;
  delays_ms[std::min(static_cast<size_t>(delay_ms), MOST_DELAY_COUNTED_MS)]++;
  delay_polls++;
  if (now - last_sent_ms >= SEND_EVERY_MS) send_input();
}

// ---- Starting ------------------------------------------------------------------------------

[[noreturn]] void cannot(const std::string &why) {
  std::fprintf(stderr, "zelox: %s\n", why.c_str());
  std::exit(GAME_FAILED);
}

std::string refusal_text(const net_message &refuse) {
  switch (refuse.refusal) {
    case net_refusal::version:
      return "the host plays zelox " + refuse.game_version + ", this is zelox " + GAME_VERSION;
    case net_refusal::data:
      return "the host plays with other data files (zelox.dat, tbild.pcx) than this game";
    case net_refusal::full:
      return "the host has no place left";
    case net_refusal::too_late:
      return "the host's match is over";
  }
  return "refused";
}

void start_host(const std::string &text) {
  std::string address, error;
  uint16_t port = 0;
  if (!parse_net_address(text.empty() ? "0.0.0.0" : text, NET_DEFAULT_PORT, address, port, error))
    cannot("--host " + text + ": " + error);
  if (!connection.listen(address, port, error))
    cannot("cannot host on port " + std::to_string(port) + ": " + error);
  side = side_kind::host;
  where = address + ":" + std::to_string(port);
  std::fprintf(stderr, "zelox: hosting on %s; waiting for an opponent\n", where.c_str());
  demo_keep_stream();
  demo_on_checkpoint([](uint64_t frames, uint32_t crc) {
    host_checkpoints.push_back({frames, crc});
  });
  demo_start();
}

void start_client(const std::string &text, net_role role) {
  std::string address, error;
  uint16_t port = 0;
  if (!parse_net_address(text, NET_DEFAULT_PORT, address, port, error))
    cannot(std::string(role == net_role::opponent ? "--join " : "--watch ") + text + ": " + error);
  where = address + ":" + std::to_string(port);
  if (!connection.connect(address, port, CONNECT_TIMEOUT_MS, error))
    cannot("cannot reach " + where + ": " + error);
  side = role == net_role::opponent ? side_kind::opponent : side_kind::watcher;
  net_message hello;
  hello.kind = net_kind::hello;
  hello.protocol_version = NET_PROTOCOL_VERSION;
  hello.role = role;
  hello.game_version = GAME_VERSION;
  hello.data_crc = data_file_crc();
  hello.title_crc = title_file_crc();
  send(HOST_PEER, hello);
  connection.flush();
  net_message answer;
  bool answered = false, gone = false;
  std::vector<std::string> after_answer;  // the stream's first packets, which may come along
  const uint64_t began = real_ms();
  while (!answered && !gone && real_ms() - began < WELCOME_TIMEOUT_MS) {
    connection.service(WAIT_SLICE_MS, [&](const net_event &event) {
      if (event.what == net_event::type::disconnected) gone = true;
      if (event.what != net_event::type::received) return;
      if (answered) {
        after_answer.emplace_back(reinterpret_cast<const char *>(event.data), event.size);
        return;
      }
      if (!decode_net_message(event.data, event.size, answer, error))
        cannot(where + " sent a packet that is not ours: " + error);
      answered = true;
    });
  }
  if (!answered) cannot(where + " did not answer as a zelox host");
  if (answer.kind == net_kind::refuse) cannot(where + " refuses: " + refusal_text(answer));
  if (answer.kind != net_kind::welcome) cannot(where + " did not welcome this game");
  demo_reader reader;
  const auto *bytes = reinterpret_cast<const uint8_t *>(answer.demo_header.data());
  if (!reader.open(bytes, answer.demo_header.size(), error))
    cannot(where + " sent a header that is not ours: " + error);
  if (!demo_matches_game(reader.header(), GAME_VERSION, hello.data_crc, hello.title_crc, error))
    cannot(where + ": " + error);
  start_delay = answer.input_delay;
  declared = span_from = start_delay;
  match_on = true;
  std::fprintf(stderr, "zelox: %s %s\n",
               role == net_role::opponent ? "playing against" : "watching", where.c_str());
  if (role == net_role::opponent)
    demo_on_checkpoint([](uint64_t frames, uint32_t crc) {
      if (!match_on) return;
      net_message check;
      check.kind = net_kind::check;
      check.frames = frames;
      check.crc = crc;
      send(HOST_PEER, check);
    });
  demo_start_live(reader.header(), {wait_through, report_divergence, live_ended});
  for (const std::string &packet : after_answer) {
    net_event event{net_event::type::received, HOST_PEER,
                    reinterpret_cast<const uint8_t *>(packet.data()), packet.size()};
    client_event(event);
  }
}

}  // namespace

// ---- The calls -------------------------------------------------------------------------------

unsigned net_opponent_controls(unsigned held) {
  unsigned controls = held & PLAYER2_CONTROLS;
  for (const control_pair &pair : PLAYER1_AS_PLAYER2)
    if (held & pair.player1) controls |= pair.player2;
  return controls;
}

unsigned net_merge_controls(unsigned host, unsigned opponent_held, bool duel) {
  if (!duel) return host;
  unsigned merged = (host & ~PLAYER2_CONTROLS) | (opponent_held & PLAYER2_CONTROLS);
  if ((host & ABANDON_CONTROLS) == ABANDON_CONTROLS) merged |= ABANDON_CONTROLS;
  return merged;
}

bool net_start() {
  if (options.net_host) {
    start_host(options.net_address);
    return true;
  }
  if (!options.net_join.empty()) {
    start_client(options.net_join, net_role::opponent);
    return true;
  }
  if (!options.net_watch.empty()) {
    start_client(options.net_watch, net_role::watcher);
    return true;
  }
  return false;
}

bool net_side_active() { return side != side_kind::none; }

void net_keep_alive() {
  if (side == side_kind::host)
    connection.service(0, host_event);
  else if (side != side_kind::none)
    connection.service(0, client_event);
}

unsigned net_poll(unsigned held) {
  const uint64_t poll = polls++;
  switch (side) {
    case side_kind::none:
    case side_kind::watcher:
      return held;
    case side_kind::opponent:
      if (match_on) opponent_poll(held);
      break;
    case side_kind::host:
      if (!match_over) {
        connection.service(0, host_event);
        // The stream goes out at every poll: the others keep close behind,
        // and they have what there is before this side may wait for them.
        send_stream();
        wait_until([] { return opponent >= 0 || match_over; }, WAIT_FOR_OPPONENT, true, host_event);
        wait_until([poll] { return !match_on || opponent_horizon > poll; }, WAIT_FOR_OPPONENT,
                   false, host_event);
      }
      if (match_on) return net_merge_controls(held, opponent_controls_at(poll), in_duel());
      break;
  }
  if (abandon_pending) {
    if (in_duel()) return (held & ~PLAYER2_CONTROLS) | ABANDON_CONTROLS;
    abandon_pending = false;
  }
  return held;
}

void net_step_done() {
  if (side == side_kind::none) return;
  const bool due = real_ms() - last_sent_ms >= SEND_EVERY_MS;
  if (side == side_kind::host) {
    mark_stream();
    connection.service(0, host_event);
    if (due) send_stream();
    return;
  }
  if (!match_on) return;
  connection.service(0, client_event);
  if (side == side_kind::opponent && due) send_input();
}

bool net_behind() {
  if (side == side_kind::none || side == side_kind::host || !match_on || options.headless)
    return false;
  return latest_host_ms > host_ms_at(demo_steps_done()) + lag_wanted() + CATCH_UP_MS;
}

namespace {
// One line on what the match cost: for players who wonder, and benchmarks.
void tell_costs() {
  const double seconds = static_cast<double>(sys_now_ms()) / 1000.0;
  std::fprintf(stderr,
               "zelox: network: %.1f s of play, %llu bytes sent, %llu received, %llu ms waited",
               seconds, static_cast<unsigned long long>(connection.bytes_sent()),
               static_cast<unsigned long long>(connection.bytes_received()),
               static_cast<unsigned long long>(waited_ms));
  if (delay_polls > 0) {
    // The median over the match's polls.
    uint64_t counted = 0;
    size_t median = 0;
    while (median < MOST_DELAY_COUNTED_MS && (counted += delays_ms[median]) * 2 < delay_polls)
      median++;
    std::fprintf(stderr, ", input delay %zu ms", median);
  }
  std::fprintf(stderr, ", longest wait %llu ms\n",
               static_cast<unsigned long long>(longest_wait_ms));
}
}  // namespace

void net_finish() {
  if (side == side_kind::none) return;
  tell_costs();
  if (side == side_kind::host) {
    send_stream();
    for (int peer = 0; peer < static_cast<int>(NET_MAX_PEERS); peer++)
      if (others[peer].welcomed) send_bye(peer, net_farewell::quit);
    connection.disconnect_all(NET_LAST_WORDS_MS);
  } else if (match_on) {
    if (side == side_kind::opponent) send_input();
    send_bye(HOST_PEER, net_farewell::quit);
    connection.flush();
    connection.disconnect(HOST_PEER, NET_LAST_WORDS_MS);
  }
  side = side_kind::none;
}
