// The game's sounds, synthesised from fixed recipes and fixed-seed noise:
// mono, 16 bit, with faded edges so that none of them clicks.
#pragma once

#include "datafile_writer.h"

constexpr int SOUND_RATE = 22050;  // samples per second of every sound

sound make_engine_sound();  // a hum that loops without a seam
sound make_explosion_sound();
sound make_delete_sound();
sound make_hit_sound();
sound make_laser_sound();
sound make_bolt_sound();
