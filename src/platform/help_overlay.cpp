// The controls of each kind of screen, shown over the frozen picture; see
// help_overlay.h. The game's fonts hold the characters ' ' to '~' only:
// umlauts are written out (ae, oe, ue).
#include "help_overlay.h"

#include "data_index.h"

namespace {

constexpr int HELP_LINES = 8;     // lines of one screen's help, at most
constexpr int PANEL_MARGIN = 12;  // between the picture's edge and the panel
constexpr int PANEL_PAD = 6;      // between the panel's edge and its text
constexpr int LINE_GAP = 3;       // between two lines of text

// The lines of each screen's help, in game_screen order; nullptr ends them.
constexpr const char *HELP_TEXT[GAME_SCREENS][HELP_LINES] = {
    // menu
    {"STEUERUNG: MENUE", "Pfeiltasten / Steuerkreuz: Auswahl",
     "Enter, Leertaste / Taste unten: bestaetigen", "Esc, Ruecktaste / Taste rechts: zurueck",
     "P, Pause / Start: Pause", "Beliebige Taste: weiter"},
    // slots
    {"STEUERUNG: SLOT", "Pfeiltasten / Steuerkreuz: Auswahl",
     "Enter, Leertaste / Taste unten: Slot laden", "Entf / Taste links: Spielstand loeschen",
     "Esc / Taste rechts: zurueck", "Beliebige Taste: weiter"},
    // level
    {"STEUERUNG: MISSION", "Pfeiltasten / Steuerkreuz: fliegen",
     "Leertaste, Strg / Taste unten: feuern", "Esc / Schultertasten: Mission verlassen",
     "P, Pause / Start: Pause", "Beliebige Taste: weiter"},
    // prompt
    {"STEUERUNG", "Beliebige Taste / Knopf: weiter", "P, Pause / Start: Pause"},
    // credits
    {"STEUERUNG: ABSPANN", "Leertaste, Enter, Strg / linke Schultertaste",
     "gedrueckt halten: schneller", "Beliebige Taste: weiter"},
    // duel
    {"STEUERUNG: DUELL", "Spieler 1: Pfeiltasten, Feuer Strg rechts,",
     "  Schild Entf, Laser Umschalt rechts", "Spieler 2: W S A D, Feuer Strg links,",
     "  Schild 1, Laser 2", "Gamepad: Taste unten Feuer, links Schild, rechts Laser",
     "Esc / Back halten: Duell abbrechen", "Beliebige Taste: weiter"},
    // editor
    {"STEUERUNG: BENUTZER", "Pfeiltasten hoch, runter: Zeile", "Pfeiltasten links, rechts: Wert",
     "Enter, Leertaste / Taste unten: uebernehmen", "Esc / Taste rechts: zurueck",
     "Beliebige Taste: weiter"},
};

int brightness(const RGB &c) { return c.r * 3 + c.g * 6 + c.b; }

}  // namespace

void draw_help_overlay(BITMAP *picture, const RGB *pal, game_screen screen) {
  int bright = 0, dark = 0;
  for (int i = 1; i < PAL_SIZE; i++) {
    if (brightness(pal[i]) > brightness(pal[bright])) bright = i;
    if (brightness(pal[i]) < brightness(pal[dark])) dark = i;
  }
  FONT *small = dat_font(DAT_SMALL_FONT);
  const char *const *lines = HELP_TEXT[static_cast<int>(screen)];
  int count = 0;
  while (count < HELP_LINES && lines[count]) count++;
  const int line_h = text_height(small) + LINE_GAP;
  const int top = (picture->h - count * line_h) / 2 - PANEL_PAD;
  rectfill(picture, PANEL_MARGIN, top, picture->w - 1 - PANEL_MARGIN,
           top + count * line_h + 2 * PANEL_PAD, dark);
  rect(picture, PANEL_MARGIN, top, picture->w - 1 - PANEL_MARGIN,
       top + count * line_h + 2 * PANEL_PAD, bright);
  for (int i = 0; i < count; i++)
    textout_centre_ex(picture, small, lines[i], picture->w / 2, top + PANEL_PAD + i * line_h,
                      bright, -1);
}
