// The controls of the current screen, in German, drawn over a copy of the
// frozen picture while the game is paused for them (F1, a gamepad's Back).
// The game's `screen` is never drawn on, so traces and demos do not change.
#pragma once

#include <allegro.h>

#include "platform.h"

// Draws the controls of screen onto picture (320x240) in the game's small
// font, on a dark panel, in the brightest and darkest colours of pal.
void draw_help_overlay(BITMAP *picture, const RGB *pal, game_screen screen);
