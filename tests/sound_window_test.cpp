// The game's sound on a real audio path: the window game on a private X
// server plays through ALSA into a private PulseAudio server's null sink,
// which is recorded, and the recording is held against the trace:
// - the sounds the trace announces out of silence start in the recording
//   in the same order and at the same distances;
// - nothing is clipped, not even the delete sound stacked on every pass
//   while A is held;
// - the 22,050 Hz samples are mixed up to 44.1 kHz with interpolation: the
//   image of a sound's band above 11,025 Hz lies far below the band;
// - the looping engine sound plays on without a gap up to a pause, stops
//   for the pause and is there again at once after it; the volume keys
//   lower it while it plays.
// And without a sound device, or with the sound turned off, the game says
// so in one line and plays on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "data_index.h"
#include "pulse_session.h"
#include "test_support.h"
#include "trace_reader.h"
#include "window_session.h"

namespace {

constexpr int DESKTOP_W = 1280, DESKTOP_H = 720;
constexpr unsigned long MENU_STEP_MS = 1500;  // between two taps of the reference script
constexpr unsigned long BURST_GAP_MS = 1200;  // game time after a press of A: silence follows
constexpr int DELETE_TAPS = 3;                // separate presses of A, each heard from silence
constexpr int STACKED_PLAYS = 60;             // the delete sound held: played on every pass
constexpr int FIRED_SHOTS = 3;
constexpr size_t LEVEL_FRAMES = 100;        // of the level flown before the pause
constexpr int PAUSE_LOOK_MS = 1000;         // how long a pause is watched for standstill
constexpr size_t AFTER_PAUSE_FRAMES = 100;  // of the level flown after the pause
constexpr int QUIETER_PRESSES = 5;          // presses of F7: the level from 100 to 50

constexpr int SILENT = 64;             // a recorded sample no louder than this is silence
constexpr int QUIET_BEFORE_MS = 150;   // silence before a sound that starts "out of silence"
constexpr double ONSET_SLACK_MS = 60;  // distances between onsets, trace against recording
constexpr int WINDOW_MS = 20;          // windows in which the engine's hum is looked for
constexpr int PAUSE_MIN_MS = 500;      // the pause as the recording shows it, at least
constexpr size_t GAP_SHARE = 4;        // at most a quarter of the hum silent (a busy machine)
// The delete sound's main band (its falling zap and buzz: 12 dB more energy
// than all it has above), and its image mirrored about half the samples'
// rate, looked at in the first SPECTRUM_FRAMES of a press of A. The image
// stands about 45 dB below the band with interpolation and about 25 dB
// below it with each point held twice.
constexpr double SAMPLE_NYQUIST_HZ = 22050 / 2.0;  // half the rate of every sample of the game
constexpr double MAIN_BAND_LOW_HZ = 50, MAIN_BAND_HIGH_HZ = 2000;
constexpr size_t SPECTRUM_FRAMES = 4096;  // 93 ms
constexpr double MAX_IMAGE_DB = -35;

// The engine's hum in a recording from the level on: where it runs, the
// longest silence (the pause) and the peaks before and after it.
struct hum {
  size_t pause_from = 0, pause_to = 0;  // windows of the longest silence
  std::vector<int> peaks;               // per window from the level's start
};
hum hum_of(const std::vector<int16_t> &samples, size_t from_frame) {
  hum h;
  std::vector<int16_t> level(
      samples.begin() + static_cast<long>(std::min(from_frame * 2, samples.size())), samples.end());
  h.peaks = window_peaks(level, WINDOW_MS);
  size_t run = 0;
  for (size_t i = 0; i < h.peaks.size(); i++) {
    run = h.peaks[i] <= SILENT ? run + 1 : 0;
    if (run > h.pause_to - h.pause_from) {
      h.pause_from = i + 1 - run;
      h.pause_to = i + 1;
    }
  }
  return h;
}

int median_of(std::vector<int> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

TEST(SoundWindow, TheTraceIsHeardInOrderUnclippedAndTheEngineComesBackAfterAPause) {
  pulse_server pulse;
  ASSERT_TRUE(pulse.up()) << "no private PulseAudio server (pulseaudio)";
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  const std::vector<std::string> menus = headless_frames_after({"B", "B"}, MENU_STEP_MS);
  enum { MAIN, SLOT, NEW_GAME };
  ASSERT_EQ(menus.size(), NEW_GAME + 1u) << "the headless game's reference run failed";
  ASSERT_TRUE(pulse.start_recording());
  const std::string dir = make_game_dir();
  // A real sound server: ALSA opens and closes its plug-in for the server
  // while it looks for a device, and a leak checker reports the few bytes
  // the unloaded plug-in kept as leaked from an unknown module, which no
  // suppression can name; this one game runs without the leak check.
  std::vector<std::string> environment = pulse.client_environment();
  environment.push_back("ASAN_OPTIONS=detect_leaks=0");
  window_game game(x, dir, {}, environment);
  ASSERT_NE(game.window(), 0u) << read_file(dir + "/stderr.txt");
  ASSERT_TRUE(game.tap_until("Tab", shows(menus[MAIN]))) << "the main menu\n"
                                                         << read_file(dir + "/stderr.txt");
  ASSERT_TRUE(game.tap_until("space", shows(menus[SLOT]))) << "\"SLOT\"";

  // Separate presses of A, each with silence after it; then A held.
  auto last_sound_time = [](const trace_events &t) {
    std::vector<unsigned long> times = times_of(t, is_sound);
    return times.empty() ? 0ul : times.back();
  };
  auto wait_for_silence = [&] {
    const unsigned long played = last_sound_time(game.trace());
    return game.wait_for([&](const trace_events &t) {
      return !t.empty() && t.back().time >= played + BURST_GAP_MS;
    });
  };
  // The time of the first play of the delete sound after the first `before`.
  std::vector<unsigned long> announced;  // each press's first sound, out of silence
  auto first_play_after = [](const trace_events &t, int before) {
    return times_of(t, [](const trace_event &e) { return plays(e, DAT_DELETE_SAMPLE); })
        .at(static_cast<size_t>(before));
  };
  for (int i = 0; i < DELETE_TAPS; i++) {
    const int before = count_plays(game.trace(), DAT_DELETE_SAMPLE);
    ASSERT_TRUE(game.tap_until("Delete", [&](const trace_events &t) {
      return count_plays(t, DAT_DELETE_SAMPLE) > before;
    }));
    announced.push_back(first_play_after(game.trace(), before));
    ASSERT_TRUE(wait_for_silence());
  }
  const int before_held = count_plays(game.trace(), DAT_DELETE_SAMPLE);
  game.key_down("Delete");
  ASSERT_TRUE(game.wait_for([&](const trace_events &t) {
    return count_plays(t, DAT_DELETE_SAMPLE) >= before_held + STACKED_PLAYS;
  }));
  game.key_up("Delete");
  announced.push_back(first_play_after(game.trace(), before_held));
  ASSERT_TRUE(wait_for_silence());

  // Into the level: the engine hums; shots, a pause, and the volume lowered.
  ASSERT_TRUE(game.tap_until("space", shows(menus[NEW_GAME]))) << "\"NEUES SPIEL\"";
  ASSERT_TRUE(game.tap_until("space", [](const trace_events &t) {
    return count_plays(t, DAT_ENGINE_SOUND) > 0;
  })) << "level 1";
  const size_t level_from = frame_count(game.trace());
  for (int i = 0; i < FIRED_SHOTS; i++) game.tap("space");
  ASSERT_TRUE(game.wait_for(frames_past(level_from + LEVEL_FRAMES)));
  game.tap("p");
  ASSERT_TRUE(game.wait_standing_still(PAUSE_LOOK_MS)) << "P pauses";
  game.tap("p");
  const size_t resumed = frame_count(game.trace());
  ASSERT_TRUE(game.wait_for(frames_past(resumed + AFTER_PAUSE_FRAMES)));
  for (int i = 0; i < QUIETER_PRESSES; i++) game.tap("F7");
  const size_t quieter = frame_count(game.trace());
  ASSERT_TRUE(game.wait_for(frames_past(quieter + AFTER_PAUSE_FRAMES)));
  game.close();
  ASSERT_EQ(game.wait_exit(), 0) << read_file(dir + "/stderr.txt");
  const recording heard = pulse.stop_recording();
  const trace_events trace = game.trace();
  ASSERT_FALSE(heard.samples.empty()) << "nothing was recorded";

  EXPECT_EQ(clipped_samples(heard.samples), 0u) << "the mix clipped";

  // The presses of A out of silence and the engine's start, each heard in
  // the trace's order at the trace's distances from the others (the
  // recording is matched to the trace where most of them agree).
  const std::vector<size_t> started = onsets(heard.samples, SILENT, QUIET_BEFORE_MS);
  const std::vector<unsigned long> engine =
      times_of(trace, [](const trace_event &e) { return plays(e, DAT_ENGINE_SOUND); });
  ASSERT_EQ(engine.size(), 1u);
  announced.push_back(engine[0]);
  auto heard_at = [&](double offset_ms, unsigned long traced) {
    for (size_t i = 0; i < started.size(); i++)
      if (std::abs(frame_ms(started[i]) - offset_ms - traced) <= ONSET_SLACK_MS) return i;
    return started.size();
  };
  double offset_ms = 0;
  size_t best = 0;
  for (size_t anchor : started) {
    const double offset = frame_ms(anchor) - announced[0];
    const size_t matched = static_cast<size_t>(std::count_if(
        announced.begin(), announced.end(),
        [&](unsigned long traced) { return heard_at(offset, traced) < started.size(); }));
    if (matched > best) {
      best = matched;
      offset_ms = offset;
    }
  }
  std::vector<size_t> order;
  for (unsigned long traced : announced) order.push_back(heard_at(offset_ms, traced));
  EXPECT_EQ(best, announced.size()) << "sounds the trace announced were not heard";
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  // Interpolated resampling: mixed up from 22,050 to 44,100 Hz, a sample's
  // band comes back mirrored about 11,025 Hz, and interpolation leaves that
  // image far weaker than each point held twice does. The quietest image of
  // the separate presses of A counts: a dropout on a busy machine adds a
  // click's energy to every band.
  double image_db = 0;
  for (size_t i = 0; i < static_cast<size_t>(DELETE_TAPS) && order[i] < started.size(); i++) {
    const size_t from = started[order[i]];
    const double band =
        band_energy(heard.samples, from, SPECTRUM_FRAMES, MAIN_BAND_LOW_HZ, MAIN_BAND_HIGH_HZ);
    const double image =
        band_energy(heard.samples, from, SPECTRUM_FRAMES, 2 * SAMPLE_NYQUIST_HZ - MAIN_BAND_HIGH_HZ,
                    2 * SAMPLE_NYQUIST_HZ - MAIN_BAND_LOW_HZ);
    image_db = std::min(image_db, 10 * std::log10(image / band));
  }
  EXPECT_LT(image_db, MAX_IMAGE_DB) << "the delete sound's image above 11,025 Hz, against its band";

  const size_t engine_onset = order.back();
  ASSERT_LT(engine_onset, started.size()) << "the engine's start";

  // The engine from the level's start: no gap but the pause, heard again at
  // once after it, and quieter after F7.
  const hum h = hum_of(heard.samples, started[engine_onset]);
  ASSERT_GE((h.pause_to - h.pause_from) * WINDOW_MS, static_cast<size_t>(PAUSE_MIN_MS))
      << "the pause is not silent";
  ASSERT_LT(h.pause_to, h.peaks.size());
  EXPECT_GT(h.peaks[h.pause_to], SILENT) << "the engine is not heard right after the pause";
  const size_t last_loud = static_cast<size_t>(
      std::find_if(h.peaks.rbegin(), h.peaks.rend(), [](int p) { return p > SILENT; }) -
      h.peaks.rbegin());
  const size_t hum_end = h.peaks.size() - last_loud;  // the game closed there
  // A busy machine may starve the stream for a moment (the benchmark
  // measures dropouts); a hum that stops is another thing.
  size_t gaps = 0;
  for (size_t i = 0; i < hum_end; i++)
    if ((i < h.pause_from || i >= h.pause_to) && h.peaks[i] <= SILENT) gaps++;
  EXPECT_LE(gaps, hum_end / GAP_SHARE) << "the engine's hum has gaps";
  const size_t after = h.pause_to;
  const size_t span = (hum_end - after) / 4;  // a quarter of the time after the pause
  const int loud = median_of({h.peaks.begin() + static_cast<long>(after),
                              h.peaks.begin() + static_cast<long>(after + span)});
  const int soft = median_of({h.peaks.end() - static_cast<long>(last_loud + span),
                              h.peaks.end() - static_cast<long>(last_loud)});
  EXPECT_NEAR(static_cast<double>(soft) / loud, 0.5, 0.1) << "F7 five times: half the level";
}

// No device, or the sound turned off: one line says so and why, in log.txt
// (and on stderr unless the player turned it off), and the game plays on.
TEST(SoundWindow, WithoutSoundOneLineSaysWhy) {
  x_server x(DESKTOP_W, DESKTOP_H);
  ASSERT_TRUE(x.up()) << "no private X server (Xvfb)";
  struct silent_case {
    const char *name;
    std::vector<std::string> args;
    std::string settings;  // zelox.cfg in the player's settings directory
    const char *log_line;
    bool on_stderr;
  };
  const silent_case cases[] = {
      {"no device", {}, "", "No sound: no sound device could be opened (", true},
      {"--nosound", {"--nosound"}, "", "No sound: turned off", false},
      {"sound = no", {}, "sound = no\n", "No sound: turned off", false},
  };
  for (const silent_case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = make_game_dir();
    // ALSA with no device at all, and no sound server to find.
    write_file(dir + "/asound.conf", "");
    if (!c.settings.empty()) {
      mkdir((dir + "/zelox").c_str(), 0755);
      write_file(dir + "/zelox/zelox.cfg", c.settings);
    }
    window_game game(
        x, dir, c.args,
        {"ALSA_CONFIG_PATH=" + dir + "/asound.conf", "PULSE_SERVER=unix:" + dir + "/none",
         "XDG_RUNTIME_DIR=" + dir, "PULSE_RUNTIME_PATH=" + dir});
    ASSERT_NE(game.window(), 0u) << read_file(dir + "/stderr.txt");
    ASSERT_TRUE(game.tap_until("Tab", frames_past(1))) << "the game plays on";
    game.close();
    ASSERT_EQ(game.wait_exit(), 0) << read_file(dir + "/stderr.txt");
    const std::string log = read_file(dir + "/log.txt");
    const std::string errors = read_file(dir + "/stderr.txt");
    EXPECT_NE(log.find(std::string("  Sound\n  ") + c.log_line), std::string::npos) << log;
    EXPECT_EQ(errors.find(c.log_line) != std::string::npos, c.on_stderr) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), c.on_stderr ? 1 : 0) << errors;
  }
}
