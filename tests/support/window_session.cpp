// The game in a real window on a private X server; see window_session.h.
#include "window_session.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "script_builder.h"
#include "test_support.h"

// Xlib last: its macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace {

constexpr int POLL_MS = 20;               // how often a wait looks again
constexpr int TAP_HOLD_MS = 150;          // a key held as a person holds it
constexpr int TAP_GAP_MS = 150;           // and let go as long before the next
constexpr int SERVER_START_LIMIT_S = 30;  // Xvfb or openbox coming up
constexpr int WINDOW_LIMIT_S = 60;        // the game's window appearing
constexpr const char *GAME_TITLE = "Zelox";
// The root window's property the window manager's start-up command sets.
constexpr const char *WM_READY = "ZELOX_WM_READY";

using clock_type = std::chrono::steady_clock;

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Returns the child's pid in the parent (-1 when fork fails). The child goes to dir, adds each
// NAME=VALUE setting to its environment, sends its stderr to errors and runs argv[0] looked up on
// PATH; any failure ends it with status 127.
pid_t spawn(const std::vector<std::string> &argv, const std::vector<std::string> &environment,
            const std::string &dir = "", const std::string &errors = "") {
  pid_t pid = fork();
  if (pid != 0) return pid;
  // _exit leaves the child without running the parent's atexit handlers or flushing the stdio
  // buffers it inherited.
  if (!dir.empty() && chdir(dir.c_str()) != 0) _exit(127);
  // putenv keeps the very string it is given, so each one is copied to memory that outlives the
  // loop.
  for (const std::string &setting : environment) putenv(strdup(setting.c_str()));
  if (!errors.empty()) {
    int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // When the file cannot be opened, stderr stays as inherited.
    if (fd >= 0) dup2(fd, 2);
  }
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(strdup(a.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

// The windows whose name is GAME_TITLE, searched from `under` down.
void find_named(Display *display, Window under, std::vector<unsigned long> &found) {
  char *name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    bool match = std::string(name) == GAME_TITLE;
    XFree(name);
    if (match) found.push_back(under);
  }
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  // Searches depth first, the starting window itself included, so a game window under a window
  // manager's frame is still found.
  if (XQueryTree(display, under, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; i++) find_named(display, children[i], found);
    if (children) XFree(children);
  }
}

std::vector<unsigned long> game_windows(Display *display) {
  std::vector<unsigned long> found;
  find_named(display, DefaultRootWindow(display), found);
  return found;
}

bool has_property(Display *display, Window window, const char *atom_name) {
  // With only_if_exists True, an atom no client has made yet gives 0, and no window can then hold
  // such a property.
  Atom atom = XInternAtom(display, atom_name, True);
  if (atom == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char *value = nullptr;
  // Asks for one 32-bit unit only: enough to tell whether the property holds anything.
  bool found = XGetWindowProperty(display, window, atom, 0, 1, False, AnyPropertyType, &type,
                                  &format, &count, &left, &value) == Success &&
               value && count > 0;
  if (value) XFree(value);
  return found;
}

// Returning 0 lets Xlib go on after an X error, such as a window vanishing while the tree is
// walked, where the default handler would end the process.
int ignore_x_errors(Display *, XErrorEvent *) { return 0; }

constexpr int DEFAULT_DEPTH = 24;
constexpr int PICTURE_W = 320, PICTURE_H = 240;  // the game's screen
constexpr int COMPONENT_BITS = 8;
constexpr size_t RGB_BYTES = 3;  // a pixel of a grab

// A pixel's component under `mask` as eight bits (its top bits repeated
// below where the display keeps fewer).
unsigned char component(unsigned long pixel, unsigned long mask) {
  // A zero mask would never end the loops below.
  if (!mask) return 0;
  int shift = 0, width = 0;
  while (!((mask >> shift) & 1)) shift++;
  while ((mask >> (shift + width)) & 1) width++;
  unsigned value = static_cast<unsigned>((pixel & mask) >> shift);
  // A component eight bits wide or more keeps its top eight: 10 bits of 0x3FF give 0xFF.
  if (width >= COMPONENT_BITS) return static_cast<unsigned char>(value >> (width - COMPONENT_BITS));
  unsigned wide = value << (COMPONENT_BITS - width);
  // Repeats the bits downward until eight are filled: mask 0xF800 gives shift 11, width 5; value
  // 0x10 becomes 0x80, then 0x80 | 0x04 = 0x84, and 0x1F becomes 0xFF.
  for (int filled = width; filled < COMPONENT_BITS; filled += width) wide |= wide >> width;
  return static_cast<unsigned char>(wide);
}

// Where pixel (x, y) of a grab grab_width wide starts.
size_t grab_offset(int grab_width, int x, int y) {
  // Rows follow one another with three bytes per pixel; size_t keeps large grabs from overflowing
  // int.
  return (static_cast<size_t>(y) * static_cast<size_t>(grab_width) + static_cast<size_t>(x)) *
         RGB_BYTES;
}

}  // namespace

// ---- The X server -------------------------------------------------------------------

int test_display_depth() {
  const char *depth = std::getenv("ZELOX_TEST_DEPTH");
  // An empty value counts as unset; one that is not a number gives atoi's 0.
  return depth && *depth ? std::atoi(depth) : DEFAULT_DEPTH;
}

x_server::x_server(int width, int height, bool window_manager) {
  int ready[2];
  // Without a pipe no server starts and the constructor returns at once.
  if (pipe(ready) != 0) return;
  std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" +
                       std::to_string(test_display_depth());
  // -displayfd makes Xvfb choose a free display itself and write its number to the pipe's write
  // end, which the child inherits across exec.
  server_ = spawn(
      {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"},
      {}, "", "/dev/null");
  // The parent closes its copy of the write end, so that read() sees end of file when Xvfb ends
  // without writing instead of blocking.
  close(ready[1]);
  // Xvfb writes its display number once it takes connections.
  char number[16] = {};
  // One byte short of the buffer, so number stays terminated for strcspn.
  ssize_t got = read(ready[0], number, sizeof number - 1);
  close(ready[0]);
  if (got <= 0) return;
  // Cuts at the newline: "3\n" gives ":3".
  name_ = ":" + std::string(number, std::strcspn(number, "\n"));
  // The handler is process-wide and set before the first connection.
  XSetErrorHandler(ignore_x_errors);
  connection_ = XOpenDisplay(name_.c_str());
  if (!connection_ || !window_manager) return;
  // openbox runs its start-up command once it has started up, focus
  // included: a game's window that came sooner could lose the focus to
  // openbox's own start-up a second or more later, and pause.
  const std::string set_ready =
      std::string("xprop -root -f ") + WM_READY + " 8s -set " + WM_READY + " yes";
  manager_ = spawn({"openbox", "--startup", set_ready}, {"DISPLAY=" + name_}, "", "/dev/null");
  auto give_up = clock_type::now() + std::chrono::seconds(SERVER_START_LIMIT_S);
  // Gives up silently after SERVER_START_LIMIT_S and returns without error.
  while (!has_property(connection_, DefaultRootWindow(connection_), WM_READY) &&
         clock_type::now() < give_up)
    sleep_ms(POLL_MS);
}

x_server::~x_server() {
  if (connection_) XCloseDisplay(connection_);
  // The window manager is stopped before the server it runs on, and each is reaped by waitpid.
  for (pid_t pid : {manager_, server_})
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
}

// ---- The game ---------------------------------------------------------------------------

window_game::window_game(const x_server &x, const std::string &dir,
                         const std::vector<std::string> &args,
                         const std::vector<std::string> &environment)
    : x_(x), dir_(dir) {
  // Every game's window has the same name: this game's is the one that was
  // not there before it started.
  others_ = game_windows(x.connection());
  // spawn runs the game in dir, so this relative trace path is dir/trace.txt, where trace() reads
  // it.
  std::vector<std::string> argv = {ZELOX_BINARY, "--trace", "trace.txt"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A runtime directory of the game's own, so that the sound system's
  // client (libpulse, through ALSA) leaves nothing in /tmp.
  const std::string runtime = dir + "/runtime";
  mkdir(runtime.c_str(), S_IRWXU);
  std::vector<std::string> env = {"DISPLAY=" + x.name(),
                                  // no player's settings file: default keys
                                  "XDG_CONFIG_HOME=" + dir, "XDG_RUNTIME_DIR=" + runtime,
                                  "PULSE_RUNTIME_PATH=" + runtime + "/pulse"};
  // Appended after the settings above and put in order, so the caller's setting of the same name
  // wins.
  env.insert(env.end(), environment.begin(), environment.end());
  pid_ = spawn(argv, env, dir, dir + "/stderr.txt");
}

window_game::~window_game() {
  // running() reaps a game that has ended, so only one still running is killed, and waitpid reaps
  // it.
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

// status_ stays -1 until the child is reaped; a death by signal reads as 128 plus its number,
// SIGKILL giving 137.
bool window_game::running() {
  if (status_ != -1 || pid_ <= 0) return false;
  int status = 0;
  // WNOHANG gives 0 while the child runs; any result other than its pid counts as running.
  if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return false;
}

x_window window_game::window() {
  auto give_up = clock_type::now() + std::chrono::seconds(WINDOW_LIMIT_S);
  // window_ caches the answer; while it is 0, each call searches again for up to WINDOW_LIMIT_S,
  // and stops early when the game ends.
  while (!window_ && running() && clock_type::now() < give_up) {
    for (unsigned long w : game_windows(x_.connection()))
      if (std::find(others_.begin(), others_.end(), w) == others_.end()) window_ = w;
    if (!window_) sleep_ms(POLL_MS);
  }
  return window_;
}

window_facts window_game::facts() {
  window_facts f;
  Display *display = x_.connection();
  Window w = window();
  // No window leaves every fact at its default.
  if (!w) return f;
  XWindowAttributes attributes;
  Window child;
  if (XGetWindowAttributes(display, w, &attributes)) {
    f.width = attributes.width;
    f.height = attributes.height;
    // The window's origin in root coordinates, that is on the screen.
    XTranslateCoordinates(display, w, DefaultRootWindow(display), 0, 0, &f.x, &f.y, &child);
  }
  XClassHint hint{};
  if (XGetClassHint(display, w, &hint)) {
    f.wm_class = std::string(hint.res_name) + "/" + hint.res_class;
    XFree(hint.res_name);
    XFree(hint.res_class);
  }
  Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char *value = nullptr;
  // Asks for the first two 32-bit values, the icon's width and height; Xlib hands 32-bit
  // properties back as an array of long, whatever long's size.
  if (XGetWindowProperty(display, w, icon, 0, 2, False, XA_CARDINAL, &type, &format, &count, &left,
                         &value) == Success &&
      value && count == 2)
    f.net_icon_size = static_cast<int>(reinterpret_cast<long *>(value)[0]);
  if (value) XFree(value);
  value = nullptr;
  if (XGetWindowProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &left, &value) == Success &&
      value && count == 1)
    f.net_wm_pid = reinterpret_cast<long *>(value)[0];
  if (value) XFree(value);
  return f;
}

std::string window_game::grab() {
  Display *display = x_.connection();
  window_facts f = facts();
  // No window or a zero width gives an empty grab; window() below returns the one facts() cached.
  if (!f.width) return "";
  XImage *image = XGetImage(display, window(), 0, 0, static_cast<unsigned>(f.width),
                            static_cast<unsigned>(f.height), AllPlanes, ZPixmap);
  if (!image) return "";
  std::string rgb;
  rgb.reserve(static_cast<size_t>(f.width) * f.height * 3);
  for (int y = 0; y < f.height; y++)
    for (int x = 0; x < f.width; x++) {
      unsigned long pixel = XGetPixel(image, x, y);
      // Each pixel is turned into bytes through the image's own masks, so the grab is R, G, B per
      // pixel whatever depth the server runs at.
      for (unsigned long mask : {image->red_mask, image->green_mask, image->blue_mask})
        rgb += static_cast<char>(component(pixel, mask));
    }
  XDestroyImage(image);
  return rgb;
}

bool window_game::wait_for_picture(
    const std::function<bool(const std::string &, const window_facts &)> &shows, int limit_s) {
  auto give_up = clock_type::now() + std::chrono::seconds(limit_s);
  for (;;) {
    const window_facts f = facts();
    // The picture is looked at before the game's state, so a last picture that shows it still
    // counts.
    if (shows(grab(), f)) return true;
    if (!running() || clock_type::now() > give_up) return false;
    sleep_ms(POLL_MS);
  }
}

namespace {

// A client message of 32-bit fields about `window`, its data left empty.
XEvent client_message(Display *display, Window window, const char *type) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  return event;
}

}  // namespace

void window_game::ask_window_manager(bool add, const char *state, const char *second_state) {
  constexpr long REMOVE = 0, ADD = 1, SOURCE_PAGER = 2;  // as wmctrl asks
  Display *display = x_.connection();
  // _NET_WM_STATE goes to the root window with both substructure masks, where the window manager
  // picks it up, and names the game's window in the message.
  XEvent event = client_message(display, window(), "_NET_WM_STATE");
  event.xclient.data.l[0] = add ? ADD : REMOVE;
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, state, False));
  // Without a second state its slot stays 0.
  if (second_state)
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, second_state, False));
  event.xclient.data.l[3] = SOURCE_PAGER;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

