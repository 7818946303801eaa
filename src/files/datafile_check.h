// The structural checks of the game's two files from outside, made on their
// bytes before Allegro reads them: Allegro's loaders trust every count and
// size they read, so a damaged zelox.dat or tbild.pcx would crash inside
// them, or make them allocate gigabytes. Only a file that passes is handed
// to Allegro.
#pragma once

#include <allegro.h>

#include <cstddef>
#include <functional>
#include <string>

// zelox.dat: at most 2 MB (the game's own has 0.7), which Allegro loads
// well within a normal start-up's time.
constexpr size_t DATA_FILE_LIMIT = 2 << 20;
constexpr size_t PICTURE_FILE_LIMIT = 1 << 20;  // tbild.pcx: at most 1 MB

// Checks bytes as an uncompressed Allegro 4 data file: the magic, the object
// counts, every property and object chunk, sizes that lie within the file and
// agree with each other, nested data files (a few levels deep at most), and
// the content of each bitmap (8 bits per pixel, its size), sample (8 or 16
// bits, its length), palette (256 entries of 0-63) and font (the range
// format with 8-bit glyphs, ranges in order, every glyph within the object).
// Other Allegro types with loaders of their own are refused; any other type
// is plain bytes. Returns "" when the file is good, else what is wrong.
std::string check_datafile_bytes(const unsigned char *bytes, size_t size);

// Checks a PCX picture's header and palette: an 8-bit picture of one plane,
// run-length encoded, no larger than the 320x240 screen, with the 256-colour
// palette at its end. Returns "" when good, else what is wrong.
std::string check_pcx_bytes(const unsigned char *bytes, size_t size);

// The files the checks are for.
enum class game_file { data, picture };

// Reads the file at path (a regular file within its kind's limit) and checks
// it. Returns "" when good, else one line naming path and the fault.
std::string check_game_file(const std::string &path, game_file kind);

// Loads the file at path with Allegro from the very bytes that passed the
// check: they are written once into a private memory file, sealed, which
// Allegro opens through /proc/self/fd, so a file swapped on disk between the
// check and the load cannot reach Allegro. Null, with fault set to one line
// naming path and what is wrong, when the check or the load fails.
DATAFILE *load_checked_datafile(const std::string &path, std::string &fault);
// The title picture the same way; its palette goes to palette.
BITMAP *load_checked_picture(const std::string &path, RGB *palette, std::string &fault);

// Tests: called with the path after each check, just before Allegro loads
// the checked bytes (nothing when empty).
void set_game_file_load_hook(std::function<void(const std::string &)> hook);
