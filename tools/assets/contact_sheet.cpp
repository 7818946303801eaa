// Renders every object of zelox.dat into one paletted PNG: bitmaps blown up
// when small, samples as waveforms, fonts as their character set, the
// palette as a 16x16 grid; each with its index and name.
#include "contact_sheet.h"

#include <allegro.h>
#include <loadpng.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "data_index.h"

namespace {

constexpr int SHEET_W = 1340;
constexpr int SHEET_MAX_H = 6000;
constexpr int GAP = 10;
constexpr int LABEL_H = 12;
constexpr int WAVE_W = 240, WAVE_H = 48;
constexpr int SWATCH = 10;
constexpr int LABEL_COLOUR = 15;
constexpr int FRAME_COLOUR = 8;
constexpr int WAVE_COLOUR = 11;
constexpr int FONT_TEXT_COLOUR = 15;

// Example: 16x16 is shown 4 times as large (64x64), 40x20 twice as large, and 100x10 at its own
// size.
int zoom_for(const BITMAP *bmp) {
  if (bmp->w <= 32 && bmp->h <= 32) return 4;
  if (bmp->w <= 64 && bmp->h <= 64) return 2;
  return 1;
}

// Draws object `index` at (x, y) (when target is not null) and returns its size.
void object_view(BITMAP *target, const DATAFILE &obj, int x, int y, int *w, int *h) {
  // Called twice per object: first with a null target only to measure, then to draw at the place
  // that size decided. Both calls must give the same size.
  switch (obj.type) {
    case DAT_BITMAP: {
      BITMAP *bmp = static_cast<BITMAP *>(obj.dat);
      const int z = zoom_for(bmp);
      *w = bmp->w * z;
      *h = bmp->h * z;
      if (target) {
        rect(target, x - 1, y - 1, x + *w, y + *h, FRAME_COLOUR);
        stretch_blit(bmp, target, 0, 0, bmp->w, bmp->h, x, y, *w, *h);
      }
      return;
    }
    case DAT_SAMPLE: {
      const SAMPLE *s = static_cast<const SAMPLE *>(obj.dat);
      *w = WAVE_W;
      *h = WAVE_H;
      if (!target) return;
      rect(target, x - 1, y - 1, x + *w, y + *h, FRAME_COLOUR);
      // Column col covers samples [col*len/WAVE_W, (col+1)*len/WAVE_W). With len 24000 column 0
      // covers 0 to 99. 8-bit values are shifted into the 16-bit range, so the scaling below is
      // the same for both.
      const unsigned long len = s->len;
      for (int col = 0; col < WAVE_W; col++) {
        int lo = 65535, hi = 0;
        for (unsigned long i = col * len / WAVE_W; i < (col + 1) * len / WAVE_W; i++) {
          const int v = s->bits == 8 ? static_cast<const unsigned char *>(s->data)[i] << 8
                                     : static_cast<const unsigned short *>(s->data)[i];
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
        // When a sample has fewer than WAVE_W samples, some columns cover none and are left blank.
        if (lo > hi) continue;
        // The value 65535 maps to the top row y and 0 to the bottom row y + WAVE_H - 1.
        vline(target, x + col, y + WAVE_H - 1 - hi * (WAVE_H - 1) / 65535,
              y + WAVE_H - 1 - lo * (WAVE_H - 1) / 65535, WAVE_COLOUR);
      }
      char info[64];
      std::snprintf(info, sizeof info, "%d Hz %d bit %.2f s", s->freq, s->bits,
                    static_cast<double>(len) / s->freq);
      textout_ex(target, font, info, x + 2, y + 2, LABEL_COLOUR, -1);
      return;
    }
    case DAT_FONT: {
      FONT *f = static_cast<FONT *>(obj.dat);
      // The first two lines cover the printable ASCII range. The third is a sample sentence.
      const std::string lines[3] = {" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNO",
                                    "PQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~",
                                    "Im Multiplay-Modus ist jetzt die Waffe 'Schild' verfuegbar!"};
      *w = 0;
      for (const std::string &l : lines) *w = std::max(*w, text_length(f, l.c_str()));
      *h = 3 * (text_height(f) + 2);
      if (target)
        for (int i = 0; i < 3; i++)
          textout_ex(target, f, lines[i].c_str(), x, y + i * (text_height(f) + 2), FONT_TEXT_COLOUR,
                     -1);
      return;
    }
    case DAT_PALETTE: {
      *w = *h = 16 * SWATCH;
      if (target)
        for (int i = 0; i < PAL_SIZE; i++)
          rectfill(target, x + (i % 16) * SWATCH, y + (i / 16) * SWATCH,
                   x + (i % 16 + 1) * SWATCH - 1, y + (i / 16 + 1) * SWATCH - 1, i);
      return;
    }
    // Other types, such as the DATA placeholders, reserve a width of 60 and no height, so only
    // their label appears.
    default:
      *w = 60;
      *h = 0;
      return;
  }
}

}  // namespace

// Lays objects out left to right, each with its label LABEL_H above it. A row wraps when the next
// object would pass the right margin. The row height is the tallest label plus object in it. The
// PNG takes the data file's own palette and is cropped to the height used.
int render_contact_sheet(const char *dat_path, const char *png_path) {
  // With loadpng registered, save_bitmap picks the PNG writer from the ".png" extension.
  register_png_file_type();
  DATAFILE *data = load_datafile(dat_path);
  if (!data) {
    std::fprintf(stderr, "zelox_assets: cannot load %s\n", dat_path);
    return 1;
  }
  RGB *pal = static_cast<RGB *>(data[DAT_MAIN_PALETTE].dat);
  BITMAP *sheet = create_bitmap_ex(8, SHEET_W, SHEET_MAX_H);
  clear_to_color(sheet, 0);
  int x = GAP, y = GAP, row_h = 0;
  // The datafile array ends with an entry of type DAT_END.
  for (int i = 0; data[i].type != DAT_END; i++) {
    int w = 0, h = 0;
    object_view(nullptr, data[i], 0, 0, &w, &h);
    char label[80];
    std::snprintf(label, sizeof label, "%d %s", i,
                  get_datafile_property(&data[i], DAT_ID('N', 'A', 'M', 'E')));
    // Width is at least the label's, so labels of neighbouring objects do not overlap.
    w = std::max(w, text_length(font, label));
    if (x + w > SHEET_W - GAP) {
      x = GAP;
      y += row_h + GAP;
      row_h = 0;
    }
    textout_ex(sheet, font, label, x, y, LABEL_COLOUR, -1);
    object_view(sheet, data[i], x, y + LABEL_H, &w, &h);
    w = std::max(w, text_length(font, label));
    row_h = std::max(row_h, h + LABEL_H);
    x += w + 2 * GAP;
  }
  const int used_h = y + row_h + GAP;
  // The sub-bitmap shares the sheet's pixels, so it is destroyed before the sheet.
  BITMAP *cropped = create_sub_bitmap(sheet, 0, 0, SHEET_W, used_h);
  const int failed = save_bitmap(png_path, cropped, pal);
  destroy_bitmap(cropped);
  destroy_bitmap(sheet);
  unload_datafile(data);
  if (failed) std::fprintf(stderr, "zelox_assets: cannot write %s\n", png_path);
  return failed ? 1 : 0;
}
