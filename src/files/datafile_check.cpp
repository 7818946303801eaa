// The structural checks of zelox.dat and tbild.pcx; see datafile_check.h.
//
// A data file, as Allegro 4 writes it uncompressed (every number
// big-endian):
//   "slh." "ALL." count OBJECT*count
//   OBJECT   = PROPERTY* type size size content    (the two sizes equal)
//   PROPERTY = "prop" type size text
// A nested data file (type "FILE") holds a count and objects of its own.
// Each check walks the bytes once and reads nothing outside them.
#include "datafile_check.h"

#include <allegro.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "platform.h"
#include "regular_file.h"

namespace {

// ---- Reading big- and little-endian numbers within bounds --------------------

class byte_reader {
 public:
  byte_reader(const unsigned char *bytes, size_t size) : at_(bytes), left_(size) {}

  size_t left() const { return left_; }
  const unsigned char *at() const { return at_; }

  // Each takes the number and moves on; false (nothing taken) when the bytes
  // end inside it.
  bool big32(uint32_t &value) { return big(value, 4); }
  bool big16(uint32_t &value) { return big(value, 2); }
  bool byte(uint32_t &value) { return big(value, 1); }
  bool skip(size_t count) {
    if (count > left_) return false;
    at_ += count;
    left_ -= count;
    return true;
  }
  // The next count bytes as a reader of their own; this one moves past them.
  byte_reader take(size_t count) {
    byte_reader part(at_, count);
    skip(count);
    return part;
  }

 private:
  bool big(uint32_t &value, size_t count) {
    if (count > left_) return false;
    value = 0;
    for (size_t i = 0; i < count; i++) value = value << 8 | at_[i];
    skip(count);
    return true;
  }
  const unsigned char *at_;
  size_t left_;
};

int32_t as_signed32(uint32_t value) { return static_cast<int32_t>(value); }
int16_t as_signed16(uint32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }

// ---- The data file -------------------------------------------------------------

constexpr uint32_t NOPACK_MAGIC = F_NOPACK_MAGIC;  // "slh.": an uncompressed file
constexpr uint32_t PACK_MAGIC = F_PACK_MAGIC;      // "slh!": a compressed file
constexpr uint32_t FILE_MAGIC = DAT_MAGIC;         // "ALL.", after the magic
constexpr size_t OBJECT_HEADER_SIZE = 12;          // type and the two sizes
constexpr int MAX_NESTING = 8;                     // data files inside data files
// Allegro's loader adds each property to its object's list by walking the
// list first, and makes every object and property an allocation of its own:
// these bounds keep the largest file that passes within a moment's load.
constexpr uint32_t MAX_PROPERTIES_PER_OBJECT = 16;
constexpr uint32_t MAX_PROPERTIES = 1024;     // in the whole file
constexpr uint32_t MAX_OBJECTS = 1024;        // in the whole file, nested ones included
constexpr uint32_t MAX_PROPERTY_SIZE = 1024;  // bytes of one property's text

constexpr int GAME_BITMAP_BITS = 8;  // the game's bitmaps: 8 bits per pixel
constexpr size_t BITMAP_HEADER_SIZE = 6;
constexpr size_t SAMPLE_HEADER_SIZE = 8;
constexpr int SAMPLE_BITS_NARROW = 8;
constexpr int SAMPLE_BITS_WIDE = 16;
constexpr size_t PALETTE_ENTRY_SIZE = 4;  // red, green, blue, padding
constexpr uint32_t PALETTE_MAX_LEVEL = 63;
constexpr int FONT_RANGE_FORMAT = 0;     // font header: the format of ranges
constexpr uint32_t GLYPHS_8BIT = 8;      // range flag: glyphs of 8-bit pixels
constexpr size_t GLYPH_HEADER_SIZE = 4;  // width and height

// The Allegro types that have loaders of their own and that the game never
// uses: their contents are refused rather than half-checked.
struct unused_type {
  int type;
  const char *name;
};
constexpr unused_type UNUSED_TYPES[] = {
    {DAT_MIDI, "a MIDI tune"},           {DAT_PATCH, "a MIDI patch"},
    {DAT_FLI, "an FLI animation"},       {DAT_RLE_SPRITE, "an RLE sprite"},
    {DAT_C_SPRITE, "a compiled sprite"}, {DAT_XC_SPRITE, "a compiled sprite"},
};

std::string number(unsigned long long value) { return std::to_string(value); }

// Type IDs are four letters, digits or blanks ("BMP ", "NAME"); anything
// else is the sign of a size that pointed elsewhere.
bool is_type_id(uint32_t type) {
  constexpr int ID_LETTERS = 4;
  for (int i = 0; i < ID_LETTERS; i++) {
    char c = static_cast<char>(type >> (8 * i));
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '_' && c != '.')
      return false;
  }
  return true;
}

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(value));
  return text;
}

