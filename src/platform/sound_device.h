// The window's sound: Allegro's digital driver opened with a short buffer
// and a clean mix, every voice kept through a pause, and the player's
// volume and mute. The headless runner opens no device and uses none of it.
//
// Threads: everything here runs on the game thread, except
// sound_key_pressed, which Allegro's keyboard thread calls and which only
// counts presses for sound_serve_keys.
#pragma once

#include <allegro.h>

#include <string>

#include "run_options.h"

constexpr int VOLUME_STEP = 10;    // one press of a volume key
constexpr int LOWER_KEY = KEY_F7;  // the volume keys, used by no screen of the game
constexpr int RAISE_KEY = KEY_F8;
constexpr int MUTE_KEY = KEY_F9;

// What the sound's output device is asked for before Allegro opens it:
// Allegro's configuration text ([sound] section) and the mix's headroom.
struct sound_request {
  std::string config;    // Allegro's configuration, "" to keep Allegro's defaults
  int volume_per_voice;  // set_volume_per_voice's argument (Allegro's default is 1)
};
// The game's request: a buffer of about 35 ms, interpolated mixing, and
// headroom in the mix.
sound_request game_sound_request();

// Opens the sound device as `request` asks, no device when options.sound
// is off. When none plays, says so on stderr (unless the player turned the
// sound off) and keeps the line for the log (sound_note).
void sound_open(const sound_request &request);
// Closes the device (for a new sound_open).
void sound_close();
// A sound device plays.
bool sound_playing();
// One line for the log that says the game plays without sound and why
// ("No sound: ..."), "" when sound plays or no window run opened it.
const std::string &sound_note();

// The game's calls, through the platform seam.
void sound_play(SAMPLE *sample, int volume, int pan, int frequency, int loop);
void sound_stop(SAMPLE *sample);
void sound_set_game_volume(int digital);

// The pause: every playing voice stopped and remembered, then started again
// where it stood.
void sound_pause();
void sound_resume();
// Voices the pause holds.
int sound_paused_voices();

// The player's level, 0 to MAX_VOLUME, and mute.
int sound_level();
bool sound_muted();
// One press of a volume key (Allegro's keyboard thread): true when it is
// one of LOWER_KEY, RAISE_KEY, MUTE_KEY.
bool sound_key_pressed(int scancode);
// Applies the presses counted since the last call; true when the level or
// mute changed.
bool sound_serve_keys();
