// Sound recipes. Every sound is built as floating-point samples in -1..1,
// shaped by an envelope and written as 16-bit samples.
#include "sounds.h"

#include <cmath>
#include <vector>

#include "canvas.h"

namespace {

using wave = std::vector<double>;

constexpr double TWO_PI = 2 * M_PI;
constexpr double FADE_IN_S = 0.003;  // edges faded over a few milliseconds
constexpr double FADE_OUT_S = 0.03;
constexpr double PEAK = 0.85;  // loudest sample, of full scale

int samples_for(double seconds) { return static_cast<int>(seconds * SOUND_RATE); }

// White noise from a fixed seed.
wave noise(int n, uint32_t seed) {
  noise_source rnd(seed);
  wave w(n);
  for (double &v : w) v = rnd.unit() * 2 - 1;
  return w;
}

// One-pole low-pass whose cutoff (Hz) may change over time.
template <typename Cutoff>
void low_pass(wave &w, Cutoff cutoff) {
  double y = 0;
  for (size_t i = 0; i < w.size(); i++) {
    const double a = 1 - std::exp(-TWO_PI * cutoff(i) / SOUND_RATE);
    y += a * (w[i] - y);
    w[i] = y;
  }
}

void fade_edges(wave &w) {
  const int in = samples_for(FADE_IN_S), out = samples_for(FADE_OUT_S);
  const int n = w.size();
  for (int i = 0; i < in && i < n; i++) w[i] *= static_cast<double>(i) / in;
  for (int i = 0; i < out && i < n; i++) w[n - 1 - i] *= static_cast<double>(i) / out;
}

void normalise(wave &w, double peak) {
  double m = 0;
  for (double v : w) m = std::max(m, std::fabs(v));
  if (m > 0)
    for (double &v : w) v *= peak / m;
}

sound to_sound(const wave &w) {
  sound s;
  s.frequency = SOUND_RATE;
  for (double v : w) {
    long q = std::lround(v * 32767);
    s.samples.push_back(static_cast<int16_t>(q > 32767 ? 32767 : q < -32767 ? -32767 : q));
  }
  return s;
}

sound finish(wave w, double peak = PEAK) {
  normalise(w, peak);
  fade_edges(w);
  return to_sound(w);
}

// A tone whose frequency follows freq(t) (t in seconds), with phase kept
// continuous; shape turns the phase (0..1) into a wave.
template <typename Freq, typename Shape>
wave sweep(int n, Freq freq, Shape shape) {
  wave w(n);
  double phase = 0;
  for (int i = 0; i < n; i++) {
    w[i] = shape(phase);
    phase += freq(static_cast<double>(i) / SOUND_RATE) / SOUND_RATE;
    phase -= std::floor(phase);
  }
  return w;
}

double sine(double p) { return std::sin(TWO_PI * p); }
double soft_square(double p) { return std::tanh(3 * std::sin(TWO_PI * p)); }
double saw(double p) { return 2 * p - 1; }

// ---- Engine ---------------------------------------------------------------------
// Everything in the loop repeats a whole number of times within it, so the
// last sample runs on into the first without a seam.
constexpr int ENGINE_PERIOD = 400;      // samples per cycle of the hum: 55.1 Hz
constexpr int ENGINE_CYCLES = 27;       // cycles in the loop: about 0.49 s
constexpr int ENGINE_THROB_CYCLES = 4;  // slow pulse of the hum per loop
constexpr double ENGINE_HARMONICS[] = {1.0, 0.55, 0.35, 0.22, 0.12, 0.08};
constexpr int ENGINE_NOISE_PASSES = 3;  // circular smoothing of the rumble
constexpr double ENGINE_PEAK = 0.5;     // the hum runs under every other sound

}  // namespace