// Walks one data file's objects and sets `fault` at the first that is wrong.
class datafile_walk {
 public:
  std::string fault;

  // A count and that many objects, filling the reader exactly. where names
  // the list in messages ("" for the file itself).
  bool objects(byte_reader &in, const std::string &where, int depth) {
    const std::string owner = where.empty() ? "the file" : where;
    uint32_t count = 0;
    if (!in.big32(count)) return fail(owner + " ends before its object count");
    if (as_signed32(count) < 0) return fail(owner + " has a negative object count");
    if (count > in.left() / OBJECT_HEADER_SIZE)
      return fail(owner + " counts " + number(count) + " objects but has room for at most " +
                  number(in.left() / OBJECT_HEADER_SIZE));
    objects_seen_ += count;
    if (objects_seen_ > MAX_OBJECTS)
      return fail(owner + " brings the file to more than " + number(MAX_OBJECTS) + " objects");
    for (uint32_t i = 0; i < count; i++) {
      const std::string name = (where.empty() ? "object " : where + "/") + number(i);
      if (!object(in, name, count, depth)) return false;
    }
    if (in.left() > 0) return fail(number(in.left()) + " bytes follow the last object of " + owner);
    return true;
  }

 private:
  bool fail(const std::string &text) {
    fault = text;
    return false;
  }

  unsigned long long objects_seen_ = 0;  // objects counted so far, nested ones included
  uint32_t properties_seen_ = 0;         // properties so far, in the whole file

  // Properties, then the object's header and content.
  bool object(byte_reader &in, const std::string &name, uint32_t count, int depth) {
    uint32_t type = 0;
    for (uint32_t properties = 0;; properties++) {
      if (!in.big32(type))
        return fail("the data ends where " + name + " should begin (the count says " +
                    number(count) + " objects)");
      if (type != static_cast<uint32_t>(DAT_PROPERTY)) break;
      if (properties == MAX_PROPERTIES_PER_OBJECT)
        return fail(name + " has more than " + number(MAX_PROPERTIES_PER_OBJECT) + " properties");
      if (++properties_seen_ > MAX_PROPERTIES)
        return fail("the file has more than " + number(MAX_PROPERTIES) + " properties (at " + name +
                    ")");
      uint32_t property_type = 0, size = 0;
      if (!in.big32(property_type) || !in.big32(size))
        return fail("the data ends inside a property of " + name);
      if (!is_type_id(property_type))
        return fail("a property of " + name + " has the type " + hex(property_type) +
                    ", not four letters");
      if (as_signed32(size) < 0 || size > in.left())
        return fail("a property of " + name + " has a size of " +
                    std::to_string(as_signed32(size)) + ", but " + number(in.left()) +
                    " bytes are left");
      if (size > MAX_PROPERTY_SIZE)
        return fail("a property of " + name + " has " + number(size) + " bytes, more than " +
                    number(MAX_PROPERTY_SIZE));
      in.skip(size);
    }
    if (!is_type_id(type)) return fail(name + " has the type " + hex(type) + ", not four letters");
    uint32_t stored = 0, unpacked = 0;
    if (!in.big32(stored) || !in.big32(unpacked))
      return fail("the data ends inside the header of " + name);
    if (as_signed32(unpacked) < 0)
      return fail(name + " is compressed; the game reads uncompressed data files only");
    if (stored != unpacked)
      return fail(name + " has two sizes that differ (" + std::to_string(as_signed32(stored)) +
                  " and " + number(unpacked) + ")");
    if (stored > in.left())
      return fail(name + " has a size of " + number(stored) + ", but " + number(in.left()) +
                  " bytes are left");
    byte_reader content = in.take(stored);
    return object_content(static_cast<int>(type), content, name, depth);
  }

  bool object_content(int type, byte_reader &in, const std::string &name, int depth) {
    switch (type) {
      case DAT_BITMAP:
        return bitmap(in, name);
      case DAT_SAMPLE:
        return sample(in, name);
      case DAT_PALETTE:
        return palette(in, name);
      case DAT_FONT:
        return font(in, name);
      case DAT_FILE:
        if (depth >= MAX_NESTING)
          return fail(name + " is a data file nested more than " + number(MAX_NESTING) +
                      " levels deep");
        return objects(in, name, depth + 1);
      default:
        break;
    }
    for (const unused_type &unused : UNUSED_TYPES)
      if (type == unused.type)
        return fail(name + " is " + unused.name + ", which the game does not read");
    return true;  // plain bytes, read as they are
  }

