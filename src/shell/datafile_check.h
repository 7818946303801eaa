// The structural checks of the game's two files from outside, made on their
// bytes before Allegro reads them: Allegro's loaders trust every count and
// size they read, so a damaged zelox.dat or tbild.pcx would crash inside
// them, or make them allocate gigabytes. Only a file that passes is handed
// to Allegro.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t DATA_FILE_LIMIT = 64 << 20;    // zelox.dat: at most 64 MB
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