void window_game::resize(int width, int height) {
  XResizeWindow(x_.connection(), window(), static_cast<unsigned>(width),
                static_cast<unsigned>(height));
  // The flush only sends the request; the window manager may change the size, which
  // wait_for_size() can watch.
  XFlush(x_.connection());
}

void window_game::activate() { xdotool("windowactivate --sync " + std::to_string(window())); }

trace_events window_game::trace() const { return trace_of(dir_); }

bool window_game::wait_for(const std::function<bool(const trace_events &)> &done, int limit_s) {
  auto give_up = clock_type::now() + std::chrono::seconds(limit_s);
  for (;;) {
    // running() is read before the trace, so when it reports the end, the trace read just after
    // holds all the game wrote.
    bool alive = running();
    if (done(trace())) return true;
    if (!alive || clock_type::now() > give_up) {
      tell_trace_end(alive ? "waited in vain" : "the game ended");
      return false;
    }
    sleep_ms(POLL_MS);
  }
}

void window_game::tell_trace_end(const char *why) const {
  constexpr size_t LINES_TOLD = 12;
  const std::string text = read_file(dir_ + "/trace.txt");
  size_t from = text.size(), lines = 0;
  while (from > 0 && !(text[from - 1] == '\n' && ++lines > LINES_TOLD)) from--;
  std::fprintf(stderr, "%s; the trace ends:\n%s", why, text.substr(from).c_str());
}