  bool bitmap(byte_reader &in, const std::string &name) {
    uint32_t bits = 0, w = 0, h = 0;
    if (!in.big16(bits) || !in.big16(w) || !in.big16(h))
      return fail(name + " is a bitmap of " + number(in.left()) +
                  " bytes, too short for its header");
    if (as_signed16(bits) != GAME_BITMAP_BITS)
      return fail(name + " is a bitmap of " + std::to_string(as_signed16(bits)) +
                  " bits per pixel; the game's bitmaps have " + number(GAME_BITMAP_BITS));
    if (w == 0 || h == 0)
      return fail(name + " is a bitmap of " + number(w) + "x" + number(h) + " pixels");
    unsigned long long pixels = 1ull * w * h;
    if (pixels != in.left())
      return fail(name + " is a " + number(w) + "x" + number(h) + " bitmap, which needs " +
                  number(pixels + BITMAP_HEADER_SIZE) + " bytes, but has " +
                  number(in.left() + BITMAP_HEADER_SIZE));
    return true;
  }

  bool sample(byte_reader &in, const std::string &name) {
    uint32_t bits = 0, frequency = 0, length = 0;
    if (!in.big16(bits) || !in.big16(frequency) || !in.big32(length))
      return fail(name + " is a sample too short for its header");
    int signed_bits = as_signed16(bits);
    int channels = signed_bits < 0 ? 2 : 1;  // negative bits: stereo
    int sample_bits = signed_bits < 0 ? -signed_bits : signed_bits;
    if (sample_bits != SAMPLE_BITS_NARROW && sample_bits != SAMPLE_BITS_WIDE)
      return fail(name + " is a sample of " + std::to_string(signed_bits) +
                  " bits; samples have 8 or 16");
    if (frequency == 0) return fail(name + " is a sample with a frequency of 0");
    unsigned long long data = 1ull * length * channels * (sample_bits / 8);
    if (data != in.left())
      return fail(name + " is a sample of " + number(length) + " frames, which need " +
                  number(data + SAMPLE_HEADER_SIZE) + " bytes, but has " +
                  number(in.left() + SAMPLE_HEADER_SIZE));
    return true;
  }

  bool palette(byte_reader &in, const std::string &name) {
    if (in.left() != PAL_SIZE * PALETTE_ENTRY_SIZE)
      return fail(name + " is a palette of " + number(in.left()) + " bytes; a palette of " +
                  number(PAL_SIZE) + " entries has " + number(PAL_SIZE * PALETTE_ENTRY_SIZE));
    for (int entry = 0; entry < PAL_SIZE; entry++) {
      uint32_t red = 0, green = 0, blue = 0;
      in.byte(red);
      in.byte(green);
      in.byte(blue);
      in.skip(1);
      if (red > PALETTE_MAX_LEVEL || green > PALETTE_MAX_LEVEL || blue > PALETTE_MAX_LEVEL)
        return fail(name + " is a palette whose entry " + number(entry) + " has a level above 63");
    }
    return true;
  }

  bool font(byte_reader &in, const std::string &name) {
    uint32_t format = 0, ranges = 0;
    if (!in.big16(format) || !in.big16(ranges))
      return fail(name + " is a font too short for its header");
    if (as_signed16(format) != FONT_RANGE_FORMAT)
      return fail(name + " is a font in an old format (" + std::to_string(as_signed16(format)) +
                  "); the game reads the format of ranges");
    if (ranges == 0) return fail(name + " is a font without characters");
    long long last_end = -1;
    for (uint32_t r = 0; r < ranges; r++) {
      const std::string range =
          name + " is a font whose range " + number(r + 1) + " of " + number(ranges);
      uint32_t flag = 0, begin = 0, end = 0;
      if (!in.byte(flag) || !in.big32(begin) || !in.big32(end))
        return fail(range + " passes the end of the object");
      if (flag != GLYPHS_8BIT) return fail(range + " is not of 8-bit glyphs");
      long long first = as_signed32(begin), last = as_signed32(end);
      if (first < 0 || last < first)
        return fail(range + " runs from " + std::to_string(first) + " to " + std::to_string(last));
      if (first <= last_end) return fail(range + " is out of order");
      unsigned long long glyphs = static_cast<unsigned long long>(last - first) + 1;
      if (glyphs > in.left() / GLYPH_HEADER_SIZE)
        return fail(range + " holds " + number(glyphs) +
                    " characters, more than fit in the object");
      for (unsigned long long g = 0; g < glyphs; g++) {
        uint32_t w = 0, h = 0;
        if (!in.big16(w) || !in.big16(h) || w == 0 || h == 0 || !in.skip(1ull * w * h))
          return fail(range + " has a glyph (character " + std::to_string(first + g) +
                      ") that is empty or passes the end of the object");
      }
      last_end = last;
    }
    if (in.left() > 0) return fail(name + " is a font followed by " + number(in.left()) + " bytes");
    return true;
  }
};

