// The player's settings file; see settings.h for its format.
#include "settings.h"

#include <allegro.h>
#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

#include "game_dirs.h"
#include "gamepads.h"
#include "key_maps.h"
#include "pad.h"
#include "regular_file.h"
#include "run_options.h"
#include "script.h"

namespace {

// Keys whose names are not a single letter or digit, a keypad digit (N_PAD)
// or a function key (FN): Allegro's KEY_ constants without the prefix.
struct key_name {
  // Written in upper case, because scancode_from_name upper-cases the given name before comparing
  // it with these.
  const char *name;
  int scancode;
};
// Searched one entry at a time by scancode_from_name, but only after the single letter, digit,
// keypad digit and function key forms have failed. "F1" or "a" therefore never reach this table.
constexpr key_name NAMED_KEYS[] = {
    {"ESC", KEY_ESC},
    {"TILDE", KEY_TILDE},
    {"MINUS", KEY_MINUS},
    {"EQUALS", KEY_EQUALS},
    {"BACKSPACE", KEY_BACKSPACE},
    {"TAB", KEY_TAB},
    {"OPENBRACE", KEY_OPENBRACE},
    {"CLOSEBRACE", KEY_CLOSEBRACE},
    {"ENTER", KEY_ENTER},
    {"COLON", KEY_COLON},
    {"QUOTE", KEY_QUOTE},
    {"BACKSLASH", KEY_BACKSLASH},
    {"BACKSLASH2", KEY_BACKSLASH2},
    {"COMMA", KEY_COMMA},
    {"STOP", KEY_STOP},
    {"SLASH", KEY_SLASH},
    {"SPACE", KEY_SPACE},
    {"INSERT", KEY_INSERT},
    {"DEL", KEY_DEL},
    {"HOME", KEY_HOME},
    {"END", KEY_END},
    {"PGUP", KEY_PGUP},
    {"PGDN", KEY_PGDN},
    {"LEFT", KEY_LEFT},
    {"RIGHT", KEY_RIGHT},
    {"UP", KEY_UP},
    {"DOWN", KEY_DOWN},
    {"SLASH_PAD", KEY_SLASH_PAD},
    {"ASTERISK", KEY_ASTERISK},
    {"MINUS_PAD", KEY_MINUS_PAD},
    {"PLUS_PAD", KEY_PLUS_PAD},
    {"DEL_PAD", KEY_DEL_PAD},
    {"ENTER_PAD", KEY_ENTER_PAD},
    {"PRTSCR", KEY_PRTSCR},
    {"PAUSE", KEY_PAUSE},
    {"ABNT_C1", KEY_ABNT_C1},
    {"YEN", KEY_YEN},
    {"KANA", KEY_KANA},
    {"CONVERT", KEY_CONVERT},
    {"NOCONVERT", KEY_NOCONVERT},
    {"AT", KEY_AT},
    {"CIRCUMFLEX", KEY_CIRCUMFLEX},
    {"COLON2", KEY_COLON2},
    {"KANJI", KEY_KANJI},
    {"EQUALS_PAD", KEY_EQUALS_PAD},
    {"BACKQUOTE", KEY_BACKQUOTE},
    {"SEMICOLON", KEY_SEMICOLON},
    {"LSHIFT", KEY_LSHIFT},
    {"RSHIFT", KEY_RSHIFT},
    {"LCONTROL", KEY_LCONTROL},
    {"RCONTROL", KEY_RCONTROL},
    {"ALT", KEY_ALT},
    {"ALTGR", KEY_ALTGR},
    {"LWIN", KEY_LWIN},
    {"RWIN", KEY_RWIN},
    {"MENU", KEY_MENU},
    {"SCRLOCK", KEY_SCRLOCK},
    {"NUMLOCK", KEY_NUMLOCK},
    {"CAPSLOCK", KEY_CAPSLOCK},
};

// The upper bound that parse_int applies to the digits after 'F'. "F13" fails that check, is then
// not found in NAMED_KEYS either, and so yields 0.
constexpr int FUNCTION_KEYS = 12;  // F1 to F12
constexpr const char *PAD_SUFFIX = "_PAD";
// Compared without regard to case, and only when it is the sole word of the value. In "none A" it
// counts as an unknown key.
constexpr const char *NO_ENTRIES = "none";  // a control without keys or buttons
// Appears only in the error text for an unknown button; gamepad_button_from_name decides which
// names are accepted.
constexpr const char *BUTTON_NAMES =
    "a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, rightshoulder, dpup, "
    "dpdown, dpleft, dpright, misc1, paddle1 to paddle4, touchpad, or their numbers 0 to 20";
constexpr const char *SCREEN_LIST = "menu, slots, level, prompt, credits, duel, editor";
constexpr const char *CONTROL_NAMES =
    "up, down, left, right, B, X, Y, A, R, L, Click, DEL, RSHIFT, 1, 2";

// The settings that take a whole number, and the options they set unless
// the command line gave them.
struct number_setting {
  const char *name;
  int low, high;
  // Points to the option that is written, and given to the flag that is checked first, so that a
  // value from the command line stays.
  int run_options::*value;
  bool run_options::*given;
};
constexpr number_setting NUMBER_SETTINGS[] = {
    {"scale", MIN_SCALE, MAX_SCALE, &run_options::scale, &run_options::scale_given},
    {"pace", MIN_PACE, MAX_PACE, &run_options::pace, &run_options::pace_given},
    {"volume", 0, MAX_VOLUME, &run_options::volume, &run_options::volume_given},
};

// The settings that are on or off, and the options they set unless the
// command line gave them.
struct switch_setting {
  const char *name;
  bool run_options::*value;
  bool run_options::*given;
};
constexpr switch_setting SWITCH_SETTINGS[] = {
    {"fullscreen", &run_options::fullscreen, &run_options::fullscreen_given},
    {"sound", &run_options::sound, &run_options::sound_given},
};

// The words that turn a switch setting on or off.
struct switch_word {
  const char *word;
  bool on;
};
constexpr switch_word SWITCH_WORDS[] = {
    {"yes", true}, {"true", true},   {"on", true},   {"1", true},
    {"no", false}, {"false", false}, {"off", false}, {"0", false},
};

// Strips spaces, tabs and carriage returns, so a file with CRLF line endings parses as well. For
// example, "  scale = 4\r" becomes "scale = 4", and an all-blank line becomes "".
std::string trimmed(const std::string &text) {
  const char *space = " \t\r";
  std::string::size_type first = text.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The words of text, split at blanks and commas.
std::vector<std::string> words_of(const std::string &text) {
  // Commas and tabs become spaces and the stream then splits at whitespace. "SPACE, ENTER" gives
  // {"SPACE", "ENTER"}, and "a,,b" gives {"a", "b"}, since empty words drop out.
  std::string spaced = text;
  for (char &c : spaced)
    if (c == ',' || c == '\t') c = ' ';
  std::istringstream in(spaced);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

bool parse_int(const std::string &word, int low, int high, int &out) {
  // At most three digits and no sign are accepted, so atoi cannot overflow here. "100" passes,
  // while "0100", "-1", "+5" and "" are refused before conversion.
  if (word.empty() || word.size() > 3) return false;
  for (char c : word)
    if (c < '0' || c > '9') return false;
  out = std::atoi(word.c_str());
  return out >= low && out <= high;
}

// The control_bit of a control the settings may map (the pad's and the
// duel keys), 0 when it is none.
unsigned mappable_control(const std::string &name) { return control_from_name(name); }

// The scancodes or button numbers of a value list. False with error set at
// the first word that is neither.
bool parse_list(const std::vector<std::string> &words, bool keys, std::vector<int> &values,
                std::string &error) {
  values.clear();
  // "none" alone leaves values empty, so the control ends up with no keys or buttons.
  if (words.size() == 1 && !strcasecmp(words[0].c_str(), NO_ENTRIES)) return true;
  for (const std::string &word : words) {
    int value = 0;
    // A scancode of 0 means an unknown key. Button numbers start at 0, so only a negative result
    // marks an unknown button.
    bool good = keys ? (value = scancode_from_name(word)) != 0
                     : (value = gamepad_button_from_name(word)) >= 0;
    if (!good) {
      error = keys ? "unknown key '" + word + "'"
                   : "unknown button '" + word + "' (" + BUTTON_NAMES + ")";
      return false;
    }
    values.push_back(value);
  }
  return true;
}

// "key CONTROL = KEYS" for every screen, "key CONTROL in SCREEN = KEYS" for
// one. False with error set when the line is bad; then nothing changes.
bool apply_key_line(const std::vector<std::string> &name, const std::vector<std::string> &words,
                    std::string &error) {
  // The caller passes only names of at least two words, so name[1] exists.
  unsigned control = mappable_control(name[1]);
  if (!control) {
    error = "unknown control '" + name[1] + "' (" + CONTROL_NAMES + ")";
    return false;
  }
  screen_set screens = ALL_SCREENS;
  // Two words ("key B") apply to every screen and four words ("key L in duel") to one screen; a
  // three-word name is an error.
  if (name.size() != 2) {
    game_screen screen;
    if (name.size() != 4 || name[2] != "in" || !screen_from_name(name[3].c_str(), screen)) {
      error = std::string("expected key CONTROL in SCREEN (") + SCREEN_LIST + ")";
      return false;
    }
    screens = screen_bit(screen);
  }
  std::vector<int> values;
  // The whole list is parsed before set_screen_keys runs, so a bad word leaves the control's keys
  // as they were.
  if (!parse_list(words, true, values, error)) return false;
  set_screen_keys(control, screens, values);
  return true;
}

// Applies one setting. False with error set when the line is bad; then
// nothing changes.
bool apply_setting(const std::vector<std::string> &name, const std::string &value,
                   std::string &error) {
  // "scale =" or "key B = ,," yields no words and is rejected here.
  std::vector<std::string> words = words_of(value);
  if (words.empty()) {
    error = "no value";
    return false;
  }
  for (const number_setting &setting : NUMBER_SETTINGS) {
    // A number setting needs a one-word name, so "scale x = 4" falls through to the
    // unknown-setting error.
    if (name.size() != 1 || name[0] != setting.name) continue;
    int number = 0;
    if (words.size() != 1 || !parse_int(words[0], setting.low, setting.high, number)) {
      error = std::string(setting.name) + " must be a whole number from " +
              std::to_string(setting.low) + " to " + std::to_string(setting.high);
      return false;
    }
    // When the command line gave the option, the value is dropped, but the line still counts as
    // good, so nothing is reported.
    if (!(options.*setting.given)) options.*setting.value = number;
    return true;
  }
  for (const switch_setting &setting : SWITCH_SETTINGS) {
    if (name.size() != 1 || name[0] != setting.name) continue;
    for (const switch_word &w : SWITCH_WORDS)
      if (words.size() == 1 && !strcasecmp(words[0].c_str(), w.word)) {
        if (!(options.*setting.given)) options.*setting.value = w.on;
        return true;
      }
    error = std::string(setting.name) + " must be yes or no";
    return false;
  }
  // A button line applies to every screen; only key lines take "in SCREEN".
  if (name.size() == 2 && name[0] == "button") {
    unsigned control = mappable_control(name[1]);
    if (!control) {
      error = "unknown control '" + name[1] + "' (" + CONTROL_NAMES + ")";
      return false;
    }
    std::vector<int> values;
    if (!parse_list(words, false, values, error)) return false;
    set_control_buttons(control, values);
    return true;
  }
  if (name.size() >= 2 && name[0] == "key") return apply_key_line(name, words, error);
  error =
      "unknown setting (scale, pace, fullscreen, sound, volume, key CONTROL [in SCREEN], button "
      "CONTROL)";
  return false;
}

// Applies one line; false with error set when it is bad.
bool apply_line(const std::string &raw, std::string &error) {
  // Everything from the first '#' on is a comment, so '#' cannot occur in a value.
  std::string line = trimmed(raw.substr(0, raw.find('#')));
  if (line.empty()) return true;
  // The split is at the first '='. "key B = =" leaves the value "=", which then fails as an
  // unknown key.
  std::string::size_type equals = line.find('=');
  if (equals == std::string::npos) {
    error = "expected NAME = VALUE";
    return false;
  }
  std::vector<std::string> name = words_of(line.substr(0, equals));
  return apply_setting(name, line.substr(equals + 1), error);
}

}  // namespace

int scancode_from_name(const std::string &name) {
  std::string upper = name;
  for (char &c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Adds the letter's offset to KEY_A, so "c" gives KEY_A + 2; this relies on Allegro's letter
  // constants being consecutive, and likewise for the digits below.
  if (upper.size() == 1 && upper[0] >= 'A' && upper[0] <= 'Z') return KEY_A + (upper[0] - 'A');
  if (upper.size() == 1 && upper[0] >= '0' && upper[0] <= '9') return KEY_0 + (upper[0] - '0');
  // "7_pad" is upper-cased to "7_PAD" and gives KEY_0_PAD + 7.
  if (upper.size() == 1 + std::strlen(PAD_SUFFIX) && upper[0] >= '0' && upper[0] <= '9' &&
      upper.compare(1, std::string::npos, PAD_SUFFIX) == 0)
    return KEY_0_PAD + (upper[0] - '0');
  int number = 0;
  // "F12" passes "12" to parse_int with the range 1 to FUNCTION_KEYS and gives KEY_F1 + 11. "F"
  // alone was already taken as a letter above, and "F0" is out of range.
  if (upper.size() > 1 && upper[0] == 'F' && parse_int(upper.substr(1), 1, FUNCTION_KEYS, number))
    return KEY_F1 + number - 1;
  for (const key_name &k : NAMED_KEYS)
    if (upper == k.name) return k.scancode;
  return 0;
}

int apply_settings_text(const std::string &text, const std::string &name) {
  int bad_lines = 0;
  std::istringstream in(text);
  std::string line, error;
  // Lines are numbered from 1. error is reused across lines, but it is read only after apply_line
  // has failed and set it.
  for (int number = 1; std::getline(in, line); number++) {
    if (apply_line(line, error)) continue;
    // The error can quote words from the file, so it is escaped before being printed to the
    // terminal.
    std::fprintf(stderr, "zelox: %s:%d: %s; line ignored\n", name.c_str(), number,
                 escaped_for_a_line(error).c_str());
    bad_lines++;
  }
  return bad_lines;
}

bool read_settings(const std::string &path, int &bad_lines, std::string &error) {
  bad_lines = 0;
  std::string text;
  // When the read fails, bad_lines stays 0 and no line is applied.
  if (!read_regular_file(path, TEXT_FILE_LIMIT, text, error)) return false;
  bad_lines = apply_settings_text(text, path);
  return true;
}

bool load_run_settings() {
  int bad_lines = 0;
  std::string error;
  // A file named by --config must be readable; otherwise the run stops, because main returns
  // BAD_COMMAND_LINE.
  if (!options.config_path.empty()) {
    if (read_settings(options.config_path, bad_lines, error)) return true;
    std::fprintf(stderr, "zelox: cannot read the settings %s: %s\n", options.config_path.c_str(),
                 error.c_str());
    return false;
  }
  // Headless runs ignore the player's own file, so their results do not depend on it.
  if (options.headless) return true;
  std::string path = settings_file_path();
  // read_regular_file leaves open's errno, which is ENOENT when the file is missing, so a missing
  // file passes silently. An empty path, when no home directory is found, passes silently too.
  if (path.empty() || read_settings(path, bad_lines, error) || errno == ENOENT) return true;
  std::fprintf(stderr, "zelox: cannot read the settings %s: %s; going on without them\n",
               path.c_str(), error.c_str());
  return true;
}
