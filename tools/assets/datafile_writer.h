// Writes Allegro data files directly: big-endian, uncompressed, one object
// after another in a fixed order, so that the same objects always give the
// same bytes.
#pragma once

#include <allegro.h>

#include <cstdint>
#include <string>
#include <vector>

// One object of the data file: its Allegro type, the name it bears inside
// the file and its encoded content.
struct data_object {
  int type;                    // DAT_BITMAP, DAT_SAMPLE, DAT_PALETTE, DAT_FONT, ...
  std::string name;            // stored as the object's NAME property
  std::vector<uint8_t> bytes;  // the object's content in the file format
};

// One glyph of a font: 8-bit pixels, 0 is background, anything else ink.
struct glyph {
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;  // w * h, row by row
};

// A signed mono sound at a sample rate.
struct sound {
  int frequency = 0;
  std::vector<int16_t> samples;
};

data_object encode_bitmap(const std::string &name, BITMAP *bmp);
data_object encode_sample(const std::string &name, const sound &snd);
data_object encode_palette(const std::string &name, const PALETTE pal);
// A font of one range of 8-bit glyphs, the first for character `first`.
data_object encode_font(const std::string &name, int first, const std::vector<glyph> &glyphs);
// A small placeholder for the indices the game never reads.
data_object encode_unused(const std::string &name);

// Writes the objects in order; returns false when the file cannot be written.
bool write_datafile(const std::string &path, const std::vector<data_object> &objects);