// ---- The PCX picture -----------------------------------------------------------

constexpr size_t PCX_HEADER_SIZE = 128;
constexpr size_t PCX_PALETTE_SIZE = 1 + 3 * PAL_SIZE;  // the marker, then 256 RGB
constexpr unsigned char PCX_MAKER = 10;                // byte 0 of every PCX file
constexpr unsigned char PCX_RUN_LENGTH = 1;            // encoding: run-length
constexpr unsigned char PCX_PALETTE_MARKER = 12;       // before the 256-colour palette
constexpr int PCX_BITS = 8;
constexpr int PCX_PLANES = 1;
// Offsets into the header.
constexpr size_t PCX_ENCODING = 2, PCX_BITS_AT = 3, PCX_XMIN = 4, PCX_YMIN = 6, PCX_XMAX = 8,
                 PCX_YMAX = 10, PCX_PLANES_AT = 65, PCX_LINE_BYTES = 66;

unsigned little16(const unsigned char *bytes, size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8;
}

constexpr unsigned char PCX_RUN_MARK = 0xC0;  // the top two bits set: a run
constexpr unsigned char PCX_RUN_LENGTH_BITS = 0x3F;

// Decodes the run-length image data as Allegro's load_pcx does: each line
// takes runs until it holds line_bytes bytes (a run that passes the line's
// end is cut there; a run of 0 adds nothing). Sets end to the offset where
// the image data ends; false when the bytes end first.
bool pcx_image_end(const unsigned char *bytes, size_t size, size_t lines, size_t line_bytes,
                   size_t &end) {
  size_t at = PCX_HEADER_SIZE;
  for (size_t y = 0; y < lines; y++) {
    for (size_t x = 0; x < line_bytes;) {
      if (at >= size) return false;
      unsigned char code = bytes[at++];
      size_t run = 1;
      if ((code & PCX_RUN_MARK) == PCX_RUN_MARK) {
        run = code & PCX_RUN_LENGTH_BITS;
        if (at >= size) return false;
        at++;  // the run's colour
      }
      x += run;
    }
  }
  end = at;
  return true;
}

}  // namespace

std::string check_datafile_bytes(const unsigned char *bytes, size_t size) {
  byte_reader in(bytes, size);
  uint32_t magic = 0, file_magic = 0;
  if (!in.big32(magic) || !in.big32(file_magic))
    return "only " + number(size) + " bytes, too short for a data file";
  if (magic == PACK_MAGIC) return "a compressed data file; the game reads uncompressed ones only";
  if (magic != NOPACK_MAGIC || file_magic != FILE_MAGIC) return "not an Allegro data file";
  datafile_walk walk;
  walk.objects(in, "", 0);
  return walk.fault;
}

