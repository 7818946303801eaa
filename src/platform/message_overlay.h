// A line of text in a frame over the picture: the network match's waiting
// marker and its notices. Drawn on a copy of the screen, never into the
// game's own, so traces and demos stay as they are. Game thread only
// (Allegro's text).
#pragma once

#include <allegro.h>

#include <cstdint>

// How long a notice stays on the picture.
constexpr uint64_t NOTICE_NS = 4000000000u;

enum class message_place { top, middle };

// text (at most 38 characters: the 320-pixel picture's width in Allegro's
// 8x8 font, less the frame) framed at the top or in the middle of a 320x240
// picture, in the brightest and darkest colours of pal.
void draw_message_overlay(BITMAP *picture, const RGB *pal, const char *text, message_place place);
