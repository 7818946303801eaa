// The private PulseAudio server and its recordings; see pulse_session.h.
#include "pulse_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "test_support.h"

namespace {

// The null sink's name. The recorder reads its ".monitor" source, and PULSE_SINK points clients at
// it.
constexpr const char *SINK = "zelox_test";
constexpr int SERVER_LIMIT_MS = 10000;  // the server's socket appearing
constexpr int LOOK_MS = 20;
// Bytes asked of each read from the recorder's pipe.
constexpr int READ_BYTES = 4096;
// At 44100 frames a second this makes 176400 bytes a second.
constexpr int FRAME_BYTES = 4;          // two 16-bit channels
constexpr int RECORDER_LATENCY_MS = 5;  // how long the recorder lets the sink's sound wait
constexpr int FULL_SCALE = 32767;
constexpr uint64_t NS_PER_SECOND = 1000000000u;

// Nanoseconds on the monotonic clock, which changes to the system clock do not move; recording
// start times use this scale.
uint64_t monotonic_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * NS_PER_SECOND + static_cast<uint64_t>(now.tv_nsec);
}

// Starts argv with the settings in its environment, stdout into out_fd
// (-1: /dev/null) and stderr into errors.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
            int out_fd, const std::string &errors) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  // putenv keeps the pointer it is given, so each setting is copied with strdup. This runs only in
  // the child, which exec replaces.
  for (const std::string &setting : environment) putenv(strdup(setting.c_str()));
  unsetenv("DISPLAY");  // no X11 modules, no D-Bus launched for the display
  int null = open("/dev/null", O_RDWR);
  int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  // Stdin reads /dev/null. When the log file cannot be opened, stderr falls back to /dev/null as
  // well.
  dup2(null, 0);
  dup2(out_fd >= 0 ? out_fd : null, 1);
  dup2(err >= 0 ? err : null, 2);
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(strdup(a.c_str()));
  args.push_back(nullptr);
  // execvp searches PATH for the program; if it cannot start, the child exits with 127.
  execvp(args[0], args.data());
  _exit(127);
}