std::string check_pcx_bytes(const unsigned char *bytes, size_t size) {
  if (size < PCX_HEADER_SIZE + PCX_PALETTE_SIZE)
    return "only " + number(size) + " bytes, too short for a PCX picture with a palette";
  if (bytes[0] != PCX_MAKER) return "not a PCX picture";
  if (bytes[PCX_ENCODING] != PCX_RUN_LENGTH) return "a PCX picture that is not run-length encoded";
  if (bytes[PCX_BITS_AT] != PCX_BITS || bytes[PCX_PLANES_AT] != PCX_PLANES)
    return "a PCX picture of " + number(bytes[PCX_PLANES_AT]) + " planes of " +
           number(bytes[PCX_BITS_AT]) + " bits; the game reads 8-bit pictures with a palette";
  long w = static_cast<long>(little16(bytes, PCX_XMAX)) - little16(bytes, PCX_XMIN) + 1;
  long h = static_cast<long>(little16(bytes, PCX_YMAX)) - little16(bytes, PCX_YMIN) + 1;
  if (w < 1 || h < 1 || w > SCREEN_W_PIXELS || h > SCREEN_H_PIXELS)
    return "a picture of " + std::to_string(w) + "x" + std::to_string(h) +
           " pixels; it must fit the " + number(SCREEN_W_PIXELS) + "x" + number(SCREEN_H_PIXELS) +
           " screen";
  long line_bytes = little16(bytes, PCX_LINE_BYTES);
  if (line_bytes < w || line_bytes > w + 1)  // lines are padded to an even length
    return "a picture " + std::to_string(w) + " pixels wide with " + std::to_string(line_bytes) +
           " bytes per line";
  // Allegro takes the palette from the first marker after the image data,
  // so the marker must stand exactly there, and the palette end the file.
  size_t palette_at = 0;
  if (!pcx_image_end(bytes, size, static_cast<size_t>(h), static_cast<size_t>(line_bytes),
                     palette_at) ||
      size - palette_at < PCX_PALETTE_SIZE)
    return "a PCX picture whose image data is cut short (it runs into the palette)";
  if (size - palette_at > PCX_PALETTE_SIZE)
    return "a PCX picture with " + number(size - palette_at - PCX_PALETTE_SIZE) +
           " stray bytes between its image data and its palette";
  if (bytes[palette_at] != PCX_PALETTE_MARKER)
    return "a PCX picture without the 256-colour palette after its image data";
  return "";
}

namespace {

std::function<void(const std::string &)> load_hook;  // tests: runs between check and load

// Reads the file at path and checks it; "" and the bytes when good, else one
// line naming path and the fault.
std::string read_and_check(const std::string &path, game_file kind, std::string &bytes) {
  const bool data = kind == game_file::data;
  std::string error;
  if (!read_regular_file(path, data ? DATA_FILE_LIMIT : PICTURE_FILE_LIMIT, bytes, error))
    return "cannot read " + path + ": " + error;
  const unsigned char *start = reinterpret_cast<const unsigned char *>(bytes.data());
  std::string fault =
      data ? check_datafile_bytes(start, bytes.size()) : check_pcx_bytes(start, bytes.size());
  return fault.empty() ? "" : path + ": " + fault;
}

constexpr unsigned SEALS = F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL;

// A memory file of this process alone, written once with the checked bytes
// and sealed against any change; Allegro opens it by its /proc/self/fd path.
class checked_memory_file {
 public:
  explicit checked_memory_file(const std::string &bytes) {
    fd_ = memfd_create("zelox-checked", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd_ < 0) return;
    size_t done = 0;
    while (done < bytes.size()) {
      ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return;
      done += static_cast<size_t>(n);
    }
    ready_ = fcntl(fd_, F_ADD_SEALS, SEALS) == 0;
  }
  ~checked_memory_file() {
    if (fd_ >= 0) close(fd_);
  }
  checked_memory_file(const checked_memory_file &) = delete;
  checked_memory_file &operator=(const checked_memory_file &) = delete;

  // The path Allegro loads from; "" when the file could not be made.
  std::string path() const { return ready_ ? "/proc/self/fd/" + std::to_string(fd_) : ""; }

 private:
  int fd_ = -1;
  bool ready_ = false;
};

// Checks the file, then hands the checked bytes to load (with the memory
// file's path); fault is set when either fails.
template <typename T>
T *load_checked(const std::string &path, game_file kind, std::string &fault,
                const std::function<T *(const char *)> &load) {
  std::string bytes;
  fault = read_and_check(path, kind, bytes);
  if (!fault.empty()) return nullptr;
  checked_memory_file memory(bytes);
  if (load_hook) load_hook(path);
  const std::string held = memory.path();
  T *loaded = held.empty() ? nullptr : load(held.c_str());
  if (!loaded) fault = "cannot load " + path + " (unreadable, or out of memory)";
  return loaded;
}

}  // namespace

std::string check_game_file(const std::string &path, game_file kind) {
  std::string bytes;
  return read_and_check(path, kind, bytes);
}

DATAFILE *load_checked_datafile(const std::string &path, std::string &fault) {
  return load_checked<DATAFILE>(path, game_file::data, fault,
                                [](const char *held) { return load_datafile(held); });
}

BITMAP *load_checked_picture(const std::string &path, RGB *palette, std::string &fault) {
  return load_checked<BITMAP>(path, game_file::picture, fault,
                              [palette](const char *held) { return load_pcx(held, palette); });
}

void set_game_file_load_hook(std::function<void(const std::string &)> hook) {
  load_hook = std::move(hook);
}