sound make_engine_sound() {
  const int n = ENGINE_PERIOD * ENGINE_CYCLES;
  wave w(n, 0.0);
  for (int i = 0; i < n; i++) {
    const double p = static_cast<double>(i) / ENGINE_PERIOD;
    double v = 0;
    for (size_t h = 0; h < std::size(ENGINE_HARMONICS); h++)
      v += ENGINE_HARMONICS[h] * std::sin(TWO_PI * (h + 1) * p + h * 0.7);
    const double throb = 0.8 + 0.2 * std::sin(TWO_PI * ENGINE_THROB_CYCLES * i / n);
    w[i] = v * throb;
  }
  // A rumble of noise, smoothed round the loop (the filter wraps at the end),
  // so it is seamless too.
  wave r = noise(n, 0xE61E);
  for (int pass = 0; pass < ENGINE_NOISE_PASSES; pass++) {
    wave s(n);
    const int k = 24;
    double sum = 0;
    for (int j = -k; j <= k; j++) sum += r[(j + n) % n];
    for (int i = 0; i < n; i++) {
      s[i] = sum / (2 * k + 1);
      sum += r[(i + k + 1) % n] - r[(i - k + n) % n];
    }
    r = s;
  }
  normalise(r, 1.0);
  for (int i = 0; i < n; i++) w[i] += 0.6 * r[i];
  normalise(w, ENGINE_PEAK);
  return to_sound(w);  // no fades: the loop must join itself
}

sound make_explosion_sound() {
  const double seconds = 1.0;
  const int n = samples_for(seconds);
  wave w = noise(n, 0xB00B5);
  // The roar darkens as it dies away.
  for (int pass = 0; pass < 2; pass++)
    low_pass(w, [&](size_t i) { return 2200 * std::exp(-2.8 * i / n) + 110; });
  wave thump = sweep(
      n, [](double t) { return 30 + 60 * std::exp(-t * 9); }, sine);
  // A slowly wandering loudness makes the burn rough and uneven.
  wave rumble = noise(n, 0x2B2B);
  low_pass(rumble, [](size_t) { return 14.0; });
  normalise(rumble, 0.45);
  for (int i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / SOUND_RATE;
    const double env = std::exp(-t * 3.2) * (1 - std::exp(-t * 400));
    w[i] = (w[i] * 2.2 * (1 + rumble[i]) + thump[i] * 0.9 * std::exp(-t * 6)) * env;
  }
  return finish(w);
}

sound make_delete_sound() {
  // A falling zap with a buzz: something is wiped.
  const int n = samples_for(0.42);
  wave w = sweep(
      n, [](double t) { return 900 * std::exp(-t * 5.5) + 70; }, saw);
  wave buzz = sweep(
      n, [](double t) { return 450 * std::exp(-t * 5.5) + 35; }, soft_square);
  low_pass(w, [](size_t) { return 2600.0; });
  for (int i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / SOUND_RATE;
    w[i] = (w[i] + 0.5 * buzz[i]) * std::exp(-t * 5.0);
  }
  return finish(w, 0.75);
}

sound make_hit_sound() {
  // A metallic clank: a noise knock over inharmonic ringing partials.
  const int n = samples_for(0.22);
  constexpr double PARTIALS[][2] = {{310, 1.0}, {787, 0.6}, {1291, 0.45}, {2113, 0.3}};
  wave knock = noise(n, 0x417);
  low_pass(knock, [](size_t) { return 1800.0; });
  wave w(n, 0.0);
  for (int i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / SOUND_RATE;
    double ring = 0;
    for (const auto &p : PARTIALS) ring += p[1] * std::sin(TWO_PI * p[0] * t);
    w[i] = ring * std::exp(-t * 22) + knock[i] * 3.0 * std::exp(-t * 60);
  }
  return finish(w);
}

sound make_laser_sound() {
  // A bright beam: a falling tone with vibrato and a buzzing overtone.
  const int n = samples_for(0.5);
  auto freq = [](double t) {
    return 1900 * std::exp(-t * 4.0) + 240 + 40 * std::sin(TWO_PI * 28 * t);
  };
  wave tone = sweep(n, freq, sine);
  wave edge = sweep(
      n, [&](double t) { return freq(t) * 1.5; }, soft_square);
  low_pass(edge, [](size_t) { return 4000.0; });
  wave w(n);
  for (int i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / SOUND_RATE;
    w[i] = (tone[i] + 0.35 * edge[i]) * std::exp(-t * 4.5) * (1 - std::exp(-t * 300));
  }
  return finish(w, 0.8);
}

sound make_bolt_sound() {
  // A short "pew".
  const int n = samples_for(0.14);
  wave w = sweep(
      n, [](double t) { return 1500 * std::exp(-t * 14) + 380; }, soft_square);
  low_pass(w, [](size_t) { return 3500.0; });
  for (int i = 0; i < n; i++) {
    const double t = static_cast<double>(i) / SOUND_RATE;
    w[i] *= std::exp(-t * 18);
  }
  return finish(w, 0.7);
}