void stop(pid_t &pid) {
  if (pid <= 0) return;
  // The blocking waitpid reaps the process, and pid is set to -1 so that a second call does
  // nothing.
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

bool accepts(const std::string &socket_path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address is zeroed and at most sizeof sun_path - 1 bytes are copied, so the path stays
  // NUL-terminated.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  // The server counts as ready only once a connection to its socket succeeds; that connection is
  // closed at once.
  bool ok = connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

pulse_server::pulse_server() : dir_(make_scratch_dir()) {
  // The runtime, state and config directories all lie in the scratch directory, so the server
  // writes nothing to the real home or /tmp.
  for (const char *sub : {"/run", "/run/pulse", "/state", "/config"})
    mkdir((dir_ + sub).c_str(), 0700);
  // The server gets its clients' settings plus HOME and the state and config paths, all inside the
  // scratch directory.
  std::vector<std::string> environment = client_environment();
  environment.push_back("HOME=" + dir_);
  environment.push_back("PULSE_STATE_PATH=" + dir_ + "/state");
  environment.push_back("XDG_CONFIG_HOME=" + dir_ + "/config");
  server_ = spawn({"pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
                   "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr", "-L",
                   "module-native-protocol-unix auth-anonymous=1 socket=" + dir_ + "/native", "-L",
                   std::string("module-null-sink sink_name=") + SINK +
                       " rate=" + std::to_string(RECORDING_RATE) + " channels=2"},
                  environment, -1, dir_ + "/pulse.log");
  // Polls every 20 ms for up to 10 s (500 looks). up_ stays false on timeout, when spawn failed,
  // or when the server exits early; in that last case it is reaped and server_ is cleared.
  for (int waited = 0; server_ > 0 && waited < SERVER_LIMIT_MS; waited += LOOK_MS) {
    if (accepts(dir_ + "/native")) {
      up_ = true;
      return;
    }
    if (waitpid(server_, nullptr, WNOHANG) == server_) {
      server_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_MS));
  }
}

pulse_server::~pulse_server() {
  // Ends any recording first, so the recorder is gone before its server.
  stop_recording();
  stop(server_);
}

std::vector<std::string> pulse_server::client_environment() const {
  return {"PULSE_SERVER=unix:" + dir_ + "/native", "PULSE_RUNTIME_PATH=" + dir_ + "/run/pulse",
          "XDG_RUNTIME_DIR=" + dir_ + "/run", "PULSE_COOKIE=" + dir_ + "/cookie",
          "PULSE_SINK=" + std::string(SINK)};
}

void pulse_server::join() const {
  // The strdup copies are never freed, because putenv keeps pointing at them for as long as they
  // stay in the environment.
  for (const std::string &setting : client_environment()) putenv(strdup(setting.c_str()));
}

bool pulse_server::start_recording() {
  // Only one recording runs at a time, and only on a server that came up.
  if (!up_ || recorder_ > 0) return false;
  int ends[2];
  if (pipe(ends) != 0) return false;
  // Cleared before the reader starts, so a new recording never holds the previous one's samples.
  taken_ = recording{};
  flowing_ = false;
  recorder_ = spawn({"parec", "-d", std::string(SINK) + ".monitor", "--raw", "--format=s16le",
                     "--rate=" + std::to_string(RECORDING_RATE), "--channels=2",
                     "--latency-msec=" + std::to_string(RECORDER_LATENCY_MS)},
                    client_environment(), ends[1], dir_ + "/parec.log");
  // The parent closes its copy of the write end, so the reader sees end of file once parec exits.
  close(ends[1]);
  pipe_ = ends[0];
  reader_ = std::thread([this] {
    std::vector<char> bytes;
    uint64_t earliest = ~uint64_t{0};
    char piece[READ_BYTES];
    // Reads until end of file or an error; the first piece that arrives marks the stream as
    // flowing.
    for (ssize_t n; (n = read(pipe_, piece, sizeof piece)) > 0;) {
      uint64_t now = monotonic_ns();
      flowing_ = true;
      bytes.insert(bytes.end(), piece, piece + n);
      uint64_t frames = bytes.size() / FRAME_BYTES;
      // Each piece's arrival time, less the duration of all frames received so far, estimates when
      // the first frame played. For example, 4410 frames received by a piece arriving at T give T
      // minus 100 ms. The smallest estimate is kept, because a piece that waited in a buffer gives
      // one that is too late.
      earliest = std::min(earliest, now - frames * NS_PER_SECOND / RECORDING_RATE);
    }
    // The raw s16le bytes are copied into 16-bit samples as they stand; a trailing odd byte is
    // dropped.
    taken_.samples.resize(bytes.size() / sizeof(int16_t));
    std::memcpy(taken_.samples.data(), bytes.data(), taken_.samples.size() * sizeof(int16_t));
    taken_.start_ns = earliest;
  });
  // The sink's monitor sends silence too: the recording runs once it flows.
  for (int waited = 0; !flowing_ && waited < SERVER_LIMIT_MS; waited += LOOK_MS)
    std::this_thread::sleep_for(std::chrono::milliseconds(LOOK_MS));
  // On false the recorder is left running; stop_recording still ends it and joins the reader.
  return flowing_;
}

recording pulse_server::stop_recording() {
  if (recorder_ <= 0) return {};
  // Ending parec closes its end of the pipe, which ends the reader's loop, so the join that
  // follows can finish.
  stop(recorder_);
  if (reader_.joinable()) reader_.join();
  close(pipe_);
  pipe_ = -1;
  // Read only after the join, so the reader thread has finished writing it. A second call returns
  // an empty recording, since recorder_ is then -1.
  return taken_;
}

size_t clipped_samples(const std::vector<int16_t> &samples) {
  return static_cast<size_t>(std::count_if(samples.begin(), samples.end(), [](int16_t s) {
    // -32768 counts as well, being below -32767.
    return s >= FULL_SCALE || s <= -FULL_SCALE;
  }));
}

std::vector<int> window_peaks(const std::vector<int16_t> &samples, int window_ms) {
  // The window length in samples across both channels. For example, 10 ms gives 44100 * 10 / 1000
  // = 441 frames, or 882 samples. A partial window at the end is left out.
  const size_t window = static_cast<size_t>(RECORDING_RATE) * window_ms / 1000 * 2;
  std::vector<int> peaks;
  for (size_t i = 0; i + window <= samples.size(); i += window) {
    int peak = 0;
    for (size_t j = i; j < i + window; j++) peak = std::max(peak, std::abs(int{samples[j]}));
    peaks.push_back(peak);
  }
  return peaks;
}

std::vector<size_t> onsets(const std::vector<int16_t> &samples, int level, int quiet_ms) {
  const size_t quiet_frames = static_cast<size_t>(RECORDING_RATE) * quiet_ms / 1000;
  std::vector<size_t> found;
  // Starting at quiet_frames lets a sound in the very first frame count as an onset.
  size_t quiet = quiet_frames;  // the recording starts after silence
  for (size_t frame = 0; frame * 2 + 1 < samples.size(); frame++) {
    // A frame is loud when either channel exceeds level.
    bool loud =
        std::abs(int{samples[frame * 2]}) > level || std::abs(int{samples[frame * 2 + 1]}) > level;
    if (!loud) {
      quiet++;
      continue;
    }
    // Every loud frame resets the count, so a sound counts as new only after quiet_ms of quiet
    // frames; with quiet_ms of 50 that is 2205 frames.
    if (quiet >= quiet_frames) found.push_back(frame);
    quiet = 0;
  }
  return found;
}

// For example, frame 441 is 10 ms and frame 44100 is 1000 ms.
double frame_ms(size_t frame) { return static_cast<double>(frame) * 1000.0 / RECORDING_RATE; }

double band_energy(const std::vector<int16_t> &samples, size_t from_frame, size_t frames,
                   double low_hz, double high_hz) {
  const double two_pi = 2 * std::acos(-1.0);
  std::vector<double> piece(frames, 0.0);
  // Frames past the recording's end stay 0, as zero padding. Each kept frame is the mean of the
  // two channels, weighted by a Hann window that is 0 at both ends.
  for (size_t i = 0; i < frames && (from_frame + i) * 2 + 1 < samples.size(); i++) {
    const size_t at = (from_frame + i) * 2;
    const double hann = 0.5 - 0.5 * std::cos(two_pi * static_cast<double>(i) / (frames - 1));
    piece[i] = hann * (samples[at] + samples[at + 1]) / 2.0;
  }
  // Bins lie rate/frames apart. For example, 4410 frames give 10 Hz bins, so a band from 95 to 205
  // Hz sums bins 10 through 20. No bin above frames/2 is visited.
  const double bin_hz = static_cast<double>(RECORDING_RATE) / frames;
  double energy = 0;
  for (size_t bin = static_cast<size_t>(std::ceil(low_hz / bin_hz));
       bin <= frames / 2 && bin * bin_hz < high_hz; bin++) {
    // Goertzel's recurrence for bin k over N frames is s = x + 2cos(2πk/N)·s1 − s2, run once over
    // the whole windowed piece.
    const double coefficient = 2 * std::cos(two_pi * static_cast<double>(bin) / frames);
    double last = 0, before_last = 0;
    for (double x : piece) {
      const double next = x + coefficient * last - before_last;
      before_last = last;
      last = next;
    }
    // The bin's squared magnitude comes from the last two states: s1² + s2² − coefficient·s1·s2.
    energy += last * last + before_last * before_last - coefficient * last * before_last;
  }
  return energy;
}
