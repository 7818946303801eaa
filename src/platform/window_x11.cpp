// The window's X11 side; see window_x11.h.
//
// Allegro's X11 port keeps its display and windows in `_xwin`, which its
// installed xalleg.h declares. This file alone reads it, and the build
// compiles it as position-independent code: the address of Allegro's own
// `_xwin` then comes from the global offset table, so the binary keeps no
// copy of Allegro's structure (a copy relocation) that a rebuilt library
// with another layout would break.
#include "window_x11.h"

#include <allegro.h>
#include <xalleg.h>
// Xlib after Allegro's headers, as xalleg.h demands.
#include <X11/Xatom.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "window_icon.h"

namespace {

constexpr const char *WINDOW_NAME = "zelox";   // WM_CLASS's instance, the command's name
constexpr const char *WINDOW_CLASS = "Zelox";  // WM_CLASS's class, the game's name

// EWMH's _NET_WM_STATE client message: remove or add a state.
constexpr long NET_WM_STATE_REMOVE = 0;
constexpr long NET_WM_STATE_ADD = 1;
constexpr long SOURCE_APPLICATION = 1;  // the request comes from the program itself

// The four numbers of a work area: x, y, width, height.
constexpr unsigned long WORK_AREA_NUMBERS = 4;
constexpr int WORK_AREA_WIDTH = 2;
constexpr int WORK_AREA_HEIGHT = 3;
constexpr long MOST_STATES = 64;  // _NET_WM_STATE entries read, more than any window has
constexpr int PROPERTY_BITS = 32;

// The game thread's own connection to the X server and what it knows of
// the window Allegro made.
struct x_link {
  Display *display = nullptr;
  Window managed = 0;  // the top-level window that the window manager frames
  Window drawn = 0;    // Allegro's window inside it, which shows the pictures
  int width = 0;       // the managed window's size, as last reported
  int height = 0;
  bool full = false;  // full screen was last asked for (without a window manager)
  Pixmap icon = 0;    // the ship for WM_HINTS, and its opaque pixels
  Pixmap icon_mask = 0;
};
x_link x;

Display *connection() {
  if (!x.display) x.display = XOpenDisplay(nullptr);
  return x.display;
}

Atom atom(const char *name) { return XInternAtom(x.display, name, False); }

// True when a window manager that follows EWMH runs.
bool window_manager_runs() {
  Atom check = XInternAtom(x.display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char *value = nullptr;
  bool found = XGetWindowProperty(x.display, DefaultRootWindow(x.display), check, 0, 1, False,
                                  XA_WINDOW, &type, &format, &count, &left, &value) == Success &&
               value && count == 1;
  if (value) XFree(value);
  return found;
}

void set_cardinals(Window window, const char *name, const std::vector<unsigned long> &values) {
  XChangeProperty(x.display, window, atom(name), XA_CARDINAL, PROPERTY_BITS, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(values.data()),
                  static_cast<int>(values.size()));
}

// The ship icon as _NET_WM_ICON: width, height, then the pixels, each as a C long.
void set_net_icon() {
  std::vector<unsigned long> data;
  data.push_back(static_cast<unsigned long>(ZELOX_ICON_SIZE));
  data.push_back(static_cast<unsigned long>(ZELOX_ICON_SIZE));
  for (int i = 0; i < ZELOX_ICON_SIZE * ZELOX_ICON_SIZE; i++) data.push_back(ZELOX_ICON_ARGB[i]);
  set_cardinals(x.managed, "_NET_WM_ICON", data);
}

// A colour component (0-255) placed in a colour mask of the display.
unsigned long place_component(unsigned long eight_bits, unsigned long mask) {
  constexpr int COMPONENT_BITS = 8;
  int shift = 0, width = 0;
  while (mask && !((mask >> shift) & 1)) shift++;
  while ((mask >> (shift + width)) & 1) width++;
  const unsigned long value = width >= COMPONENT_BITS ? eight_bits << (width - COMPONENT_BITS)
                                                      : eight_bits >> (COMPONENT_BITS - width);
  return value << shift;
}

// The ship icon in WM_HINTS too, for window managers that read only those:
// a pixmap of the screen's depth and a mask of its opaque pixels, drawn
// point by point once (true-colour screens only).
void set_hints_icon() {
  constexpr uint32_t OPAQUE = 0x80000000u;  // alpha of at least a half
  constexpr int RED_SHIFT = 16, GREEN_SHIFT = 8;
  constexpr unsigned long COMPONENT = 0xff;
  const int screen = DefaultScreen(x.display);
  const Visual *visual = DefaultVisual(x.display, screen);
  if (visual->c_class != TrueColor) return;
  const unsigned size = static_cast<unsigned>(ZELOX_ICON_SIZE);
  if (!x.icon) {
    x.icon = XCreatePixmap(x.display, x.managed, size, size,
                           static_cast<unsigned>(DefaultDepth(x.display, screen)));
    x.icon_mask = XCreatePixmap(x.display, x.managed, size, size, 1);
    GC colour = XCreateGC(x.display, x.icon, 0, nullptr);
    GC opaque = XCreateGC(x.display, x.icon_mask, 0, nullptr);
    XSetForeground(x.display, opaque, 0);
    XFillRectangle(x.display, x.icon_mask, opaque, 0, 0, size, size);
    XSetForeground(x.display, opaque, 1);
    for (int y = 0; y < ZELOX_ICON_SIZE; y++)
      for (int x_at = 0; x_at < ZELOX_ICON_SIZE; x_at++) {
        const uint32_t argb = ZELOX_ICON_ARGB[y * ZELOX_ICON_SIZE + x_at];
        XSetForeground(x.display, colour,
                       place_component((argb >> RED_SHIFT) & COMPONENT, visual->red_mask) |
                           place_component((argb >> GREEN_SHIFT) & COMPONENT, visual->green_mask) |
                           place_component(argb & COMPONENT, visual->blue_mask));
        XDrawPoint(x.display, x.icon, colour, x_at, y);
        if (argb >= OPAQUE) XDrawPoint(x.display, x.icon_mask, opaque, x_at, y);
      }
    XFreeGC(x.display, colour);
    XFreeGC(x.display, opaque);
  }
  XWMHints *hints = XGetWMHints(x.display, x.managed);
  XWMHints fresh{};
  XWMHints *use = hints ? hints : &fresh;
  use->flags |= IconPixmapHint | IconMaskHint;
  use->icon_pixmap = x.icon;
  use->icon_mask = x.icon_mask;
  XSetWMHints(x.display, x.managed, use);
  if (hints) XFree(hints);
}

// The game's process on this machine, for a desktop's "force quit".
void set_process() {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) == 0) {
    char *name = host;
    XTextProperty machine;
    if (XStringListToTextProperty(&name, 1, &machine)) {
      XSetWMClientMachine(x.display, x.managed, &machine);
      XFree(machine.value);
    }
  }
  set_cardinals(x.managed, "_NET_WM_PID", {static_cast<unsigned long>(getpid())});
}

