// The common half of the platform seam: the script's events, the trace, the
// screen palette, the pad state, the rests with the campaign's pace, the
// timers and the quit signals; the rest is forwarded to the window or
// headless implementation.
#include "platform.h"

#include <limits.h>
#include <loadpng.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "data_index.h"
#include "demo.h"
#include "fast_crc.h"
#include "game_log.h"
#include "key_maps.h"
#include "net_play.h"
#include "pad.h"
#include "platform_backend.h"
#include "regular_file.h"
#include "resident_library.h"
#include "run_options.h"
#include "runner.h"
#include "script.h"

namespace {

constexpr int FADE_STEPS = 64;         // intensity steps of a fade
constexpr unsigned FADE_STEP_MS = 29;  // one step at speed 1 (about 1.85 s)

// A sleep that ends late makes the next rest that much shorter, so that the
// designed rests hold on average; no more than this is carried over.
constexpr uint64_t MOST_CARRIED_NS = ms_to_ns(1);
// A level pass that falls this far behind its deadline (a message or the
// boss's wreck stood in between) starts a new run of deadlines instead of
// hurrying to catch up.
constexpr uint64_t PACE_CATCH_UP_NS = ms_to_ns(100);
constexpr uint64_t NS_PER_SECOND = 1000000000u;

// The signals that end the game the way its close button does.
constexpr int QUIT_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

platform_backend *backend = nullptr;           // the implementation in use
std::vector<script_event> script;              // the run's script, if any
size_t script_cursor = 0;                      // next event to run
unsigned script_held = 0;                      // controls the script holds now
std::function<unsigned(unsigned)> input_hook;  // tests may steer the pad
FILE *trace_file = nullptr;                    // --trace, if given
unsigned long frames_presented = 0;            // frames since the run began
PALETTE screen_palette;                        // the screen palette as last set
game_timers timers;                            // install_int's callbacks
uint64_t late_ns = 0;                          // how late the last sleep ended
uint64_t pass_deadline_ns = 0;                 // when the next level pass is due
bool pass_deadline_set = false;                // the passes have a deadline
std::atomic<int> quit_signal{0};               // a signal asked the game to end
unsigned long budget_restarted_ms = 0;         // platform_restart_overrun_budget's time
unsigned devices_held = 0;                     // the devices' controls at the last poll

bool trace_failed = false;  // a failed write of the trace has been reported

// Reports the first failed write of the trace; the run goes on.
void note_trace_result(int result) {
  if (result >= 0 || trace_failed) return;
  trace_failed = true;
  std::fprintf(stderr, "zelox: cannot write the trace %s: %s\n", options.trace_path.c_str(),
               std::strerror(errno));
}

// One line of the trace.
__attribute__((format(printf, 1, 2))) void trace_line(const char *format, ...) {
  va_list arguments;
  va_start(arguments, format);
  note_trace_result(std::vfprintf(trace_file, format, arguments));
  va_end(arguments);
}

void close_trace() {
  if (trace_file) note_trace_result(std::fclose(trace_file));
  trace_file = nullptr;
}

unsigned long palette_crc(const RGB *pal) {
  unsigned char bytes[PAL_SIZE * 3];
  for (int i = 0; i < PAL_SIZE; i++) {
    bytes[i * 3] = pal[i].r;
    bytes[i * 3 + 1] = pal[i].g;
    bytes[i * 3 + 2] = pal[i].b;
  }
  return crc32_update(CRC32_START, bytes, sizeof bytes);
}

// The screen's pixels when its CRC was last computed, and that CRC: menus
// present the same frame again and again, and a comparison is much cheaper
// than a CRC.
unsigned char last_frame[SCREEN_W_PIXELS * SCREEN_H_PIXELS];
unsigned long last_frame_crc = 0;
bool last_frame_valid = false;

bool screen_is_last_frame() {
  if (!last_frame_valid) return false;
  for (int y = 0; y < SCREEN_H_PIXELS; y++)
    if (std::memcmp(last_frame + y * SCREEN_W_PIXELS, screen->line[y], SCREEN_W_PIXELS) != 0)
      return false;
  return true;
}

unsigned long screen_crc() {
  if (screen_is_last_frame()) return last_frame_crc;
  uint32_t crc = CRC32_START;
  for (int y = 0; y < SCREEN_H_PIXELS; y++) {
    crc = crc32_update(crc, screen->line[y], SCREEN_W_PIXELS);
    std::memcpy(last_frame + y * SCREEN_W_PIXELS, screen->line[y], SCREEN_W_PIXELS);
  }
  last_frame_crc = crc;
  last_frame_valid = true;
  return crc;
}

int sample_index(const SAMPLE *sample) {
  for (int i = 0; game_data && game_data[i].type != DAT_END; i++)
    if (game_data[i].dat == sample) return i;
  return -1;
}

// Signal handler: only notes the request; the game thread ends the run at
// its next rest or poll. A second signal ends it at once.
void on_quit_signal(int number) {
  if (quit_signal.exchange(number) != 0) _exit(SIGNAL_STATUS_BASE + number);
}

void install_quit_signals() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  for (int number : QUIT_SIGNALS) sigaction(number, &action, nullptr);
}

