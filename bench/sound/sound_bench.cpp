// The sound's path from the game's call to what is heard, on a real audio
// path: Allegro's ALSA driver into a private PulseAudio server's null sink,
// recorded (pulse_session.h). Needs pulseaudio and an X server to start
// Allegro on (it starts its own Xvfb).
//
// - BM_SoundLatency/0: Allegro's own configuration, as the game had it.
// - BM_SoundLatency/1: the game's request (game_sound_request()).
//   Counters: median_ms and max_ms from play_sample to the sound's first
//   recorded sample (the recorder's own few milliseconds included),
//   silent_ms: silence within two seconds of a looping tone (dropouts).
//
//   build/bench/zelox_sound_bench
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "pulse_session.h"
#include "run_options.h"
#include "sound_device.h"
#include "window_session.h"

namespace {

constexpr int CLICKS = 20;
constexpr int CLICK_MS = 40;        // a burst of a tone
constexpr int CLICK_GAP_MS = 250;   // silence between two
constexpr int TONE_MS = 2000;       // the looping tone, watched for dropouts
constexpr int SAMPLE_RATE = 22050;  // as the game's samples
constexpr int TONE_HZ = 440;
constexpr int SILENT = 64;     // a recorded sample no louder than this is silence
constexpr int QUIET_MS = 100;  // silence before a click
constexpr int WINDOW_MS = 10;  // windows in which the tone is looked for
constexpr uint64_t NS_PER_MS = 1000000u;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint64_t monotonic_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

// A tone of ms milliseconds at full scale, 8-bit unsigned as Allegro keeps it.
SAMPLE *tone(int ms) {
  const int length = SAMPLE_RATE * ms / 1000;
  SAMPLE *s = create_sample(8, FALSE, SAMPLE_RATE, length);
  auto *data = static_cast<unsigned char *>(s->data);
  for (int i = 0; i < length; i++)
    data[i] =
        static_cast<unsigned char>(128 + 127 * std::sin(2 * M_PI * TONE_HZ * i / SAMPLE_RATE));
  return s;
}

// Allegro on a private X server, and the sound server, once for all runs.
struct sound_place {
  x_server x{320, 240};
  pulse_server pulse;
  bool up = false;
  sound_place() {
    if (!x.up() || !pulse.up()) return;
    setenv("DISPLAY", x.name().c_str(), 1);
    pulse.join();
    up = allegro_init() == 0;
  }
};

void BM_SoundLatency(benchmark::State &state) {
  static sound_place place;
  if (!place.up) {
    state.SkipWithError("no Xvfb or pulseaudio");
    return;
  }
  const sound_request request = state.range(0) ? game_sound_request() : sound_request{"", 1};
  options.sound = true;
  for (auto _ : state) {
    sound_open(request);
    if (!sound_playing()) {
      state.SkipWithError(sound_note().c_str());
      return;
    }
    SAMPLE *click = tone(CLICK_MS), *loop = tone(TONE_MS);
    place.pulse.start_recording();
    sleep_ms(CLICK_GAP_MS);
    std::vector<uint64_t> played;
    for (int i = 0; i < CLICKS; i++) {
      played.push_back(monotonic_ns());
      sound_play(click, 255, 127, 1000, 0);
      sleep_ms(CLICK_GAP_MS);
    }
    const uint64_t tone_played = monotonic_ns();
    sound_play(loop, 255, 127, 1000, 1);
    sleep_ms(TONE_MS);
    sound_stop(loop);
    sleep_ms(CLICK_GAP_MS);
    const recording heard = place.pulse.stop_recording();
    sound_close();
    destroy_sample(click);
    destroy_sample(loop);

    const std::vector<size_t> heard_at = onsets(heard.samples, SILENT, QUIET_MS);
    if (heard_at.size() < played.size() + 1) {
      state.SkipWithError("not every click was heard");
      return;
    }
    // Each click: the first sound heard after its play_sample.
    std::vector<double> latency;
    for (uint64_t at : played)
      for (size_t onset : heard_at) {
        const uint64_t when = heard.start_ns + static_cast<uint64_t>(frame_ms(onset) * NS_PER_MS);
        if (when < at) continue;
        latency.push_back(static_cast<double>(when - at) / NS_PER_MS);
        break;
      }
    std::sort(latency.begin(), latency.end());
    state.counters["median_ms"] = latency[latency.size() / 2];
    state.counters["max_ms"] = latency.back();
    // The tone from its first sample for TONE_MS less the last window.
    size_t from = heard.samples.size();
    for (size_t onset : heard_at)
      if (heard.start_ns + static_cast<uint64_t>(frame_ms(onset) * NS_PER_MS) >= tone_played) {
        from = onset * 2;
        break;
      }
    const size_t to = std::min(heard.samples.size(), from + static_cast<size_t>(RECORDING_RATE) *
                                                                2 * (TONE_MS - WINDOW_MS) / 1000);
    std::vector<int16_t> held(heard.samples.begin() + static_cast<long>(std::min(from, to)),
                              heard.samples.begin() + static_cast<long>(to));
    const std::vector<int> peaks = window_peaks(held, WINDOW_MS);
    state.counters["silent_ms"] = static_cast<double>(
        WINDOW_MS * std::count_if(peaks.begin(), peaks.end(), [](int p) { return p <= SILENT; }));
  }
}
BENCHMARK(BM_SoundLatency)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
