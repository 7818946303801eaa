// Libraries that Allegro's modules bring in and that must outlive them.
#pragma once

// Allegro loads its ALSA driver as a module at install_sound and unloads it
// at allegro_exit, and with it the ALSA library, whose configuration cache
// then lies in memory that no loaded code refers to any more: a leak
// checker reports every window game as leaking it. This marks the library,
// when loaded, resident until the process ends, as a program linked with
// it would have it, so its cache stays reachable. Game thread, after
// install_sound.
void keep_sound_library_loaded();