// Sleeps until target on the game clock and notes how late it woke.
void rest_until(uint64_t target_ns) {
  backend->sleep_until(target_ns);
  uint64_t woke = backend->clock_ns();
  late_ns = woke > target_ns ? std::min(woke - target_ns, MOST_CARRIED_NS) : 0;
}

// The start of a rest of wanted_ns, shortened by the lateness of the last.
uint64_t rest_target(uint64_t now_ns, uint64_t wanted_ns) {
  return now_ns + wanted_ns - std::min(late_ns, wanted_ns);
}

uint64_t pass_period_ns() { return NS_PER_SECOND / static_cast<uint64_t>(options.pace); }

// A shot that could not be written (loadpng reports no failed write: a full
// disk leaves an empty file, which goes) is reported and the run goes on.
void take_shot(const std::string &file) {
  PALETTE pal;
  std::memcpy(pal, screen_palette, sizeof pal);
  struct stat info;
  if (save_bitmap(file.c_str(), screen, pal) == 0 && stat(file.c_str(), &info) == 0 &&
      info.st_size > 0)
    return;
  std::string error;
  if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    unlink(file.c_str());
    error = " (nothing was written: is the disk full?)";
  }
  report_failure("cannot write the shot " + file + error);
}

}  // namespace

// ---- Setting up ---------------------------------------------------------------

void platform_start() {
  if (!options.script_path.empty()) {
    std::string error;
    if (!load_script(options.script_path, script, error)) {
      std::fprintf(stderr, "zelox: script %s: %s\n", options.script_path.c_str(), error.c_str());
      std::exit(BAD_COMMAND_LINE);
    }
  }
  if (!options.trace_path.empty()) {
    std::string error;
    trace_file = open_file_for_writing(options.trace_path, false, error);
    if (!trace_file) {
      std::fprintf(stderr, "zelox: cannot write the trace %s: %s\n", options.trace_path.c_str(),
                   error.c_str());
      std::exit(BAD_COMMAND_LINE);
    }
    // In the window the trace is read while the game runs (by a player's
    // tail -f, or a test waiting for a frame): a line is out when written.
    if (!options.headless) setvbuf(trace_file, nullptr, _IOLBF, 0);
  }
  backend = options.headless ? make_headless_backend() : make_window_backend();
  std::memcpy(screen_palette, default_palette, sizeof screen_palette);
  // A window run without --seed takes its seed from the clock, once: every
  // start of the campaign then seeds with the next number, and a demo only
  // needs the first.
  if (!options.seed_given && !options.headless) {
    options.seed = static_cast<unsigned>(std::time(nullptr));
    options.seed_counts = true;
  }
  if (!net_start()) demo_start();
}

void platform_set_input_hook(std::function<unsigned(unsigned)> hook) {
  input_hook = std::move(hook);
}

unsigned long sys_now_ms() { return ns_to_ms(backend->clock_ns()); }

unsigned long sys_frames_presented() { return frames_presented; }

// ---- The script --------------------------------------------------------------

void platform_reach(unsigned long now) {
  while (script_cursor < script.size() && script[script_cursor].time <= now) {
    const script_event &event = script[script_cursor++];
    switch (event.command) {
      case script_command::hold:
        script_held = event.held;
        break;
      case script_command::shot:
        take_shot(event.file);
        break;
      case script_command::end:
        platform_quit(0);
    }
  }
}

unsigned long platform_next_event_time() {
  return script_cursor < script.size() ? script[script_cursor].time : ~0ul;
}