bool window_game::wait_standing_still(int look_ms, int limit_s) {
  return wait_for(
      [this, look_ms](const trace_events &) {
        const size_t before = trace().size();
        sleep_ms(look_ms);
        return trace().size() == before;
      },
      limit_s);
}

bool window_game::wait_for_size(int width, int height, int limit_s) {
  auto give_up = clock_type::now() + std::chrono::seconds(limit_s);
  // The game's life is not looked at: without a window, facts stay 0 and the wait runs to its
  // limit.
  for (;;) {
    const window_facts f = facts();
    if (f.width == width && f.height == height) return true;
    if (clock_type::now() > give_up) return false;
    sleep_ms(POLL_MS);
  }
}

bool window_game::tap_until(const char *key, const std::function<bool(const trace_events &)> &done,
                            int limit_s) {
  auto give_up = clock_type::now() + std::chrono::seconds(limit_s);
  while (running() && clock_type::now() < give_up) {
    // Looks before every tap; each tap takes TAP_HOLD_MS + TAP_GAP_MS, 300 ms.
    if (done(trace())) return true;
    tap(key);
  }
  // One more look after the loop, since the last tap can show only later.
  if (done(trace())) return true;
  tell_trace_end(running() ? "tapped in vain" : "the game ended");
  return false;
}

