#pragma once
// A backend: the hosts choose it, the game never names it.
inline int sdlAudio() { return 2; }
