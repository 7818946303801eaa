// What the window needs from X beyond Allegro's portable API: the window's
// identity (class, icon, process), a size the window manager and the player
// may change, the desktop's work area, full screen through the window
// manager, and the wait for the X server to take a picture. The one file of
// the game that includes Xlib and Allegro's X11 header (xalleg.h), kept
// apart because Xlib's headers define names (None, Bool, Status) that
// clash with the rest.
//
// Threads: only the game thread calls these. They talk to the X server on
// a connection of their own, except x11_show_frame, which works on
// Allegro's connection while it holds Allegro's screen (acquire_bitmap),
// the lock that Allegro's X event thread takes too.
#pragma once

#include <allegro.h>

// Gives the window the game's class ("zelox" / "Zelox"). Call before
// allegro_init, which makes the window.
void x11_set_identity();
// After each graphics mode, once `window` (Allegro's screen) is shown:
// makes the window resizable down to min_width x min_height, names the
// game's process in _NET_WM_PID, sets the ship icon and watches the size
// the window is given.
void x11_attach(BITMAP *window, int min_width, int min_height);
// Closes the connection of x11_attach. Call before allegro_exit.
void x11_detach();
// The part of the desktop that windows may use (without panels); the whole
// desktop when the window manager does not say. False without a display.
bool x11_work_area(int &width, int &height);
// The window's size as the window manager or the player last made it
// (full screen, maximised, resized); the size Allegro gave it until then.
void x11_window_size(int &width, int &height);
// Asks for the window full screen (no frame, above panels) or back. With a
// window manager through its _NET_WM_STATE; without one the window itself
// covers the desktop of desktop_width x desktop_height from its corner.
void x11_request_fullscreen(bool full, int desktop_width, int desktop_height);
// True while the window is full screen: the window manager's state, or
// without a window manager the last request.
bool x11_fullscreen();
// Asks for the window to be width x height.
void x11_resize(int width, int height);
// The window manager's states that set the window's size. A new graphics
// mode makes Allegro map its window anew, which ends them; x11_restore asks
// for them again (the window first back at before_width x before_height,
// its size out of them), or without any for width x height.
struct x11_size_states {
  bool full = false;       // full screen
  bool maximised = false;  // maximised (both ways)
};
x11_size_states x11_states();
void x11_restore(const x11_size_states &states, int width, int height, int before_width,
                 int before_height);
// True when the window is not shown (minimised) or the keyboard focus lies
// with another window, so that a report of lost focus (which X also sends
// when the focus only moves inside the window, for a moment during a grab,
// or while the window manager maps the window) really means the player
// went away.
bool x11_player_away();
// Shows `frame` (a memory bitmap of the window's colour depth) in the
// window with its top-left corner at (left, top): one blit under Allegro's
// screen lock, which Allegro sends to the X server in one request, and a
// wait until the X server has taken it (with shared memory it reads the
// pixels only when it gets to the request, so the next frame must not be
// written before).
void x11_show_frame(BITMAP *frame, BITMAP *window, int left, int top);