void window_game::xdotool(const std::string &arguments) {
  // DISPLAY is set for this one command; xdotool's output is thrown away and a failure only told
  // on stderr.
  std::string command = "DISPLAY=" + x_.name() + " xdotool " + arguments + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    std::fprintf(stderr, "xdotool %s failed\n", arguments.c_str());
}

void window_game::key_down(const char *key) { send_key(key, true); }

void window_game::key_up(const char *key) { send_key(key, false); }

// A key event sent to the window itself, as `xdotool keydown --window`
// sends it, but stamped with the time: Allegro takes a release that is
// followed by a press of the same key at the same time for the keyboard's
// repeat and drops both, and xdotool stamps every event with one time, so
// a game that falls behind on a busy machine would see a key tapped again
// and again as one key held.
void window_game::send_key(const char *key, bool down) {
  Display *display = x_.connection();
  XKeyEvent event{};
  event.type = down ? KeyPress : KeyRelease;
  event.display = display;
  event.window = window();
  event.root = DefaultRootWindow(display);
  event.subwindow = None;
  // Milliseconds of the steady clock, cast to X's Time, so a release and the press after it differ
  // by at least TAP_GAP_MS.
  event.time = static_cast<Time>(
      std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now().time_since_epoch())
          .count());
  event.same_screen = True;
  // Names are keysym names such as "space", "Down" or "Tab"; an unknown one gives keycode 0 and
  // only a message.
  event.keycode = XKeysymToKeycode(display, XStringToKeysym(key));
  if (!event.keycode ||
      !XSendEvent(display, window(), True, KeyPressMask, reinterpret_cast<XEvent *>(&event)))
    std::fprintf(stderr, "cannot send %s\n", key);
  // XSync waits until the server has handled the event, so the sleeps that follow are measured
  // from when the server took it.
  XSync(display, False);
}

