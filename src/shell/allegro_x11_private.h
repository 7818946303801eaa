// Three routines and one variable of Allegro's X11 port that its installed
// headers do not declare, though the library exports them (Allegro 4.4's
// src/x/xwin.h and xwin.c). They let the window upload a frame in one piece
// and carry its own icon.
#pragma once

#include <allegro.h>

extern "C" {
// Allegro's X lock (a recursive mutex its event thread takes too).
void _xwin_lock(BITMAP *bmp);
void _xwin_unlock(BITMAP *bmp);
// Converts a rectangle of the screen's pixels for the display and puts it
// into the window with one request.
void _xwin_update_screen(int x, int y, int w, int h);
// The XPM icon of every window Allegro creates (char **, the XPM's lines).
extern void *allegro_icon;
}