// The window manager's states of the managed window (_NET_WM_STATE).
std::vector<Atom> window_states() {
  std::vector<Atom> states;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char *value = nullptr;
  if (XGetWindowProperty(x.display, x.managed, atom("_NET_WM_STATE"), 0, MOST_STATES, False,
                         XA_ATOM, &type, &format, &count, &left, &value) == Success &&
      value && format == PROPERTY_BITS) {
    const long *atoms = reinterpret_cast<const long *>(value);
    for (unsigned long i = 0; i < count; i++) states.push_back(static_cast<Atom>(atoms[i]));
  }
  if (value) XFree(value);
  return states;
}

bool has_state(const std::vector<Atom> &states, const char *name) {
  for (Atom state : states)
    if (state == atom(name)) return true;
  return false;
}

// Asks the window manager to add or remove one state, or two together.
void ask_state(bool add, const char *state, const char *second_state = nullptr) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = x.managed;
  event.xclient.message_type = atom("_NET_WM_STATE");
  event.xclient.format = PROPERTY_BITS;
  event.xclient.data.l[0] = add ? NET_WM_STATE_ADD : NET_WM_STATE_REMOVE;
  event.xclient.data.l[1] = static_cast<long>(atom(state));
  if (second_state) event.xclient.data.l[2] = static_cast<long>(atom(second_state));
  event.xclient.data.l[3] = SOURCE_APPLICATION;
  XSendEvent(x.display, DefaultRootWindow(x.display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

// Any size from the picture's own upwards (Allegro allows only its mode's).
void make_resizable(int min_width, int min_height) {
  XSizeHints *hints = XAllocSizeHints();
  if (!hints) return;
  hints->flags = PMinSize;
  hints->min_width = min_width;
  hints->min_height = min_height;
  XSetWMNormalHints(x.display, x.managed, hints);
  XFree(hints);
}

// Takes the reports of the managed window's size that have come.
void take_reports() {
  while (XPending(x.display)) {
    XEvent event;
    XNextEvent(x.display, &event);
    if (event.type == ConfigureNotify && event.xconfigure.window == x.managed) {
      x.width = event.xconfigure.width;
      x.height = event.xconfigure.height;
    }
  }
}

}  // namespace

void x11_set_identity() { xwin_set_window_name(WINDOW_NAME, WINDOW_CLASS); }

void x11_attach(BITMAP *window, int min_width, int min_height) {
  acquire_bitmap(window);
  const Window managed = _xwin.wm_window != 0 ? _xwin.wm_window : _xwin.window;
  x.drawn = _xwin.window;
  release_bitmap(window);
  if (!connection() || !managed) return;
  x.managed = managed;
  XSelectInput(x.display, x.managed, StructureNotifyMask);
  make_resizable(min_width, min_height);
  set_process();
  set_net_icon();
  set_hints_icon();
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x.display, x.managed, &attributes)) {
    x.width = attributes.width;
    x.height = attributes.height;
  }
  take_reports();
}