void window_game::focus() { xdotool("windowfocus --sync " + std::to_string(window())); }

void window_game::fake_key(const char *key, bool down) {
  Display *display = x_.connection();
  const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(key));
  // XTest presses the key as if on the server's keyboard, so it goes to the window with the focus,
  // not straight to this one; CurrentTime lets the server stamp it.
  if (!code || !XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime))
    std::fprintf(stderr, "cannot press %s\n", key);
  XSync(display, False);
}

void window_game::press(const char *key) { fake_key(key, true); }

void window_game::release(const char *key) { fake_key(key, false); }

// Goes through send_key, the stamped path, holding and resting 150 ms each.
void window_game::tap(const char *key) {
  key_down(key);
  sleep_ms(TAP_HOLD_MS);
  key_up(key);
  sleep_ms(TAP_GAP_MS);
}

void window_game::close() {
  Display *display = x_.connection();
  // A WM_PROTOCOLS message carrying WM_DELETE_WINDOW, sent straight to the window, is how a window
  // manager asks it to close.
  XEvent event = client_message(display, window(), "WM_PROTOCOLS");
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, window(), False, NoEventMask, &event);
  XFlush(display);
}

int window_game::wait_exit(int limit_s) {
  auto give_up = clock_type::now() + std::chrono::seconds(limit_s);
  while (running() && clock_type::now() < give_up) sleep_ms(POLL_MS);
  if (running()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    // After a kill there is no exit status: pid_ -1 keeps running() false and keeps the destructor
    // from killing again.
    status_ = -1;
    pid_ = -1;
    return -1;
  }
  return status_;
}

