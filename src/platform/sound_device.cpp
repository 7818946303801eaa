// The window's sound device; see sound_device.h.
#include "sound_device.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Allegro's ALSA driver writes its buffer in ALSA_PERIODS periods of
// ALSA_PERIOD_FRAMES frames: 3 x 512 frames at 44.1 kHz hold 35 ms, where
// Allegro's own choice holds about 100 ms, seven frames of the game.
// Smaller periods (256 frames) let the stream run dry on a busy machine.
constexpr int ALSA_PERIOD_FRAMES = 512;
constexpr int ALSA_PERIODS = 3;
constexpr int MIXER_FREQUENCY = 44100;
// Interpolated resampling: the game's 22 kHz samples are mixed up to 44.1
// kHz between their points instead of each point held twice, which leaves
// far weaker images above 11 kHz.
constexpr int INTERPOLATED_MIX = 2;
// Headroom of the mix: each voice plays at 1/2^VOICE_HEADROOM of full scale
// (set_volume_per_voice), so four sounds at their loudest add up to full
// scale. Allegro mixes eight voices and clips what goes beyond; the most
// the game stacks, the delete sound played on every pass while A is held
// on all eight voices at once, peaks at about 80 % of full scale.
constexpr int VOICE_HEADROOM = 2;
constexpr int FULL_GAME_VOLUME = 255;  // Allegro's digital volume at its highest

// The player's level and mute, and the game's own digital volume under them.
int level = MAX_VOLUME;
bool muted = false;
int game_volume = FULL_GAME_VOLUME;
bool device_open = false;
std::string note;  // why the game is silent

// Presses of the volume keys, counted on Allegro's keyboard thread.
std::atomic<int> lower_presses{0};
std::atomic<int> raise_presses{0};
std::atomic<int> mute_presses{0};

// A voice the pause stopped, with all that starts it again where it stood.
struct held_voice {
  SAMPLE *sample;
  int position, volume, pan, frequency;
  bool loop;
};
std::vector<held_voice> held;
// The voices the game started, by Allegro's voice number, and whether
// each loops: Allegro tells neither which voices are in use nor whether a
// voice loops.
std::map<int, bool> voice_loops;

void apply_volume() {
  if (!device_open) return;
  ::set_volume(muted ? 0 : game_volume * level / MAX_VOLUME, -1);
}

// Allegro's digital driver, the ALSA and OSS lines about missing devices
// kept off the terminal: the game says it once, in its own words.
bool install_quietly() {
  std::fflush(stderr);
  int saved = dup(2), null = open("/dev/null", O_WRONLY);
  if (null >= 0) dup2(null, 2);
  bool installed = ::install_sound(DIGI_AUTODETECT, MIDI_NONE, nullptr) == 0;
  if (saved >= 0) dup2(saved, 2);
  if (null >= 0) close(null);
  if (saved >= 0) close(saved);
  return installed && digi_driver && digi_driver->id != DIGI_NONE;
}

}  // namespace

sound_request game_sound_request() {
  std::string config = "[sound]\n";
  config += "quality = " + std::to_string(INTERPOLATED_MIX) + "\n";
  config += "sound_freq = " + std::to_string(MIXER_FREQUENCY) + "\n";
  config += "alsa_fragsize = " + std::to_string(ALSA_PERIOD_FRAMES) + "\n";
  config += "alsa_numfrags = " + std::to_string(ALSA_PERIODS) + "\n";
  return {config, VOICE_HEADROOM};
}

void sound_open(const sound_request &request) {
  note.clear();
  level = options.volume;
  muted = false;
  if (!options.sound) {
    note = "No sound: turned off (--nosound or \"sound = no\" in the settings)";
    return;
  }
  // Allegro reads these when it opens the driver; an override writes no
  // file (set_config_* would leave an allegro.cfg behind at exit).
  override_config_data(request.config.data(), static_cast<int>(request.config.size()));
  set_volume_per_voice(request.volume_per_voice);
  device_open = install_quietly();
  if (!device_open) {
    note = std::string("No sound: no sound device could be opened (") +
           (*allegro_error ? allegro_error : "no driver answered") + "); playing silently";
    std::fprintf(stderr, "zelox: %s\n", note.c_str());
    return;
  }
  apply_volume();
}

void sound_close() {
  if (device_open) remove_sound();
  device_open = false;
  held.clear();
  voice_loops.clear();
}

bool sound_playing() { return device_open; }
const std::string &sound_note() { return note; }

void sound_play(SAMPLE *sample, int volume, int pan, int frequency, int loop) {
  if (!device_open) return;
  int voice = ::play_sample(sample, volume, pan, frequency, loop);
  if (voice >= 0) voice_loops[voice] = loop != 0;
}

void sound_stop(SAMPLE *sample) {
  if (device_open) ::stop_sample(sample);
}

void sound_set_game_volume(int digital) {
  if (digital < 0) return;
  game_volume = std::min(digital, FULL_GAME_VOLUME);
  apply_volume();
}

// A voice that play_sample started frees itself once stopped, so each is
// remembered with its place and started anew on a fresh voice.
void sound_pause() {
  held.clear();
  if (!device_open) return;
  for (const auto &[voice, loop] : voice_loops) {
    SAMPLE *sample = voice_check(voice);
    int position = sample ? voice_get_position(voice) : -1;
    if (position < 0) continue;
    held.push_back({sample, position, voice_get_volume(voice), voice_get_pan(voice),
                    voice_get_frequency(voice), loop});
    voice_stop(voice);
  }
}

void sound_resume() {
  for (const held_voice &h : held) {
    int voice = allocate_voice(h.sample);
    if (voice < 0) continue;
    voice_set_volume(voice, h.volume);
    voice_set_pan(voice, h.pan);
    voice_set_frequency(voice, h.frequency);
    voice_set_playmode(voice, h.loop ? PLAYMODE_LOOP : PLAYMODE_PLAY);
    voice_set_position(voice, h.position);
    voice_start(voice);
    release_voice(voice);  // frees itself at its end, as play_sample's voices do
    voice_loops[voice] = h.loop;
  }
  held.clear();
}

int sound_paused_voices() { return static_cast<int>(held.size()); }

int sound_level() { return level; }
bool sound_muted() { return muted; }

bool sound_key_pressed(int scancode) {
  if (scancode == LOWER_KEY)
    lower_presses++;
  else if (scancode == RAISE_KEY)
    raise_presses++;
  else if (scancode == MUTE_KEY)
    mute_presses++;
  else
    return false;
  return true;
}

bool sound_serve_keys() {
  int lower = lower_presses.exchange(0), raise = raise_presses.exchange(0);
  int mutes = mute_presses.exchange(0);
  if (!lower && !raise && !mutes) return false;
  level = std::clamp(level + (raise - lower) * VOLUME_STEP, 0, MAX_VOLUME);
  if (mutes % 2) muted = !muted;
  if (lower || raise) muted = false;  // a change of level is meant to be heard
  apply_volume();
  return true;
}
