// The window's pictures; see window_picture.h.
#include "window_picture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int PALETTE_BITS = 6;    // Allegro's palette components, 0 to 63
constexpr int COMPONENT_BITS = 8;  // a component as makecol takes it
constexpr int BYTE_BITS = 8;
constexpr int PACKED_BYTES = 3;  // a pixel of a 24-bit bitmap

// A 0-63 component widened to 0-255 with its top bits repeated below.
int widen(int six_bits) {
  return (six_bits << (COMPONENT_BITS - PALETTE_BITS)) |
         (six_bits >> (2 * PALETTE_BITS - COMPONENT_BITS));
}

// One row of 8-bit pixels in the frame's pixels, each `factor` times.
template <typename pixel_type>
void convert_row(const unsigned char *src, pixel_type *dst, int width, int factor,
                 const window_colours &colours) {
  for (int x = 0; x < width; x++) {
    const pixel_type p = static_cast<pixel_type>(colours.pixel[src[x]]);
    for (int k = 0; k < factor; k++) *dst++ = p;
  }
}

// The same for a 24-bit frame: three bytes a pixel, lowest first.
void convert_packed_row(const unsigned char *src, unsigned char *dst, int width, int factor,
                        const window_colours &colours) {
  for (int x = 0; x < width; x++) {
    const uint32_t p = colours.pixel[src[x]];
    for (int k = 0; k < factor; k++)
      for (int b = 0; b < PACKED_BYTES; b++)
        *dst++ = static_cast<unsigned char>(p >> (b * BYTE_BITS));
  }
}

// Bytes a pixel of a bitmap of colour depth `depth` takes (15 bits: 2).
int bytes_per_pixel(int depth) { return (depth + BYTE_BITS - 1) / BYTE_BITS; }

void convert_first_row(const unsigned char *src, unsigned char *dst, int width, int factor,
                       const window_colours &colours) {
  switch (bytes_per_pixel(colours.depth)) {
    case sizeof(uint16_t):
      convert_row(src, reinterpret_cast<uint16_t *>(dst), width, factor, colours);
      break;
    case PACKED_BYTES:
      convert_packed_row(src, dst, width, factor, colours);
      break;
    case sizeof(uint32_t):
      convert_row(src, reinterpret_cast<uint32_t *>(dst), width, factor, colours);
      break;
    default:
      convert_row(src, dst, width, factor, colours);
  }
}

// The pause marker: the word in Allegro's 8x8 font, inside a frame, the box
// drawn MARKER_ZOOM times as large as the picture's own pixels.
constexpr const char *PAUSE_WORD = "PAUSE";
constexpr int GLYPH_SIZE = 8;   // Allegro's built-in font
constexpr int MARKER_PAD = 3;   // blank around the word, in marker pixels
constexpr int MARKER_EDGE = 1;  // the frame's width, in marker pixels
constexpr int MARKER_ZOOM = 2;

// The brightness of a palette entry, for picking the marker's colours.
int brightness(const RGB &c) { return c.r * 3 + c.g * 6 + c.b; }

// One row of `from` widened factor times into dst.
void widen_row(const unsigned char *src, unsigned char *dst, int width, int factor) {
  if (factor == 1) {
    std::memcpy(dst, src, static_cast<size_t>(width));
    return;
  }
  for (int x = 0; x < width; x++)
    std::memset(dst + x * factor, src[x], static_cast<size_t>(factor));
}

}  // namespace

window_layout fit_picture(int window_width, int window_height, int picture_width,
                          int picture_height) {
  window_layout layout;
  layout.factor =
      std::max(1, std::min(window_width / picture_width, window_height / picture_height));
  layout.left = std::max(0, (window_width - picture_width * layout.factor) / 2);
  layout.top = std::max(0, (window_height - picture_height * layout.factor) / 2);
  return layout;
}

void make_window_colours(const RGB *pal, int depth, window_colours &colours) {
  colours.depth = depth;
  for (int i = 0; i < PAL_SIZE; i++)
    colours.pixel[i] = depth == BYTE_BITS
                           ? static_cast<uint32_t>(i)
                           : static_cast<uint32_t>(makecol_depth(depth, widen(pal[i].r),
                                                                 widen(pal[i].g), widen(pal[i].b)));
}

BITMAP *create_frame(int depth, int width, int height, int factor) {
  BITMAP *frame = create_bitmap_ex(depth, width * factor, height * factor);
  if (!frame) return nullptr;
  for (int y = 0; y < frame->h; y++) frame->line[y] = frame->line[y - y % factor];
  return frame;
}

void convert_picture(BITMAP *picture, const window_colours &colours, BITMAP *frame) {
  const int factor = frame->w / picture->w;
  for (int y = 0; y < picture->h; y++)
    convert_first_row(picture->line[y], frame->line[y * factor], picture->w, factor, colours);
}

void pick_colours(const RGB *pal, int &bright, int &dark) {
  bright = dark = 0;
  for (int i = 1; i < PAL_SIZE; i++) {
    if (brightness(pal[i]) > brightness(pal[bright])) bright = i;
    if (brightness(pal[i]) < brightness(pal[dark])) dark = i;
  }
}

void scale_picture(BITMAP *from, BITMAP *to, int factor, int left, int top) {
  const int row_bytes = from->w * factor;
  for (int y = 0; y < from->h; y++) {
    unsigned char *first = to->line[top + y * factor] + left;
    widen_row(from->line[y], first, from->w, factor);
    for (int copy = 1; copy < factor; copy++)
      std::memcpy(to->line[top + y * factor + copy] + left, first, static_cast<size_t>(row_bytes));
  }
}

void draw_pause_marker(BITMAP *picture, const RGB *pal) {
  int bright = 0, dark = 0;
  pick_colours(pal, bright, dark);
  const int word_w = static_cast<int>(std::strlen(PAUSE_WORD)) * GLYPH_SIZE;
  const int inner = MARKER_EDGE + MARKER_PAD;
  BITMAP *marker = create_bitmap(word_w + 2 * inner, GLYPH_SIZE + 2 * inner);
  if (!marker) return;
  clear_to_color(marker, bright);
  rectfill(marker, MARKER_EDGE, MARKER_EDGE, marker->w - 1 - MARKER_EDGE,
           marker->h - 1 - MARKER_EDGE, dark);
  textout_ex(marker, font, PAUSE_WORD, inner, inner, bright, -1);
  scale_picture(marker, picture, MARKER_ZOOM, (picture->w - marker->w * MARKER_ZOOM) / 2,
                (picture->h - marker->h * MARKER_ZOOM) / 2);
  destroy_bitmap(marker);
}
