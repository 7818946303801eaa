// The game's own data file and title picture, damaged one way at a time:
// every kind of damage is refused with one line that names the file and the
// fault (and ends the binary's start in order, with exit status 1); a file
// swapped after its check cannot reach Allegro. Also the catalogue's view of a
// palette that is too short and a font without characters.
#include "datafile_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data_index.h"
#include "game_state.h"
#include "odd_files.h"
#include "platform.h"
#include "script_builder.h"
#include "shell.h"
#include "test_support.h"

namespace {

// The real data file's top-level object count. The test of the intact files asserts it, the swap
// test expects it after a load, and the "cut after 12 bytes" row expects it in its fault words.
constexpr int REAL_OBJECTS = 88;  // objects of the real zelox.dat
// The count is a big-endian word at byte 8. The first object's header starts right after it, at
// byte 12, which is where places_of begins its walk.
constexpr size_t COUNT_AT = 8;    // offset of the object count
// Object 0 is the one that with_object rewrites into a nested data file for the huge-count,
// property-total and object-total rows.
constexpr int UNUSED_OBJECT = 0;  // a one-byte placeholder object

// A script that holds nothing for a minute: a start that is refused ends long before.
const std::string IDLE_MINUTE = at(0, "hold -") + at(60000, "end");
// These indices are also positions in places_of. The damage rows expect the check to report them
// as "object 1", "object 2" and "object 86".
constexpr int SAMPLE_OBJECT = DAT_ENGINE_SOUND;
constexpr int BITMAP_OBJECT = DAT_SHIP1_SPRITES;
constexpr int FONT_OBJECT = DAT_MENU_FONT;

// Each damage starts from a fresh read of the intact file, so no row sees another row's changes.
std::string real_file(const char *name) {
  return read_file(std::string(ZELOX_DATA_DIR) + "/" + name);
}

// Reads a big-endian word, most significant byte first: the bytes 00 00 00 58 give 88.
uint32_t get32(const std::string &bytes, size_t at) {
  uint32_t value = 0;
  // The cast to unsigned char keeps a byte such as 0xff from sign-extending and spoiling the bits
  // already shifted in.
  for (size_t i = 0; i < 4; i++) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Writes in place, most significant byte first. The string must already hold at + 4 bytes, because
// this never grows it.
void put32(std::string &bytes, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; i++) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

// Writes only the low 16 bits, high byte first, so 65535 becomes ff ff.
void put16(std::string &bytes, size_t at, uint32_t value) {
  bytes[at] = static_cast<char>(value >> 8);
  bytes[at + 1] = static_cast<char>(value);
}

// Gives a 4-byte big-endian string, so new headers and contents can be built by concatenation.
std::string big32(uint32_t value) {
  std::string bytes(4, '\0');
  put32(bytes, 0, value);
  return bytes;
}

// Where one object of a well-formed file lies: its first property, its type
// field and its content.
struct object_place {
  // property is where the object's header begins (it equals type when there are no properties).
  // content is type + 12. size is the word read 4 bytes after type.
  size_t property, type, content, size;
};

// The test's own walk over the top-level objects of a well-formed file.
std::vector<object_place> places_of(const std::string &file) {
  std::vector<object_place> places;
  // The walk starts just past the count word.
  size_t at = COUNT_AT + 4;
  for (uint32_t i = 0, count = get32(file, COUNT_AT); i < count; i++) {
    object_place place{at, 0, 0, 0};
    while (get32(file, at) == static_cast<uint32_t>(DAT_PROPERTY)) at += 12 + get32(file, at + 8);
    // Each property takes 12 bytes plus the size stored 8 bytes into it. With one 4-byte property
    // at 12, the property ends at 28, so the type sits at 28 and the content at 40.
    place.type = at;
    place.size = get32(file, at + 4);
    place.content = at + 12;
    // The next object begins right after this one's content.
    at = place.content + place.size;
    places.push_back(place);
  }
  return places;
}

// The file with object n's type and content replaced (its sizes follow).
std::string with_object(const std::string &file, int n, uint32_t type, const std::string &content) {
  // Keeps the bytes up to the type field, properties included, and writes the new type and two
  // equal sizes. It then resumes after the old content, so the top-level count stays valid.
  object_place place = places_of(file)[n];
  std::string out = file.substr(0, place.type) + big32(type) + big32(content.size()) +
                    big32(content.size()) + content + file.substr(place.content + place.size);
  return out;
}

// A copy of object n's content. The palette row shortens it.
std::string content_of(const std::string &file, int n) {
  object_place place = places_of(file)[n];
  return file.substr(place.content, place.size);
}

// One kind of damage: what it does to the real file, and words of the line
// that must refuse it.
struct damage {
  const char *name;
  const char *file;  // zelox.dat or tbild.pcx
  // Changes the whole file in place. Some rows replace it with a rebuilt string.
  std::function<void(std::string &)> apply;
  // Words that the refusing line must contain somewhere.
  const char *fault;
};

// Byte offsets inside an object's header and content.
constexpr size_t SIZE_AT = 4, SECOND_SIZE_AT = 8;  // from the type field
// The size word follows the property marker and its 4-byte name.
constexpr size_t PROPERTY_SIZE_AT = 8;             // from "prop"
// The bitmap content opens with a 16-bit depth at 0 (the 16-bits row writes there), followed by
// the width.
constexpr size_t BITMAP_WIDTH_AT = 2;
constexpr size_t SAMPLE_LENGTH_AT = 4;
// Font header: format at 0, a 16-bit range count at 2, a flag byte at 4, then the 32-bit begin and
// end of the range. The bit-flip test walks these 13 bytes.
constexpr size_t FONT_RANGES_AT = 2, FONT_BEGIN_AT = 5, FONT_END_AT = 9;
// These are little-endian 16-bit PCX maxima. Since a PCX width is max minus min plus one, an
// all-ff maximum with a zero minimum gives the 65536 that the row expects.
constexpr size_t PCX_XMAX_AT = 8, PCX_YMAX_AT = 10;

// The image body ends this many bytes before the file's end, and the two PCX body rows cut or
// insert just before that point.
constexpr size_t PCX_PALETTE_BYTES = 769;       // the marker and 256 RGB
constexpr uint32_t PROPERTY_NAME = 0x4e414d45;  // "NAME"
constexpr uint32_t PLAIN_TYPE = 0x44415441;     // "DATA": plain bytes

// count properties "NAME" of size bytes each.
std::string properties(int count, size_t size) {
  // Each property is a marker, a name and a size, then size bytes: 12 + size in all, so
  // properties(16, 4) adds 256 bytes.
  std::string out;
  for (int i = 0; i < count; i++)
    out += big32(DAT_PROPERTY) + big32(PROPERTY_NAME) + big32(size) + std::string(size, 'x');
  return out;
}

// A nested data file's content: count one-byte objects, each with
// properties_each properties.
std::string nested(int count, int properties_each) {
  // A count word, then objects of a 12-byte header and one byte each. In nested(70, 16) the nested
  // properties alone come to 1120, which already passes the 1024 in the fault.
  std::string out = big32(count);
  for (int i = 0; i < count; i++)
    out += properties(properties_each, 1) + big32(PLAIN_TYPE) + big32(1) + big32(1) + "x";
  return out;
}

// Both size words get the same value, so the check must catch the bad size itself rather than the
// "two sizes that differ" fault. That fault row writes only the first word.
void both_sizes(std::string &file, int n, uint32_t size) {
  size_t type = places_of(file)[n].type;
  put32(file, type + SIZE_AT, size);
  put32(file, type + SECOND_SIZE_AT, size);
}

size_t content_at(const std::string &file, int n) { return places_of(file)[n].content; }

const std::vector<damage> &damages() {
  // Built once and shared. The wiring test takes row 0 (a zelox.dat damage) and the last row (a
  // tbild.pcx damage), so the picture rows must stay at the end.
  static const std::vector<damage> rows = {
      {"cut after 12 bytes", "zelox.dat", [](std::string &f) { f.resize(12); },
       "counts 88 objects but has room for at most 0"},
      {"cut inside an object header", "zelox.dat",
       [](std::string &f) { f.resize(places_of(f)[1].type + 6); }, "room for at most"},
      {"cut in the middle", "zelox.dat", [](std::string &f) { f.resize(f.size() / 2); },
       "bytes are left"},
      {"last byte missing", "zelox.dat", [](std::string &f) { f.pop_back(); }, "object 87"},
      {"count one too high", "zelox.dat",
       [](std::string &f) { put32(f, COUNT_AT, REAL_OBJECTS + 1); }, "should begin"},
      {"count huge", "zelox.dat", [](std::string &f) { put32(f, COUNT_AT, 0x7fffffff); },
       "has room for at most"},
      {"object size one too large", "zelox.dat",
       [](std::string &f) { both_sizes(f, BITMAP_OBJECT, places_of(f)[BITMAP_OBJECT].size + 1); },
       "object 2"},
      {"object size one too small", "zelox.dat",
       [](std::string &f) { both_sizes(f, BITMAP_OBJECT, places_of(f)[BITMAP_OBJECT].size - 1); },
       "object 2"},
      {"object size negative", "zelox.dat", [](std::string &f) { both_sizes(f, 5, 0xffffffff); },
       "object 5 is compressed"},
      {"object sizes differ", "zelox.dat",
       [](std::string &f) { put32(f, places_of(f)[5].type + SIZE_AT, 7); },
       "two sizes that differ"},
      {"property size one too large", "zelox.dat",
       [](std::string &f) {
         // The first property of object 3 claims one byte more than it has, so its end runs into
         // the next field.
         size_t at = places_of(f)[3].property + PROPERTY_SIZE_AT;
         put32(f, at, get32(f, at) + 1);
       },
       "object 3"},
      {"property size negative", "zelox.dat",
       [](std::string &f) { put32(f, places_of(f)[3].property + PROPERTY_SIZE_AT, 0xfffffffe); },
       "a property of object 3 has a size of -2"},
      {"bitmap typed as a font", "zelox.dat",
       [](std::string &f) { put32(f, places_of(f)[BITMAP_OBJECT].type, DAT_FONT); },
       "object 2 is a font"},
      {"sample typed as a bitmap", "zelox.dat",
       [](std::string &f) { put32(f, places_of(f)[SAMPLE_OBJECT].type, DAT_BITMAP); },
       "object 1 is a bitmap"},
      {"bitmap of 16 bits per pixel", "zelox.dat",
       [](std::string &f) { put16(f, content_at(f, BITMAP_OBJECT), 16); }, "16 bits per pixel"},
      {"bitmap 65535 pixels wide", "zelox.dat",
       [](std::string &f) { put16(f, content_at(f, BITMAP_OBJECT) + BITMAP_WIDTH_AT, 65535); },
       "65535x15 bitmap"},
      {"font of no ranges", "zelox.dat",
       [](std::string &f) {
         // A 4-byte content whose range count reads 0, with both sizes rewritten to 4.
         f = with_object(f, FONT_OBJECT, DAT_FONT, std::string("\0\0\0\0", 4));
       },
       "object 86 is a font without characters"},
      {"font of two ranges", "zelox.dat",
       [](std::string &f) { put16(f, content_at(f, FONT_OBJECT) + FONT_RANGES_AT, 2); },
       "range 2 of 2 passes the end"},
      {"font range out of order", "zelox.dat",
       [](std::string &f) {
         // Swaps the range's bounds so that it runs backwards; the expected words are the real
         // bounds reversed.
         size_t at = content_at(f, FONT_OBJECT);
         uint32_t begin = get32(f, at + FONT_BEGIN_AT);
         put32(f, at + FONT_BEGIN_AT, get32(f, at + FONT_END_AT));
         put32(f, at + FONT_END_AT, begin);
       },
       "runs from 126 to 32"},
      {"font range end huge", "zelox.dat",
       [](std::string &f) { put32(f, content_at(f, FONT_OBJECT) + FONT_END_AT, 0x7fffffff); },
       "more than fit in the object"},
      {"sample length 2^30", "zelox.dat",
       [](std::string &f) { put32(f, content_at(f, SAMPLE_OBJECT) + SAMPLE_LENGTH_AT, 1u << 30); },
       "sample of 1073741824 frames"},
      {"palette of 128 entries", "zelox.dat",
       [](std::string &f) {
         // Palette entries take 4 bytes each (the catalogue test uses PAL_SIZE * 4), so 512 bytes
         // hold 128 entries.
         f = with_object(f, DAT_MAIN_PALETTE, DAT_PALETTE,
                         content_of(f, DAT_MAIN_PALETTE).substr(0, 512));
       },
       "palette of 512 bytes"},
      {"nested data file of a huge count", "zelox.dat",
       [](std::string &f) { f = with_object(f, UNUSED_OBJECT, DAT_FILE, big32(0x7fffffff)); },
       "object 0 counts 2147483647 objects"},
      {"a compressed data file", "zelox.dat", [](std::string &f) { f[3] = '!'; }, "compressed"},
      {"a chain of 17 properties", "zelox.dat",
       [](std::string &f) { f.insert(places_of(f)[3].property, properties(16, 4)); },
       "object 3 has more than 16 properties"},
      {"1207 properties in all", "zelox.dat",
       [](std::string &f) { f = with_object(f, UNUSED_OBJECT, DAT_FILE, nested(70, 16)); },
       "more than 1024 properties"},
      {"5000 objects in all", "zelox.dat",
       [](std::string &f) { f = with_object(f, UNUSED_OBJECT, DAT_FILE, nested(5000, 0)); },
       "more than 1024 objects"},
      {"a property of 2000 bytes", "zelox.dat",
       [](std::string &f) { f.insert(places_of(f)[3].property, properties(1, 2000)); },
       "a property of object 3 has 2000 bytes"},
      {"title picture's body cut short", "tbild.pcx",
       [](std::string &f) { f.erase(f.size() - PCX_PALETTE_BYTES - 200, 200); },
       "image data is cut short"},
      {"title picture with a stray marker after its body", "tbild.pcx",
       [](std::string &f) { f.insert(f.size() - PCX_PALETTE_BYTES, "\x0c\x0c"); }, "2 stray bytes"},
      {"title picture 65535x65535", "tbild.pcx",
       [](std::string &f) {
         // Sets both bytes of both maxima.
         f[PCX_XMAX_AT] = f[PCX_XMAX_AT + 1] = f[PCX_YMAX_AT] = f[PCX_YMAX_AT + 1] = '\xff';
       },
       "65536x65536 pixels"},
      {"title picture cut short", "tbild.pcx", [](std::string &f) { f.resize(100); }, "too short"},
  };
  return rows;
}

// Runs the binary in a fresh game directory where `file` is replaced by
// content (or by an odd thing), and expects the orderly refusal, which
// leaves no log behind.
void expect_start_refused(const std::string &dir, const std::string &file,
                          const std::vector<std::string> &words) {
  // The idle script lasts a minute and the binary is killed after a minute, so exit status 1 can
  // only come from the refusal.
  int status = run_zelox(dir, IDLE_MINUTE, "", KILL_AFTER_A_MINUTE);
  // The line must carry the program's prefix and the file's name besides the row's own words.
  std::vector<std::string> all = {"zelox: ", file};
  all.insert(all.end(), words.begin(), words.end());
  expect_refusal(dir, status, 1, all);
  EXPECT_FALSE(std::ifstream(dir + "/log.txt").good()) << "a refused start makes no log.txt";
}

}  // namespace

// The checks return an empty string for an acceptable file and a one-line fault otherwise; the
// intact files must give the empty string.
TEST(DataFileCheck, TheGamesOwnFilesPass) {
  std::string data = real_file("zelox.dat");
  std::string picture = real_file("tbild.pcx");
  ASSERT_EQ(get32(data, COUNT_AT), static_cast<uint32_t>(REAL_OBJECTS));
  EXPECT_EQ(check_datafile_bytes(reinterpret_cast<const unsigned char *>(data.data()), data.size()),
            "");
  EXPECT_EQ(
      check_pcx_bytes(reinterpret_cast<const unsigned char *>(picture.data()), picture.size()), "");
}

// A damaged file in a fresh game directory; returns its path.
std::string damaged_file(const damage &d) {
  std::string content = real_file(d.file);
  d.apply(content);
  // Each damage gets its own fresh game directory, and the file there is removed before the
  // damaged bytes are written in its place.
  std::string path = make_game_dir() + "/" + d.file;
  std::remove(path.c_str());
  write_file(path, content);
  return path;
}

TEST(DataFileCheck, EveryKindOfDamageIsRefusedWithALineNamingTheFileAndTheFault) {
  start_headless_game();
  for (const damage &d : damages()) {
    SCOPED_TRACE(d.name);
    const std::string path = damaged_file(d);
    std::string fault;
    if (std::string(d.file) == "zelox.dat") {
      EXPECT_EQ(load_checked_datafile(path, fault), nullptr);
    } else {
      PALETTE palette;
      EXPECT_EQ(load_checked_picture(path, palette, fault), nullptr);
    }
    // The fault must start with the full path and ": ", hold the row's words and stay on one line.
    EXPECT_EQ(fault.rfind(path + ": ", 0), 0u) << fault;
    EXPECT_NE(fault.find(d.fault), std::string::npos) << fault;
    EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
  }
}

TEST(DataFileCheck, ADamagedFileEndsTheStartInOrder) {
  // The binary's wiring, for one file of each kind.
  for (size_t row : {size_t{0}, damages().size() - 1}) {
    const damage &d = damages()[row];
    SCOPED_TRACE(d.name);
    const std::string path = damaged_file(d);
    // The game directory is the damaged path with its last component removed.
    expect_start_refused(path.substr(0, path.rfind('/')), d.file, {d.fault});
  }
}

TEST(DataFileCheck, SomethingOtherThanAFileIsRefusedWithoutWaiting) {
  start_headless_game();
  for (const char *file : {"zelox.dat", "tbild.pcx"}) {
    for (const odd_file_case &c : odd_file_cases()) {
      SCOPED_TRACE(std::string(file) + " as " + c.name);
      std::string dir = make_game_dir();
      // Each odd kind is made one byte past the size limit for its file.
      make_odd_file(dir + "/" + file, c.kind,
                    (std::string(file) == "zelox.dat" ? DATA_FILE_LIMIT : PICTURE_FILE_LIMIT) + 1);
      std::string fault;
      PALETTE palette;
      if (std::string(file) == "zelox.dat")
        EXPECT_EQ(load_checked_datafile(dir + "/" + file, fault), nullptr);
      else
        EXPECT_EQ(load_checked_picture(dir + "/" + file, palette, fault), nullptr);
      EXPECT_NE(fault.find(c.message), std::string::npos) << fault;
    }
  }
  // The binary's wiring: a named pipe in the data's place.
  std::string dir = make_game_dir();
  // The binary must refuse a named pipe in place of the data, with the same status and words as
  // the in-process check.
  make_odd_file(dir + "/zelox.dat", odd_file::named_pipe, 0);
  expect_start_refused(dir, "zelox.dat", {"a named pipe, not a file"});
}

// What the load finds when the file on disk is swapped right after its check.
struct swap_case {
  const char *name;
  std::function<void(const std::string &)> swap;
};

TEST(DataFileCheck, AFileSwappedAfterItsCheckIsNotWhatAllegroLoads) {
  start_headless_game();
  const std::vector<swap_case> swaps = {
      {"by a damaged copy",
       [](const std::string &path) {
         std::string bytes = read_file(path);
         unlink(path.c_str());
         write_file(path, bytes.substr(0, bytes.size() / 3));
       }},
      {"by a named pipe",
       [](const std::string &path) { make_odd_file(path, odd_file::named_pipe, 0); }},
      {"by nothing", [](const std::string &path) { unlink(path.c_str()); }},
  };
  // A reference palette read straight from the intact picture. The bitmap itself is thrown away.
  PALETTE original;
  destroy_bitmap(load_pcx((std::string(ZELOX_DATA_DIR) + "/tbild.pcx").c_str(), original));
  for (const swap_case &c : swaps) {
    SCOPED_TRACE(c.name);
    const std::string dir = make_game_dir();
    // The hook swaps the file between its check and its load. It is cleared before the assertions,
    // so a failed ASSERT cannot leave it set for later cases.
    set_game_file_load_hook(c.swap);
    std::string fault;
    DATAFILE *data = load_checked_datafile(dir + "/zelox.dat", fault);
    PALETTE palette;
    BITMAP *title = load_checked_picture(dir + "/tbild.pcx", palette, fault);
    set_game_file_load_hook(nullptr);
    ASSERT_NE(data, nullptr) << fault;
    ASSERT_NE(title, nullptr) << fault;
    // Counts entries up to the DAT_END terminator. The object count, width and palette must all
    // match the intact files despite the swap.
    int count = 0;
    while (data[count].type != DAT_END) count++;
    EXPECT_EQ(count, REAL_OBJECTS);
    EXPECT_EQ(title->w, SCREEN_W_PIXELS);
    for (int i = 0; i < PAL_SIZE; i++)
      EXPECT_TRUE(palette[i].r == original[i].r && palette[i].g == original[i].g &&
                  palette[i].b == original[i].b)
          << "colour " << i;
    unload_datafile(data);
    destroy_bitmap(title);
  }
}

TEST(DataFileCheck, EveryCutOfTheDataFileIsRefused) {
  // Every cut in the first four kilobytes (the headers of the first
  // objects), then cuts spread over the rest.
  constexpr size_t DENSE = 4096;
  constexpr size_t SPREAD_STEP = 331;
  const std::string data = real_file("zelox.dat");
  const auto *bytes = reinterpret_cast<const unsigned char *>(data.data());
  int tried = 0;
  // Cuts 0 to 4095 one by one, then every 331st byte; the full size itself is never tried.
  for (size_t cut = 0; cut < data.size(); cut += cut < DENSE ? 1 : SPREAD_STEP, tried++)
    ASSERT_NE(check_datafile_bytes(bytes, cut), "") << "cut at " << cut;
  // The dense part gives 4096 tries, so passing 5000 takes 905 spread cuts, the last at 4096 + 904
  // × 331 = 303320. The file must be longer than that.
  EXPECT_GT(tried, 5000);
}

TEST(DataFileCheck, EveryChangeToTheLastFontsHeaderIsRefused) {
  // One bit flipped in each byte of the last font's header: its format, its
  // count of ranges, the range's flag and its two bounds.
  std::string data = real_file("zelox.dat");
  // Content offset of the font whose header bytes are flipped.
  size_t font = content_at(data, DAT_SMALL_FONT);
  for (size_t at = font; at < font + FONT_END_AT + 4; at++) {
    SCOPED_TRACE(at - font);
    std::string damaged = data;
    // XOR with 0x40 changes each byte by 64, so a range count of 1 becomes 65.
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    EXPECT_NE(check_datafile_bytes(reinterpret_cast<const unsigned char *>(damaged.data()),
                                   damaged.size()),
              "");
  }
}

TEST(DataFileCheck, DataThatIsMissingLeavesNoLogAndSaysWhereTheGameLooked) {
  for (const char *file : {"zelox.dat", "tbild.pcx"}) {
    SCOPED_TRACE(file);
    std::string dir = make_game_dir();
    std::remove((dir + "/" + file).c_str());
    int status = run_zelox(dir, IDLE_MINUTE, "", KILL_AFTER_A_MINUTE);
    // The line must name where the game looked and mention both --data DIR and build/data.
    expect_refusal(dir, status, 1,
                   {"no " + std::string(file) + " in " + dir + " ", "--data DIR", "build/data"});
    EXPECT_FALSE(std::ifstream(dir + "/log.txt").good()) << "no log.txt where there is no data";
  }
  std::string dir = make_game_dir();
  // --data nowhere is resolved inside the game directory, so the line names dir + "/nowhere".
  int status = run_zelox(dir, IDLE_MINUTE, "--data nowhere", KILL_AFTER_A_MINUTE);
  expect_refusal(dir, status, 1, {"no zelox.dat in " + dir + "/nowhere "});
  EXPECT_FALSE(std::ifstream(dir + "/log.txt").good());
}

TEST(DataFileCheck, CatalogueRefusesAShortPaletteAndAFontWithoutCharacters) {
  start_headless_game();
  int count = 0;
  while (game_data[count].type != DAT_END) count++;
  // A copy of the entries, including the DAT_END terminator, that can be changed without touching
  // game_data.
  std::vector<DATAFILE> copy(game_data, game_data + count + 1);
  ASSERT_EQ(check_catalogue(copy.data()), nullptr);

  // 1020 bytes is one 4-byte entry short of 256 entries.
  copy[DAT_MAIN_PALETTE].size = PAL_SIZE * 4 - 4;
  const char *fault = check_catalogue(copy.data());
  ASSERT_NE(fault, nullptr);
  EXPECT_STREQ(fault, "zelox.dat: object 51 should be a palette of 256 entries");
  // The palette is put back so the next check can only report the font.
  copy[DAT_MAIN_PALETTE] = game_data[DAT_MAIN_PALETTE];

  // The font struct is copied and the copy's ranges are set to null, so the loaded font in
  // game_data stays intact.
  FONT empty = *static_cast<FONT *>(game_data[DAT_MENU_FONT].dat);
  empty.data = nullptr;  // no ranges
  copy[DAT_MENU_FONT].dat = &empty;
  fault = check_catalogue(copy.data());
  ASSERT_NE(fault, nullptr);
  EXPECT_STREQ(fault, "zelox.dat: object 86 should be a font with characters");
}
