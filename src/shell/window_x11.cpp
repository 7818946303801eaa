// The window's X11 side; see window_x11.h.
#include "window_x11.h"

#include <allegro.h>
#include <xalleg.h>
// Xlib after Allegro's headers, as xalleg.h demands.
#include <X11/Xatom.h>

#include <vector>

#include "allegro_x11_private.h"
#include "window_icon.h"

namespace {

constexpr const char *WINDOW_NAME = "zelox";   // WM_CLASS's instance, the command's name
constexpr const char *WINDOW_CLASS = "Zelox";  // WM_CLASS's class, the game's name

// EWMH's _NET_WM_STATE client message: add a state.
constexpr long NET_WM_STATE_ADD = 1;
constexpr long SOURCE_APPLICATION = 1;  // the request comes from the program itself

// The four numbers of a work area: x, y, width, height.
constexpr unsigned long WORK_AREA_NUMBERS = 4;
constexpr int WORK_AREA_WIDTH = 2;
constexpr int WORK_AREA_HEIGHT = 3;

// The window that the window manager frames (Allegro keeps a separate one
// for its own full-screen driver).
Window managed_window() { return _xwin.wm_window != 0 ? _xwin.wm_window : _xwin.window; }

}  // namespace

void x11_set_identity() {
  allegro_icon = ZELOX_ICON_XPM;
  xwin_set_window_name(WINDOW_NAME, WINDOW_CLASS);
}

void x11_set_net_icon() {
  x11_lock();
  if (_xwin.display && managed_window()) {
    // _NET_WM_ICON is width, height, then the pixels, each as a C long.
    std::vector<unsigned long> data;
    data.push_back(static_cast<unsigned long>(ZELOX_ICON_SIZE));
    data.push_back(static_cast<unsigned long>(ZELOX_ICON_SIZE));
    for (int i = 0; i < ZELOX_ICON_SIZE * ZELOX_ICON_SIZE; i++) data.push_back(ZELOX_ICON_ARGB[i]);
    Atom icon = XInternAtom(_xwin.display, "_NET_WM_ICON", False);
    XChangeProperty(_xwin.display, managed_window(), icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(data.data()),
                    static_cast<int>(data.size()));
    XFlush(_xwin.display);
  }
  x11_unlock();
}

bool x11_work_area(int &width, int &height) {
  if (get_desktop_resolution(&width, &height) != 0) return false;
  x11_lock();
  if (_xwin.display) {
    Atom work_area = XInternAtom(_xwin.display, "_NET_WORKAREA", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *value = nullptr;
    if (work_area != 0 &&
        XGetWindowProperty(_xwin.display, DefaultRootWindow(_xwin.display), work_area, 0,
                           WORK_AREA_NUMBERS, False, XA_CARDINAL, &type, &format, &count, &left,
                           &value) == Success &&
        value && format == 32 && count >= WORK_AREA_NUMBERS) {
      const long *area = reinterpret_cast<const long *>(value);
      if (area[WORK_AREA_WIDTH] > 0 && area[WORK_AREA_HEIGHT] > 0) {
        width = static_cast<int>(area[WORK_AREA_WIDTH]);
        height = static_cast<int>(area[WORK_AREA_HEIGHT]);
      }
    }
    if (value) XFree(value);
  }
  x11_unlock();
  return true;
}

void x11_request_fullscreen() {
  x11_lock();
  if (_xwin.display && managed_window()) {
    Window window = managed_window();
    XMoveWindow(_xwin.display, window, 0, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(_xwin.display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = NET_WM_STATE_ADD;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(_xwin.display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = SOURCE_APPLICATION;
    XSendEvent(_xwin.display, DefaultRootWindow(_xwin.display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(_xwin.display);
  }
  x11_unlock();
}

bool x11_focus_elsewhere() {
  bool elsewhere = false;
  x11_lock();
  if (_xwin.display) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(_xwin.display, &focus, &revert);
    // PointerRoot: keys go to whichever window the pointer is in, which may
    // be this one; then only the window manager can say, and it did not.
    if (focus != PointerRoot) {
      elsewhere = true;
      for (Window w = focus; w != 0 && elsewhere;) {
        if (w == managed_window() || w == _xwin.window) elsewhere = false;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(_xwin.display, w, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        w = parent == root ? 0 : parent;
      }
    }
  }
  x11_unlock();
  return elsewhere;
}

void x11_lock() { _xwin_lock(nullptr); }
void x11_unlock() { _xwin_unlock(nullptr); }

void x11_upload(int x, int y, int width, int height) { _xwin_update_screen(x, y, width, height); }
