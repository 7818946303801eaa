// Every fixed text the game shows, with its place: the screens draw them from
// here, one namespace per screen, and the text tests draw each one in its
// font at its place to find texts that leave their screen or use a character
// their font has no glyph for. A new text goes here and into that test's list.
//
// Fonts: the start-up lines in startup_font() (Allegro's 8x8 font with a
// narrower full stop); the campaign's score and difficulty and the shop's
// points in Allegro's 8x8 font; the credits, the joke and the weapon
// messages in DAT_SMALL_FONT; everything else in DAT_MENU_FONT.
#pragma once

#include "shell.h"

// ---- Start-up: progress lines straight on the 320x240 screen -------------------
namespace startup_texts {

// The font of the start-up lines: Allegro's 8x8 font with the full stop in
// a cell 6 pixels wide, so that the joke's first line, 40 characters ending
// in "...", shows every pixel from x 5 on the 320-pixel screen. Made on
// the first call (game thread), kept for the run (startup_font.cpp).
FONT *startup_font();

constexpr int PROGRESS_X = 5;  // left edge of the progress lines and the joke

// A progress line drawn straight onto the screen, then a pause.
struct progress_line {
  const char *text;
  int x, y;
  int colour;
  unsigned rest_ms;
};

constexpr progress_line LOADING_ENGINE = {"Lade Spiel-Engine ...", PROGRESS_X, 5, 1, 2000};
constexpr progress_line INSTALLING_SOUND = {"Installiere Soundtreiber ...", PROGRESS_X, 20, 14,
                                            500};
constexpr progress_line SETTING_TEXT_MODE = {"Setze Textmodus ...", PROGRESS_X, 30, 14, 500};
constexpr progress_line SETTING_SOUND_CARD = {"Stelle Soundkarte ein ...", PROGRESS_X, 40, 14, 500};
constexpr progress_line LOADING_DATA = {"Lade Daten ...", PROGRESS_X, 50, 14, 500};
constexpr progress_line SETTING_PALETTE = {"Setze Palette ...", PROGRESS_X, 60, 14, 500};
constexpr progress_line PREPARING_BUFFERS = {"Bereite Double Buffering vor ...", PROGRESS_X, 70, 14,
                                             500};
constexpr progress_line DONE = {"Initialisationsvorgang abgeschlossen!", PROGRESS_X, 90, 14, 0};
constexpr progress_line PRESS_A_BUTTON = {"Beliebige Taste zum Starten druecken!", PROGRESS_X, 110,
                                          14, 0};
constexpr progress_line JOKE = {"Jetzt noch kurz dein BIOS vernichten ...", PROGRESS_X, 130, 4,
                                1000};
constexpr progress_line JOKE_TAKEN_BACK = {"War nur ein Scherz, okay? ;-)", PROGRESS_X, 140, 2,
                                           1000};

}  // namespace startup_texts

// ---- The main menu "AUSWAHL" ------------------------------------------------------
namespace main_menu_texts {

constexpr const char *TITLE = "AUSWAHL";
constexpr int MENU_X = MENU_TITLE_X;  // left edge of the title and the entries
constexpr int ENTRIES = 3;
constexpr int ENTRY_Y[ENTRIES] = {50, 95, 140};
constexpr const char *ENTRY_TEXT[ENTRIES] = {"Einzelspieler", "Mehrspieler", "Ende"};

}  // namespace main_menu_texts

// ---- The save slots' menus: the campaign's "SLOT", the duel's "SPIELER 1/2" ----
namespace slot_menu_texts {

constexpr const char *TITLE = "SLOT";      // the campaign's menu
constexpr int SLOT_MENU_X = MENU_TITLE_X;  // left edge of the titles and the entries
// One entry per save slot (SLOT_COUNT of profile.h), entry n for slot n.
constexpr int SLOT_ENTRY_Y[] = {50, 80, 110, 140, 170};
constexpr const char *SLOT_ENTRY_TEXT[] = {"Slot 1", "Slot 2", "Slot 3", "Slot 4", "Slot 5"};
// The duel's "Laden": one menu per player, titled at this row.
constexpr int CHOOSER_TITLE_Y = MENU_TITLE_Y;
constexpr const char *CHOOSER_TITLE[] = {"SPIELER 1", "SPIELER 2"};

}  // namespace slot_menu_texts

