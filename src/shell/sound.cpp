// Sound effects: every sample the game plays is centred at its own pitch.
#include "data_index.h"
#include "platform.h"
#include "shell.h"

namespace {
constexpr int SOUND_PAN_CENTRE = 127;  // the middle between the speakers
constexpr int SOUND_PITCH = 1000;      // the sample's own frequency
}  // namespace

void play_sound(int dat_index, int volume, int loop) {
  sys_play_sample(dat_sample(dat_index), volume, SOUND_PAN_CENTRE, SOUND_PITCH, loop);
}