unsigned long platform_overrun_budget_start() {
  const unsigned long last_event = script.empty() ? 0 : script.back().time;
  return std::max(last_event, budget_restarted_ms);
}

void platform_restart_overrun_budget() { budget_restarted_ms = sys_now_ms(); }

void platform_check_quit() {
  if (int number = quit_signal.load()) platform_quit(SIGNAL_STATUS_BASE + number);
}

game_timers &platform_timers() { return timers; }

void platform_timer_fired(timer_callback callback, uint64_t due_ns) {
  if (trace_file)
    trace_line("%lu timer %lu\n", sys_now_ms(), static_cast<unsigned long>(ns_to_ms(due_ns)));
  demo_timer_fired(callback);
}

void platform_hold(const char *marker) { backend->hold(marker); }
void platform_end_hold() { backend->end_hold(); }
void platform_notice(const char *text) { backend->notice(text); }

void platform_quit(int status) {
  demo_finish();
  close_trace();
  backend->allegro_exit();
  net_finish();  // the window is gone while the last records go out
  std::exit(status);
}

// ---- Start-up -----------------------------------------------------------------

void sys_allegro_init() {
  // Allegro's init installs handlers of its own, which would tear the
  // display down from whatever thread the signal lands on: a quit signal
  // during it waits, blocked, until the game's own handlers are in, and
  // then ends the run at the next rest or poll. The threads Allegro starts
  // keep these signals blocked, so they always reach the game thread.
  sigset_t quit, before;
  sigemptyset(&quit);
  for (int number : QUIT_SIGNALS) sigaddset(&quit, number);
  pthread_sigmask(SIG_BLOCK, &quit, &before);
  backend->init_allegro();
  install_quit_signals();
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  register_png_file_type();
  net_keep_alive();
  platform_reach(0);
}

void sys_install_keyboard() {
  backend->install_keyboard();
  net_keep_alive();
}
void sys_install_joystick() {
  backend->install_joystick();
  pad_init();
  net_keep_alive();
}
void sys_install_timer() {
  backend->install_timer();
  net_keep_alive();
}
bool sys_set_gfx_mode() {
  const bool up = backend->set_gfx_mode();
  net_keep_alive();
  return up;
}
void sys_install_sound() {
  backend->install_sound();
  keep_sound_library_loaded();
  net_keep_alive();
}

// ---- Time -----------------------------------------------------------------------

namespace {
// A live replay that is behind its host rests without sleeping.
uint64_t rest_or_catch_up(uint64_t target_ns) {
  return net_behind() ? backend->clock_ns() : target_ns;
}
}  // namespace

void sys_rest(unsigned ms) {
  demo_begin_step(demo_step::rest);
  platform_check_quit();
  rest_until(rest_or_catch_up(rest_target(backend->clock_ns(), ms_to_ns(ms))));
  demo_rest_done();
  net_step_done();
}

void sys_pass_rest(unsigned ms) {
  demo_begin_step(demo_step::rest);
  platform_check_quit();
  uint64_t now = backend->clock_ns();
  if (!pass_deadline_set || now > pass_deadline_ns + PACE_CATCH_UP_NS) pass_deadline_ns = now;
  pass_deadline_set = true;
  pass_deadline_ns += pass_period_ns();
  rest_until(rest_or_catch_up(std::max(pass_deadline_ns, rest_target(now, ms_to_ns(ms)))));
  demo_rest_done();
  net_step_done();
}

void sys_install_int(void (*callback)(), int ms) {
  demo_timer_installed(callback, ms > 0 ? static_cast<unsigned>(ms) : 0);
  if (demo_replaying()) return;  // the demo runs them, at the rests it recorded
  timers.install(callback, ms > 0 ? static_cast<unsigned>(ms) : 0, backend->clock_ns());
}

void sys_remove_int(void (*callback)()) {
  demo_timer_removed(callback);
  if (demo_replaying()) return;
  timers.remove(callback);
}

unsigned sys_random_seed() {
  static unsigned seeds_taken = 0;
  return options.seed + (options.seed_counts ? seeds_taken++ : 0);
}

// ---- Input ------------------------------------------------------------------------