// ---- A new game's menu "NEUES SPIEL": the difficulties --------------------------------
namespace new_game_texts {

constexpr const char *TITLE = "NEUES SPIEL";
constexpr int NEW_GAME_TITLE_X = MENU_CENTRE_X;  // centre of the title
constexpr int NEW_GAME_ENTRY_X = MENU_TITLE_X;
constexpr int NEW_GAME_ENTRIES = 3;
constexpr int NEW_GAME_ENTRY_Y[NEW_GAME_ENTRIES] = {50, 80, 110};
constexpr const char *NEW_GAME_ENTRY_TEXT[NEW_GAME_ENTRIES] = {"Leicht", "Mittel", "Schwer"};

}  // namespace new_game_texts

// ---- The campaign's messages between and after levels -------------------------------
namespace campaign_message_texts {

constexpr int MESSAGE_CENTRE_X = PLAY_W / 2;  // centre of the centred messages
constexpr int MESSAGE_Y = 80;                 // "MISSION ERFOLGREICH" and the save's message
constexpr int UNLOCK_Y = 120;                 // the weapon unlocked for the duel
constexpr int GAME_OVER_X = 120;              // "GAME OVER" is not centred
constexpr int GAME_OVER_Y = 90;

constexpr const char *MISSION_TEXT = "MISSION ERFOLGREICH";
constexpr const char *SAVED_TEXT = "Spiel wurde gespeichert";
constexpr const char *NOT_SAVED_TEXT = "Spiel konnte nicht gespeichert werden!";
constexpr const char *SHIELD_TEXT = "Im Multiplay-Modus ist jetzt die Waffe 'Schild' verfuegbar!";
constexpr const char *LASER_TEXT = "Im Multiplay-Modus ist jetzt die Waffe 'Laser' verfuegbar!";
constexpr const char *GAME_OVER_TEXT = "GAME OVER";

}  // namespace campaign_message_texts

// ---- The texts along the top of a level's play area -----------------------------------
namespace level_texts {

constexpr int SCORE_X = 10;  // left edge of the score
constexpr int TEXT_Y = 10;
constexpr int SCORE_COLOUR = 14;
constexpr int LABEL_X = PLAY_W / 2;  // centre of the difficulty's label

struct difficulty_label {
  const char *text;
  int colour;
};
// By difficulty 1 to 3 (entry 0 unused: other values draw no label).
constexpr difficulty_label DIFFICULTY_LABELS[] = {
    {nullptr, 0}, {"Leicht", 10}, {"Mittel", 219}, {"Schwer", 4}};

}  // namespace level_texts

// ---- The credits and the joke after the first roll ------------------------------------
namespace credits_texts {

constexpr int CREDITS_HEIGHT = 1000;          // rows of the bitmap the credits are written into
constexpr int CREDITS_CENTRE_X = PLAY_W / 2;  // centre of every line

// Colours of the lines.
constexpr int HEADLINE = 4;  // the congratulation, the thanks, the joke
constexpr int ROLE = 14;     // what the people below it did
constexpr int NAME = 1;      // the people
constexpr int NOTICE = 15;   // the maker's notice at the very end

struct credits_line {
  int y;  // row in the credits bitmap
  const char *text;
  int colour;
};

// Every line, in the order they are drawn. Each name stands twice, given
// name first and then family name first.
constexpr credits_line CREDITS[] = {
    {90, "Gratulation! Sie haben Zelox ausgespielt!", HEADLINE},
    {280, "Programmierung", ROLE},
    {300, "Ulvin Kostrav", NAME},
    {310, "Kostrav Ulvin", NAME},
    {380, "Grafik", ROLE},
    {400, "Mirelo Kostrav", NAME},
    {410, "Kostrav Mirelo", NAME},
    {480, "Konzept", ROLE},
    {500, "Ulvin Kostrav", NAME},
    {510, "Kostrav Ulvin", NAME},
    {520, "Mirelo Kostrav", NAME},
    {530, "Kostrav Mirelo", NAME},
    {580, "Leveldesign", ROLE},
    {600, "Mirelo Kostrav", NAME},
    {610, "Kostrav Mirelo", NAME},
    {680, "Tester", ROLE},
    {700, "Ulvin Kostrav", NAME},
    {710, "Kostrav Ulvin", NAME},
    {720, "Mirelo Kostrav", NAME},
    {730, "Kostrav Mirelo", NAME},
    {800, "Vielen Dank an die restlichen Mitwirkenden", HEADLINE},
    {900, "Mit Liebe gemacht - danke fuers Spielen!", NOTICE},
};

// The joke after the first roll, on the play area: the final boss was forgotten.
constexpr const char *JOKE = "Uuuups! Wir haben den Endgegner vergessen!";
constexpr int JOKE_Y = 90;

}  // namespace credits_texts

