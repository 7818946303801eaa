// What the window needs from Allegro's X11 port beyond its portable API: the
// window's identity, the desktop's work area, full screen through the window
// manager, and one upload of the whole picture per frame. Kept apart because
// Xlib's headers define names (None, Bool, Status) that clash with the rest.
//
// Threads: only the game thread calls these. Each takes Allegro's X lock,
// which Allegro's own event thread takes too.
#pragma once

#include <allegro.h>

// Gives the window the game's class ("zelox" / "Zelox") and its ship icon.
// Call before allegro_init, which makes (and maps) the window.
void x11_set_identity();
// The ship icon as _NET_WM_ICON, which desktops prefer to the old WM hints.
// Call after each graphics mode, once the window exists.
void x11_set_net_icon();
// The part of the desktop that windows may use (without panels); the whole
// desktop when the window manager does not say. False without a display.
bool x11_work_area(int &width, int &height);
// Asks the window manager to show the window full screen (no frame, above
// panels). Without a window manager the window already covers the screen.
void x11_request_fullscreen();
// True when the keyboard focus lies with another window, so that a report
// of lost focus (which X also sends when the focus only moves inside the
// window, or for a moment during a grab) really means the player went away.
bool x11_focus_elsewhere();
// Shows an 8-bit picture in the window with every pixel a factor-by-factor
// square, its top-left corner at (left, top), in the palette's colours at
// their full precision (Allegro's own conversion keeps 4 bits a colour),
// converted straight into the window's X image and sent in one request.
// False when the display is not 24-bit true colour in 32-bit pixels of
// this machine's byte order; then the caller takes Allegro's way.
bool x11_show_picture(BITMAP *picture, const RGB *palette, int factor, int left, int top);
// Holds Allegro's X lock while the window's pixels are written.
void x11_lock();
void x11_unlock();
// Converts the window's 8-bit pixels in the rectangle to the display's
// colours and sends them to the X server in one request.
void x11_upload(int x, int y, int width, int height);