// ---- Pictures in grabs ------------------------------------------------------------------

std::string picture_in_grab(const std::string &rgb, int grab_width, int factor, int left, int top) {
  // Both the picture's right edge and the row just below it must lie inside the grab: 640 wide
  // with factor 2 at 0,0 needs 921600 bytes.
  if (left + PICTURE_W * factor > grab_width ||
      grab_offset(grab_width, 0, top + PICTURE_H * factor) > rgb.size())
    return "";
  std::string picture;
  for (int y = 0; y < PICTURE_H; y++)
    for (int x = 0; x < PICTURE_W; x++) {
      const int corner_x = left + x * factor, corner_y = top + y * factor;
      const std::string colour = rgb.substr(grab_offset(grab_width, corner_x, corner_y), RGB_BYTES);
      // Every pixel of the factor by factor block must match its corner, or the grab is not an
      // exact scaling and "" is returned.
      for (int dy = 0; dy < factor; dy++)
        for (int dx = 0; dx < factor; dx++)
          if (rgb.compare(grab_offset(grab_width, corner_x + dx, corner_y + dy), RGB_BYTES,
                          colour) != 0)
            return "";
      picture += colour;
    }
  return picture;
}

bool black_around(const std::string &rgb, int grab_width, int factor, int left, int top) {
  // The height is the number of whole rows of grab_width pixels.
  const int grab_height = static_cast<int>(rgb.size() / grab_offset(grab_width, 0, 1));
  for (int y = 0; y < grab_height; y++)
    for (int x = 0; x < grab_width; x++) {
      const bool in_picture =
          x >= left && x < left + PICTURE_W * factor && y >= top && y < top + PICTURE_H * factor;
      const size_t at = grab_offset(grab_width, x, y);
      // Any nonzero byte outside the picture fails.
      if (!in_picture && (rgb[at] || rgb[at + 1] || rgb[at + 2])) return false;
    }
  return true;
}

// ---- The headless game's frames ---------------------------------------------------------

std::vector<std::string> headless_frames_after(const std::vector<const char *> &taps,
                                               unsigned long step_ms) {
  std::string script = script_to_main_menu();
  // Taps start from MAIN_MENU_TIME, each step_ms after the one before, and the run ends a step
  // after the last.
  unsigned long t = MAIN_MENU_TIME;
  for (const char *controls : taps) script += tap_at(t += step_ms, controls);
  script += at(t + step_ms, "end");
  const std::string dir = make_game_dir();
  // A run that does not exit with 0 gives no frames.
  if (run_zelox(dir, script) != 0) return {};
  const trace_events shown_by = trace_of(dir);
  std::vector<std::string> shown;
  for (size_t k = 0; k <= taps.size(); k++)
    shown.push_back(frame_crc_at(shown_by, MAIN_MENU_TIME + step_ms * (k + 1) - 50));
  return shown;
}

bool tap_into_a_duel(window_game &game) {
  const std::vector<const char *> &taps = into_a_duel_taps();
  // All taps but the last give taps.size() frames: the one before the first tap, then the one
  // after each.
  const std::vector<std::string> reference =
      headless_frames_after({taps.begin(), taps.end() - 1}, INTO_A_DUEL_STEP_MS);
  if (reference.size() != taps.size()) return false;
  // Control "B" is the space key, any other the Down key.
  auto key_of = [](const std::string &control) { return control == "B" ? "space" : "Down"; };
  game.focus();
  // Tab is tapped until the window shows the frame seen before the first tap.
  if (!game.tap_until("Tab", shows(reference[0]))) return false;
  for (size_t i = 0; i + 1 < taps.size(); i++)
    if (!game.tap_until(key_of(taps[i]), shows(reference[i + 1]))) return false;
  // The last tap has no frame to wait for, so it is sent once.
  game.tap(key_of(taps.back()));
  return true;
}
