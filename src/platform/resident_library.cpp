// Libraries that must outlive Allegro's modules; see resident_library.h.
#include "resident_library.h"

#include <dlfcn.h>

namespace {
constexpr const char *ALSA_LIBRARY = "libasound.so.2";
}

void keep_sound_library_loaded() {
  // RTLD_NOLOAD: only a library already loaded (by the module) is marked;
  // the reference taken here is given back at once.
  if (void *library = dlopen(ALSA_LIBRARY, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE))
    dlclose(library);
}