void sys_poll_joystick() {
  demo_begin_step(demo_step::poll);
  platform_check_quit();
  unsigned held = input_hook ? input_hook(script_held) : script_held;
  // The devices are asked in a replay too (the window serves the pause and
  // the close button there), but the demo's controls are what the game gets.
  const unsigned devices = backend->device_held();
  // The controls of the keyboard and gamepads, whenever they change: what
  // the player's keys stood for on the screen (headless there are none).
  if (devices != devices_held && trace_file) trace_line("%lu devices %x\n", sys_now_ms(), devices);
  devices_held = devices;
  pad_fill(demo_poll(net_poll(held | devices)));
  net_step_done();
}

void sys_enter_screen(game_screen screen) { set_key_screen(screen); }

unsigned sys_polled_controls() { return pad_polled_controls(); }

// ---- Sound ------------------------------------------------------------------------

void sys_play_sample(SAMPLE *sample, int volume, int pan, int frequency, int loop) {
  if (trace_file)
    trace_line("%lu play %d %d %d %d %d\n", sys_now_ms(), sample_index(sample), volume, pan,
               frequency, loop);
  backend->play_sample(sample, volume, pan, frequency, loop);
}

void sys_stop_sample(SAMPLE *sample) {
  if (trace_file) trace_line("%lu stop %d\n", sys_now_ms(), sample_index(sample));
  backend->stop_sample(sample);
}

void sys_set_volume(int digital, int midi) { backend->set_volume(digital, midi); }

// ---- Display -------------------------------------------------------------------------

void sys_set_palette(const RGB *pal) {
  if (std::memcmp(pal, screen_palette, sizeof screen_palette) == 0) return;
  std::memcpy(screen_palette, pal, sizeof screen_palette);
  if (trace_file) trace_line("%lu palette %08lx\n", sys_now_ms(), palette_crc(pal));
  backend->show_palette(screen_palette);
}

const RGB *sys_screen_palette() { return screen_palette; }

void sys_fade_in(const RGB *pal, int speed) {
  PALETTE step;
  for (int c = 0; c < FADE_STEPS; c += speed) {
    fade_interpolate(black_palette, pal, step, c, 0, PAL_SIZE - 1);
    sys_set_palette(step);
    sys_rest(FADE_STEP_MS * speed);
  }
  sys_set_palette(pal);
}

void sys_fade_out(int speed) {
  PALETTE from, step;
  std::memcpy(from, screen_palette, sizeof from);
  for (int c = 0; c < FADE_STEPS; c += speed) {
    fade_interpolate(from, black_palette, step, c, 0, PAL_SIZE - 1);
    sys_set_palette(step);
    sys_rest(FADE_STEP_MS * speed);
  }
  sys_set_palette(black_palette);
}

void sys_frame_presented() {
  frames_presented++;
  if (trace_file) trace_line("%lu frame %lu %08lx\n", sys_now_ms(), frames_presented, screen_crc());
  backend->frame_presented();
}

// ---- Leaving -------------------------------------------------------------------------

void sys_allegro_exit() { backend->allegro_exit(); }

void sys_file_outcome(file_outcome kind, unsigned char *bytes, size_t size,
                      const std::function<void()> &act) {
  demo_file_outcome(kind, bytes, size, act);
}

void sys_exec_menu_program() {
  // The session ends here: its demo is complete. A replay ends here too,
  // without starting anything.
  demo_finish();
  net_finish();
  if (demo_replaying()) platform_quit(0);
  const std::string &path = options.menu_program;
  if (trace_file) {
    trace_line("%lu exec %s\n", sys_now_ms(), path.c_str());
    close_trace();
  }
  // The path is made absolute before the change of directory, so that a
  // relative one ("sub/prog") still names the same program afterwards.
  std::string program = path;
  char here[PATH_MAX];
  if (!program.empty() && program[0] != '/' && getcwd(here, sizeof here))
    program = std::string(here) + "/" + program;
  std::string::size_type cut = program.rfind('/');
  std::string dir = cut == std::string::npos ? "." : (cut == 0 ? "/" : program.substr(0, cut));
  if (chdir(dir.c_str()) == 0) execl(program.c_str(), path.c_str(), static_cast<char *>(nullptr));
  // A PC has no console menu: the default one missing is the normal end.
  if (errno == ENOENT && !options.menu_program_given) return;
  std::fprintf(stderr, "zelox: cannot start the menu program %s: %s\n", path.c_str(),
               std::strerror(errno));
}

void sys_fail(int status) { platform_quit(status); }
