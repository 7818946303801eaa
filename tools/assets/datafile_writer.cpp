// Allegro's data file format: every number big-endian; a file is the magic
// "slh." (uncompressed), "ALL.", the object count and the objects, each with
// its properties, type, two sizes and content.
#include "datafile_writer.h"

#include <cstdio>

namespace {

constexpr uint32_t NOPACK_MAGIC = 0x736C682E;  // "slh.": not compressed
constexpr int FONT_SIZE_RANGES = 0;            // font header value for the range format
constexpr int GLYPHS_8BIT = 8;                 // range flag: glyphs of 8-bit pixels
constexpr int SAMPLE_BITS = 16;
constexpr int SAMPLE_CENTRE = 0x8000;  // 16-bit samples are stored unsigned
constexpr int PALETTE_SIZE = 256;

// u16 and u32 write most significant byte first: u32(0x01020304) gives 01 02 03 04. le16 writes
// the low byte first; only sample data uses it.
class byte_sink {
 public:
  void u8(unsigned v) { out.push_back(static_cast<uint8_t>(v)); }
  void u16(unsigned v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(uint32_t v) {
    u16(v >> 16);
    u16(v);
  }
  void le16(unsigned v) {
    u8(v);
    u8(v >> 8);
  }
  void raw(const std::vector<uint8_t> &bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
  void text(const std::string &s) { out.insert(out.end(), s.begin(), s.end()); }
  std::vector<uint8_t> out;
};

}  // namespace

data_object encode_bitmap(const std::string &name, BITMAP *bmp) {
  byte_sink s;
  // A bitmap is a colour depth of 8, then width and height, then one byte per pixel row by row.
  s.u16(8);
  s.u16(bmp->w);
  s.u16(bmp->h);
  for (int y = 0; y < bmp->h; y++)
    for (int x = 0; x < bmp->w; x++) s.u8(bmp->line[y][x]);
  return {DAT_BITMAP, name, s.out};
}

data_object encode_sample(const std::string &name, const sound &snd) {
  byte_sink s;
  s.u16(SAMPLE_BITS);
  s.u16(snd.frequency);
  s.u32(snd.samples.size());
  // Shifts signed values to unsigned: -32768 becomes 0 and 0 becomes 0x8000.
  for (int16_t v : snd.samples) s.le16(static_cast<unsigned>(v + SAMPLE_CENTRE));
  return {DAT_SAMPLE, name, s.out};
}

data_object encode_palette(const std::string &name, const PALETTE pal) {
  byte_sink s;
  for (int i = 0; i < PALETTE_SIZE; i++) {
    s.u8(pal[i].r);
    s.u8(pal[i].g);
    s.u8(pal[i].b);
    // Each entry takes four bytes, so a palette is always 1024 bytes.
    s.u8(0);
  }
  return {DAT_PALETTE, name, s.out};
}

data_object encode_font(const std::string &name, int first, const std::vector<glyph> &glyphs) {
  byte_sink s;
  s.u16(FONT_SIZE_RANGES);
  s.u16(1);
  s.u8(GLYPHS_8BIT);
  s.u32(first);
  // The last character is first + count - 1: first 32 with 95 glyphs ends at 126.
  s.u32(first + glyphs.size() - 1);
  for (const glyph &g : glyphs) {
    s.u16(g.w);
    s.u16(g.h);
    s.raw(g.pixels);
  }
  return {DAT_FONT, name, s.out};
}

data_object encode_unused(const std::string &name) {
  return {DAT_ID('D', 'A', 'T', 'A'), name, {0}};
}

bool write_datafile(const std::string &path, const std::vector<data_object> &objects) {
  byte_sink s;
  s.u32(NOPACK_MAGIC);
  s.u32(DAT_MAGIC);
  s.u32(objects.size());
  for (const data_object &o : objects) {
    // Each object starts with its NAME property: marker, id, length and text.
    s.u32(DAT_PROPERTY);
    s.u32(DAT_NAME);
    s.u32(o.name.size());
    s.text(o.name);
    s.u32(o.type);
    s.u32(o.bytes.size());
    // Both sizes are equal because nothing is compressed.
    s.u32(o.bytes.size());
    s.raw(o.bytes);
  }
  // The whole file is built in memory and written in one call. A failed fclose also counts as
  // failure.
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(s.out.data(), 1, s.out.size(), f) == s.out.size();
  return std::fclose(f) == 0 && ok;
}