void x11_detach() {
  if (x.display) XCloseDisplay(x.display);
  x = x_link{};
}

bool x11_work_area(int &width, int &height) {
  if (get_desktop_resolution(&width, &height) != 0) return false;
  if (!connection()) return true;
  Atom work_area = XInternAtom(x.display, "_NET_WORKAREA", True);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char *value = nullptr;
  if (work_area != 0 &&
      XGetWindowProperty(x.display, DefaultRootWindow(x.display), work_area, 0, WORK_AREA_NUMBERS,
                         False, XA_CARDINAL, &type, &format, &count, &left, &value) == Success &&
      value && format == PROPERTY_BITS && count >= WORK_AREA_NUMBERS) {
    const long *area = reinterpret_cast<const long *>(value);
    if (area[WORK_AREA_WIDTH] > 0 && area[WORK_AREA_HEIGHT] > 0) {
      width = static_cast<int>(area[WORK_AREA_WIDTH]);
      height = static_cast<int>(area[WORK_AREA_HEIGHT]);
    }
  }
  if (value) XFree(value);
  return true;
}

void x11_window_size(int &width, int &height) {
  if (x.display && x.managed) take_reports();
  width = x.width;
  height = x.height;
}

void x11_request_fullscreen(bool full, int desktop_width, int desktop_height) {
  if (!x.display || !x.managed) return;
  x.full = full;
  if (window_manager_runs()) {
    ask_state(full, "_NET_WM_STATE_FULLSCREEN");
  } else if (full) {
    XMoveResizeWindow(x.display, x.managed, 0, 0, static_cast<unsigned>(desktop_width),
                      static_cast<unsigned>(desktop_height));
  }
  XFlush(x.display);
}

bool x11_fullscreen() {
  if (!x.display || !x.managed) return false;
  if (!window_manager_runs()) return x.full;
  return has_state(window_states(), "_NET_WM_STATE_FULLSCREEN");
}

x11_size_states x11_states() {
  x11_size_states states;
  if (!x.display || !x.managed || !window_manager_runs()) return states;
  const std::vector<Atom> now = window_states();
  states.full = has_state(now, "_NET_WM_STATE_FULLSCREEN");
  states.maximised = has_state(now, "_NET_WM_STATE_MAXIMIZED_VERT") &&
                     has_state(now, "_NET_WM_STATE_MAXIMIZED_HORZ");
  return states;
}

void x11_restore(const x11_size_states &states, int width, int height, int before_width,
                 int before_height) {
  if (!x.display || !x.managed) return;
  const bool stated = states.full || states.maximised;
  // With a state the window manager sets the size; the window's own size
  // is the one it comes back to when the state ends.
  XResizeWindow(x.display, x.managed, static_cast<unsigned>(stated ? before_width : width),
                static_cast<unsigned>(stated ? before_height : height));
  if (states.full) ask_state(true, "_NET_WM_STATE_FULLSCREEN");
  if (states.maximised)
    ask_state(true, "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ");
  XFlush(x.display);
}

void x11_resize(int width, int height) {
  if (!x.display || !x.managed) return;
  XResizeWindow(x.display, x.managed, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(x.display);
}

bool x11_player_away() {
  if (!x.display || !x.managed) return false;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(x.display, x.managed, &attributes) && attributes.map_state != IsViewable)
    return true;
  Window focus = 0;
  int revert = 0;
  XGetInputFocus(x.display, &focus, &revert);
  // PointerRoot: keys go to whichever window the pointer is in, which may
  // be this one; then only the window manager can say, and it did not.
  if (focus == PointerRoot) return false;
  for (Window w = focus; w != 0;) {
    if (w == x.managed || w == x.drawn) return false;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x.display, w, &root, &parent, &children, &count)) break;
    if (children) XFree(children);
    w = parent == root ? 0 : parent;
  }
  return true;
}

void x11_show_frame(BITMAP *frame, BITMAP *window, int left, int top) {
  acquire_bitmap(window);
  blit(frame, window, 0, 0, left, top, frame->w, frame->h);
  XSync(_xwin.display, False);
  release_bitmap(window);
}