// ---- The weapons shop "MULTIPLAY-WAFFEN KAUFEN" ---------------------------------------
namespace shop_texts {

constexpr const char *TITLE = "MULTIPLAY-WAFFEN KAUFEN";
constexpr int TITLE_X = MENU_CENTRE_X;  // centre of the title
constexpr int TITLE_Y = 10;
// The points' field, wiped by blanks in the opaque text mode before each
// number, is seven cells of the 8x8 font at (SCORE_X, SCORE_Y): seven
// digits, more than a campaign's kills and the boss's bonus bring, and it
// ends at x 56, where the title's first letter begins, so that the blanks
// never wipe the title's top rows.
constexpr int SCORE_X = 0;
constexpr int SCORE_Y = 5;
constexpr const char *SCORE_BLANKS = "       ";
constexpr int VALUE_X = 70;
constexpr int LABEL_X = MENU_TITLE_X;
constexpr int PRICE_X = 240;

// The rows that buy, in menu order.
struct upgrade_row {
  const char *label;
  int y;  // row of the label, the value and the price
};
constexpr upgrade_row UPGRADE_ROWS[] = {{"Schusskraft", 80}, {"Verteidigung", 110}};
constexpr const char *END_TEXT = "Ende";  // the last row, which leaves the shop
constexpr int END_Y = 170;

}  // namespace shop_texts

// ---- The duel's setup: "LEVELS" and "SPIELMODUS" --------------------------------------
namespace duel_setup_texts {

constexpr int TITLE_X = MENU_TITLE_X;  // left edge of both titles

constexpr const char *ARENA_TITLE = "LEVELS";
constexpr int ARENA_ENTRY_X = 20;
constexpr int ARENA_ENTRY_Y[] = {50, 100, 150};
constexpr const char *ARENA_TEXT[] = {"Level 1", "Level 2", "Level 3"};

constexpr const char *MODE_TITLE = "SPIELMODUS";
constexpr int MODES = 5;
constexpr int MODE_ENTRY_X = 100;
constexpr int MODE_ENTRY_Y[MODES] = {50, 80, 110, 140, 170};
constexpr const char *MODE_TEXT[MODES] = {"Sudden Death", "Normal", "Techno", "Laden", "Benutzer"};

}  // namespace duel_setup_texts

// ---- The duel profile editor "Benutzer 1/2" -------------------------------------------
namespace profile_editor_texts {

constexpr int TITLE_X = MENU_TITLE_X;
constexpr int TITLE_Y = MENU_TITLE_Y;
constexpr const char *EDITOR_TITLE[] = {"Benutzer 1", "Benutzer 2"};
constexpr int LABEL_X = MENU_TITLE_X;
constexpr int VALUE_X = 180;

// The labels of the editor's rows, in menu order.
struct profile_row_text {
  const char *long_label;   // entry colour; its blanks reach past the value
  const char *short_label;  // drawn over the long one in the cursor colour
  int y;                    // row of the label and the value
};
constexpr profile_row_text PROFILE_ROW_TEXTS[] = {
    {"Staerke:         ", "Staerke:", 50},
    {"Health:          ", "Health:", 80},
    {"Schild:         ", "Schild:", 110},
    {"Laser:          ", "Laser:", 140},
};

}  // namespace profile_editor_texts
