// A real audio path for tests and benchmarks: a private PulseAudio server
// (Debian's pulseaudio) with one null sink, in a scratch directory of its
// own (its runtime directory, state and cookie, so that neither it nor its
// clients leave anything in /tmp or the home directory), and a recording
// of what the sink plays. The game reaches it through ALSA's default
// device, which the pulse plug-in of libasound2-plugins routes to a running
// server.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

constexpr int RECORDING_RATE = 44100;  // frames a second, two channels, 16 bits

// What the sink played: interleaved left and right samples, and when the
// first of them played on the monotonic clock (estimated from when each
// piece arrived: the earliest arrival less the frames before it).
struct recording {
  std::vector<int16_t> samples;
  uint64_t start_ns = 0;
};

class pulse_server {
 public:
  pulse_server();
  ~pulse_server();
  pulse_server(const pulse_server &) = delete;
  pulse_server &operator=(const pulse_server &) = delete;

  bool up() const { return up_; }
  // The settings a client needs (NAME=VALUE), for a child's environment.
  std::vector<std::string> client_environment() const;
  // Puts the client settings into this process's own environment.
  void join() const;

  // Records the sink until stop_recording, from when the recorder's first
  // sound arrives; false when none came.
  bool start_recording();
  recording stop_recording();

 private:
  std::string dir_;
  pid_t server_ = -1;
  pid_t recorder_ = -1;
  int pipe_ = -1;
  bool up_ = false;
  std::thread reader_;
  std::atomic<bool> flowing_{false};  // the recorder's sound arrives
  recording taken_;
};

// ---- Reading a recording -------------------------------------------------------------------

// Samples at full scale, where the mix was clipped.
size_t clipped_samples(const std::vector<int16_t> &samples);
// The loudest sample's size, per window of window_ms, one entry per window.
std::vector<int> window_peaks(const std::vector<int16_t> &samples, int window_ms);
// The frame (from 0) at which each sound starts out of silence: the first
// frame above `level` after at least quiet_ms of nothing above it.
std::vector<size_t> onsets(const std::vector<int16_t> &samples, int level, int quiet_ms);
// Milliseconds of a recording's frame.
double frame_ms(size_t frame);
// The energy between low_hz and high_hz of `frames` frames from from_frame
// on (the two channels' mean, under a Hann window): the sum of the DFT's
// bins in that band, each found by Goertzel's recurrence.
double band_energy(const std::vector<int16_t> &samples, size_t from_frame, size_t frames,
                   double low_hz, double high_hz);
