// The icon maker: renders the campaign's ship (flying up) from zelox.dat,
// scaled up pixel for pixel and centred on a see-through square, as one PNG
// per requested size, or as a C++ source that gives the game's window its
// icon (as ARGB pixels; see src/platform/window_icon.h).
//
//   zelox_icon DATAFILE OUTDIR SIZE...            writes OUTDIR/zelox-SIZE.png
//   zelox_icon --source DATAFILE FILE.cpp SIZE    writes the window's icon
#include <allegro.h>
#include <loadpng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "data_index.h"

namespace {

constexpr int ICON_SPRITE = DAT_SHIP1_SPRITES + 3;  // the campaign's ship, flying up
constexpr int SEE_THROUGH = 0;                      // palette index of masked sprites' holes
constexpr int OPAQUE = 255;                         // alpha of a drawn pixel
constexpr int MIN_SIZE = 16;                        // smallest icon size asked for
constexpr int MAX_SIZE = 512;                       // largest icon size asked for
constexpr int ICON_DEPTH = 32;                      // RGBA, so the holes stay see-through

// A 6-bit palette component as 8 bits (63 becomes 255).
int eight_bits(int six_bits) { return (six_bits << 2) | (six_bits >> 4); }

// The sprite scaled by the largest whole factor that fits size, centred.
BITMAP *render_icon(BITMAP *sprite, const RGB *palette, int size) {
  BITMAP *icon = create_bitmap_ex(ICON_DEPTH, size, size);
  if (!icon) return nullptr;
  clear_to_color(icon, makeacol32(0, 0, 0, 0));
  int factor = size / (sprite->w > sprite->h ? sprite->w : sprite->h);
  if (factor < 1) factor = 1;
  int left = (size - sprite->w * factor) / 2, top = (size - sprite->h * factor) / 2;
  for (int y = 0; y < sprite->h; y++)
    for (int x = 0; x < sprite->w; x++) {
      int index = getpixel(sprite, x, y);
      if (index == SEE_THROUGH) continue;
      const RGB &c = palette[index];
      int colour = makeacol32(eight_bits(c.r), eight_bits(c.g), eight_bits(c.b), OPAQUE);
      rectfill(icon, left + x * factor, top + y * factor, left + (x + 1) * factor - 1,
               top + (y + 1) * factor - 1, colour);
    }
  return icon;
}

// The icon as a C++ source: ZELOX_ICON_SIZE and ZELOX_ICON_ARGB.
bool write_icon_source(BITMAP *icon, const std::string &file) {
  std::ofstream out(file);
  out << "// Made by zelox_icon from zelox.dat: the game's ship as the window's icon.\n"
      << "#include \"window_icon.h\"\n\n"
      << "const int ZELOX_ICON_SIZE = " << icon->w << ";\n"
      << "const uint32_t ZELOX_ICON_ARGB[] = {\n";
  int i = 0;
  for (int y = 0; y < icon->h; y++)
    for (int x = 0; x < icon->w; x++, i++) {
      const int pixel = getpixel(icon, x, y);
      const unsigned long argb = static_cast<unsigned long>(geta32(pixel)) << 24 |
                                 getr32(pixel) << 16 | getg32(pixel) << 8 | getb32(pixel);
      out << (i % 8 == 0 ? "    " : "") << "0x" << std::hex << argb << std::dec << "u,"
          << (i % 8 == 7 ? "\n" : " ");
    }
  out << "};\n";
  return static_cast<bool>(out);
}

int fail(const std::string &message) {
  std::fprintf(stderr, "zelox_icon: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char **argv) {
  const bool source = argc > 1 && std::string(argv[1]) == "--source";
  if (source) {
    argv++;
    argc--;
  }
  if (argc < 4 || (source && argc != 4))
    return fail("usage: zelox_icon DATAFILE OUTDIR SIZE... | --source DATAFILE FILE.cpp SIZE");
  if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0) return fail("cannot start Allegro");
  register_png_file_type();
  set_color_conversion(COLORCONV_NONE);
  DATAFILE *data = load_datafile(argv[1]);
  if (!data) return fail(std::string("cannot load ") + argv[1]);
  int objects = 0;
  while (data[objects].type != DAT_END) objects++;
  if (objects <= DAT_MAIN_PALETTE || data[ICON_SPRITE].type != DAT_BITMAP ||
      data[DAT_MAIN_PALETTE].type != DAT_PALETTE)
    return fail(std::string(argv[1]) + " lacks the ship sprite or the main palette");
  BITMAP *sprite = static_cast<BITMAP *>(data[ICON_SPRITE].dat);
  const RGB *palette = static_cast<const RGB *>(data[DAT_MAIN_PALETTE].dat);
  if (bitmap_color_depth(sprite) != 8) return fail("the ship sprite is not an 8-bit bitmap");
  for (int i = 3; i < argc; i++) {
    int size = std::atoi(argv[i]);
    if (size < MIN_SIZE || size > MAX_SIZE) return fail(std::string("bad size ") + argv[i]);
    BITMAP *icon = render_icon(sprite, palette, size);
    if (source) {
      if (!icon || !write_icon_source(icon, argv[2]))
        return fail(std::string("cannot write ") + argv[2]);
      destroy_bitmap(icon);
      continue;
    }
    std::string file = std::string(argv[2]) + "/zelox-" + argv[i] + ".png";
    if (!icon || save_png(file.c_str(), icon, nullptr) != 0) return fail("cannot write " + file);
    destroy_bitmap(icon);
  }
  unload_datafile(data);
  return 0;
}
