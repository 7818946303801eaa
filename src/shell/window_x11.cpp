// The window's X11 side; see window_x11.h.
#include "window_x11.h"

#include <allegro.h>
#include <xalleg.h>
// Xlib after Allegro's headers, as xalleg.h demands.
#include <X11/Xatom.h>

#include <cstdint>
#include <cstring>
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

// The pixels of a 32-bit true-colour X image.
constexpr int TRUE_COLOUR_BITS = 32;
constexpr int PALETTE_BITS = 6;    // Allegro's palette components, 0 to 63
constexpr int COMPONENT_BITS = 8;  // a component of the display's pixels

// A palette component (0-63) placed in a colour mask of the display.
uint32_t place_component(int six_bits, unsigned long mask) {
  // The six-bit component widened to eight by repeating its top bits in the bottom two, so 0 gives
  // 0 and 63 gives 255 (252 | 3); 32 gives 130.
  const unsigned eight = static_cast<unsigned>((six_bits << (COMPONENT_BITS - PALETTE_BITS)) |
                                               (six_bits >> (2 * PALETTE_BITS - COMPONENT_BITS)));
  // The mask's lowest set bit and its run of ones, e.g. 0xff0000 gives shift 16 and width 8; a
  // zero mask gives width 0 and so a zero component.
  int shift = 0, width = 0;
  while (mask && !((mask >> shift) & 1)) shift++;
  while ((mask >> (shift + width)) & 1) width++;
  // Wider fields (ten bits) are filled from the left; narrower ones keep the top bits, so 255 in a
  // five-bit field becomes 31.
  if (width > COMPONENT_BITS)
    return static_cast<uint32_t>(eight << (width - COMPONENT_BITS)) << shift;
  return static_cast<uint32_t>(eight >> (COMPONENT_BITS - width)) << shift;
}

bool image_is_native_true_colour(const XImage *image) {
  const int one = 1;
  // On a little-endian machine the int's first byte holds the 1, so the host order is LSBFirst.
  const int host_order = *reinterpret_cast<const char *>(&one) ? LSBFirst : MSBFirst;
  // Pixels can then be written as uint32_t straight into the image, and each mask has a bit for
  // place_component to place the component in.
  return image && image->bits_per_pixel == TRUE_COLOUR_BITS && image->byte_order == host_order &&
         image->red_mask && image->green_mask && image->blue_mask;
}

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
    // Widened into unsigned long because Xlib takes the items of a 32-bit property as C longs.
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
  // Width and height start as the whole desktop, which stays the answer whenever the work area is
  // missing or unusable.
  if (get_desktop_resolution(&width, &height) != 0) return false;
  x11_lock();
  if (_xwin.display) {
    // True asks only for an existing atom: 0 means no client has ever named a work area, so there
    // is none to read.
    Atom work_area = XInternAtom(_xwin.display, "_NET_WORKAREA", True);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, left = 0;
    unsigned char *value = nullptr;
    // Only the first desktop's four numbers are read, and only as 32-bit cardinals.
    if (work_area != 0 &&
        XGetWindowProperty(_xwin.display, DefaultRootWindow(_xwin.display), work_area, 0,
                           WORK_AREA_NUMBERS, False, XA_CARDINAL, &type, &format, &count, &left,
                           &value) == Success &&
        value && format == 32 && count >= WORK_AREA_NUMBERS) {
      // Xlib hands 32-bit items back as an array of long.
      const long *area = reinterpret_cast<const long *>(value);
      // Zero or negative sizes are ignored and the desktop's size stands.
      if (area[WORK_AREA_WIDTH] > 0 && area[WORK_AREA_HEIGHT] > 0) {
        width = static_cast<int>(area[WORK_AREA_WIDTH]);
        height = static_cast<int>(area[WORK_AREA_HEIGHT]);
      }
    }
    // Freed whenever Xlib returned a value, even one the checks above rejected.
    if (value) XFree(value);
  }
  x11_unlock();
  return true;
}

