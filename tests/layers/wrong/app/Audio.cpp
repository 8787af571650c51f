// A backend from app/ (the tree root is on the include path, so this compiles): refused.
#include "engine/backends/sdl/SdlAudio.h"
int audio() { return sdlAudio(); }
