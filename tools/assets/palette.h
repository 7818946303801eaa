// The game's one palette (object 51 and tbild.pcx) and the names of its
// colours and ramps, which every drawing of the asset builder uses.
#pragma once

#include <allegro.h>

namespace colour {

// ---- 0-15: fixed colours; 1, 4, 7 and 14 are the menus' colours ---------------
constexpr int BLACK = 0;      // see-through colour of masked sprites
constexpr int MENU_BLUE = 1;  // menu background; also credit names on black
constexpr int GREEN = 2;
constexpr int TEAL = 3;
constexpr int ORANGE = 4;  // menu titles
constexpr int PURPLE = 5;
constexpr int BROWN = 6;
constexpr int WALL = 7;  // menu entries; in the duel arenas: wall
constexpr int DARK_GREY = 8;
constexpr int LIGHT_BLUE = 9;
constexpr int LIGHT_GREEN = 10;  // difficulty "Leicht"
constexpr int LIGHT_CYAN = 11;
constexpr int LIGHT_RED = 12;
constexpr int PINK = 13;
constexpr int YELLOW = 14;  // the entry under the menu cursor
constexpr int WHITE = 15;

// ---- Ramps, dark to light ----------------------------------------------------------
// Sources of the palette cycling: the campaign copies them into 240-255.
constexpr int FIRE = 16;  // 16-25: dark red to white-hot (engine flames)
constexpr int FIRE_LEN = 10;
constexpr int FLOOR = 26;  // 26-31: very dark blue-greys (shadows, floors)
constexpr int FLOOR_LEN = 6;
constexpr int GREY = 32;  // 32-47: neutral greys
constexpr int GREY_LEN = 16;
constexpr int ENERGY_RING = 48;  // 48-58: cyan pulse, a ring (cycling source)
constexpr int ENERGY_RING_LEN = 11;
constexpr int STAR = 59;  // 59-63: star colours (white, blue, yellow, red, violet)
constexpr int STAR_LEN = 5;
constexpr int RAINBOW_RING = 64;  // 64-72: hue wheel, a ring (cycling source)
constexpr int RAINBOW_RING_LEN = 9;
constexpr int DEEP = 73;  // 73-79: very dark blues of deep space
constexpr int DEEP_LEN = 7;
constexpr int BLUE = 80;      // 80-95: player 1
constexpr int RED = 96;       // 96-111: player 2
constexpr int LEAF = 112;     // 112-127: green
constexpr int GOLD = 128;     // 128-143: yellow-gold
constexpr int VIOLET = 144;   // 144-159: purple
constexpr int RUST = 160;     // 160-175: orange-brown
constexpr int AQUA = 176;     // 176-191: teal-cyan
constexpr int STEEL = 192;    // 192-207: blue-grey metal
constexpr int RAMP_LEN = 16;  // length of each ramp from 80 to 207
constexpr int SAND = 208;     // 208-215: brown-beige
constexpr int SAND_LEN = 8;
constexpr int PLASMA_RING = 216;  // 216-223: magenta pulse, a ring (cycling source)
constexpr int PLASMA_RING_LEN = 8;
constexpr int NEBULA = 224;  // 224-239: deep violet to pale blue (space clouds)
constexpr int NEBULA_LEN = 16;

// ---- 240-255: glowing colours, animated by the campaign's palette cycling ---------
constexpr int GLOW_FIRE_SWING = 240;   // swings through FIRE 16-22
constexpr int GLOW_FIRE_SWING2 = 241;  // swings through FIRE 19-25
constexpr int GLOW_WHITE = 242;        // steady white-hot
constexpr int GLOW_PLASMA = 243;       // 243-247: five neighbours of PLASMA_RING
constexpr int GLOW_PLASMA_LEN = 5;
constexpr int GLOW_CYAN = 248;     // steady bright cyan
constexpr int GLOW_RED = 249;      // steady bright red
constexpr int GLOW_RAINBOW = 250;  // runs through RAINBOW_RING
constexpr int GLOW_ENERGY = 251;   // 251-255: five neighbours of ENERGY_RING
constexpr int GLOW_ENERGY_LEN = 5;

// Entry `step` (0 = darkest) of a 16-entry ramp starting at `ramp`.
constexpr int shade(int ramp, int step) { return ramp + step; }

}  // namespace colour

// Fills pal with the game's palette (components 0-63).
void build_game_palette(PALETTE pal);