void x11_request_fullscreen() {
  x11_lock();
  if (_xwin.display && managed_window()) {
    Window window = managed_window();
    // Moved to the origin first, so that with no window manager acting on the message the window's
    // corner is at the screen's.
    XMoveWindow(_xwin.display, window, 0, 0);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(_xwin.display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    // The second property, data.l[2], stays zero from the value-initialised event: only one state
    // is added.
    event.xclient.data.l[0] = NET_WM_STATE_ADD;
    event.xclient.data.l[1] =
        static_cast<long>(XInternAtom(_xwin.display, "_NET_WM_STATE_FULLSCREEN", False));
    event.xclient.data.l[3] = SOURCE_APPLICATION;
    // EWMH state requests go to the root window with these masks, for the window manager to act
    // on.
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
      // The walk climbs from the focused window through its parents, since the focus may sit on a
      // child of the frame or of the window; it ends at a top-level window, whose parent is the
      // root, or at a match, and a focus of 0 skips it and leaves elsewhere true.
      for (Window w = focus; w != 0 && elsewhere;) {
        if (w == managed_window() || w == _xwin.window) elsewhere = false;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        // A failed query ends the walk with the answer found so far.
        if (!XQueryTree(_xwin.display, w, &root, &parent, &children, &count)) break;
        if (children) XFree(children);
        w = parent == root ? 0 : parent;
      }
    }
  }
  x11_unlock();
  return elsewhere;
}

bool x11_show_picture(BITMAP *picture, const RGB *palette, int factor, int left, int top) {
  x11_lock();
  XImage *image = _xwin.ximage;
  // The scaled picture must fit inside the image from (left, top); otherwise nothing is drawn and
  // the caller falls back.
  if (!_xwin.display || !image_is_native_true_colour(image) ||
      left + picture->w * factor > image->width || top + picture->h * factor > image->height) {
    x11_unlock();
    return false;
  }
  // All PAL_SIZE entries are converted once per call, so each pixel costs one table look-up.
  uint32_t colour[PAL_SIZE];
  for (int i = 0; i < PAL_SIZE; i++)
    colour[i] = place_component(palette[i].r, image->red_mask) |
                place_component(palette[i].g, image->green_mask) |
                place_component(palette[i].b, image->blue_mask);
  const int width = picture->w * factor;
  const size_t row_bytes = static_cast<size_t>(width) * sizeof(uint32_t);
  for (int y = 0; y < picture->h; y++) {
    // Rows are found by bytes_per_line, which may be more than the visible width in bytes.
    char *first_row = image->data + static_cast<size_t>(top + y * factor) * image->bytes_per_line;
    uint32_t *out = reinterpret_cast<uint32_t *>(first_row) + left;
    const unsigned char *in = picture->line[y];
    for (int x = 0; x < picture->w; x++)
      for (int k = 0; k < factor; k++) *out++ = colour[in[x]];
    // The other factor - 1 rows are byte copies of the first one.
    for (int copy = 1; copy < factor; copy++)
      std::memcpy(first_row + static_cast<size_t>(copy) * image->bytes_per_line +
                      static_cast<size_t>(left) * sizeof(uint32_t),
                  first_row + static_cast<size_t>(left) * sizeof(uint32_t), row_bytes);
  }
  const unsigned w = static_cast<unsigned>(width), h = static_cast<unsigned>(picture->h * factor);
  // Only the rectangle just written is sent; False asks for no completion event from the
  // shared-memory put.
  if (_xwin.use_shm)
    XShmPutImage(_xwin.display, _xwin.window, _xwin.gc, image, left, top, left, top, w, h, False);
  else
    XPutImage(_xwin.display, _xwin.window, _xwin.gc, image, left, top, left, top, w, h);
  XFlush(_xwin.display);
  x11_unlock();
  return true;
}

void x11_lock() { _xwin_lock(nullptr); }
void x11_unlock() { _xwin_unlock(nullptr); }

void x11_upload(int x, int y, int width, int height) { _xwin_update_screen(x, y, width, height); }
