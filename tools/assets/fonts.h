// The game's two fonts, made from one set of letter shapes: the small font
// (object 87) as drawn, the menu font (object 86) doubled and rounded into a
// bold face. Glyphs carry their spacing on the right, since Allegro advances
// by the glyph's width.
#pragma once

#include <allegro.h>

#include <string>
#include <vector>

#include "datafile_writer.h"

constexpr int FIRST_GLYPH = ' ';  // both fonts cover ' ' to '~'
constexpr int LAST_GLYPH = '~';
constexpr int GLYPH_ROWS = 9;  // rows of a letter shape, descenders included

// The letter shapes, text blocks of '#' and '.' (font_glyphs.cpp).
extern const char *const GLYPH_SHAPES;

// Glyphs ' ' to '~' of the small, narrow font.
std::vector<glyph> small_font_glyphs();
// Glyphs ' ' to '~' of the bold menu font.
std::vector<glyph> menu_font_glyphs();

// Width in pixels of text set in glyphs (which start at FIRST_GLYPH).
int glyph_text_width(const std::vector<glyph> &glyphs, const std::string &text);
// Draws text set in glyphs into bmp at (x, y): ink pixels of glyph row r get
// colour row_colour[r % row_colour.size()], which lets pictures shade lettering.
void draw_glyph_text(BITMAP *bmp, const std::vector<glyph> &glyphs, const std::string &text, int x,
                     int y, const std::vector<int> &row_colour);
